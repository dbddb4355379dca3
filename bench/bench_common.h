// What the live-host benchmarks share: a process control that refuses to act, a clock,
// the floor (one plain read of every /proc/PID/maps file and program link) and idle
// processes that a benchmark starts and always ends itself.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/linux/process_control.h"

namespace bench {

// The benchmark only reads: nothing may be signalled or started through the host.
class InertControl : public vk::linuxhost::ProcessControl {
 public:
  int Signal(int, int) override { return EPERM; }
  vk::linuxhost::StartResult SpawnDetached(const std::vector<std::string>&) override { return {EPERM, -1}; }
  vk::linuxhost::RunResult Run(const std::vector<std::string>&, vk::linuxhost::Stdio) override { return {EPERM, -1}; }
};

inline double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The floor: what any reader of these files must pay.
inline size_t ReadEverything(std::vector<char>& buffer) {
  size_t bytes = 0;
  DIR* dir = opendir("/proc");
  if (!dir) return 0;
  char path[300], link[4096];
  while (dirent* d = readdir(dir)) {
    if (d->d_name[0] < '1' || d->d_name[0] > '9') continue;
    snprintf(path, sizeof path, "/proc/%s/exe", d->d_name);
    ssize_t n = readlink(path, link, sizeof link);
    if (n > 0) bytes += static_cast<size_t>(n);
    snprintf(path, sizeof path, "/proc/%s/maps", d->d_name);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<size_t>(n);
    close(fd);
  }
  closedir(dir);
  return bytes;
}

// Idle children: each waits for a signal that only this program sends, and dies with it.
class IdleProcesses {
 public:
  explicit IdleProcesses(int count) {
    pid_t parent = getpid();
    for (int i = 0; i < count; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        for (;;) pause();
      }
      if (pid < 0) break;
      children_.push_back(pid);
    }
  }
  ~IdleProcesses() {
    for (pid_t pid : children_) kill(pid, SIGKILL);
    for (pid_t pid : children_) {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  size_t size() const { return children_.size(); }

 private:
  std::vector<pid_t> children_;
};

}  // namespace bench

// What the benchmarks that grow their input share: alternate timing against a reference,
// the growth exponent, module files mapped as a loader maps libraries, and child runs of
// our own programs with their peak memory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_common.h"

namespace bench {

// The slope of log(time) over log(n): 1 is linear, 2 quadratic.
inline double Exponent(const std::vector<int>& sizes, const std::vector<double>& t) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  size_t k = t.size() < sizes.size() ? t.size() : sizes.size();
  for (size_t i = 0; i < k; ++i) {
    double x = std::log(sizes[i]), y = std::log(t[i]);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

// The reference and the action, alternately: medians of at least 7 rounds, more while
// there is time.
inline std::pair<double, double> Alternate(const std::function<void()>& reference, const std::function<void()>& action) {
  reference();
  action();
  std::vector<double> refs, acts;
  double start = Now();
  while (refs.size() < 7 || (Now() - start < 2.0 && refs.size() < 100)) {
    double t0 = Now();
    reference();
    double t1 = Now();
    action();
    double t2 = Now();
    refs.push_back(t1 - t0);
    acts.push_back(t2 - t1);
  }
  return {Median(refs), Median(acts)};
}

// n small files in a folder of their own, each mapped as a loader maps a library: a
// read-only header, the executable text, read-only data and writable data (nothing in
// them runs). Processes forked afterwards share them, as programs share libraries.
class ModuleFiles {
 public:
  static constexpr size_t kPage = 4096;
  ModuleFiles(const std::string& folder, int n) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    std::vector<char> image(4 * kPage, 0);
    const int prot[4] = {PROT_READ, PROT_READ | PROT_EXEC, PROT_READ, PROT_READ | PROT_WRITE};
    for (int i = 0; i < n; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/libscale%05d.so", i);
      std::string path = folder_ + name;
      int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      bool mapped = ::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
      for (int k = 0; k < 4 && mapped; ++k) {
        void* at = ::mmap(nullptr, kPage, prot[k], MAP_PRIVATE, fd, static_cast<off_t>(k * kPage));
        if (at == MAP_FAILED) {
          mapped = false;
        } else {
          maps_.push_back(at);
        }
      }
      ::close(fd);
      if (mapped) paths_.push_back(path);
    }
  }
  ~ModuleFiles() {
    for (void* at : maps_) ::munmap(at, kPage);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::string folder_;
  std::vector<void*> maps_;
  std::vector<std::string> paths_;
};

inline size_t StatAll(const std::vector<std::string>& paths) {
  size_t found = 0;
  struct stat st;
  for (const std::string& p : paths) found += ::stat(p.c_str(), &st) == 0;
  return found;
}

// A program of ours run to its end, its output discarded: the wall time, or -1.
// `okUpTo`: the highest exit status that counts as success (vorkane compare exits 1 when
// it finds differences).
inline double RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       rusage* usage = nullptr, int okUpTo = 0) {
  double t0 = Now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  if (usage) *usage = ru;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > okUpTo) return -1;
  return Now() - t0;
}

// Runs this program again in a PID namespace of its own (as root, through unshare), so
// that the floor and the program see only this program's processes on a busy machine.
// Returns the exit status of that run, or -1 where this process is the one to measure
// (already inside, or no namespace could be made: then it says so).
inline int InOwnPidNamespace(int argc, char** argv) {
  if (std::getenv("VORKANE_BENCH_NAMESPACE")) return -1;
  setenv("VORKANE_BENCH_NAMESPACE", "1", 1);
  std::vector<std::string> words = {"unshare", "--pid", "--fork", "--mount-proc", "--kill-child",
                                    std::filesystem::read_symlink("/proc/self/exe").string()};
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execvp("unshare", args.data());
    _exit(127);
  }
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 127 && WEXITSTATUS(status) != 2)
    return WEXITSTATUS(status);
  std::printf("(no PID namespace of its own: measured among every process of the machine)\n");
  return -1;
}

}  // namespace bench

/*
 * Sends signals and starts programs with posix_spawnp, reporting failures as errno values in the
 * results. The three ways to start a program share one path: collect detached children that have
 * ended, refuse an empty argv, set up the child's descriptors and signals, then spawn. A detached
 * child's pid is remembered and polled at the next start, while the other two calls block until
 * their child ends and turn its wait status into an exit code.
 */
#include "hosts/linux/process_control.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace vk::linuxhost {

namespace {

// The pointers borrow the strings of `argv`, so that vector must outlive the result unchanged. Two
// words give three entries, the last being the null that exec needs to find the end.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// posix_spawn attributes and file actions, released at the end of a scope.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  void NullStdio() {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The child starts with default signal handling and an empty mask, whatever ours are.
  void CleanSignals(short flags) {
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // A signal ignored in the parent stays ignored across exec, so without this reset a child
    // started by Run would inherit the ignored SIGINT and SIGQUIT.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // This call replaces the whole flag set, so a caller's flag such as POSIX_SPAWN_SETSID has to
    // be merged in here.
    posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  }
};

class RealProcessControl : public ProcessControl {
 public:
  int Signal(int pid, int sig) override {
    // Never a process group or "every process": only one positive pid.
    if (pid <= 0) return ESRCH;
    return ::kill(pid, sig) == 0 ? 0 : errno;
  }

  StartResult SpawnDetached(const std::vector<std::string>& argv) override {
    Reap();
    if (argv.empty()) return {ENOENT, -1};
    SpawnSetup s;
    s.NullStdio();
    s.CleanSignals(POSIX_SPAWN_SETSID);
    auto args = ArgvOf(argv);
    pid_t pid;
    // glibc reports a failed exec as the result of posix_spawnp itself.
    int rc = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
    if (rc != 0) return {rc, -1};
    detached_.push_back(pid);
    return {0, pid};
  }

  RunResult Run(const std::vector<std::string>& argv, Stdio stdio) override {
    Reap();
    if (argv.empty()) return {ENOENT, -1};
    SpawnSetup s;
    if (stdio == Stdio::Null) s.NullStdio();
    s.CleanSignals(0);
    // Like system(): while the child owns the terminal, its interrupt and quit keys are
    // for the child, not for us.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    // Set before the spawn, so that no key press can reach us between the child's start and our
    // wait.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    auto args = ArgvOf(argv);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
    // A program that exits with 3 gives {0, 3}; one killed by a signal gives {0, -1}, since
    // WIFEXITED is then false.
    RunResult result{rc, -1};
    if (rc == 0) {
      int status = 0;
      pid_t w;
      do {
        w = ::waitpid(pid, &status, 0);
      } while (w < 0 && errno == EINTR);
      if (w == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
  }

  RunResult Capture(const std::vector<std::string>& argv, std::string& output, size_t limit) override {
    Reap();
    output.clear();
    if (argv.empty()) return {ENOENT, -1};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {errno, -1};
    SpawnSetup s;
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 lacks close-on-exec, so descriptor 1 survives the exec while the
    // child's original pipe ends close.
    posix_spawn_file_actions_adddup2(&s.actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&s.actions, 2, "/dev/null", O_WRONLY, 0);
    s.CleanSignals(0);
    auto args = ArgvOf(argv);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
    ::close(fds[1]);
    RunResult result{rc, -1};
    if (rc == 0) {
      char buffer[8192];
      for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // With a limit of 10000 and reads of 8192 and 4096 bytes, the second keeps 1808. Later
        // reads keep 0 but go on, so that the child never blocks on a full pipe.
        size_t room = limit > output.size() ? limit - output.size() : 0;
        output.append(buffer, std::min(room, static_cast<size_t>(n)));
      }
      int status = 0;
      pid_t w;
      // Waiting comes after the pipe is drained: a child stuck writing to a full pipe would never
      // end.
      do {
        w = ::waitpid(pid, &status, 0);
      } while (w < 0 && errno == EINTR);
      if (w == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    }
    ::close(fds[0]);
    return result;
  }

 private:
  // Detached programs are still our children: collect the ones that have ended so they
  // do not stay behind as zombies.
  void Reap() {
    for (size_t i = 0; i < detached_.size();) {
      pid_t w = ::waitpid(detached_[i], nullptr, WNOHANG);
      if (w == detached_[i] || (w < 0 && errno == ECHILD)) {
        // The last pid fills the gap and `i` stays put, so the moved pid is checked next.
        detached_[i] = detached_.back();
        detached_.pop_back();
      } else {
        ++i;
      }
    }
  }

  std::vector<pid_t> detached_;
};

}  // namespace

std::shared_ptr<ProcessControl> MakeRealProcessControl() { return std::make_shared<RealProcessControl>(); }

}  // namespace vk::linuxhost

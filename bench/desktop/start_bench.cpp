// Start-up to the first painted frame: vorkane-desktop on Qt's offscreen platform against
// the terminal program on a pseudo-terminal, both on the example machine, timed
// alternately as fresh processes. Goal: the desktop window takes at most 3 times as long.
// Second goal: at most 1.1 times a bare Qt Widgets window with one button
// (desktop_qt_floor), timed the same way (the median of the rounds' ratios).
//
//   desktop_start_bench [BUILD_FOLDER]   (default: the folder this program is in)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultRounds = 31;
constexpr double kLimit = 3.0;
constexpr double kFloorLimit = 1.1;
constexpr int kTimeoutMs = 20000;

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Reads from `fd` until `marker` has been seen; false on end of file or after the timeout.
bool ReadUntil(int fd, const std::string& marker, std::string& seen) {
  double deadline = Now() + kTimeoutMs / 1000.0;
  char buffer[4096];
  while (seen.find(marker) == std::string::npos) {
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Waits for our child; ends it (by its pid) should it not end by itself.
int Reap(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

// The cores of a round: its three programs run on the same two, so that a round's ratio
// compares runs on the same processors (on a shared virtual machine their speed differs
// by a third from one to another, and from one second to the next).
cpu_set_t g_roundCores;

void ChildEnvironment(const std::string& config) {
  sched_setaffinity(0, sizeof g_roundCores, &g_roundCores);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", config.c_str(), 1);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("NO_COLOR");
}

// The terminal program on a 100 x 35 pseudo-terminal, until its sheet is on the screen;
// F10 then closes it.
double TerminalStart(const std::string& program, const std::string& scenario, const std::string& config) {
  winsize size{35, 100, 0, 0};
  int master = -1;
  double start = Now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    ChildEnvironment(config);
    execl(program.c_str(), program.c_str(), "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  bool drawn = ReadUntil(master, "Compare:", seen);
  double took = Now() - start;
  const char f10[] = "\x1b[21~";
  if (write(master, f10, sizeof f10 - 1) < 0) kill(pid, SIGTERM);
  // Keep draining so the program never blocks on a full terminal while it ends.
  for (int i = 0; i < 100; ++i) {
    char buffer[4096];
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
  }
  if (pid > 0) Reap(pid);
  close(master);
  return drawn ? took : -1;
}

// A Qt program on the offscreen platform, until it reports its first frame.
double DesktopStart(const std::string& program, const std::string& scenario, const std::string& config) {
  int out[2];
  if (pipe(out) != 0) return -1;
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ChildEnvironment(config);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VORKANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
    dup2(out[1], 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    close(out[0]);
    if (scenario.empty()) execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    else execl(program.c_str(), program.c_str(), "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string seen;
  bool drawn = ReadUntil(out[0], "first frame", seen);
  double took = Now() - start;
  close(out[0]);
  int status = Reap(pid);
  return drawn && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string self = argv[0];
  std::string build = argc > 1 ? argv[1] : self.substr(0, self.rfind('/') == std::string::npos ? 0 : self.rfind('/'));
  // One character put, not a text assigned: GCC 12's overlap check misreads the assignment
  // in a Release build.
  if (build.empty()) build.push_back('.');
  std::string tui = build + "/vorkane", desktop = build + "/vorkane-desktop", floor = build + "/desktop_qt_floor";
  std::string scenario = VORKANE_SOURCE_DIR "/examples/win31.ini";
  char config[] = "/tmp/vorkane-bench-XXXXXX";
  if (!mkdtemp(config)) {
    std::perror("mkdtemp");
    return 2;
  }
  // VORKANE_BENCH_ROUNDS=N takes more rounds, for steadier figures on a busy machine.
  int rounds = kDefaultRounds;
  if (const char* r = std::getenv("VORKANE_BENCH_ROUNDS")) rounds = std::max(1, std::atoi(r));
  std::vector<double> tuiTimes, desktopTimes, floorTimes, overFloor;
  cpu_set_t allowed;
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) cores.push_back(c);
  for (int round = 0; round < rounds; ++round) {
    // The next pair of the cores this benchmark may use, in turn (one core, if it has one).
    CPU_ZERO(&g_roundCores);
    if (cores.empty()) {
      g_roundCores = allowed;
    } else {
      CPU_SET(cores[(2 * round) % cores.size()], &g_roundCores);
      CPU_SET(cores[(2 * round + 1) % cores.size()], &g_roundCores);
    }
    double t = TerminalStart(tui, scenario, config);
    double d = DesktopStart(desktop, scenario, config);
    double f = DesktopStart(floor, "", config);
    if (t < 0 || d < 0 || f < 0) {
      std::fprintf(stderr, "desktop_start_bench: %s did not draw its first frame\n",
                   t < 0 ? tui.c_str() : d < 0 ? desktop.c_str() : floor.c_str());
      return 2;
    }
    tuiTimes.push_back(t);
    desktopTimes.push_back(d);
    floorTimes.push_back(f);
    overFloor.push_back(d / f);
  }
  std::string cleanup = std::string("rm -rf -- '") + config + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", config);
  double t = Median(tuiTimes), d = Median(desktopTimes), f = Median(floorTimes);
  double ratio = d / t;
  std::printf("start to first frame (median of %d rounds)\n", rounds);
  std::printf("  terminal (pty)            %7.1f ms\n", t * 1000);
  std::printf("  desktop (offscreen)       %7.1f ms  x%.2f the terminal (limit x%.1f) %s\n", d * 1000, ratio, kLimit,
              ratio <= kLimit ? "ok" : "MISSED");
  // The desktop against the floor, round by round: the median of the pairs' ratios.
  double floorRatio = Median(overFloor);
  std::printf("  bare Qt window (floor)    %7.1f ms  x%.2f the terminal\n", f * 1000, f / t);
  std::printf("  desktop first frame: x%.2f the bare Qt window (limit x%.1f) %s\n", floorRatio, kFloorLimit,
              floorRatio <= kFloorLimit ? "ok" : "MISSED");
  return ratio <= kLimit && floorRatio <= kFloorLimit ? 0 : 1;
}

// The commands and the Compare page against the yardsticks a user would reach for, each
// whole run of our program timed alternately with its reference in the same run (medians
// of at least 7 rounds, more while 2 s allow):
//   - vorkane snapshot on the live machine with a few processes (8 idle) and with 300, 1,000 and
//     2,000 more: against the floor plus one stat of each distinct mapped file, run as a
//     program of its own (at most x2 with a few processes, x1.2 with more);
//   - vorkane snapshot --details date with n = 1,000, 2,000, 5,000 libraries loaded: at
//     most x1.2 of the same floor plus stats;
//   - vorkane compare of two snapshots of n entries, and the Compare page shown on the
//     simulated machine with Master and Slave lists of n entries (one in ten differing):
//     at most x1.5 of `sort` + `comm` on the same entries, one a line;
//   - under Wine, when a vorkane.exe is given: its System page (a script that shows it)
//     against a bare ToolHelp32 walk of the processes and their modules (x1.2), and
//     vorkane.exe snapshot against the walk plus one stat per file (x1.3), with the
//     prefix's own processes and with 40 more;
//   - the desktop window's first painted frame: at most x1.1 of a bare Qt window with
//     one button (desktop_start_bench, when it is built beside this program);
//   - every line that grows with n grows with an exponent of at most 1.1, and the peak
//     memory of each program run is printed (below 30 MB at n = 5,000).
//
//   commands_bench [VORKANE [VORKANE_EXE]]   (default: the vorkane beside this program)
//
// It runs itself in a PID namespace of its own where it may (root), so that the few
// processes are its own. Nothing here signals or starts anything but this program's own
// children (idle forks, the programs timed, Wine programs of its own prefix); vorkane
// only reads the machine and writes into this program's temporary folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "bench/pages_common.h"
#include "bench/scale_common.h"

namespace {

using bench::Alternate;
using bench::RunChild;

const std::vector<int> kSizes = {1000, 2000, 5000};
constexpr int kExtraProcesses[] = {8, 300, 1000, 2000};
constexpr double kSnapshotFewLimit = 2.0;
constexpr double kSnapshotLimit = 1.2;
constexpr double kCompareLimit = 1.5;
constexpr double kWineWalkLimit = 1.2;
constexpr double kWineSnapshotLimit = 1.3;
constexpr double kExponentLimit = 1.1;
constexpr double kPeakLimitMb = 30.0;
constexpr int kSharers = 9;
constexpr int kWineSleepers = 40;

bool g_ok = true;

// VORKANE_BENCH_ONLY=WORD runs only the lines whose name holds WORD.
bool Wanted(const char* line) {
  const char* only = std::getenv("VORKANE_BENCH_ONLY");
  return !only || !*only || std::strstr(line, only) != nullptr;
}

std::string Sibling(const char* name) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(name) : (self.parent_path() / name).string();
}

// Every distinct file mapped by some process and the program files: what one stat each
// costs is the part of the reference beyond the floor.
std::vector<std::string> MappedFiles() {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::string pid = e.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream maps(e.path() / "maps");
    std::string line;
    while (std::getline(maps, line)) {
      size_t slash = line.find('/');
      if (slash != std::string::npos) files.insert(line.substr(slash));
    }
  }
  return {files.begin(), files.end()};
}

size_t CountTasks() {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc"))
    if (e.path().filename().string().find_first_not_of("0123456789") == std::string::npos) ++n;
  return n;
}

struct Timed {
  double action = 0, reference = 0, peakMb = 0;
  bool failed = false;
};

// The program run against the reference, alternately; the peak is the program's largest.
Timed Time(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::function<bool()>& reference, int okUpTo = 0) {
  Timed t;
  auto [ref, act] = Alternate([&] { t.failed |= !reference(); },
                              [&] {
                                rusage usage{};
                                t.failed |= RunChild(argv, env, &usage, okUpTo) < 0;
                                t.peakMb = std::max(t.peakMb, usage.ru_maxrss / 1024.0);
                              });
  t.action = act, t.reference = ref;
  return t;
}

void Line(const std::string& name, const Timed& t, double limit, const std::string& note) {
  if (t.failed) {
    std::printf("%-62s FAILED%s\n", name.c_str(), note.c_str());
    g_ok = false;
    return;
  }
  double ratio = t.action / t.reference;
  bool ok = ratio <= limit;
  g_ok = g_ok && ok;
  std::printf("%-62s %9.2f ms  ref %9.2f ms  x%-5.2f (limit x%.1f) %-6s peak %5.1f MB%s\n", name.c_str(),
              t.action * 1e3, t.reference * 1e3, ratio, limit, ok ? "ok" : "MISSED", t.peakMb, note.c_str());
}

// A line's growth from the first size to the last, and its peak at the last.
void Growth(const std::string& name, const std::vector<Timed>& runs) {
  if (runs.size() != kSizes.size()) return;
  std::vector<double> times;
  for (const Timed& t : runs) times.push_back(t.action);
  double e = bench::Exponent(kSizes, times);
  bool ok = e <= kExponentLimit && runs.back().peakMb < kPeakLimitMb;
  g_ok = g_ok && ok;
  std::printf("%-62s n^%.2f (limit n^%.1f), peak %.1f MB at n=%d (limit %.0f MB) %s\n", (name + ": growth").c_str(), e,
              kExponentLimit, runs.back().peakMb, kSizes.back(), kPeakLimitMb, ok ? "ok" : "MISSED");
}

// ---- vorkane snapshot on the live machine ----

// The floor plus stats as a program of its own, so that both sides of the ratio pay for
// starting a process: this program run as `commands_bench --floor FILES`, which reads
// every /proc/PID/maps and program link once and stats each file listed in FILES.
int FloorRun(const char* list) {
  std::vector<std::string> files;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) files.push_back(line);
  std::vector<char> buffer(256 * 1024);
  bench::ReadEverything(buffer);
  bench::StatAll(files);
  return 0;
}

std::function<bool()> FloorAndStats(const std::string& folder, const std::vector<std::string>& files) {
  std::string list = folder + "/files.txt";
  std::ofstream out(list);
  for (const std::string& f : files) out << f << '\n';
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return [self, list] { return RunChild({self, "--floor", list}, {}) >= 0; };
}

void SnapshotByProcesses(const std::string& vorkane, const std::string& folder) {
  std::string env = "XDG_CONFIG_HOME=" + folder + "/config", out = folder + "/snapshot.ini";
  for (int extra : kExtraProcesses) {
    bench::IdleProcesses idle(extra);
    std::vector<std::string> files = MappedFiles();
    char name[80];
    std::snprintf(name, sizeof name, "snapshot, %zu processes", CountTasks());
    if (!Wanted(name)) continue;
    Timed t = Time({vorkane, "snapshot", "-o", out}, {env}, FloorAndStats(folder, files));
    Line(name, t, extra < 300 ? kSnapshotFewLimit : kSnapshotLimit,
         "  [" + std::to_string(files.size()) + " files]");
  }
}

void SnapshotByLibraries(const std::string& vorkane, const std::string& folder) {
  if (!Wanted("snapshot --details date")) return;
  std::string env = "XDG_CONFIG_HOME=" + folder + "/config", out = folder + "/snapshot.ini";
  std::vector<Timed> runs;
  for (int n : kSizes) {
    bench::ModuleFiles modules(folder + "/modules", n);
    bench::IdleProcesses sharers(kSharers);
    std::vector<std::string> files = MappedFiles();
    Timed t = Time({vorkane, "snapshot", "--details", "date", "-o", out}, {env}, FloorAndStats(folder, files));
    Line("snapshot --details date, " + std::to_string(n) + " libraries", t, kSnapshotLimit,
         "  [" + std::to_string(CountTasks()) + " processes]");
    runs.push_back(t);
  }
  Growth("snapshot --details date", runs);
}

// ---- comparisons ----

// n entries of a Master and a Slave list, one in ten of the Slave's with another date.
struct Lists {
  std::string master, slave;              // as the lists store them, ";" after each
  std::string masterLines, slaveLines;    // one entry a line, for sort and comm
};

Lists MakeLists(int n) {
  Lists l;
  for (int i = 0; i < n; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "LIB%05d.%s", (i * 7919) % n, i % 3 ? "DLL" : "EXE");
    std::string m = std::string("03/15/94, ") + name, s = (i % 10 == 0 ? "04/01/94, " : "03/15/94, ") + std::string(name);
    l.master += m + ";", l.slave += s + ";";
    l.masterLines += m + "\n", l.slaveLines += s + "\n";
  }
  return l;
}

std::function<bool()> SortAndComm(const std::string& folder, const Lists& lists) {
  std::ofstream(folder + "/master.txt") << lists.masterLines;
  std::ofstream(folder + "/slave.txt") << lists.slaveLines;
  std::string script = "sort -o " + folder + "/master.sorted " + folder + "/master.txt && sort -o " + folder +
                       "/slave.sorted " + folder + "/slave.txt && comm -23 " + folder + "/master.sorted " + folder +
                       "/slave.sorted";
  return [script] { return RunChild({"sh", "-c", script}, {"LC_ALL=C"}) >= 0; };
}

void Comparisons(const std::string& vorkane, const std::string& folder) {
  std::string env = "XDG_CONFIG_HOME=" + folder + "/config";
  std::vector<Timed> command, page;
  for (int n : kSizes) {
    Lists lists = MakeLists(n);
    auto reference = SortAndComm(folder, lists);
    if (Wanted("compare,")) {
      std::ofstream(folder + "/master.ini") << "[Snapshot]\nList=" << lists.master
                                            << "\nDetails=date\nFilter=*.*\n";
      std::ofstream(folder + "/slave.ini") << "[Snapshot]\nList=" << lists.slave << "\nDetails=date\nFilter=*.*\n";
      Timed t = Time({vorkane, "compare", folder + "/master.ini", folder + "/slave.ini"}, {env}, reference, 1);
      Line("compare, " + std::to_string(n) + " entries", t, kCompareLimit, "  (sort + comm)");
      command.push_back(t);
    }
    if (Wanted("Compare page")) {
      std::string scenario = folder + "/compare-scenario.ini", script = folder + "/compare.script";
      std::ofstream(scenario) << "[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n[Profile]\nMaster.List="
                              << lists.master << "\nSlave.List=" << lists.slave << "\n";
      std::ofstream(script) << "tab Compare\n";
      // A fresh simulated machine each run: its drives are temporary folders of its own.
      Timed t = Time({vorkane, "--scenario", scenario, "--script", script}, {env}, reference);
      Line("Compare page (simulated), " + std::to_string(n) + " entries", t, kCompareLimit, "  (sort + comm)");
      page.push_back(t);
    }
  }
  Growth("compare", command);
  Growth("Compare page (simulated)", page);
}

// ---- under Wine ----

// The bare walk: every process and its modules through ToolHelp32; with "stat", one
// attribute read of each distinct module file as well; with "sleep", it only waits.
const char kWalkSource[] = R"(#include <windows.h>
#include <tlhelp32.h>
#include <string.h>
int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "sleep") == 0) { Sleep(INFINITE); return 0; }
  int stat = argc > 1 && strcmp(argv[1], "stat") == 0;
  static char seen[4096][MAX_PATH];
  int nseen = 0;
  unsigned long count = 0;
  HANDLE ps = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 p; p.dwSize = sizeof p;
  for (BOOL more = Process32First(ps, &p); more; more = Process32Next(ps, &p)) {
    HANDLE ms = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, p.th32ProcessID);
    if (ms == INVALID_HANDLE_VALUE) continue;
    MODULEENTRY32 m; m.dwSize = sizeof m;
    for (BOOL mm = Module32First(ms, &m); mm; mm = Module32Next(ms, &m)) {
      ++count;
      if (!stat) continue;
      int i = 0;
      while (i < nseen && strcmp(seen[i], m.szExePath) != 0) ++i;
      if (i < nseen || nseen == 4096) continue;
      strcpy(seen[nseen++], m.szExePath);
      WIN32_FILE_ATTRIBUTE_DATA a;
      GetFileAttributesExA(m.szExePath, GetFileExInfoStandard, &a);
    }
    CloseHandle(ms);
  }
  CloseHandle(ps);
  return count > 0 ? 0 : 1;
}
)";

class WinePrefix {
 public:
  explicit WinePrefix(const std::string& folder) : prefix_(folder + "/wine") {
    env_ = {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=",
            "DISPLAY="};
    for (const std::string& e : env_) putenv(const_cast<char*>(e.c_str()));
    unsetenv("DISPLAY");
    ok_ = RunChild({"wineboot", "--init"}, {}) >= 0 && RunChild({"wineserver", "--wait"}, {}) >= 0 &&
          RunChild({"wineserver", "--persistent=60"}, {}) >= 0;
  }
  ~WinePrefix() {
    for (pid_t pid : sleepers_) kill(pid, SIGKILL);
    for (pid_t pid : sleepers_) waitpid(pid, nullptr, 0);
    // Only this prefix's server, and so only this prefix's programs.
    RunChild({"wineserver", "--kill"}, {});
    RunChild({"wineserver", "--wait"}, {});
  }
  bool ok() const { return ok_; }
  const std::vector<std::string>& env() const { return env_; }
  void StartSleepers(const std::string& walk, int count) {
    for (int i = 0; i < count; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        execlp("wine", "wine", walk.c_str(), "sleep", nullptr);
        _exit(127);
      }
      if (pid > 0) sleepers_.push_back(pid);
    }
    sleep(3);  // until they run
  }

 private:
  std::string prefix_;
  std::vector<std::string> env_;
  std::vector<pid_t> sleepers_;
  bool ok_ = false;
};

void UnderWine(const std::string& exe, const std::string& folder) {
  if (!Wanted("Wine")) return;
  std::string source = folder + "/walk.c", walk = folder + "/walk.exe";
  std::ofstream(source) << kWalkSource;
  if (RunChild({"x86_64-w64-mingw32-gcc", "-O2", "-o", walk, source}, {}) < 0) {
    std::printf("Wine: FAILED: cannot build the ToolHelp32 walk (x86_64-w64-mingw32-gcc)\n");
    g_ok = false;
    return;
  }
  WinePrefix prefix(folder);
  if (!prefix.ok()) {
    std::printf("Wine: FAILED: cannot make a Wine prefix\n");
    g_ok = false;
    return;
  }
  std::string script = folder + "/system.script", out = folder + "/wine-snapshot.ini";
  std::ofstream(script) << "tab System\n";
  auto walkRun = [&](const char* arg) {
    return [&, arg] {
      std::vector<std::string> argv = {"wine", walk};
      if (*arg) argv.push_back(arg);
      return RunChild(argv, {}) >= 0;
    };
  };
  for (int extra : {0, kWineSleepers}) {
    if (extra) prefix.StartSleepers(walk, extra);
    std::string tag = extra ? " (+" + std::to_string(extra) + " processes)" : " (the prefix's own processes)";
    Line("vorkane.exe System page under Wine" + tag, Time({"wine", exe, "--script", script}, {}, walkRun("")),
         kWineWalkLimit, "  (ToolHelp32 walk)");
    Line("vorkane.exe snapshot under Wine" + tag, Time({"wine", exe, "snapshot", "-o", out}, {}, walkRun("stat")),
         kWineSnapshotLimit, "  (walk + a stat per file)");
  }
}

// The desktop window's first painted frame against a bare Qt window: the desktop start
// benchmark beside this program (built with the desktop window), its lines passed on.
void Desktop() {
  if (!Wanted("desktop")) return;
  std::string program = Sibling("desktop_start_bench");
  if (::access(program.c_str(), X_OK) != 0) {
    std::printf("(no desktop_start_bench beside this program: the desktop line is left out)\n");
    return;
  }
  FILE* run = popen(program.c_str(), "r");
  if (!run) return;
  char line[512];
  bool floorOk = false;
  while (std::fgets(line, sizeof line, run)) {
    std::printf("  %s", line);
    if (std::strstr(line, "the bare Qt window") && std::strstr(line, " ok")) floorOk = true;
  }
  pclose(run);
  // Only its floor goal counts here (the other is against the terminal program).
  g_ok = g_ok && floorOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return FloorRun(argv[2]);
  if (int status = bench::InOwnPidNamespace(argc, argv); status >= 0) return status;
  std::string vorkane = argc > 1 ? argv[1] : Sibling("vorkane");
  std::string exe = argc > 2 ? argv[2] : "";
  if (argc > 3 || ::access(vorkane.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "usage: %s [VORKANE [VORKANE_EXE]]   (default: the vorkane beside this program)\n", argv[0]);
    return 2;
  }
  bench::TempConfigHome home;
  std::string folder = home.path();
  std::filesystem::create_directories(folder + "/config");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  SnapshotByProcesses(vorkane, folder);
  SnapshotByLibraries(vorkane, folder);
  Comparisons(vorkane, folder);
  if (!exe.empty()) {
    UnderWine(exe, folder);
  } else {
    std::printf("(no vorkane.exe given: the lines under Wine are left out)\n");
  }
  Desktop();
  return g_ok ? 0 : 1;
}

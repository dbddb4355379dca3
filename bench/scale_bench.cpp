// How the pages grow with their input: thousands of loaded modules, data sources and
// snapshot entries. Each path is timed at n = 1,000, 2,000 and 5,000 against its floor
// or peer in the same run, and its growth is fitted as the exponent of n:
//   - System and Config page show with n modules loaded: at most 1.2 times the floor (one
//     plain read of every /proc/PID/maps file and program link);
//   - "&SaveAs" of a Master snapshot with file dates: at most 1.5 times the floor plus a
//     stat of each module's file;
//   - the ODBC list fill with n data sources: at most 3 times `odbcinst -q -s` on the
//     same files;
//   - the Compare page on the simulated machine with n Master and n Slave entries: at
//     most 50 ms over the same run without showing the Compare page;
//   - every path above grows with an exponent of at most 1.2 from 1,000 to 5,000;
//   - the peak memory of `vorkane --script` at 5,000 modules: under 30 MB;
//   - and, for a long session, the peak memory of `vorkane --script` after 1,000
//     refreshes of the System page while programs come and go (children of this
//     benchmark that map files of their own): no more than 2 MB above 10 refreshes.
//
// The n modules are small files of this program's own, mapped read-only and executable
// into it (nothing in them runs). Nothing here signals or starts anything but this
// program's own children: the churn processes, odbcinst and vorkane runs whose scripts
// only show pages and save into a temporary profile.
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
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/display_sheet.h"
#include "bench/bench_common.h"
#include "bench/pages_common.h"
#include "bench/scale_common.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/sim/sim_machine.h"
#include "pages/shared.h"
#include "platform/framework/input.h"
#include "platform/framework/resources.h"
#include "platform/session/host_binding.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace {

using bench::BenchFrontEnd;
using bench::Median;
using bench::Now;
using bench::TempConfigHome;
using bench::Alternate;
using bench::ModuleFiles;
using bench::RunChild;
using bench::StatAll;

constexpr int kSizes[] = {1000, 2000, 5000};
constexpr double kPageLimit = 1.2;
constexpr double kSaveAsLimit = 1.5;
constexpr double kOdbcLimit = 3.0;
constexpr double kCompareLimitMs = 50.0;
constexpr double kExponentLimit = 1.2;
constexpr double kPeakLimitMb = 30.0;
constexpr double kChurnGrowthLimitMb = 2.0;
constexpr int kRefreshes = 1000;
// Processes besides this one that have every module loaded.
constexpr int kSharers = 9;

// VORKANE_BENCH_ONLY=WORD runs only the lines whose name holds WORD (for profiling one).
bool Wanted(const char* line) {
  const char* only = std::getenv("VORKANE_BENCH_ONLY");
  return !only || !*only || std::strstr(line, only) != nullptr;
}

struct LiveResult {
  double floor = 0, stats = 0, system = 0, config = 0, saveAs = 0;
  double systemFloor = 0, configFloor = 0, saveAsFloor = 0;
  double walk = 0, walkFloor = 0;
  size_t systemLines = 0, memoryFiles = 0;
  std::string error;
};

// The System and Config page shows and SaveAs of the Master list, on the live host, in
// the real sheet, with `modules` loaded besides what the machine has.
LiveResult MeasureLive(const TempConfigHome& home, const ModuleFiles& modules) {
  LiveResult r;
  vk::linuxhost::LinuxMachineOptions options;
  options.processControl = std::make_shared<bench::InertControl>();
  vk::linuxhost::LinuxMachine host(options);
  vk::SetSystem(&host);
  vk::fw::HostBinding binding;
  home.WriteProfile("[Options]\nDisplay=0\nSaveAs=1\n[System]\nSystem=0\n");
  BenchFrontEnd frontEnd;
  vk::fw::SetFrontEnd(&frontEnd);
  vk::fw::ResetWaitCursor();
  CWinApp app;
  app.m_pszProfileName = "VORKANE.INI";
  g_bRefreshSystemPage = 1;
  std::vector<char> buffer(256 * 1024);
  auto floor = [&] { bench::ReadEverything(buffer); };
  auto floorAndStats = [&] {
    bench::ReadEverything(buffer);
    StatAll(modules.paths());
  };

  frontEnd.whileOpen = [&](CDisplaySheet& sheet) {
    std::string error;
    auto tab = [&](const char* name) {
      host.BeginAction();
      bool ok = vk::fw::ActivateTab(name, error);
      host.EndAction();
      if (!ok) r.error = std::string("tab ") + name + ": " + error;
      return ok;
    };
    if (!tab("System")) return;
    std::tie(r.walkFloor, r.walk) = Alternate(floor, [&] {
      host.BeginAction();
      MODULEENTRY e;
      for (bool more = host.ModuleFirst(e); more; more = host.ModuleNext(e)) {
      }
      host.EndAction();
    });
    CSystem& system = sheet.m_pageSystem;
    std::tie(r.systemFloor, r.system) = Alternate(floor, [&] {
      g_bRefreshSystemPage = 1;
      host.BeginAction();
      system.SendMessage(WM_SHOWWINDOW, TRUE, 0);
      host.EndAction();
    });
    r.systemLines = static_cast<size_t>(static_cast<CListBox*>(system.GetDlgItem(1030))->GetCount());

    if (!tab("Config")) return;
    CConfigure& config = sheet.m_pageConfig;
    // The page acts on every second show message (once per showing): a show and a hide.
    std::tie(r.configFloor, r.config) = Alternate(floor, [&] {
      host.BeginAction();
      config.SendMessage(WM_SHOWWINDOW, FALSE, 0);
      config.SendMessage(WM_SHOWWINDOW, TRUE, 0);
      host.EndAction();
    });
    r.memoryFiles = static_cast<size_t>(static_cast<CListBox*>(config.GetDlgItem(1016))->GetCount());

    if (!Wanted("SaveAs Master")) return;
    std::tie(r.saveAsFloor, r.saveAs) = Alternate(floorAndStats, [&] {
      if (!vk::fw::Click(1008, error) && r.error.empty()) r.error = "click 1008: " + error;
    });
  };
  host.BeginAction();
  {
    CDisplaySheet sheet;
    sheet.DoModal();
  }
  host.EndAction();
  vk::fw::SetFrontEnd(nullptr);
  vk::SetSystem(nullptr);
  if (!frontEnd.boxes.empty() && r.error.empty()) r.error = "message box: " + frontEnd.boxes[0];
  return r;
}

struct OdbcResult {
  double fill = 0, peer = 0;
  size_t lines = 0;
  std::string error;
};

// The ODBC list fill with n data sources in the user's file, against odbcinst on the same files.
OdbcResult MeasureOdbc(const TempConfigHome& home, int n) {
  OdbcResult r;
  std::string folder = home.path() + "/odbc";
  std::filesystem::create_directories(folder + "/etc");
  std::ofstream(folder + "/etc/odbc.ini") << "";
  std::string list = "[ODBC Data Sources]\n", sections;
  for (int i = 0; i < n; ++i) {
    std::string name = "Source" + std::to_string(i);
    list += name + "=SQLite3\n";
    sections += "\n[" + name + "]\nDriver=SQLite3\nDescription=Data source " + std::to_string(i) +
                "\nDatabase=/srv/data/db" + std::to_string(i) + ".sqlite\n";
  }
  std::ofstream(folder + "/user.ini") << list << sections;
  std::string odbcini = "ODBCINI=" + folder + "/user.ini", odbcsysini = "ODBCSYSINI=" + folder + "/etc";
  setenv("ODBCINI", (folder + "/user.ini").c_str(), 1);
  setenv("ODBCSYSINI", (folder + "/etc").c_str(), 1);

  vk::linuxhost::LinuxMachineOptions options;
  options.processControl = std::make_shared<bench::InertControl>();
  vk::linuxhost::LinuxMachine host(options);
  vk::SetSystem(&host);
  vk::fw::HostBinding binding;
  home.WriteProfile("[System]\nSystem=0\n");
  BenchFrontEnd frontEnd;
  vk::fw::SetFrontEnd(&frontEnd);
  CWinApp app;
  app.m_pszProfileName = "VORKANE.INI";
  frontEnd.whileOpen = [&](CDisplaySheet& sheet) {
    std::string error;
    host.BeginAction();
    bool ok = vk::fw::ActivateTab("System", error);
    host.EndAction();
    if (!ok) {
      r.error = error;
      return;
    }
    CSystem& system = sheet.m_pageSystem;
    auto* lines = static_cast<CListBox*>(system.GetDlgItem(1030));
    bool peerFailed = false;
    std::tie(r.peer, r.fill) = Alternate(
        [&] { peerFailed |= RunChild({"odbcinst", "-q", "-s"}, {odbcini, odbcsysini}) < 0; },
        [&] {
          lines->ResetContent();
          host.BeginAction();
          system.FillOdbcList(lines, nullptr);
          host.EndAction();
        });
    r.lines = static_cast<size_t>(lines->GetCount());
    if (peerFailed) r.error = "odbcinst -q -s failed";
  };
  host.BeginAction();
  {
    CDisplaySheet sheet;
    sheet.DoModal();
  }
  host.EndAction();
  vk::fw::SetFrontEnd(nullptr);
  vk::SetSystem(nullptr);
  unsetenv("ODBCINI");
  unsetenv("ODBCSYSINI");
  return r;
}

struct CompareResult {
  double with = 0, without = 0;
  int count = -1;
  std::string error;
};

// The Compare page on the simulated machine with n Master and n Slave entries (one in ten
// differing in its detail): whole sheet runs with and without showing the page.
CompareResult MeasureCompare(int n) {
  CompareResult r;
  std::string error;
  auto machine = vk::sim::SimMachine::FromText("[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n", error);
  if (!machine) {
    r.error = error;
    return r;
  }
  vk::SetSystem(machine.get());
  vk::fw::HostBinding binding;
  std::string master, slave;
  for (int i = 0; i < n; ++i) {
    std::string name = "LIB" + std::to_string(i) + (i % 3 ? ".DLL;" : ".EXE;");
    master += "03/15/9, " + name;
    slave += (i % 10 == 0 ? "04/01/9, " : "03/15/9, ") + name;
  }
  std::ofstream(machine->ResolveProfilePath("VORKANE.INI", true), std::ios::binary)
      << "[Master]\r\nList=" << master << "\r\n[Slave]\r\nList=" << slave << "\r\n";
  BenchFrontEnd frontEnd;
  vk::fw::SetFrontEnd(&frontEnd);
  CWinApp app;
  app.m_pszProfileName = "VORKANE.INI";
  bool show = false;
  frontEnd.whileOpen = [&](CDisplaySheet& sheet) {
    if (!show) return;
    std::string e;
    if (!vk::fw::ActivateTab("Compare", e)) r.error = e;
    CString text;
    sheet.m_pageCompare.GetDlgItem(1032)->GetWindowText(text);
    r.count = std::atoi(text.str().c_str());
  };
  auto run = [&](bool withCompare) {
    show = withCompare;
    machine->BeginAction();
    CDisplaySheet sheet;
    sheet.DoModal();
    machine->EndAction();
  };
  std::tie(r.without, r.with) = Alternate([&] { run(false); }, [&] { run(true); });
  vk::fw::SetFrontEnd(nullptr);
  vk::SetSystem(nullptr);
  if (!frontEnd.boxes.empty() && r.error.empty()) r.error = "message box: " + frontEnd.boxes[0];
  return r;
}

// Peak memory (MB) of one vorkane --script run in its own profile folder; -1 on failure.
double ScriptPeak(const std::string& vorkane, const std::string& script, const std::string& profile) {
  TempConfigHome home;
  home.WriteProfile(profile);
  std::string scriptPath = home.path() + "/script";
  std::ofstream(scriptPath) << script;
  rusage usage{};
  if (RunChild({vorkane, "--script", scriptPath}, {"XDG_CONFIG_HOME=" + home.path()}, &usage) < 0) return -1;
  return usage.ru_maxrss / 1024.0;
}

// Programs that come and go while `run` lasts: children of ours, at most eight at a time,
// each mapping 25 files of its own under new names.
double WithChurn(const std::string& folder, const std::function<double()>& run) {
  std::filesystem::create_directories(folder);
  pid_t runner = fork();
  if (runner == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pid_t parent = getppid();
    std::deque<std::pair<pid_t, int>> alive;
    for (int serial = 0; getppid() == parent && serial < 100000; ++serial) {
      pid_t child = fork();
      if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int k = 0; k < 25; ++k) {
          std::string path = folder + "/churn" + std::to_string(serial) + "-" + std::to_string(k) + ".so";
          int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
          if (fd < 0) continue;
          if (::ftruncate(fd, 4096) == 0) ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
          ::close(fd);
        }
        for (;;) pause();
      }
      if (child > 0) alive.emplace_back(child, serial);
      usleep(5000);
      while (alive.size() > 8) {
        auto [pid, old] = alive.front();
        alive.pop_front();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (int k = 0; k < 25; ++k)
          ::unlink((folder + "/churn" + std::to_string(old) + "-" + std::to_string(k) + ".so").c_str());
      }
    }
    _exit(0);
  }
  double result = run();
  if (runner > 0) {
    kill(runner, SIGKILL);  // its children die with it
    waitpid(runner, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}

std::string SiblingVorkane() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("vorkane") : (self.parent_path() / "vorkane").string();
}

}  // namespace

int main(int argc, char** argv) {
  // The machine this runs on may be busy with processes of others: in a PID namespace of
  // its own (when it may make one) the floor and the pages see only this program's.
  if (int status = bench::InOwnPidNamespace(argc, argv); status >= 0) return status;
  std::string vorkane = argc > 1 ? argv[1] : SiblingVorkane();
  if (::access(vorkane.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s: no vorkane binary (give its path as the argument)\n", vorkane.c_str());
    return 2;
  }
  TempConfigHome home;
  setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  vk::fw::SetResources({&vk::res::FindDialog, &vk::res::FindString, nullptr});
  bool ok = true;

  struct Series {
    const char* name;
    double limit;
    bool overMs;  // the limit is milliseconds over the reference, not a ratio
    std::vector<double> action, reference;
    std::string note;
  };
  Series system{"System page show", kPageLimit, false, {}, {}, ""};
  Series config{"Config page show", kPageLimit, false, {}, {}, ""};
  Series saveAs{"SaveAs Master", kSaveAsLimit, false, {}, {}, ""};
  Series odbc{"ODBC list fill", kOdbcLimit, false, {}, {}, ""};
  Series compare{"Compare page", kCompareLimitMs, true, {}, {}, ""};
  double peak = -1;

  for (int n : kSizes) {
    if (Wanted("page show") || Wanted("SaveAs Master")) {
      ModuleFiles modules(home.path() + "/modules", n);
      bench::IdleProcesses sharers(kSharers);
      LiveResult live = MeasureLive(home, modules);
      if (!live.error.empty()) {
        std::printf("n=%d live pages: FAILED: %s\n", n, live.error.c_str());
        return 1;
      }
      system.action.push_back(live.system), system.reference.push_back(live.systemFloor);
      config.action.push_back(live.config), config.reference.push_back(live.configFloor);
      saveAs.action.push_back(live.saveAs), saveAs.reference.push_back(live.saveAsFloor);
      std::printf("n=%d: %zu System lines, %zu Memory Files; the module walk alone %.2f ms, x%.2f the floor\n", n,
                  live.systemLines, live.memoryFiles, live.walk * 1e3, live.walk / live.walkFloor);
      if (n == kSizes[2] && !std::getenv("VORKANE_BENCH_ONLY")) {
        peak = ScriptPeak(vorkane, "tab System\ntab Config\nclick 1008\ntab Compare\n",
                          "[Options]\nSaveAs=1\nDisplay=0\n");
      }
    }
    if (Wanted("ODBC list fill")) {
      OdbcResult o = MeasureOdbc(home, n);
      if (!o.error.empty() || o.lines != static_cast<size_t>(n)) {
        std::printf("n=%d ODBC: FAILED: %s (%zu lines)\n", n, o.error.c_str(), o.lines);
        return 1;
      }
      odbc.action.push_back(o.fill), odbc.reference.push_back(o.peer);
    }
    if (!Wanted("Compare page")) continue;
    CompareResult c = MeasureCompare(n);
    if (!c.error.empty()) {
      std::printf("n=%d Compare: FAILED: %s\n", n, c.error.c_str());
      return 1;
    }
    compare.action.push_back(c.with - c.without), compare.reference.push_back(c.without);
    std::printf("n=%d: %d Compared entries\n", n, c.count);
  }

  std::printf("%-18s %s\n", "", "n=1000                 n=2000                 n=5000                 growth");
  for (Series* s : {&system, &config, &saveAs, &odbc, &compare}) {
    if (s->action.empty() || s->action[0] == 0) continue;
    std::printf("%-18s", s->name);
    bool good = true;
    for (size_t i = 0; i < s->action.size(); ++i) {
      if (s->overMs) {
        std::printf(" %8.2f ms over        ", s->action[i] * 1e3);
      } else {
        std::printf(" %8.2f ms x%-6.2f    ", s->action[i] * 1e3, s->action[i] / s->reference[i]);
      }
    }
    double last = s->overMs ? s->action.back() * 1e3 : s->action.back() / s->reference.back();
    // Growth of the page's own time; for the Compare page, of the time it adds.
    double e = bench::Exponent({std::begin(kSizes), std::end(kSizes)}, s->action);
    good = last <= s->limit && e <= kExponentLimit;
    std::printf(" n^%.2f  (limit %s%.1f%s, n^%.1f) %s\n", e, s->overMs ? "" : "x", s->limit, s->overMs ? " ms" : "",
                kExponentLimit, good ? "ok" : "MISSED");
    ok = ok && good;
  }
  if (std::getenv("VORKANE_BENCH_ONLY")) return ok ? 0 : 1;
  std::printf("references at n=5000: floor %.2f ms, floor+stats %.2f ms, odbcinst -q -s %.2f ms, sheet run "
              "without Compare %.2f ms\n",
              system.reference.back() * 1e3, saveAs.reference.back() * 1e3, odbc.reference.back() * 1e3,
              compare.reference.back() * 1e3);
  bool peakOk = peak > 0 && peak < kPeakLimitMb;
  std::printf("vorkane --script at 5000 modules (System, Config, SaveAs Master, Compare): peak %.1f MB (limit %.0f MB) %s\n",
              peak, kPeakLimitMb, peakOk ? "ok" : "MISSED");
  ok = ok && peakOk;

  // A long session: many refreshes of the System page while programs come and go.
  auto refreshes = [&](int count) {
    std::string script = "tab System\n";
    for (int i = 0; i < count / 2; ++i) script += "select 1029 4\nselect 1029 0\n";
    return WithChurn(home.path() + "/churn", [&] { return ScriptPeak(vorkane, script, "[System]\nSystem=0\n"); });
  };
  double shortPeak = refreshes(10), longPeak = refreshes(kRefreshes);
  bool churnOk = shortPeak > 0 && longPeak > 0 && longPeak - shortPeak <= kChurnGrowthLimitMb && longPeak < kPeakLimitMb;
  std::printf("vorkane --script with process churn: peak %.1f MB after %d refreshes, %.1f MB after 10 (limit +%.0f MB) %s\n",
              longPeak, kRefreshes, shortPeak, kChurnGrowthLimitMb, churnOk ? "ok" : "MISSED");
  ok = ok && churnOk;
  return ok ? 0 : 1;
}

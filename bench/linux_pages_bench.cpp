// The pages' fills on the live host against the cost of reading /proc at all.
//
// The floor is one plain read of every /proc/PID/maps file and /proc/PID/exe link, as in
// linux_walk_bench. Measured against it, in the same run and alternating with it:
//   - the Task page's fill with file dates for 50 loaded entries: at most 2 times the
//     floor plus one stat of each of the 50 files;
//   - the System page's first show (counters and the module list, filter *.*): at most
//     1.5 times the floor;
//   - "&SaveAs" of a Master snapshot of every loaded module with file dates: at most 2
//     times the floor plus one stat of each module's file;
// and the peak memory of `vorkane --script` saving that snapshot: below 30 MB.
// All of it on the machine as it is and again with 300 extra idle processes that this
// program starts and ends itself.
//
// The pages run in this process, in the real sheet, with a front end that only runs the
// measurements; the profile lives in a temporary $XDG_CONFIG_HOME. Nothing here signals
// or starts anything on the machine except the idle children and the vorkane run, whose
// script only switches to the Config page and saves into that temporary profile.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/display_sheet.h"
#include "app/session.h"
#include "bench/bench_common.h"
#include "bench/pages_common.h"
#include "hosts/linux/linux_machine.h"
#include "pages/shared.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"

namespace {

using bench::BenchFrontEnd;
using bench::IdleProcesses;
using bench::InertControl;
using bench::Median;
using bench::Now;
using bench::ReadEverything;
using bench::TempConfigHome;
using vk::linuxhost::LinuxMachine;
using vk::linuxhost::LinuxMachineOptions;

constexpr double kTaskLimit = 2.0;
constexpr double kSystemLimit = 1.5;
constexpr double kSaveAsLimit = 2.0;
constexpr double kPeakLimitMb = 30.0;
constexpr int kExtraProcesses = 300;
constexpr size_t kTaskEntries = 50;
// Entries of each saved list in the profile of the informational Task line.
constexpr size_t kSavedEntries = 400;
// This many loaded modules at least (--modules N sets another number): the Task list
// needs 50 of them, and a machine with only a handful loaded gets more mapped by this
// program (see MappedLibraries).
constexpr size_t kMinModules = 64;


// The other half of a detailed fill's floor: one stat of each file.
size_t StatAll(const std::vector<std::string>& paths) {
  size_t found = 0;
  struct stat st;
  for (const std::string& p : paths) found += ::stat(p.c_str(), &st) == 0;
  return found;
}

// The modules the host reports, in walk order: (file path, file name).
struct Module {
  std::string path;
  std::string fileName;
};

std::vector<Module> LoadedModules(LinuxMachine& host) {
  std::vector<Module> out;
  MODULEENTRY e;
  for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) {
    size_t slash = e.szExePath.rfind('/');
    out.push_back({e.szExePath, slash == std::string::npos ? e.szExePath : e.szExePath.substr(slash + 1)});
  }
  return out;
}

// The shared libraries mapped by this process, one per file name, in maps order.
std::vector<Module> OwnLibraries() {
  std::ifstream in("/proc/self/maps", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<Module> out;
  std::set<std::string> seen;
  vk::linuxhost::ExecutableMappings mappings(text);
  std::string_view path;
  struct stat st;
  while (mappings.Next(path)) {
    std::string p(path);
    std::string name = p.substr(p.rfind('/') + 1);
    if (name.find(".so") == std::string::npos || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (seen.insert(name).second) out.push_back({p, name});
  }
  return out;
}

// More loaded modules: shared libraries that this program maps into itself, read-only and
// executable as a loader would, without running any of their code. To the module walk
// (and in the idle children, which inherit the mappings) they are loaded modules like
// any other.
class MappedLibraries {
 public:
  explicit MappedLibraries(size_t wanted, const std::set<std::string>& loaded) {
    const char* folders[] = {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib", "/lib"};
    std::set<std::string> taken = loaded;
    for (const char* folder : folders) {
      std::vector<std::string> names;
      std::error_code ec;
      for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
           it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        std::string name = it->path().filename();
        if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos) names.push_back(it->path());
      }
      std::sort(names.begin(), names.end());
      for (const std::string& path : names) {
        if (maps_.size() >= wanted) return;
        std::string name = path.substr(path.rfind('/') + 1);
        if (taken.count(name)) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char magic[4] = {};
        void* at = MAP_FAILED;
        if (::pread(fd, magic, 4, 0) == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0)
          at = ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED) continue;
        maps_.push_back(at);
        taken.insert(name);
      }
    }
  }
  ~MappedLibraries() {
    for (void* at : maps_) ::munmap(at, 4096);
  }
  size_t size() const { return maps_.size(); }

 private:
  std::vector<void*> maps_;
};


struct Timing {
  double floor = 0, stats = 0, action = 0;
  size_t rounds = 0;
};

// The reference (floor, then the stats) and the action, alternately: the median of at
// least 15 rounds, more while there is time.
Timing Alternate(const std::vector<std::string>& statPaths, const std::function<void()>& action) {
  std::vector<char> buffer(256 * 1024);
  volatile size_t sink = ReadEverything(buffer) + StatAll(statPaths);  // warm up
  action();
  std::vector<double> floor, stats, acts;
  double start = Now();
  while (floor.size() < 15 || (Now() - start < 3.0 && floor.size() < 200)) {
    double t0 = Now();
    sink = ReadEverything(buffer);
    double t1 = Now();
    sink = StatAll(statPaths);
    double t2 = Now();
    action();
    double t3 = Now();
    floor.push_back(t1 - t0);
    stats.push_back(t2 - t1);
    acts.push_back(t3 - t2);
  }
  (void)sink;
  return {Median(floor), Median(stats), Median(acts), floor.size()};
}

struct PageResults {
  size_t tasks = 0, modules = 0, taskEntries = 0, taskNoInfo = 0, systemLines = 0, masterEntries = 0;
  Timing task, system, saveAs, taskSaved;
  std::vector<std::string> boxes;
  std::string error;
};

// The number of entries of [Master] List in a profile text.
size_t MasterEntries(const std::string& profile) {
  size_t at = profile.find("[Master]\nList=");
  if (at == std::string::npos) return 0;
  size_t begin = at + 14;
  size_t end = std::min(profile.find('\n', begin), profile.size());
  return static_cast<size_t>(std::count(profile.begin() + static_cast<ptrdiff_t>(begin),
                                        profile.begin() + static_cast<ptrdiff_t>(end), ';'));
}

// Saved Master and Slave lists of a machine with many modules, in the stored form.
std::string SavedLists() {
  std::string value;
  for (size_t i = 0; i < kSavedEntries; ++i) value += "04/27/12, LIBEXAMPLE" + std::to_string(i) + ".SO.1;";
  return "[Master]\nList=" + value + "\n[Slave]\nList=" + value + "\n";
}

PageResults MeasurePages(const TempConfigHome& home, const std::vector<Module>& taskModules) {
  PageResults r;
  LinuxMachineOptions options;
  options.processControl = std::make_shared<InertControl>();
  LinuxMachine host(options);
  BenchFrontEnd frontEnd;
  vk::VorkaneSession session;
  session.SetHost(host);
  session.SetFrontEnd(frontEnd);

  // [Task] List: the 50 names; file dates on the Task page; the System page's filter *.*;
  // SaveAs of the Master list with dates.
  std::string list;
  std::vector<std::string> taskPaths;
  for (const Module& m : taskModules) {
    list += m.fileName + ";";
    taskPaths.push_back(m.path);
  }
  const std::string settings =
      "[Task]\nList=" + list + "\n[Options]\nDetails=1\nDisplay=0\nSaveAs=1\n[System]\nSystem=0\n";
  home.WriteProfile(settings);

  CWinApp& app = session.StartApp();
  // The profile of the program itself, whatever this benchmark's file is called.
  app.m_pszProfileName = "VORKANE.INI";
  app.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  app.LoadStdProfileSettings();

  frontEnd.whileOpen = [&](CDisplaySheet& sheet) {
    std::string error;
    auto tab = [&](const char* name) {
      if (!vk::fw::ActivateTab(name, error)) r.error = std::string("tab ") + name + ": " + error;
      return r.error.empty();
    };
    host.BeginAction();
    std::vector<Module> all = LoadedModules(host);
    r.tasks = static_cast<size_t>(host.GetNumTasks());
    host.EndAction();
    r.modules = all.size();
    std::vector<std::string> allPaths;
    for (const Module& m : all) allPaths.push_back(m.path);

    // Task page: the whole fill as one user action, as a show of the page runs it.
    if (!tab("Task")) return;
    CDisplay& task = sheet.m_pageTask;
    auto fillTask = [&] {
      host.BeginAction();
      task.SendMessage(WM_SHOWWINDOW, TRUE, 0);
      host.EndAction();
    };
    r.task = Alternate(taskPaths, fillTask);
    auto* taskList = static_cast<CListBox*>(task.GetDlgItem(1000));
    r.taskEntries = static_cast<size_t>(taskList->GetCount());
    for (int i = 0; i < taskList->GetCount(); ++i) r.taskNoInfo += taskList->ItemText(i).rfind("No Info.", 0) == 0;

    // System page: its first show, every round (the refresh flag set as at start-up).
    if (!tab("System")) return;
    CSystem& system = sheet.m_pageSystem;
    r.system = Alternate({}, [&] {
      g_bRefreshSystemPage = 1;
      host.BeginAction();
      system.SendMessage(WM_SHOWWINDOW, TRUE, 0);
      host.EndAction();
    });
    r.systemLines = static_cast<size_t>(static_cast<CListBox*>(system.GetDlgItem(1030))->GetCount());

    // Config page: SaveAs of the Master list, clicked as the user clicks it.
    if (!tab("Config")) return;
    r.saveAs = Alternate(allPaths, [&] {
      if (!vk::fw::Click(1008, error) && r.error.empty()) r.error = "click 1008: " + error;
    });
    r.masterEntries = MasterEntries(home.ReadProfile());

    // For information: the Task page again, with the profile a user has after saving
    // snapshots of a busy machine (Master and Slave lists of kSavedEntries entries).
    home.WriteProfile(settings + SavedLists());
    if (!tab("Task")) return;
    r.taskSaved = Alternate(taskPaths, fillTask);
  };

  host.BeginAction();
  {
    CDisplaySheet sheet;
    sheet.DoModal();
  }
  host.EndAction();
  r.boxes = frontEnd.boxes;
  return r;
}

// The peak resident memory of one `vorkane --script` run in its own profile folder, in
// MB; negative when the run failed. The child is forked from this small process, so its
// high-water mark before exec is this program's few private pages at most.
double ScriptPeak(const std::string& vorkane, const std::string& script, std::string& failure) {
  TempConfigHome home;
  home.WriteProfile("[Options]\nSaveAs=1\nDisplay=0\n");
  std::string scriptPath = home.path() + "/script";
  std::ofstream(scriptPath) << script;
  pid_t pid = fork();
  if (pid < 0) {
    failure = "fork failed";
    return -1;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    execl(vorkane.c_str(), "vorkane", "--script", scriptPath.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    failure = "vorkane --script failed (status " + std::to_string(status) + ")";
    return -1;
  }
  if (script.find("1008") != std::string::npos && home.ReadProfile().find("[Master]\nList=") == std::string::npos) {
    failure = "the Master list was not saved";
    return -1;
  }
  return usage.ru_maxrss / 1024.0;
}

bool Report(const char* label, const PageResults& r, double peak, double emptyPeak, const std::string& peakFailure) {
  bool ok = true;
  std::printf("%s: %zu tasks, %zu modules\n", label, r.tasks, r.modules);
  if (!r.error.empty()) {
    std::printf("  FAILED: %s\n", r.error.c_str());
    return false;
  }
  auto line = [&](const char* name, const Timing& t, bool withStats, double limit, const char* extra) {
    double reference = t.floor + (withStats ? t.stats : 0);
    double ratio = t.action / reference;
    std::printf("  %-16s %8.3f ms  floor %7.3f ms", name, t.action * 1e3, t.floor * 1e3);
    if (withStats) std::printf(" + stats %6.3f ms", t.stats * 1e3);
    std::printf("  x%.2f (limit x%.1f) %-8s %s\n", ratio, limit, ratio <= limit ? "ok" : "TOO SLOW", extra);
    ok = ratio <= limit && ok;
  };
  char info[128];
  std::snprintf(info, sizeof info, "[%zu entries, %zu without a date]", r.taskEntries, r.taskNoInfo);
  line("Task page fill", r.task, true, kTaskLimit, info);
  if (r.taskEntries != kTaskEntries || r.taskNoInfo != 0) ok = false;
  std::snprintf(info, sizeof info, "[%zu lines]", r.systemLines);
  line("System page show", r.system, false, kSystemLimit, info);
  std::snprintf(info, sizeof info, "[%zu Master entries]", r.masterEntries);
  line("SaveAs Master", r.saveAs, true, kSaveAsLimit, info);
  if (r.masterEntries == 0) ok = false;
  {
    // Information only: it does not change the exit status.
    const Timing& t = r.taskSaved;
    std::printf("  %-16s %8.3f ms  floor %7.3f ms + stats %6.3f ms  x%.2f  (information: profile with saved "
                "%zu-entry Master and Slave lists)\n",
                "Task, saved lists", t.action * 1e3, t.floor * 1e3, t.stats * 1e3, t.action / (t.floor + t.stats),
                kSavedEntries);
  }
  if (!r.boxes.empty()) {
    std::printf("  message boxes: %zu, the first \"%s\"\n", r.boxes.size(), r.boxes[0].c_str());
    ok = false;
  }
  if (peak < 0) {
    std::printf("  peak memory: FAILED: %s\n", peakFailure.c_str());
    return false;
  }
  bool peakOk = peak < kPeakLimitMb;
  std::printf("  vorkane --script SaveAs Master: peak %.1f MB (limit %.0f MB) %s   [empty script: %.1f MB]\n", peak,
              kPeakLimitMb, peakOk ? "ok" : "TOO BIG", emptyPeak);
  return ok && peakOk;
}

std::string SiblingVorkane() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("vorkane") : (self.parent_path() / "vorkane").string();
}

}  // namespace

int main(int argc, char** argv) {
  // The vorkane binary for the memory run: the one beside this benchmark unless named.
  std::string vorkane = SiblingVorkane();
  size_t minModules = kMinModules;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--modules" && i + 1 < argc) {
      minModules = std::max<size_t>(std::strtoul(argv[++i], nullptr, 10), kTaskEntries);
    } else if (arg[0] != '-') {
      vorkane = arg;
    } else {
      std::fprintf(stderr, "usage: %s [--modules N] [VORKANE]\n", argv[0]);
      return 2;
    }
  }
  if (::access(vorkane.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s: no vorkane binary (give its path as the argument)\n", vorkane.c_str());
    return 2;
  }

  TempConfigHome home;
  setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);

  // The 50 Task entries are libraries this program maps itself, so that they stay loaded
  // for the whole run whatever else comes and goes; more are mapped when it has too few
  // of its own, or when the machine has fewer than the wanted number of modules.
  std::unique_ptr<MappedLibraries> mapped;
  std::vector<Module> modules, own = OwnLibraries();
  {
    LinuxMachineOptions options;
    options.processControl = std::make_shared<InertControl>();
    LinuxMachine host(options);
    modules = LoadedModules(host);
    size_t wanted = std::max(kTaskEntries > own.size() ? kTaskEntries - own.size() : 0,
                             minModules > modules.size() ? minModules - modules.size() : 0);
    if (wanted > 0) {
      std::set<std::string> names;
      for (const Module& m : modules) names.insert(m.fileName);
      mapped = std::make_unique<MappedLibraries>(wanted, names);
      modules = LoadedModules(host);
      own = OwnLibraries();
    }
  }
  if (own.size() < kTaskEntries) {
    std::fprintf(stderr, "only %zu libraries could be loaded, %zu needed\n", own.size(), kTaskEntries);
    return 2;
  }
  std::vector<Module> taskModules(own.begin(), own.begin() + kTaskEntries);
  if (mapped)
    std::printf("(%zu shared libraries mapped by this program: %zu modules loaded)\n", mapped->size(),
                modules.size());

  const char* saveScript = "tab Config\nclick 1008\n";
  std::string failure;
  PageResults idle = MeasurePages(home, taskModules);
  double emptyPeak = ScriptPeak(vorkane, "", failure);
  double peak = ScriptPeak(vorkane, saveScript, failure);
  bool ok = Report("idle machine", idle, peak, emptyPeak, failure);
  {
    IdleProcesses extra(kExtraProcesses);
    char label[64];
    std::snprintf(label, sizeof label, "+%zu idle processes", extra.size());
    PageResults busy = MeasurePages(home, taskModules);
    failure.clear();
    emptyPeak = ScriptPeak(vorkane, "", failure);
    peak = ScriptPeak(vorkane, saveScript, failure);
    ok = Report(label, busy, peak, emptyPeak, failure) && ok;
  }
  return ok ? 0 : 1;
}

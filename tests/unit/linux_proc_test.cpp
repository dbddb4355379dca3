// Task and module walks of the live host, on canned /proc trees and (reading only) on the
// real one.
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <memory>

#include "hosts/linux/names.h"
#include "hosts/linux/proc_scan.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using testing::CannedProc;
using testing::FakeProcessControl;
using testing::MapLine;

std::string Maps(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l;
  return out;
}

TEST(LinuxMaps, YieldsFileBackedExecutableMappingsOnly) {
  std::string maps = Maps({
      MapLine("r--p", "/usr/bin/bash"),
      MapLine("r-xp", "/usr/bin/bash"),
      MapLine("rw-p"),                                        // anonymous
      MapLine("r-xp"),                                        // anonymous code (a JIT)
      MapLine("r-xp", "[vdso]", 0),
      MapLine("--xp", "[vsyscall]", 0),
      MapLine("r-xp", "/usr/lib/x86_64-linux-gnu/libc.so.6"),
      MapLine("r-xs", "/tmp/a file with blanks.so (deleted)"),
      MapLine("rwxp", "anon_inode:[perf_event]"),
      MapLine("r-xs", "/memfd:doublemapper (deleted)"),       // anonymous memory with a name
      MapLine("r-xs", "/dev/zero (deleted)", 1025),
      MapLine("r-xs", "/SYSV0000a1b2 (deleted)"),
      MapLine("r-xp", "/anon_hugepage (deleted)"),
      MapLine("r-xp", "/usr/lib/libjit.so.1"),
      "7f5e3c200000-7f5e3c228000 r-xp 00000000 08:01 99 /usr/lib/cut",  // no line end
  });
  std::vector<std::string> paths;
  ExecutableMappings m(maps);
  std::string_view path;
  while (m.Next(path)) paths.emplace_back(path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/usr/bin/bash", "/usr/lib/x86_64-linux-gnu/libc.so.6",
                                             "/tmp/a file with blanks.so (deleted)", "/usr/lib/libjit.so.1"}));
}

TEST(LinuxMaps, MalformedLinesAreSkippedWithoutReadingPastThem) {
  for (std::string text : {"\n", "x\n", "7f-8f r\n", "7f-8f r-x\n", "7f-8f r-xp\n", "7f-8f r-xp 0 0 0\n",
                           "7f-8f r-xp 0 0 0 \n", "7f-8f r-xp 0 0 0 /\n"}) {
    ExecutableMappings m(text);
    std::string_view path;
    std::vector<std::string> got;
    while (m.Next(path)) got.emplace_back(path);
    if (text == "7f-8f r-xp 0 0 0 /\n") {
      EXPECT_EQ(got, std::vector<std::string>{"/"});
    } else {
      EXPECT_TRUE(got.empty()) << text;
    }
  }
}

TEST(LinuxNames, ModuleAndTaskNames) {
  struct Case {
    std::string exe, cmdline, task;
  } cases[] = {
      {"/usr/bin/bash", std::string("bash\0-l\0", 8), "BASH"},
      {"/usr/lib/libc.so.6", "", "LIBC"},
      {"/opt/x/Ärger.bin (deleted)", "", "ÄRGER"},
      {"/usr/bin/wine64-preloader", std::string("C:\\windows\\notepad.exe\0a\0", 25), "NOTEPAD"},
      {"/usr/bin/wine", std::string("/home/u/.wine/drive_c/Prog/Setup.EXE\0", 37), "SETUP"},
      {"/usr/bin/wineserver", std::string("/usr/bin/wineserver\0", 20), "WINESERVER"},
      {"/usr/bin/bash", std::string("notepad.exe\0", 12), "BASH"},  // not a compatibility layer
      {"/usr/bin/wine", "", "WINE"},
  };
  for (const Case& c : cases) EXPECT_EQ(TaskModuleName(c.exe, c.cmdline), c.task) << c.exe;
  EXPECT_EQ(live::ModuleNameOf("/usr/lib/ld-linux-x86-64.so.2", kLinuxPaths), "LD-LINUX-X86-64");
  EXPECT_EQ(live::ModuleFileName("/usr/lib/libz.so.1 (deleted)", kLinuxPaths), "libz.so.1");
}

// A tree with the cases a live /proc has: shared libraries, a program mapped twice, a
// deleted file, pseudo-paths, a kernel thread, a process that ends while it is read, one
// that cannot be read, and a program run by a compatibility layer.
class LinuxCannedWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    proc.Process(1, "/usr/lib/systemd/systemd",
                 Maps({MapLine("r--p", "/usr/lib/systemd/systemd"), MapLine("r-xp", "/usr/lib/systemd/systemd"),
                       MapLine("r-xp", "/usr/lib/x86_64-linux-gnu/libc.so.6"), MapLine("rw-p"),
                       MapLine("r-xp", "[vdso]", 0)}));
    proc.Process(2, "", "");  // kthreadd
    proc.Process(40, "/usr/bin/bash",
                 Maps({MapLine("r-xp", "/usr/bin/bash"), MapLine("r-xp", "/usr/lib/x86_64-linux-gnu/libc.so.6"),
                       MapLine("r-xp", "/usr/lib/x86_64-linux-gnu/libc.so.6"),
                       MapLine("r-xp", "/usr/lib/libold.so.1 (deleted)")}));
    proc.Vanished(41);
    proc.Unreadable(42, "/usr/bin/secret");
    proc.Process(43, "/usr/bin/wine64-preloader",
                 Maps({MapLine("r-xp", "/usr/bin/wine64-preloader"),
                       MapLine("r-xp", "/home/u/.wine/drive_c/windows/notepad.exe")}),
                 std::string("C:\\windows\\notepad.exe\0", 23));
    proc.Write("44/exe-missing", "");  // its program link has gone already
    proc.Process(100, "/usr/bin/bash", Maps({MapLine("r-xp", "/usr/lib/x86_64-linux-gnu/libc.so.6")}));
  }

  LinuxMachine Machine() {
    LinuxMachineOptions o;
    o.procRoot = proc.root();
    o.processControl = control;
    return LinuxMachine(o);
  }

  struct Module {
    std::string name, path;
    WORD usage;
    HMODULE handle;
    bool operator==(const Module&) const = default;
    friend void PrintTo(const Module& m, std::ostream* os) {
      *os << m.name << " " << m.path << " usage=" << m.usage << " handle=" << m.handle;
    }
  };
  static std::vector<Module> Modules(LinuxMachine& m) {
    std::vector<Module> out;
    MODULEENTRY e;
    for (bool ok = m.ModuleFirst(e); ok; ok = m.ModuleNext(e)) out.push_back({e.szModule, e.szExePath, e.wcUsage, e.hModule});
    return out;
  }
  static std::vector<std::pair<HTASK, std::string>> Tasks(LinuxMachine& m) {
    std::vector<std::pair<HTASK, std::string>> out;
    TASKENTRY e;
    for (bool ok = m.TaskFirst(e); ok; ok = m.TaskNext(e)) out.emplace_back(e.hTask, e.szModule);
    return out;
  }

  CannedProc proc;
  std::shared_ptr<FakeProcessControl> control = std::make_shared<FakeProcessControl>();
};

TEST_F(LinuxCannedWalk, ModulesInOrderOfFirstAppearanceWithUsageCounts) {
  LinuxMachine m = Machine();
  std::vector<Module> want = {
      {"SYSTEMD", "/usr/lib/systemd/systemd", 1, 1},
      {"LIBC", "/usr/lib/x86_64-linux-gnu/libc.so.6", 3, 2},
      {"BASH", "/usr/bin/bash", 2, 3},
      {"LIBOLD", "/usr/lib/libold.so.1", 1, 4},
      {"WINE64-PRELOADER", "/usr/bin/wine64-preloader", 1, 5},
      {"NOTEPAD", "/home/u/.wine/drive_c/windows/notepad.exe", 1, 6},
  };
  EXPECT_EQ(Modules(m), want);
}

TEST_F(LinuxCannedWalk, TasksAreProcessesWithAProgramFile) {
  LinuxMachine m = Machine();
  using T = std::vector<std::pair<HTASK, std::string>>;
  EXPECT_EQ(Tasks(m), (T{{1, "SYSTEMD"}, {40, "BASH"}, {43, "NOTEPAD"}, {100, "BASH"}}));
  EXPECT_EQ(m.GetNumTasks(), 4);
}

TEST_F(LinuxCannedWalk, HandlesStayWithTheirPathsAcrossSnapshots) {
  LinuxMachine m = Machine();
  Modules(m);
  // systemd ends; a new library appears. Known paths keep their handles, new ones get new.
  proc.Remove(1);
  proc.Process(200, "/usr/bin/python3", Maps({MapLine("r-xp", "/usr/lib/libpython3.so")}));
  std::vector<Module> after = Modules(m);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[0], (Module{"BASH", "/usr/bin/bash", 2, 3}));
  EXPECT_EQ(after[1], (Module{"LIBC", "/usr/lib/x86_64-linux-gnu/libc.so.6", 2, 2}));
  EXPECT_EQ(after[5], (Module{"PYTHON3", "/usr/bin/python3", 1, 7}));
  EXPECT_EQ(after[6], (Module{"LIBPYTHON3", "/usr/lib/libpython3.so", 1, 8}));
}

// Programs that come and go leave nothing behind in the module table: a long session
// keeps a table the size of what is loaded, while every path still mapped keeps its
// handle and a new path never gets one given out before.
TEST_F(LinuxCannedWalk, PathsNoLongerMappedLeaveTheTable) {
  LinuxMachine m = Machine();
  Modules(m);
  HMODULE last = 6;
  for (int i = 0; i < 300; ++i) {
    int pid = 1000 + i;
    proc.Process(pid, "/opt/run" + std::to_string(i) + "/tool", Maps({MapLine("r-xp", "/opt/lib" + std::to_string(i) + ".so")}));
    std::vector<Module> now = Modules(m);
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[2], (Module{"BASH", "/usr/bin/bash", 2, 3})) << i;
    EXPECT_GT(now[6].handle, last);
    last = now[7].handle;
    proc.Remove(pid);
  }
  EXPECT_LT(m.ModuleTableSize(), 300u);
}

// A process with many libraries ends while a module walk is still open: the sweep that
// the next reading makes keeps what the open walk reports, so the walk goes on with the
// names and paths it started with; the paths go once a new walk has begun.
TEST_F(LinuxCannedWalk, AModuleWalkStillOpenKeepsItsPathsThroughASweep) {
  std::string maps;
  for (int i = 0; i < 300; ++i) maps += MapLine("r-xp", "/opt/big/lib" + std::to_string(i) + ".so");
  proc.Process(500, "/opt/big/tool", maps);
  LinuxMachine m = Machine();
  std::vector<Module> want = Modules(m);
  ASSERT_EQ(want.size(), 307u);

  MODULEENTRY e;
  ASSERT_TRUE(m.ModuleFirst(e));
  std::vector<Module> walked{{e.szModule, e.szExePath, e.wcUsage, e.hModule}};
  proc.Remove(500);
  EXPECT_NE(m.GetModuleHandle("bash"), 0u);  // a new reading, with 300 paths no longer mapped
  EXPECT_EQ(m.ScanCount(), 3u);
  while (m.ModuleNext(e)) walked.push_back({e.szModule, e.szExePath, e.wcUsage, e.hModule});
  EXPECT_EQ(walked, want);

  EXPECT_EQ(Modules(m).size(), 6u);
  m.GetNumTasks();
  EXPECT_LT(m.ModuleTableSize(), 20u);
}

// Several modules may share a module name: the lookup answers what the walk does.
TEST_F(LinuxCannedWalk, ModulesNamedAnswersAsTheWalk) {
  proc.Process(300, "/usr/bin/bash", Maps({MapLine("r-xp", "/opt/libc.so.7"), MapLine("r-xp", "/usr/lib/libc.so.6")}));
  LinuxMachine m = Machine();
  m.BeginAction();
  for (const char* name : {"LIBC", "BASH", "NOTEPAD", "libc", "NONE", ""}) {
    std::vector<std::pair<std::string, HMODULE>> indexed, walked;
    for (const MODULEENTRY& e : m.ModulesNamed(name)) indexed.emplace_back(e.szExePath, e.hModule);
    for (const MODULEENTRY& e : m.SystemServices::ModulesNamed(name)) walked.emplace_back(e.szExePath, e.hModule);
    EXPECT_EQ(indexed, walked) << name;
  }
  EXPECT_EQ(m.ModulesNamed("LIBC").size(), 3u);
  EXPECT_EQ(m.ScanCount(), 1u);
  m.EndAction();
}

TEST_F(LinuxCannedWalk, GetModuleHandleMatchesFileNamesWithDotAndModuleNamesWithout) {
  LinuxMachine m = Machine();
  struct Case {
    const char* name;
    HMODULE want;
  } cases[] = {
      {"LIBC", 2},        {"libc", 2},         {"LIBC.SO.6", 2}, {"libc.so", 0},     {"libc.so.6.", 0},
      {"bash", 3},        {"BASH.", 0},        {"libold", 4},    {"LIBOLD.SO.1", 4}, {"notepad.exe", 6},
      {"NOTEPAD", 6},     {"libold.so.1 (deleted)", 0},          {"", 0},            {"secret", 0},
      {"systemd", 1},     {"/usr/bin/bash", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m.GetModuleHandle(c.name), c.want) << c.name;
}

TEST_F(LinuxCannedWalk, OneScanPerAction) {
  LinuxMachine m = Machine();
  m.BeginAction();
  Modules(m);
  Tasks(m);
  for (int i = 0; i < 5; ++i) {
    Modules(m);
    m.GetModuleHandle("bash");
  }
  m.GetNumTasks();
  EXPECT_EQ(m.ScanCount(), 1u);

  // Ending a task drops the snapshot; the walk in progress keeps its own.
  TASKENTRY t;
  ASSERT_TRUE(m.TaskFirst(t));
  EXPECT_TRUE(m.TerminateApp(t.hTask, 1));
  EXPECT_TRUE(m.TaskNext(t));
  EXPECT_EQ(t.hTask, 40u);
  EXPECT_EQ(m.ScanCount(), 1u);
  Tasks(m);
  EXPECT_EQ(m.ScanCount(), 2u);
  m.FreeModule(3);
  m.GetModuleHandle("bash");
  EXPECT_EQ(m.ScanCount(), 3u);
  m.EndAction();

  // A new action reads /proc again, once.
  m.BeginAction();
  Modules(m);
  Modules(m);
  EXPECT_EQ(m.ScanCount(), 4u);
  m.EndAction();

  // Outside an action every walk reads afresh.
  Modules(m);
  Tasks(m);
  EXPECT_EQ(m.ScanCount(), 6u);
}

TEST_F(LinuxCannedWalk, ActionSnapshotDoesNotSeeLaterChanges) {
  LinuxMachine m = Machine();
  m.BeginAction();
  EXPECT_EQ(m.GetNumTasks(), 4);
  proc.Remove(40);
  EXPECT_EQ(Tasks(m).size(), 4u);
  m.EndAction();
  EXPECT_EQ(Tasks(m).size(), 3u);
}

TEST_F(LinuxCannedWalk, TerminateAppSignalsThePidAndReportsRefusal) {
  LinuxMachine m = Machine();
  EXPECT_EQ(m.TerminateApp(40, 1), TRUE);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "signal");
  EXPECT_EQ(control->calls[0].pid, 40);
  EXPECT_EQ(control->calls[0].sig, SIGTERM);

  control->signalError = EPERM;
  EXPECT_EQ(m.TerminateApp(1, 1), FALSE);
  EXPECT_EQ(Tasks(m).size(), 4u);  // nothing changed

  // Handles that are no single process never reach kill().
  control->calls.clear();
  EXPECT_EQ(m.TerminateApp(0, 1), FALSE);
  EXPECT_EQ(m.TerminateApp(static_cast<HTASK>(INT_MAX) + 1, 1), FALSE);
  EXPECT_EQ(m.TerminateApp(~HTASK{0}, 1), FALSE);
  EXPECT_TRUE(control->calls.empty());
  EXPECT_EQ(m.FreeModule(2), 0);
  EXPECT_EQ(m.TakeLog(), (std::vector<std::string>{"TerminateApp 40 1", "TerminateApp 1 1", "TerminateApp 0 1",
                                                   "TerminateApp 2147483648 1", "TerminateApp 18446744073709551615 1",
                                                   "FreeModule 2 -> 0"}));
}

TEST_F(LinuxCannedWalk, DescribeTaskNamesOwnerAndCommandLine) {
  proc.Process(60, "/usr/bin/python3.11", "", std::string("python3\0/opt/Tools/x.py\0--flag\0", 31));
  proc.Write("60/status", "Name:\tpython3\nUmask:\t0022\nUid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\n");
  proc.Process(61, "/usr/bin/true", "", "");                             // no status: the folder's owner
  proc.Write("62/status", "Name:\tx\nUid:\t4000000000\t0\t0\t0\n");  // no account of that number
  LinuxMachine m = Machine();
  const passwd* self = getpwuid(getuid());  // who made the canned folders
  const std::string me = self ? self->pw_name : std::to_string(getuid());
  struct Case {
    HTASK task;
    std::optional<TaskDescription> want;
  } cases[] = {
      {60, TaskDescription{60, "root", "python3 /opt/Tools/x.py --flag"}},
      {61, TaskDescription{61, me, ""}},
      {62, TaskDescription{62, "4000000000", ""}},
      {999, std::nullopt},  // gone
      {0, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = m.DescribeTask(c.task);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.task;
    if (!got) continue;
    EXPECT_EQ(got->id, c.want->id);
    EXPECT_EQ(got->owner, c.want->owner) << c.task;
    EXPECT_EQ(got->commandLine, c.want->commandLine) << c.task;
  }
  EXPECT_TRUE(control->calls.empty());
}

// The walk reports pid 40; while the question is open, it ends and its pid goes to a new
// process. Ending the task then must not signal the newcomer.
TEST_F(LinuxCannedWalk, TerminateAppSparesAProcessThatTookAnEndedTasksPid) {
  LinuxMachine m = Machine();
  Tasks(m);
  proc.Remove(40);
  uint64_t later = BootTicksNow() + 1;
  proc.Process(40, "/usr/bin/python3", Maps({MapLine("r-xp", "/usr/bin/python3")}));
  proc.Write("40/stat", "40 (python3) S 1 40 40 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 " + std::to_string(later) +
                            " 0 0\n");
  EXPECT_EQ(m.TerminateApp(40, 1), FALSE);
  EXPECT_TRUE(control->calls.empty());
  // Walked again once its start has passed, the new process is the task and can be ended.
  ::usleep(50000);
  Tasks(m);
  EXPECT_EQ(m.TerminateApp(40, 1), TRUE);
  EXPECT_EQ(control->calls.size(), 1u);
}

TEST(LinuxStat, StartTimeIsCountedFromTheLastParenthesis) {
  const std::string tail = " S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 123456 0 0\n";
  struct Case {
    std::string stat;
    std::optional<uint64_t> start;
  } cases[] = {
      {"7 (bash)" + tail, 123456},
      {"7 (a) b) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20)" + tail, 123456},
      {std::string("7 (x\n) S 1\n2)") + tail, 123456},
      {"7 (short) S 1 1 1\n", std::nullopt},
      {"7 (bad) S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 12x4 0 0\n", std::nullopt},
      {"7 (big) S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 99999999999999999999999 0 0\n", std::nullopt},
      {"no parenthesis at all", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StartTicksOfStat(c.stat), c.start) << c.stat;
}

TEST_F(LinuxCannedWalk, FreeSpaceIsAvailableMemoryInBytes) {
  LinuxMachine m = Machine();
  EXPECT_EQ(m.GetFreeSpace(0), 0u);  // no meminfo
  proc.Meminfo("MemTotal:       32795532 kB\nMemFree:         1000 kB\nMemAvailable:   26000000 kB\n");
  EXPECT_EQ(m.GetFreeSpace(0), 26000000ull * 1024);
  proc.Meminfo("MemTotal:       32795532 kB\nMemFree:         1000 kB\n");
  EXPECT_EQ(m.GetFreeSpace(0), 1000ull * 1024);
}

// Program files the kernel names in ways of its own: one with a line break in its name
// (the link gives it raw, maps writes "\012"), and one run from a memfd.
TEST(LinuxCannedEdges, OddProgramFiles) {
  CannedProc proc;
  proc.Process(5, "/tmp/odd\nname",
               Maps({MapLine("r-xp", "/tmp/odd\\012name"), MapLine("r-xp", "/usr/lib/libc.so.6")}));
  proc.Process(6, "/memfd:sealed-a9 (deleted)",
               Maps({MapLine("r-xp", "/memfd:sealed-a9 (deleted)"), MapLine("r-xp", "/usr/lib/libc.so.6")}));
  proc.Process(7, "/usr/bin/wine", "", std::string("C:\\x\nEVIL.exe\0", 14));
  ModuleTable table;
  ProcScanner scanner(proc.root());
  Snapshot snap = scanner.Scan(table);
  std::vector<std::pair<std::string, uint32_t>> modules;
  for (const ModuleUse& use : snap.modules) modules.emplace_back(table.Path(use.handle), use.processes);
  EXPECT_EQ(modules, (std::vector<std::pair<std::string, uint32_t>>{
                         {"/tmp/odd\\012name", 1}, {"/usr/lib/libc.so.6", 2}, {"/usr/bin/wine", 1}}));
  ASSERT_EQ(snap.tasks.size(), 3u);
  EXPECT_EQ(snap.tasks[0].module, "ODD\\012NAME");
  EXPECT_EQ(snap.tasks[1].module, "MEMFD:SEALED-A9");  // a task still, though no module
  EXPECT_EQ(snap.tasks[2].module, "X\\012EVIL");
}

// Processes of one program file in a row: each run of a compatibility layer names the
// program it runs, the others the file.
TEST(LinuxCannedEdges, TasksOfOneProgramFileInARow) {
  CannedProc proc;
  proc.Process(8, "/usr/bin/wine", "", std::string("C:\\windows\\notepad.exe\0", 23));
  proc.Process(9, "/usr/bin/wine", "", std::string("C:\\setup.exe\0", 13));
  proc.Process(10, "/usr/bin/wine", "", std::string("/usr/bin/wine\0", 14));
  proc.Process(11, "/usr/bin/bash", "");
  proc.Process(12, "/usr/bin/bash", "", std::string("C:\\not.exe\0", 11));
  ModuleTable table;
  ProcScanner scanner(proc.root());
  for (int scan = 0; scan < 2; ++scan) {
    Snapshot snap = scanner.Scan(table);
    std::vector<std::string> names;
    for (const TaskInfo& t : snap.tasks) names.push_back(t.module);
    EXPECT_EQ(names, (std::vector<std::string>{"NOTEPAD", "SETUP", "WINE", "BASH", "BASH"})) << scan;
  }
}

TEST(LinuxCannedEdges, EmptyOrMissingTree) {
  CannedProc proc;
  LinuxMachineOptions o;
  o.procRoot = proc.root() + "/missing";
  o.processControl = std::make_shared<FakeProcessControl>();
  LinuxMachine m(o);
  TASKENTRY t;
  MODULEENTRY e;
  EXPECT_FALSE(m.TaskFirst(t));
  EXPECT_FALSE(m.TaskNext(t));
  EXPECT_FALSE(m.ModuleFirst(e));
  EXPECT_FALSE(m.ModuleNext(e));
  EXPECT_EQ(m.GetNumTasks(), 0);
  EXPECT_EQ(m.GetModuleHandle("bash"), 0u);
}

TEST(LinuxCannedEdges, LargeMapsAndLongPathsAreReadWhole) {
  CannedProc proc;
  std::string maps;
  for (int i = 0; i < 20000; ++i) maps += MapLine("r--p", "/usr/lib/data" + std::to_string(i));
  std::string longPath = "/" + std::string(3000, 'd') + "/libdeep.so";
  maps += MapLine("r-xp", longPath);
  proc.Process(7, longPath, maps);
  // Many files of code, whose lines the reads cut anywhere; a line longer than any read;
  // a last line cut short, which is no mapping.
  std::string many;
  std::vector<std::string> expected;
  for (int i = 0; i < 6000; ++i) {
    expected.push_back("/usr/lib/libmany" + std::to_string(i) + ".so");
    many += MapLine("r--p", expected.back()) + MapLine("r-xp", expected.back());
  }
  std::string huge = "/" + std::string(600 * 1024, 'h') + "/libhuge.so";
  expected.push_back(huge);
  many += MapLine("r-xp", huge) + MapLine("r-xp", "/usr/lib/libafter.so");
  expected.push_back("/usr/lib/libafter.so");
  many += "7f5e3c200000-7f5e3c228000 r-xp 00000000 08:01 99 /usr/lib/libcut.so";
  proc.Process(8, "", many);
  ::symlink(expected.front().c_str(), (proc.root() + "/8/exe").c_str());

  ModuleTable table;
  ProcScanner scanner(proc.root());
  Snapshot snap = scanner.Scan(table);
  ASSERT_EQ(snap.modules.size(), 1u + expected.size());
  EXPECT_EQ(table.Path(snap.modules[0].handle), longPath);
  EXPECT_EQ(snap.modules[0].processes, 1u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.Path(snap.modules[i + 1].handle), expected[i]) << i;
    EXPECT_EQ(snap.modules[i + 1].processes, 1u) << i;
  }
}

// Processes of one program map the same files in the same order; in another mount
// namespace the same paths are other files, and each namespace counts its own.
TEST(LinuxCannedEdges, TheSamePathsInAnotherMountNamespaceAreOtherModules) {
  CannedProc proc;
  const std::string maps = Maps({MapLine("r-xp", "/usr/lib/libshared.so"), MapLine("r-xp", "/usr/lib/libc.so.6")});
  std::filesystem::create_directories(proc.root() + "/self/ns");
  ::symlink("mnt:[1]", (proc.root() + "/self/ns/mnt").c_str());
  const std::pair<int, const char*> processes[] = {{10, "mnt:[1]"}, {11, "mnt:[2]"}, {12, "mnt:[2]"}, {13, "mnt:[1]"}};
  for (auto [pid, space] : processes) {
    proc.Process(pid, "/usr/bin/worker", maps);
    std::string folder = proc.root() + "/" + std::to_string(pid);
    std::filesystem::create_directories(folder + "/ns");
    std::filesystem::create_directories(folder + "/root");
    ::symlink(space, (folder + "/ns/mnt").c_str());
  }
  ModuleTable table;
  ProcScanner scanner(proc.root());
  Snapshot snap = scanner.Scan(table);
  std::vector<std::pair<std::string, uint32_t>> got;
  for (const ModuleUse& u : snap.modules) got.emplace_back(table.Path(u.handle), u.processes);
  using P = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(got, (P{{"/usr/bin/worker", 2}, {"/usr/lib/libshared.so", 2}, {"/usr/lib/libc.so.6", 2},
                    {"/usr/bin/worker", 2}, {"/usr/lib/libshared.so", 2}, {"/usr/lib/libc.so.6", 2}}));
  ASSERT_EQ(snap.modules.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(scanner.Loaded(snap.modules[i].handle));
    ASSERT_TRUE(scanner.Loaded(snap.modules[i + 3].handle));
    EXPECT_FALSE(scanner.Loaded(snap.modules[i].handle)->foreign);
    EXPECT_TRUE(scanner.Loaded(snap.modules[i + 3].handle)->foreign);
  }
}

// The real /proc, read only: this test process must be there with its own program file.
TEST(LinuxRealProc, FindsThisProcessAndItsExecutable) {
  LinuxMachineOptions o;
  o.processControl = std::make_shared<FakeProcessControl>();
  LinuxMachine m(o);
  std::string self = m.ProgramPath();
  ASSERT_FALSE(self.empty());

  m.BeginAction();
  bool foundModule = false;
  MODULEENTRY e;
  for (bool ok = m.ModuleFirst(e); ok; ok = m.ModuleNext(e)) {
    if (e.szExePath == self) {
      foundModule = true;
      EXPECT_GE(e.wcUsage, 1);
      EXPECT_EQ(e.szModule, live::ModuleNameOf(self, kLinuxPaths));
    }
  }
  bool foundTask = false;
  TASKENTRY t;
  for (bool ok = m.TaskFirst(t); ok; ok = m.TaskNext(t)) foundTask |= t.hTask == static_cast<HTASK>(getpid());
  EXPECT_NE(m.GetModuleHandle(std::string(live::ModuleFileName(self, kLinuxPaths))), 0u);
  EXPECT_GT(m.GetNumTasks(), 0);
  m.EndAction();
  EXPECT_TRUE(foundModule);
  EXPECT_TRUE(foundTask);
  EXPECT_EQ(m.ScanCount(), 1u);
  EXPECT_GT(m.GetFreeSpace(0), 0u);
}

}  // namespace
}  // namespace vk::linuxhost

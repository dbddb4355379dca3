// The live Windows host under Wine: what it reads comes from Wine's own processes and
// files; everything it does to other programs or the session goes to a fake process
// control, so nothing is ended, started or logged off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/win32/win32_machine.h"
#include "platform/ini/engine.h"
#include "tests/unit/win32_support.h"

namespace {

using vk::win32::OdbcSource;
using vk::win32::ProcessControl;
using vk::win32::Win32Machine;
using vk::win32::Win32MachineOptions;
namespace support = vk::unit::win32;

// Turns each request into one line of text in calls and returns answer as the error code, where 0
// means success. Tests compare these lines in full or by their start and end, so the wording and
// the " | " separators are part of what they rely on. Setting answer makes the requests that
// follow fail.
struct FakeControl : ProcessControl {
  std::vector<std::string> calls;
  uint32_t answer = 0;
  uint32_t Terminate(uint32_t pid, uint64_t startTime) override {
    calls.push_back("Terminate " + std::to_string(pid) + " " + std::to_string(startTime));
    return answer;
  }
  uint32_t Start(const std::string& application, const std::string& commandLine, bool console) override {
    calls.push_back("Start " + application + " | " + commandLine + (console ? " | console" : ""));
    return answer;
  }
  uint32_t Open(const std::string& document) override {
    calls.push_back("Open " + document);
    return answer;
  }
  uint32_t EndSession(bool reboot) override {
    calls.push_back(reboot ? "EndSession reboot" : "EndSession logoff");
    return answer;
  }
};

// Windows paths and names ignore case, so tests fold both sides with this before comparing. It
// changes ASCII letters only.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

// Gives each test a machine whose process requests land in control_ and whose clipboard text lands
// in clipboard_. The control is shared with the machine so that a test can read its calls and
// change its answer while the machine is using it.
class Win32Host : public ::testing::Test {
 protected:
  Win32Host() : control_(std::make_shared<FakeControl>()) {
    Win32MachineOptions options;
    options.processControl = control_;
    // Returning true tells the machine that the text was taken.
    options.clipboard = [this](const std::string& text) {
      clipboard_ = text;
      return true;
    };
    machine_ = std::make_unique<Win32Machine>(options);
  }
  std::shared_ptr<FakeControl> control_;
  std::unique_ptr<Win32Machine> machine_;
  std::string clipboard_;
};

TEST_F(Win32Host, WalksListWinesProcessesAndTheirModulesFromOneSnapshotPerAction) {
  // Everything up to EndAction belongs to one action, and ScanCount further down must show that
  // all these walks and lookups together cost a single scan.
  machine_->BeginAction();
  std::vector<std::string> tasks;
  TASKENTRY te;
  for (bool more = machine_->TaskFirst(te); more; more = machine_->TaskNext(te)) tasks.push_back(te.szModule);
  bool kernel = false, self = false;
  MODULEENTRY me;
  for (bool more = machine_->ModuleFirst(me); more; more = machine_->ModuleNext(me)) {
    if (me.szModule == "KERNEL32") {
      kernel = true;
      EXPECT_TRUE(Upper(me.szExePath).ends_with("\\SYSTEM32\\KERNEL32.DLL")) << me.szExePath;
      EXPECT_GE(me.wcUsage, 2) << "every process maps kernel32";
    }
    if (me.szModule == "VORKANE_TESTS") self = true;
  }
  EXPECT_EQ(machine_->GetNumTasks(), static_cast<int>(tasks.size()));
  EXPECT_NE(machine_->GetModuleHandle("kernel32.dll"), 0u);
  // The same module is found whatever the case of the name and with or without its extension.
  EXPECT_EQ(machine_->GetModuleHandle("kernel32.dll"), machine_->GetModuleHandle("Kernel32"));
  EXPECT_EQ(machine_->GetModuleHandle("no-such-module.dll"), 0u);
  // Lookups by name answer from an index, as the walk would.
  for (const char* name : {"KERNEL32", "NTDLL", "NONE"}) {
    std::vector<std::string> indexed, walked;
    for (const MODULEENTRY& e : machine_->ModulesNamed(name)) indexed.push_back(e.szExePath);
    // The qualified call bypasses the machine's own override and runs the inherited version, which
    // gives the list to compare the index with.
    for (const MODULEENTRY& e : machine_->SystemServices::ModulesNamed(name)) walked.push_back(e.szExePath);
    EXPECT_EQ(indexed, walked) << name;
  }
  // Two empty lists would also have compared equal, so this makes sure the comparison above had
  // something to compare.
  EXPECT_FALSE(machine_->ModulesNamed("KERNEL32").empty());
  machine_->EndAction();
  EXPECT_EQ(machine_->ScanCount(), 1u);
  EXPECT_TRUE(kernel);
  EXPECT_TRUE(self);
  EXPECT_NE(std::find(tasks.begin(), tasks.end(), "SERVICES"), tasks.end());
  EXPECT_NE(std::find(tasks.begin(), tasks.end(), "VORKANE_TESTS"), tasks.end());
  EXPECT_GT(machine_->GetFreeSpace(0), 0u);
}

TEST_F(Win32Host, TerminateAppNamesTheStartTimeTheWalkSawAndFreeModuleAnswersZero) {
  uint32_t self = support::CurrentProcessId();
  TASKENTRY te;
  bool found = false;
  // The walk has to come first, since TerminateApp accepts only pids that a walk reported. The
  // loop has no early exit, so it visits the whole list even after the match.
  for (bool more = machine_->TaskFirst(te); more; more = machine_->TaskNext(te)) found |= te.hTask == self;
  ASSERT_TRUE(found);
  // The target is the test's own process; the fake control merely records the request.
  EXPECT_TRUE(machine_->TerminateApp(self, 1));
  ASSERT_EQ(control_->calls.size(), 1u);
  EXPECT_TRUE(control_->calls[0].starts_with("Terminate " + std::to_string(self) + " "));
  EXPECT_NE(control_->calls[0], "Terminate " + std::to_string(self) + " 0") << "the start time is known";

  // A pid the walk did not report, and a process that took a walked pid since, end nothing.
  EXPECT_FALSE(machine_->TerminateApp(0xFFFFFF00u, 1));
  control_->answer = vk::win32::kNotThatProcess;
  EXPECT_FALSE(machine_->TerminateApp(self, 1));
  // One call from the first request and one from the request answered with kNotThatProcess. The
  // pid that was not in the walk never reached the control.
  EXPECT_EQ(control_->calls.size(), 2u);
  EXPECT_EQ(machine_->FreeModule(machine_->GetModuleHandle("kernel32.dll")), 0);
}

// The real process control ends a process only while its pid is still the process the
// walk saw: with another start time (the pid given to another program since), nothing ends.
TEST(Win32ProcessControl, APidWithAnotherStartTimeIsNotEnded) {
  uint32_t sleeper = support::StartSleeper();
  ASSERT_NE(sleeper, 0u);
  auto started = vk::win32::ProcessStartTime(sleeper);
  ASSERT_TRUE(started);
  auto control = vk::win32::MakeRealProcessControl();
  // One unit past the real start time stands for a different process that has the same pid. This
  // comes before the matching call because the sleeper must still be running to show that the
  // refusal left it alone.
  EXPECT_EQ(control->Terminate(sleeper, *started + 1), vk::win32::kNotThatProcess);
  EXPECT_TRUE(support::ProcessRunning(sleeper));
  EXPECT_EQ(control->Terminate(sleeper, *started), 0u);
  EXPECT_TRUE(support::WaitForExit(sleeper, 10000));
  support::EndOwnProcess(sleeper);  // should the control not have ended it
}

TEST_F(Win32Host, DescribeTaskNamesTheProcess) {
  uint32_t self = support::CurrentProcessId();
  auto task = machine_->DescribeTask(self);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->id, self);
  EXPECT_FALSE(task->owner.empty());
  EXPECT_NE(Upper(task->commandLine).find("VORKANE_TESTS"), std::string::npos) << task->commandLine;
  EXPECT_FALSE(machine_->DescribeTask(0));
  // The low 32 bits of this id equal the real pid, so an implementation that cut the id down to 32
  // bits would wrongly describe this process.
  EXPECT_FALSE(machine_->DescribeTask(0x100000000ull + self));
}

TEST_F(Win32Host, WinExecStartsWithoutAShellAndMapsTheClassicPrograms) {
  // Building a std::string from a null pointer is undefined, so an unset variable is turned into
  // an empty string, which the next check reports.
  std::string comspec = std::getenv("ComSpec") ? std::getenv("ComSpec") : "";
  ASSERT_FALSE(comspec.empty());
  EXPECT_EQ(machine_->WinExec("command.com", 5), 33u);
  // command.com is replaced by the program ComSpec names, which appears once as the application
  // and once, in quotes, as the command line.
  EXPECT_EQ(control_->calls.back(), "Start " + comspec + " | \"" + comspec + "\" | console");
  // The ODBC administrator where the system has one (Wine has none).
  bool admin = std::filesystem::exists(vk::win32::SystemFolder() + "\\odbcad32.exe");
  EXPECT_EQ(machine_->WinExec("control.exe ODBC", 5), admin ? 33u : 2u);
  if (admin) {
    EXPECT_NE(Upper(control_->calls.back()).find("ODBCAD32.EXE"), std::string::npos);
  }
  // Anything else: the program found as the system finds it, the rest passed on untouched
  // (no shell sees the "&").
  EXPECT_EQ(machine_->WinExec("hostname.exe \"a b.txt\" & del x", 5), 33u);
  EXPECT_TRUE(Upper(control_->calls.back()).starts_with("START " + Upper(vk::win32::SystemFolder()) + "\\HOSTNAME.EXE | "))
      << control_->calls.back();
  // The program name gains quotes, and the text after it arrives exactly as it was given.
  EXPECT_TRUE(control_->calls.back().ends_with("| \"hostname.exe\" \"a b.txt\" & del x")) << control_->calls.back();
  // Remembered to show that the two failing calls below are answered with 2 without asking the
  // control for anything.
  size_t calls = control_->calls.size();
  EXPECT_EQ(machine_->WinExec("no-such-program-here.exe", 5), 2u);
  EXPECT_EQ(machine_->WinExec("", 5), 2u);
  EXPECT_EQ(control_->calls.size(), calls);
  // Pairs of the control's error and the code WinExec must give for it. The first four pass
  // through unchanged, 193 becomes 11 and 1450 comes out as 2.
  const std::pair<uint32_t, UINT> errors[] = {{2, 2}, {3, 3}, {5, 5}, {8, 8}, {193, 11}, {1450, 2}};
  for (auto [error, code] : errors) {
    control_->answer = error;
    EXPECT_EQ(machine_->WinExec("command.com", 5), code) << error;
  }
}

TEST_F(Win32Host, HelpOpensTheManualBesideTheProgram) {
  // The process id in the name keeps test runs that overlap from using each other's file.
  std::string manual = support::TempFolder() + "vk-manual-" + std::to_string(support::CurrentProcessId()) + ".html";
  std::ofstream(manual) << "<html></html>";
  Win32MachineOptions options;
  options.processControl = control_;
  options.manual = manual;
  Win32Machine machine(options);
  EXPECT_EQ(machine.WinExec("winhelp.exe vorkane.hlp", 5), 33u);
  EXPECT_EQ(control_->calls.back(), "Open " + manual);
  std::filesystem::remove(manual);
  // The same command fails once the file is gone, so the manual's presence is looked up at the
  // call and not when the machine is made.
  EXPECT_EQ(machine.WinExec("winhelp.exe vorkane.hlp", 5), 2u);
}

// Follows a report through the bridge: WinExec only yields a window id, the text goes through the
// clipboard, a posted command and a new title follow, and EndAction then writes the file and
// starts the editor on it. The order matters, as the file is named after the title the window has
// when the action ends.
TEST_F(Win32Host, TheEditorBridgeOpensThePastedReportInNotepad) {
  machine_->BeginAction();
  ASSERT_EQ(machine_->WinExec("notepad", 5), 33u);
  EXPECT_TRUE(control_->calls.empty()) << "nothing starts before the action ends";
  HWND_ID window = machine_->FindWindow(nullptr, "Notepad - (Untitled)");
  ASSERT_NE(window, 0u);
  HGLOBAL block = machine_->GlobalAlloc(0, 16);
  // The text takes 9 bytes with its terminator and fits the 16 allocated.
  std::strcpy(static_cast<char*>(machine_->GlobalLock(block)), "A\tB\r\nC\r\n");
  machine_->GlobalUnlock(block);
  ASSERT_TRUE(machine_->OpenClipboard(0));
  machine_->EmptyClipboard();
  ASSERT_TRUE(machine_->SetClipboardData(CF_TEXT, block));
  machine_->CloseClipboard();
  EXPECT_EQ(clipboard_, "A\tB\r\nC\r\n");
  EXPECT_EQ(machine_->SetActiveWindow(window), 0u) << "no window of the bridge was active";
  machine_->PostMessage(window, WM_COMMAND, 770, 0);
  // SetActiveWindow answers with the window that was active before, so the second call returns the
  // id that the first one activated.
  EXPECT_EQ(machine_->SetActiveWindow(window), window);
  machine_->SetWindowText(window, "Notepad - (System: Memory)");
  EXPECT_EQ(machine_->FindWindow(nullptr, "Notepad - (System: Memory)"), window);
  machine_->EndAction();

  // The title becomes the file name, with the colon, which a Windows file name cannot hold,
  // replaced by an underscore.
  std::string file = machine_->DocumentFolder() + "\\Notepad - (System_ Memory).txt";
  std::stringstream text;
  // Binary mode keeps each CR LF pair; text mode would reduce it to LF and the comparison would
  // fail.
  text << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(text.str(), "A\tB\r\nC\r\n");
  ASSERT_EQ(control_->calls.size(), 1u);
  EXPECT_TRUE(Upper(control_->calls[0]).ends_with("NOTEPAD.EXE\" \"" + Upper(file) + "\"")) << control_->calls[0];
  std::filesystem::remove_all(machine_->DocumentFolder());
}

TEST_F(Win32Host, ExitWindowsRebootsOrLogsOffThroughTheControl) {
  EXPECT_TRUE(machine_->ExitWindows(EW_REBOOTSYSTEM, 0));
  EXPECT_TRUE(machine_->ExitWindows(EW_RESTARTWINDOWS, 0));
  control_->answer = 5;
  EXPECT_FALSE(machine_->ExitWindows(EW_REBOOTSYSTEM, 0));
  EXPECT_FALSE(machine_->ExitWindows(0x44, 0));
  // There are four requests but three calls: 0x44 is refused before it reaches the control, while
  // the second reboot reaches it and fails with 5.
  EXPECT_EQ(control_->calls,
            (std::vector<std::string>{"EndSession reboot", "EndSession logoff", "EndSession reboot"}));
  auto log = machine_->TakeLog();
  EXPECT_EQ(log.front(), "ExitWindows 0x43 0 -> accepted");
  EXPECT_EQ(log.back(), "ExitWindows 0x44 0 -> refused");
}

TEST_F(Win32Host, OdbcIniIsTheDriverManagersDataSources) {
  // This sets up a real data source for the current user, so it has to be cleared again below.
  support::SetUserOdbcSource("VkTestSource", "SQLite3 ODBC Driver", {{"Database", "C:\\data\\x.db"}});
  auto view = machine_->ComposedProfile("ODBC.INI");
  ASSERT_TRUE(view);
  // The text is taken now because the source is cleared before the checks run.
  std::string text = view->Serialize();
  support::SetUserOdbcSource("VkTestSource", "", {});
  EXPECT_NE(text.find("[ODBC Data Sources]\r\n"), std::string::npos);
  EXPECT_NE(text.find("VkTestSource=SQLite3 ODBC Driver\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[VkTestSource]\r\nDatabase=C:\\data\\x.db\r\nDriver=SQLite3 ODBC Driver\r\n"),
            std::string::npos)
      << text;
  // Only the bare file name gets the composed view; a full path to a file of that name does not.
  EXPECT_FALSE(machine_->ComposedProfile("C:\\odbc.ini"));

  // The user's source wins a name both have; a name that would break its header is left out.
  std::vector<OdbcSource> user{{"Shared", "User Driver", {}}, {"Bad]Name", "X", {}}};
  // "shared" differs from the user's "Shared" only in case and still counts as the same name. Sys
  // carries a Driver value of its own, yet Driver must appear once in its section.
  std::vector<OdbcSource> system{{"shared", "System Driver", {}}, {"Sys", "S", {{"Driver", "S"}}}};
  EXPECT_EQ(vk::win32::ComposeOdbcDocument(user, system),
            "[ODBC Data Sources]\r\nShared=User Driver\r\nSys=S\r\n"
            "[Shared]\r\nDriver=User Driver\r\n[Sys]\r\nDriver=S\r\n");
}

TEST_F(Win32Host, TheRealClipboardGetsTheText) {
  // The options hold no clipboard function here, unlike the fixture's, so the text goes to the
  // system's clipboard.
  Win32Machine machine(Win32MachineOptions{control_, {}, {}, {}, {}});
  HGLOBAL block = machine.GlobalAlloc(0, 32);
  std::strcpy(static_cast<char*>(machine.GlobalLock(block)), "GDI.EXE\t\tc:\\w\r\n");
  machine.GlobalUnlock(block);
  ASSERT_TRUE(machine.OpenClipboard(0));
  machine.EmptyClipboard();
  EXPECT_TRUE(machine.SetClipboardData(CF_TEXT, block));
  machine.CloseClipboard();
  // Format 13 is Unicode text and format 1 is ANSI text. Programs may ask for either, so both must
  // return what was set as CF_TEXT.
  EXPECT_EQ(support::ClipboardText(13), "GDI.EXE\t\tc:\\w\r\n");
  EXPECT_EQ(support::ClipboardText(1), "GDI.EXE\t\tc:\\w\r\n");
}

TEST_F(Win32Host, FileStampsAndTheProfileFolder) {
  std::string file = support::TempFolder() + "vk-stamp-" + std::to_string(support::CurrentProcessId());
  std::ofstream(file) << "x";
  struct Stamp {
    int year, month, day, hour, minute, second;
    WORD date, time;
  };
  // Dates are packed as years since 1980, month and day, times as hour, minute and half the
  // seconds: 2001 gives 21 and 6 seconds give 3. A date before 1980 cannot be expressed, so 1975
  // becomes midnight on 1 January 1980.
  const Stamp stamps[] = {
      {2001, 2, 3, 4, 5, 6, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3},
      {1975, 6, 1, 12, 0, 0, (0 << 9) | (1 << 5) | 1, 0},
  };
  for (const Stamp& s : stamps) {
    ASSERT_TRUE(support::SetLocalWriteTime(file, s.year, s.month, s.day, s.hour, s.minute, s.second));
    int handle = machine_->DosOpen(file);
    ASSERT_GE(handle, 0);
    WORD date = 0, time = 0;
    EXPECT_TRUE(machine_->DosGetFileTime(handle, date, time));
    EXPECT_EQ(date, s.date) << s.year;
    EXPECT_EQ(time, s.time) << s.year;
    // Closed on each round, before the next one changes the file's time or the file is removed.
    machine_->DosClose(handle);
  }
  std::filesystem::remove(file);
  EXPECT_EQ(machine_->DosOpen(file), -1);
  EXPECT_EQ(machine_->DosOpen(support::TempFolder()), -1) << "a folder is no file";

  std::string appData = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
  ASSERT_FALSE(appData.empty());
  EXPECT_EQ(Upper(vk::win32::RoamingAppData()), Upper(support::ShellRoamingFolder()));
  // A bare name lands in the program's folder under the roaming application data, a full path
  // stays as it is, and a relative path with a folder in it is taken from the current directory.
  EXPECT_EQ(Upper(machine_->ResolveProfilePath("vorkane.INI", false)), Upper(appData + "\\Vorkane\\vorkane.INI"));
  EXPECT_EQ(machine_->ResolveProfilePath("C:\\x\\y.ini", false), "C:\\x\\y.ini");
  std::string cwd;
  ASSERT_TRUE(machine_->GetCurrentDirectory(cwd));
  // The current directory ends in a backslash only at a drive's root, so one is added just where
  // it is missing.
  EXPECT_EQ(machine_->ResolveProfilePath("sub\\y.ini", false), (cwd.ends_with("\\") ? cwd : cwd + "\\") + "sub\\y.ini");
  std::string upper = "kernel32.dll";
  machine_->AnsiUpper(upper);
  EXPECT_EQ(upper, "KERNEL32.DLL");
}

TEST(Win32Folders, AProfileFolderIsMadeWithItsParents) {
  std::string base = support::TempFolder() + "vk-folders-" + std::to_string(support::CurrentProcessId());
  // Mixed separators and a trailing one are deliberate: all three folders must still be made.
  std::string deep = base + "\\a\\b/c\\";
  EXPECT_TRUE(vk::win32::MakeFolders(deep));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(base) / "a" / "b" / "c"));
  EXPECT_TRUE(vk::win32::MakeFolders(base + "\\a")) << "a folder that exists";
  // The temporary stream closes at the end of this statement, so no open handle stops the clean-up
  // from deleting the file.
  std::ofstream(base + "\\file") << "x";
  EXPECT_FALSE(vk::win32::MakeFolders(base + "\\file")) << "a file is no folder";
  EXPECT_FALSE(vk::win32::MakeFolders(base + "\\file\\below"));
  std::filesystem::remove_all(base);
}

}  // namespace

/*
 * Builds a simulated Windows machine from scenario text and checks its answers to the calls a
 * program makes: module and task walks, name lookups, file stamps, version blocks, path mapping,
 * program starts, windows and the clipboard. The fixture's tests begin with the same text, so the
 * handles and counts they expect follow from the order of its lines. Several program calls also
 * leave a line in a log that TakeLog returns and empties, which lets a test check the order of
 * calls as well as their results. Changes made through Command, the scripting entry, leave no such
 * line. Case mapping, paths and quoting are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "hosts/sim/ansi_case.h"
#include "hosts/sim/sim_machine.h"
#include "platform/quote.h"
#include "platform/session/session.h"
#include "platform/version.h"

namespace fs = std::filesystem;
using vk::sim::SimMachine;
using Log = std::vector<std::string>;

namespace {

// Module handles are numbered by line, so KERNEL is 1 and CLOCK is 5; reordering these lines
// breaks the expected handles. Task handles come from the keys, so 0x2A is task 42. BAR and KERNEL
// have file names unlike their module names, which the lookup test depends on, and KRNL386.EXE is
// absent under [Files], which gives the tests a file that is loaded but not listed.
const char kMachine[] =
    "[Modules]\n"
    "KERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n"
    "GDI=C:\\WINDOWS\\SYSTEM\\GDI.EXE\n"
    "NOTEPAD=C:\\WINDOWS\\NOTEPAD.EXE , 2   ; two copies\n"
    "BAR=C:\\WINDOWS\\SYSTEM\\FOO.DLL\n"
    "CLOCK=C:\\WINDOWS\\CLOCK.EXE\n"
    "[Tasks]\n"
    "0x2A=NOTEPAD\n"
    "7=CLOCK\n"
    "9=NOTEPAD\n"
    "[Files]\n"
    "C:\\WINDOWS\\NOTEPAD.EXE=1995-01-31 14:05:07 file=3.10.0.103 product=3.10.0.103\n"
    "C:\\WINDOWS\\SYSTEM\\GDI.EXE=1995-03-15 12:00:00\n"
    "C:\\WINDOWS\\CLOCK.EXE=unreadable\n"
    "C:\\WINDOWS\\SYSTEM\\FOO.DLL=versionfail\n"
    "c:\\odd.exe=2107-12-31 23:59:59 signature=0x1 struct=2 product=0.0.65535.1\n"
    "[WinExec]\n"
    "  WinHelp.exe vorkane.hlp  =2\n"
    "[Windows]\n"
    "1=Program Manager\n";

// Each test gets a machine of its own, so it may free modules, end tasks and open windows without
// upsetting the others.
class SimMachineTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, which is why the tests use m without
  // checking it.
  void SetUp() override {
    std::string error;
    m = SimMachine::FromText(kMachine, error);
    ASSERT_TRUE(m) << error;
  }
  // Writes a module as "name handle uses next", where next is the following module's handle and 0
  // at the end. "NOTEPAD 3 2 4" is handle 3 with two uses, followed by handle 4. The entry carries
  // the walk's position, so the one ModuleFirst filled has to be handed to ModuleNext.
  std::vector<std::string> ModuleWalk() {
    std::vector<std::string> out;
    MODULEENTRY e;
    for (bool ok = m->ModuleFirst(e); ok; ok = m->ModuleNext(e)) {
      out.push_back(e.szModule + " " + std::to_string(e.hModule) + " " +
                    std::to_string(e.wcUsage) + " " + std::to_string(e.wNext));
    }
    return out;
  }
  // Writes a task as "handle module", in the order the machine reports them, which is not sorted
  // by handle.
  std::vector<std::string> TaskWalk() {
    std::vector<std::string> out;
    TASKENTRY e;
    for (bool ok = m->TaskFirst(e); ok; ok = m->TaskNext(e)) {
      out.push_back(std::to_string(e.hTask) + " " + e.szModule);
    }
    return out;
  }
  std::unique_ptr<SimMachine> m;
};

TEST_F(SimMachineTest, WalksReportFileOrder) {
  EXPECT_EQ((Log{"KERNEL 1 1 2", "GDI 2 1 3", "NOTEPAD 3 2 4", "BAR 4 1 5", "CLOCK 5 1 0"}),
            ModuleWalk());
  MODULEENTRY e;
  ASSERT_TRUE(m->ModuleFirst(e));
  EXPECT_EQ("C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", e.szExePath);
  EXPECT_EQ((Log{"42 NOTEPAD", "7 CLOCK", "9 NOTEPAD"}), TaskWalk());
  EXPECT_EQ(3, m->GetNumTasks());
}

// The current entry is removed before the next one is asked for, so a walk must find its successor
// without the current item still being in the table.
TEST_F(SimMachineTest, WalksSurviveRemovalsOnTheWay) {
  // Ending each task as it is reported, the way a Clear Item loop does.
  std::vector<HTASK> seen;
  TASKENTRY t;
  for (bool ok = m->TaskFirst(t); ok; ok = m->TaskNext(t)) {
    seen.push_back(t.hTask);
    m->TerminateApp(t.hTask, 1);
  }
  EXPECT_EQ((std::vector<HTASK>{42, 7, 9}), seen);
  EXPECT_EQ(0, m->GetNumTasks());
  // Each ended task gave back one use of its module: NOTEPAD (2 uses) and CLOCK are gone.
  EXPECT_EQ((Log{"KERNEL 1 1 2", "GDI 2 1 4", "BAR 4 1 0"}), ModuleWalk());

  std::vector<HMODULE> modules;
  MODULEENTRY e;
  // KERNEL, GDI and BAR have one use apiece, so a single FreeModule unloads them; a module with a
  // second use would still be found by the ModuleFirst at the end.
  for (bool ok = m->ModuleFirst(e); ok; ok = m->ModuleNext(e)) {
    modules.push_back(e.hModule);
    m->FreeModule(e.hModule);
  }
  EXPECT_EQ((std::vector<HMODULE>{1, 2, 4}), modules);
  EXPECT_FALSE(m->ModuleFirst(e));
}

TEST_F(SimMachineTest, GetModuleHandleMatchesFileOrModuleNames) {
  // A name with a dot is compared with the file name at the end of the path, a name without one
  // with the module name, both in any case. So KERNEL.EXE fails because the file is KRNL386.EXE,
  // FOO fails because the module is BAR, and a full path fails because it is compared with a bare
  // file name.
  const std::pair<const char*, HMODULE> cases[] = {
      {"GDI", 2},         {"gdi", 2},           {"GDI.EXE", 2},  {"gdi.exe", 2},
      {"KRNL386.EXE", 1}, {"KERNEL", 1},        {"KERNEL.EXE", 0}, {"KRNL386", 0},
      {"BAR", 4},         {"FOO.DLL", 4},       {"FOO", 0},      {"BAR.DLL", 0},
      {"notepad.EXE", 3}, {"C:\\WINDOWS\\NOTEPAD.EXE", 0},       {"", 0},
  };
  for (const auto& [name, handle] : cases) EXPECT_EQ(handle, m->GetModuleHandle(name)) << name;
}

// The indexes behind the lookups follow every change of the module table: after each
// change the answers are those of a walk over every module.
TEST_F(SimMachineTest, LookupsAnswerAsTheWalkAfterEveryChange) {
  // The reference answer: a plain walk that applies the dot rule and lets the first match win, so
  // that two modules with the same file name have a defined result.
  auto walked = [&](const std::string& name) {
    bool byFile = name.find('.') != std::string::npos;
    MODULEENTRY e;
    for (bool ok = m->ModuleFirst(e); ok; ok = m->ModuleNext(e)) {
      // For a path without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole
      // path is taken as the file name.
      std::string file = e.szExePath.substr(e.szExePath.rfind('\\') + 1);
      if (vk::sim::EqualsNoCase(byFile ? file : e.szModule, name)) return e.hModule;
    }
    return HMODULE{0};
  };
  std::string error;
  // The empty first entry checks the table as loaded. Naming NOTEPAD again moves it to PAD.EXE,
  // after which NOTEPAD is found and notepad.exe is not. GDI leaves and returns with another file,
  // and ZED then shares PAD.EXE with NOTEPAD, so that file name has two candidates.
  const std::vector<std::vector<std::string>> changes = {
      {}, {"module", "notepad", "C:\\APPS\\PAD.EXE"}, {"unload", "GDI"}, {"module", "GDI", "C:\\GDI.EXE"},
      {"module", "ZED", "C:\\PAD.EXE"}, {"endtask", "7"}};
  for (const auto& change : changes) {
    // Command refuses an empty argument list with its usage text, so the entry that changes
    // nothing must not reach it.
    if (!change.empty()) {
      ASSERT_TRUE(m->Command(change, error)) << error;
    }
    for (const char* name : {"GDI", "gdi.exe", "NOTEPAD", "notepad.exe", "PAD.EXE", "ZED", "FOO.DLL", "BAR"}) {
      EXPECT_EQ(walked(name), m->GetModuleHandle(name)) << name;
      std::vector<HMODULE> named;
      for (const MODULEENTRY& e : m->ModulesNamed(vk::sim::ToUpper(name))) named.push_back(e.hModule);
      std::vector<HMODULE> all;
      // The qualified call bypasses the virtual override and runs the base class version on the
      // same machine, which gives the list the override has to match in content and order.
      for (const MODULEENTRY& e : m->vk::SystemServices::ModulesNamed(vk::sim::ToUpper(name))) all.push_back(e.hModule);
      EXPECT_EQ(all, named) << name;
    }
  }
  // NOTEPAD, named again with one use, is unloaded with its first task.
  m->TerminateApp(42, 1);
  EXPECT_EQ(0u, m->GetModuleHandle("NOTEPAD"));
  EXPECT_TRUE(m->ModulesNamed("NOTEPAD").empty());
  EXPECT_EQ(walked("ZED"), m->GetModuleHandle("ZED"));
}

TEST_F(SimMachineTest, FreeModuleCountsDownAndUnloadsAtZero) {
  // The result is the number of uses left: NOTEPAD starts with two, so the first call gives 1 and
  // the second gives 0 and unloads it.
  EXPECT_EQ(1, m->FreeModule(3));
  EXPECT_EQ(3u, m->GetModuleHandle("NOTEPAD"));
  EXPECT_EQ(0, m->FreeModule(3));
  EXPECT_EQ(0u, m->GetModuleHandle("NOTEPAD"));
  EXPECT_EQ(0, m->FreeModule(3));   // gone: ends a caller's release loop
  EXPECT_EQ(0, m->FreeModule(99));  // never loaded
  // Calls that found nothing to free are logged too, so the log shows all four calls.
  EXPECT_EQ((Log{"FreeModule 3 -> 1", "FreeModule 3 -> 0", "FreeModule 3 -> 0",
                 "FreeModule 99 -> 0"}),
            m->TakeLog());
  EXPECT_TRUE(m->TakeLog().empty());
  // A module loaded later takes the next number, not a freed one.
  std::string error;
  ASSERT_TRUE(m->Command({"module", "SHELL", "C:\\WINDOWS\\SYSTEM\\SHELL.DLL", "3"}, error));
  // Five modules were loaded from the scenario, so the new one is 6 although 3 has become free. A
  // stale handle therefore cannot come to mean another module here.
  EXPECT_EQ(6u, m->GetModuleHandle("SHELL.DLL"));
  EXPECT_EQ(2, m->FreeModule(6));
}

// A date is (year - 1980) << 9 | month << 5 | day and a time is hour << 11 | minute << 5 | seconds
// / 2. For 1995-01-31 14:05:07 the year field is 15 and the seconds field is 3, so the odd second
// is lost. A file without a stamp reads as 1980-01-01 00:00:00, whose month and day are 1 because
// zero is no valid month or day.
TEST_F(SimMachineTest, DosStampsArePacked) {
  struct Case {
    const char* path;
    WORD date, time;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\NOTEPAD.EXE", (15 << 9) | (1 << 5) | 31, (14 << 11) | (5 << 5) | 3},
      {"c:\\windows\\system\\gdi.exe", (15 << 9) | (3 << 5) | 15, 12 << 11},
      {"C:\\ODD.EXE", (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {"C:\\WINDOWS\\SYSTEM\\FOO.DLL", (1 << 5) | 1, 0},  // listed without a stamp
  };
  for (const auto& c : cases) {
    int h = m->DosOpen(c.path);
    ASSERT_GE(h, 0) << c.path;
    WORD date = 0, time = 0;
    ASSERT_TRUE(m->DosGetFileTime(h, date, time));
    EXPECT_EQ(c.date, date) << c.path;
    EXPECT_EQ(c.time, time) << c.path;
    m->DosClose(h);
    // A closed handle must stop answering; date and time still hold the earlier values, so the
    // return value is what tells.
    EXPECT_FALSE(m->DosGetFileTime(h, date, time));
  }
  EXPECT_EQ(-1, m->DosOpen("C:\\WINDOWS\\CLOCK.EXE"));     // unreadable
  EXPECT_EQ(-1, m->DosOpen("C:\\WINDOWS\\SYSTEM\\KRNL386.EXE"));  // not listed
}

TEST_F(SimMachineTest, VersionResources) {
  // GDI.EXE is listed with a stamp but no version, KRNL386.EXE is not listed; both answer 0, which
  // means there is no version block.
  EXPECT_EQ(0u, m->GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\GDI.EXE"));
  EXPECT_EQ(0u, m->GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\KRNL386.EXE"));
  DWORD size = m->GetFileVersionInfoSize("c:\\windows\\notepad.exe");
  ASSERT_EQ(92u, size);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(m->GetFileVersionInfo("C:\\WINDOWS\\NOTEPAD.EXE", size, block.data()));
  VS_FIXEDFILEINFO info;
  ASSERT_TRUE(vk::ParseFixedFileInfo(block.data(), block.size(), info));
  // The scenario gives NOTEPAD.EXE no signature or struct value, so these two are the defaults.
  EXPECT_EQ(0xFEEF04BDu, info.dwSignature);
  EXPECT_EQ(0x00010000u, info.dwStrucVersion);
  // Two version parts share a DWORD, the first in the high half: 3.10 is 3 << 16 | 10 =
  // 0x0003000A, and 0.103 is 0x00000067.
  EXPECT_EQ(0x0003000Au, info.dwFileVersionMS);
  EXPECT_EQ(0x00000067u, info.dwFileVersionLS);
  EXPECT_EQ(0x0003000Au, info.dwProductVersionMS);

  ASSERT_TRUE(m->GetFileVersionInfo("C:\\ODD.EXE", size, block.data()));
  ASSERT_TRUE(vk::ParseFixedFileInfo(block.data(), block.size(), info));
  // A signature set by the scenario replaces the default and still passes ParseFixedFileInfo, so a
  // caller that cares about the signature has to compare it itself. The file version was not given
  // and stays 0, while the product's last two parts, 65535 and 1, make 0xFFFF0001.
  EXPECT_EQ(1u, info.dwSignature);
  EXPECT_EQ(2u, info.dwStrucVersion);
  EXPECT_EQ(0u, info.dwFileVersionMS);
  EXPECT_EQ(0xFFFF0001u, info.dwProductVersionLS);

  // versionfail: a size, but the read fails.
  EXPECT_EQ(92u, m->GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\FOO.DLL"));
  EXPECT_FALSE(m->GetFileVersionInfo("C:\\WINDOWS\\SYSTEM\\FOO.DLL", size, block.data()));

  // A short buffer gets only what fits.
  std::vector<uint8_t> small(12, 0xAA);
  // The buffer holds 12 bytes but the call is told 10, so bytes 10 and 11 must keep their 0xAA
  // filling.
  ASSERT_TRUE(m->GetFileVersionInfo("C:\\WINDOWS\\NOTEPAD.EXE", 10, small.data()));
  EXPECT_EQ(92, small[0]);
  EXPECT_EQ(0xAA, small[10]);
}

TEST(SimCaseMapping, FollowsTheWesternCodePage) {
  std::string error;
  auto m = SimMachine::FromText("", error);
  ASSERT_TRUE(m);
  // The distance between the cases is not constant: \xE0 to \xC0 is 0x20, \x9A to \x8A is 0x10 and
  // \xFF to \x9F is 0x60. Subtracting a fixed offset would fail on the last row.
  const std::pair<std::string, std::string> pairs[] = {
      {"notepad.exe", "NOTEPAD.EXE"},
      {"\xE0\xE9\xFE\xF1", "\xC0\xC9\xDE\xD1"},
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
  };
  for (const auto& [lower, upper] : pairs) {
    std::string text = lower;
    m->AnsiUpper(text);
    EXPECT_EQ(upper, text);
    m->AnsiLower(text);
    EXPECT_EQ(lower, text);
  }
  // Signs and letters without a partner stay as they are.
  std::string fixed = "\xD7\xF7\xDF\x80\x9B 1-_";
  // \xD7 and \xF7 lie 0x20 apart, just like the letter pairs around them, so a mapping by offset
  // alone would turn one sign into the other.
  std::string text = fixed;
  m->AnsiUpper(text);
  EXPECT_EQ(fixed, text);
  m->AnsiLower(text);
  EXPECT_EQ(fixed, text);
}

TEST(SimPaths, ClassicNamesMapOntoTheDriveFolders) {
  std::string error;
  auto m = SimMachine::FromText("[Machine]\nCurrentDirectory=C:\\Work\\Sub\n", error);
  ASSERT_TRUE(m) << error;
  const std::string r = m->Root();
  // These folders are made in mixed case so that the cases show an existing spelling winning over
  // the one asked for: SYSTEM becomes system, and DATA becomes data.
  fs::create_directories(r + "/C/WINDOWS/system");
  fs::create_directories(r + "/D/data");
  // A bare name goes to the Windows folder, but one with a folder in it starts from the current
  // directory. A drive letter without a backslash uses the current directory if that lies on the
  // drive, else the drive's root: C:rel.ini lands in Work/Sub, D:rel.ini in D. Parts that do not
  // exist yet keep the spelling given, as NEW does.
  const std::pair<const char*, std::string> cases[] = {
      {"VORKANE.INI", r + "/C/WINDOWS/VORKANE.INI"},
      {"system\\x.ini", r + "/C/Work/Sub/system/x.ini"},
      {"..\\up.ini", r + "/C/Work/up.ini"},
      {"C:\\windows\\SYSTEM\\Odbc.ini", r + "/C/WINDOWS/system/Odbc.ini"},
      {"c:/windows/a.ini", r + "/C/WINDOWS/a.ini"},
      {"d:\\DATA\\NEW\\b.ini", r + "/D/data/NEW/b.ini"},
      {"\\ROOT.INI", r + "/C/ROOT.INI"},
      {"D:rel.ini", r + "/D/rel.ini"},
      {"C:rel.ini", r + "/C/Work/Sub/rel.ini"},
      // ".." stops at the drive's root: nothing outside the drive folders is reachable.
      {"C:\\..\\..\\..\\etc\\passwd", r + "/C/etc/passwd"},
      {"..\\..\\..\\..\\x.ini", r + "/C/x.ini"},
  };
  for (const auto& [name, real] : cases) {
    EXPECT_EQ(real, m->ResolveProfilePath(name, false)) << name;
    EXPECT_EQ(real, m->HostPath(name)) << name;
  }
  // A write may bring back the profile folder, and no other.
  fs::remove_all(r + "/C/WINDOWS");
  // The name lies on D:, yet passing true restores the Windows folder on C: and leaves D:\NEW
  // unmade.
  m->ResolveProfilePath("D:\\NEW\\c.ini", true);
  EXPECT_TRUE(fs::is_directory(r + "/C/WINDOWS"));
  EXPECT_FALSE(fs::exists(r + "/D/NEW"));
}

TEST_F(SimMachineTest, WinExecAnswersAndOpensEditors) {
  // The command line matches the scenario's key in any case and without regard to the blanks at
  // its ends, though the log keeps the text as it was passed.
  EXPECT_EQ(2u, m->WinExec("winhelp.exe VORKANE.HLP ", SW_SHOW));
  EXPECT_EQ(33u, m->WinExec("command.com", SW_SHOW));
  std::string error;
  ASSERT_TRUE(m->Command({"winexec", "write", "32"}, error));
  // The last argument is the result; those before it are joined with a blank into one command
  // line. This entry therefore does not apply to notepad.exe started without a file.
  ASSERT_TRUE(m->Command({"winexec", "c:\\windows\\notepad.exe", "report.txt", "31"}, error));
  EXPECT_EQ(31u, m->WinExec("C:\\WINDOWS\\NOTEPAD.EXE REPORT.TXT", SW_SHOW));  // failed: no window
  EXPECT_EQ(33u, m->WinExec("C:\\WINDOWS\\Notepad.Exe", SW_SHOW));
  EXPECT_EQ(32u, m->WinExec("WRITE", SW_SHOW));
  EXPECT_EQ(33u, m->WinExec("notepadx", SW_SHOW));
  auto windows = m->Windows();
  // Program Manager was listed and two editors opened. The start that answered 31 added no window,
  // while 32 did, as results above 31 mean success. notepadx succeeded too, but it is not an
  // editor's name.
  ASSERT_EQ(3u, windows.size());
  EXPECT_EQ("Program Manager", windows[0].title);
  EXPECT_EQ(2u, windows[1].handle);
  EXPECT_EQ("Notepad - (Untitled)", windows[1].title);
  EXPECT_EQ(3u, windows[2].handle);
  EXPECT_EQ("Write - (Untitled)", windows[2].title);
  // SW_SHOW appears as 5. Quoting doubles a backslash and the C++ literal doubles it again, hence
  // four in a row.
  EXPECT_EQ((Log{"WinExec \"winhelp.exe VORKANE.HLP \" 5 -> 2", "WinExec \"command.com\" 5 -> 33",
                 "WinExec \"C:\\\\WINDOWS\\\\NOTEPAD.EXE REPORT.TXT\" 5 -> 31",
                 "WinExec \"C:\\\\WINDOWS\\\\Notepad.Exe\" 5 -> 33", "WinExec \"WRITE\" 5 -> 32",
                 "WinExec \"notepadx\" 5 -> 33"}),
            m->TakeLog());
}

// The whole print hand-over, as the program does it, with the log it leaves.
TEST_F(SimMachineTest, PrintToEditorIsRecordedAndPasted) {
  std::string error;
  ASSERT_TRUE(m->Command({"set", "ExitWindows", "accept"}, error));
  std::vector<DWORD> exits;
  // The hook hears of accepted requests: exits ends up with 0x43 and without the refused 0x42.
  m->onExitWindows = [&](DWORD code) { exits.push_back(code); };
  std::string hooked;
  vk::fw::RunSession session;
  vk::FrontEndHooks hooks;
  hooks.clipboardText = [&](const std::string& text) { hooked = text; };
  // The hooks belong to the session, which is not passed to the machine. They have to be set
  // before the clipboard is filled, or hooked would stay empty.
  session.SetFrontEndHooks(hooks);

  const std::string report = "GDI.EXE\t\tc:\\windows\\system\\gdi.exe\r\n";
  // GHND asks for zeroed memory, so the report copied without its terminator is still followed by
  // a NUL, and the text read back has the report's length, not 4096.
  HGLOBAL block = m->GlobalAlloc(GHND, 4096);
  ASSERT_NE(0u, block);
  std::memcpy(m->GlobalLock(block), report.data(), report.size());
  m->GlobalUnlock(block);
  EXPECT_TRUE(m->OpenClipboard(1));
  EXPECT_TRUE(m->EmptyClipboard());
  EXPECT_TRUE(m->SetClipboardData(CF_TEXT, block));
  EXPECT_TRUE(m->CloseClipboard());
  EXPECT_EQ(33u, m->WinExec("notepad", SW_SHOW));
  HWND_ID w = m->FindWindow(nullptr, "Notepad - (Untitled)");
  EXPECT_EQ(2u, w);
  m->SetActiveWindow(w);
  // 770 is the command on which this machine's Notepad window takes in the clipboard text; it has
  // to come after CloseClipboard and the window's opening for windows[1].text to hold the report.
  EXPECT_TRUE(m->PostMessage(w, WM_COMMAND, 770, 0));
  EXPECT_EQ(0, m->SendMessage(w, WM_COMMAND, 0, 0));
  m->SetActiveWindow(w);
  EXPECT_TRUE(m->SetWindowText(w, "Notepad - (System Memory)"));
  EXPECT_TRUE(m->ExitWindows(0x43, 0));
  ASSERT_TRUE(m->Command({"set", "ExitWindows", "refuse"}, error));
  EXPECT_FALSE(m->ExitWindows(0x42, 0));
  m->TerminateApp(7, 1);

  EXPECT_EQ((Log{"OpenClipboard", "EmptyClipboard",
                 "SetClipboardData CF_TEXT \"GDI.EXE\\t\\tc:\\\\windows\\\\system\\\\gdi.exe\\r\\n\"",
                 "CloseClipboard", "WinExec \"notepad\" 5 -> 33",
                 "FindWindow \"Notepad - (Untitled)\" -> 2", "SetActiveWindow 2",
                 "PostMessage 2 WM_COMMAND 770 0", "SendMessage 2 WM_COMMAND 0 0",
                 "SetActiveWindow 2", "SetWindowText 2 \"Notepad - (System Memory)\"",
                 "ExitWindows 0x43 0 -> accepted", "ExitWindows 0x42 0 -> refused",
                 "TerminateApp 7 1"}),
            m->TakeLog());
  EXPECT_EQ(report, m->ClipboardText());
  EXPECT_EQ(report, hooked);
  EXPECT_EQ((std::vector<DWORD>{0x43}), exits);
  auto windows = m->Windows();
  EXPECT_EQ("Notepad - (System Memory)", windows[1].title);
  EXPECT_EQ(report, windows[1].text);
  // The window was renamed, and FindWindow goes by the current title.
  EXPECT_EQ(0u, m->FindWindow(nullptr, "Notepad - (Untitled)"));
}

TEST_F(SimMachineTest, OnlyTheEditorsOwnPasteCommandPastes) {
  std::string error;
  ASSERT_TRUE(m->Command({"window", "Write", "-", "(Untitled)"}, error));
  m->WinExec("notepad", SW_SHOW);
  HGLOBAL block = m->GlobalAlloc(GHND, 8);
  std::memcpy(m->GlobalLock(block), "text", 4);
  m->OpenClipboard(0);
  m->EmptyClipboard();
  m->SetClipboardData(CF_TEXT, block);
  m->CloseClipboard();
  HWND_ID write = m->FindWindow(nullptr, "Write - (Untitled)");
  HWND_ID notepad = m->FindWindow(nullptr, "Notepad - (Untitled)");
  ASSERT_EQ(2u, write);
  ASSERT_EQ(3u, notepad);
  // Each editor is first sent the other's paste command: 770 belongs to Notepad and 4115 to Write.
  // No window may take text until the commands are exchanged below.
  m->PostMessage(write, WM_COMMAND, 770, 0);
  m->PostMessage(notepad, WM_COMMAND, 4115, 0);
  m->PostMessage(1, WM_COMMAND, 770, 0);  // Program Manager is no editor
  for (const auto& w : m->Windows()) EXPECT_EQ("", w.text) << w.title;
  m->PostMessage(write, WM_COMMAND, 4115, 0);
  m->PostMessage(notepad, WM_COMMAND, 770, 0);
  EXPECT_EQ("text", m->Windows()[1].text);
  EXPECT_EQ("text", m->Windows()[2].text);
  EXPECT_FALSE(m->PostMessage(99, WM_COMMAND, 770, 0));
}

TEST_F(SimMachineTest, SimCommandsChangeTheMachine) {
  std::string error;
  ASSERT_TRUE(m->Command({"unload", "gdi"}, error));
  // Naming a loaded module replaces its path and sets its uses back to 1, but it keeps handle 3
  // and its place in the walk.
  ASSERT_TRUE(m->Command({"module", "NOTEPAD", "C:\\APPS\\NOTEPAD.EXE"}, error));
  ASSERT_TRUE(m->Command({"task", "12", "SHELL"}, error));
  ASSERT_TRUE(m->Command({"endtask", "7"}, error));
  ASSERT_TRUE(m->Command({"file", "C:\\APPS\\NOTEPAD.EXE", "1999-12-31", "file=1.2.3.4"}, error));
  ASSERT_TRUE(m->Command({"set", "Screen", "800x600"}, error));
  ASSERT_TRUE(m->Command({"set", "CurrentDirectory", "C:\\TEMP"}, error));
  // The endtask command takes away the task alone, so CLOCK still has its use; TerminateApp, the
  // program's own call, would have released it.
  EXPECT_EQ((Log{"KERNEL 1 1 3", "NOTEPAD 3 1 4", "BAR 4 1 5", "CLOCK 5 1 0"}), ModuleWalk());
  EXPECT_EQ(3u, m->GetModuleHandle("notepad.exe"));
  EXPECT_EQ((Log{"42 NOTEPAD", "9 NOTEPAD", "12 SHELL"}), TaskWalk());
  EXPECT_EQ(92u, m->GetFileVersionInfoSize("C:\\APPS\\NOTEPAD.EXE"));
  int w, h;
  m->ScreenSize(w, h);
  EXPECT_EQ(800, w);
  EXPECT_TRUE(fs::is_directory(m->Root() + "/C/TEMP"));
  EXPECT_TRUE(m->TakeLog().empty());  // the script's own changes are not program calls

  // These run on the machine as changed above: task 7 is unknown because it has already been
  // ended. A refused command must return false and replace the message left by the one before.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{}, "usage: sim module|unload|task|endtask|file|set|window|winexec ..."},
      {{"reboot"}, "unknown sim command \"reboot\""},
      {{"module", "X"}, "usage: sim module NAME PATH [USAGE]"},
      {{"module", "X", "C:\\X.DLL", "none"}, "bad usage count \"none\" (1 to 65535)"},
      {{"unload", "NOSUCH"}, "no module \"NOSUCH\" is loaded"},
      {{"task", "x", "CLOCK"}, "bad task handle \"x\" (1 to 65535)"},
      {{"endtask", "7"}, "no task \"7\""},
      {{"file", "C:\\A", "1995-01-01", "big"}, "unknown file property \"big\""},
      {{"set", "Root", "/tmp"}, "Root cannot change while the machine runs"},
      {{"set", "Colour", "red"}, "unknown key \"Colour\" in [Machine]"},
      {{"set", "GlobalAlloc", "maybe"}, "bad GlobalAlloc \"maybe\" (ok or fail)"},
      {{"winexec", "notepad"}, "usage: sim winexec CMDLINE RESULT"},
      {{"winexec", "notepad", "x"}, "bad WinExec result \"x\" (0 to 65535)"},
  };
  for (const auto& [args, reason] : bad) {
    EXPECT_FALSE(m->Command(args, error)) << reason;
    EXPECT_EQ(reason, error);
  }
}

TEST(Quote, EscapesEverythingUnprintable) {
  // Tab, CR and LF get short escapes, other bytes outside printable ASCII become \x and two
  // upper-case digits. The last text is built with its length because its first byte is NUL, which
  // would otherwise end it at once.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"Notepad - (Untitled)", "\"Notepad - (Untitled)\""},
      {"a\tb\r\n", "\"a\\tb\\r\\n\""},
      {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      {std::string("\0\x01\x1F\x7F\x80\xE9", 6), "\"\\x00\\x01\\x1F\\x7F\\x80\\xE9\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted, vk::Quote(text));
}

}  // namespace

// The System page with its window open in a sheet of its own: what the transcripts
// cannot see (tab stops, hiding, long odbc.ini listings) and the hand-over to the editor
// with the memory calls included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pages/config/configure.h"
#include "pages/system/print.h"
#include "pages/system/system_page.h"
#include "tests/unit/system_fixtures.h"

namespace vk::systest {
namespace {

using Calls = std::vector<std::string>;

const char kMachine[] =
    "[Modules]\n"
    "GDI=C:\\WINDOWS\\SYSTEM\\GDI.EXE\n"
    "USER=C:\\WINDOWS\\SYSTEM\\USER.EXE\n"
    "[Tasks]\n"
    "1=PROGMAN\n";

class SystemPage : public PageTest {
 protected:
  void SetUp() override { LoadMachine(kMachine); }
  CListBox* List() { return static_cast<CListBox*>(page.GetDlgItem(1030)); }
  CComboBox* Combo() { return static_cast<CComboBox*>(page.GetDlgItem(1029)); }
  CSystem page;
};

TEST_F(SystemPage, TabStopsAndHidingRestoresTheRecordedFilter) {
  WithPageOpen(page, [&] {
    EXPECT_EQ(List()->TabStops(), (std::vector<int>{24, 32}));
    app->WriteProfileInt("System", "System", 4);
    Combo()->SetCurSel(9);
    int repaints = page.RepaintCount();
    page.SendMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_EQ(Combo()->GetCurSel(), 4);
    // Without a refill the page still repaints twice: once at once, once at the end.
    EXPECT_EQ(page.RepaintCount() - repaints, 2);
    // The refresh flag was used up by the first show: the list stays as it was.
    EXPECT_EQ(List()->GetCount(), 2);
    EXPECT_EQ(g_bRefreshSystemPage, 0);
    EXPECT_EQ(fw::WaitCursorCount(), 0);
  });
}

// Paths are lower-cased for the list where file names are case-insensitive; where they
// keep their case (the live Linux host) a lower-cased path would name another file.
TEST_F(SystemPage, PathsAndFileNamesKeepTheirCaseWhereTheMachineTellsCaseApart) {
  LoadMachine("[Modules]\nMYTOOL=C:\\Opt\\Tools\\MyTool.Bin\n");
  CConfigure config;
  for (bool keep : {false, true}) {
    host->keepCase = keep;
    MODULEENTRY me;
    ASSERT_TRUE(ModuleFirst(&me));
    EXPECT_EQ(page.MakeSystemEntry(me), keep ? "MyTool.Bin\tC:\\Opt\\Tools\\MyTool.Bin"
                                                 : "MyTool.Bin\tc:\\opt\\tools\\mytool.bin");
    EXPECT_EQ(config.FilterModuleName(page.MakeFileEntry(me), 0), keep ? "MyTool.Bin" : "mytool.bin");
  }
}

TEST_F(SystemPage, OdbcListingsAndValuesAreReadWhole) {
  // Far more than 2048 bytes of names (24 bytes each with its NUL), and one value longer than 2047 characters.
  std::string ini = "[ODBC Data Sources]\r\n";
  for (int i = 0; i < 120; ++i) ini += "Data source number " + std::to_string(1000 + i) + "=Driver\r\n";
  std::string longValue(3000, 'v');
  ini += "[Data source number 1119]\r\n";
  for (int i = 0; i < 100; ++i) ini += "Setting" + std::to_string(100 + i) + "=x\r\n";
  ini += "Last=" + longValue + "\r\n";
  WriteWindowsFile("odbc.ini", ini);
  app->WriteProfileInt("System", "System", 10);
  WithPageOpen(page, [&] {
    ASSERT_EQ(List()->GetCount(), 120);
    EXPECT_EQ(GetListItemText(List(), 119).str(), "Data source number 1119 [Driver]");
    List()->SetSel(119, TRUE);
    CString report = page.MakeOdbcReport(List());
    EXPECT_EQ(report.Find("[Data source number 1119]\r\nSetting100=x\r\n"), 0);
    EXPECT_GE(report.Find("Setting199=x\r\nLast="), 0);
    std::string tail = "Last=" + longValue + "\r\n";
    ASSERT_GE(report.GetLength(), static_cast<int>(tail.size()));
    EXPECT_EQ(report.Right(static_cast<int>(tail.size())).str(), tail);
  });
}

TEST_F(SystemPage, RefusedOdbcEntryAtFirstShowLeavesTheWaitCursorBalanced) {
  WriteWindowsFile("odbc.ini", "[ODBC Data Sources]\r\nA=1\r\nB=2\r\n");
  app->WriteProfileInt("System", "System", 10);
  fw::SetListCapacityProvider([](int dialog, int control, int& capacity, bool& errSpace) {
    if (dialog != 105 || control != 1030) return false;
    capacity = 1;
    errSpace = false;
    return true;
  });
  WithPageOpen(page, [&] {
    EXPECT_EQ(frontEnd.boxes, (std::vector<std::string>{"Cannot add ODBC Data Sources to the ListBox."}));
    EXPECT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    // The counters are still updated after the failed fill.
    EXPECT_EQ(page.GetDlgItem(1122)->GetWindowText().str(), "1 Running.");
  });
}

TEST_F(SystemPage, PrintSelectedHandsTheReportOverWithEveryCallInOrder) {
  WithPageOpen(page, [&] {
    host->Take();
    List()->SetSel(0, TRUE);
    List()->SetSel(1, TRUE);
    static_cast<CButton*>(page.GetDlgItem(1033))->Click();
    EXPECT_EQ(host->Take(),
              (Calls{"GlobalAlloc 0x42 4096 -> 1", "GlobalLock 1", "GlobalUnlock 1", "OpenClipboard",
                     "EmptyClipboard", "block size 4096",
                     "SetClipboardData CF_TEXT \"GDI.EXE\\t\\tc:\\\\windows\\\\system\\\\gdi.exe\\r\\n"
                     "USER.EXE\\tc:\\\\windows\\\\system\\\\user.exe\\r\\n\"",
                     "CloseClipboard", "WinExec \"notepad\" 5 -> 33", "FindWindow \"Notepad - (Untitled)\" -> 1",
                     "SetActiveWindow 1", "PostMessage 1 WM_COMMAND 770 0", "SendMessage 1 WM_COMMAND 0 0",
                     "SetActiveWindow 1", "SetWindowText 1 \"Notepad - (System Memory)\""}));
    // The posted paste put the report into the editor's document.
    ASSERT_EQ(machine->Windows().size(), 1u);
    EXPECT_EQ(machine->Windows()[0].text, machine->ClipboardText());
    EXPECT_EQ(machine->Windows()[0].title, "Notepad - (System Memory)");
    EXPECT_EQ(fw::WaitCursorCount(), 0);
  });
}

// More lines than a 16-bit index reaches: every module is listed once, and the lines
// past 32,767 print as themselves.
TEST_F(SystemPage, ListPastSixteenBitIndicesPrintsTheSelectedLines) {
  constexpr int kModules = 33000;
  std::string scenario = "[Modules]\n";
  auto name = [](int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "MOD%05d", i);
    return std::string(buf);
  };
  for (int i = 1; i <= kModules; ++i) scenario += name(i) + "=C:\\WINDOWS\\SYSTEM\\" + name(i) + ".DLL\n";
  LoadMachine(scenario);
  WithPageOpen(page, [&] {
    ASSERT_EQ(List()->GetCount(), kModules);
    ASSERT_EQ(page.Lines().Count(), kModules);
    EXPECT_EQ(page.Lines().At(kModules - 1).path, "C:\\WINDOWS\\SYSTEM\\MOD33000.DLL");
    for (int i : {0, 32767, 32768, kModules - 1}) List()->SetSel(i, TRUE);
    std::string expected;
    for (int i : {1, 32768, 32769, kModules}) {
      std::string lower = name(i);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      expected += name(i) + ".DLL\tc:\\windows\\system\\" + lower + ".dll\r\n";
    }
    EXPECT_EQ(page.MakeModuleReport(List()).str(), expected);
  });
}

class PrintToEditorTest : public PageTest {
 protected:
  void SetUp() override { LoadMachine(kMachine); }
  CWnd owner;
};

TEST_F(PrintToEditorTest, BlockIsSizedToTheReport) {
  struct Case {
    size_t length;
    size_t block;
  } cases[] = {{1, 4096}, {4095, 4096}, {4096, 4097}, {10000, 10001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    text.back() = 'y';  // the last character survives
    PrintToEditor(&owner, text, 0, "Long");
    Calls calls = host->Take();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" -> ")), "GlobalAlloc 0x42 " + std::to_string(c.block));
    EXPECT_EQ(calls[5], "block size " + std::to_string(c.block));
    EXPECT_EQ(machine->ClipboardText(), text);
  }
}

TEST_F(PrintToEditorTest, NoMemoryHandsNothingOver) {
  // A failed allocation: nothing else happens.
  std::string error;
  ASSERT_TRUE(machine->Command({"set", "GlobalAlloc", "fail"}, error)) << error;
  PrintToEditor(&owner, "text\r\n", 1, "System Memory");
  EXPECT_EQ(host->Take(), (Calls{"GlobalAlloc 0x42 4096 -> 0"}));

  // A failed lock: the block is released, and neither the clipboard nor an editor is used.
  ASSERT_TRUE(machine->Command({"set", "GlobalAlloc", "ok"}, error)) << error;
  host->failLock = true;
  PrintToEditor(&owner, "text\r\n", 1, "System Memory");
  EXPECT_EQ(host->Take(), (Calls{"GlobalAlloc 0x42 4096 -> 1", "GlobalLock 1", "GlobalFree 1"}));
  EXPECT_TRUE(machine->Windows().empty());
}

TEST_F(PrintToEditorTest, RefusedClipboardDataIsReleased) {
  // The clipboard refuses the block: it is still ours, and is freed.
  host->refuseClipboardData = true;
  PrintToEditor(&owner, "text\r\n", 0, "T");
  Calls calls = host->Take();
  auto at = std::find(calls.begin(), calls.end(), "GlobalFree 1");
  ASSERT_NE(at, calls.end());
  EXPECT_EQ(*(at - 1), "SetClipboardData refused");
}

}  // namespace
}  // namespace vk::systest

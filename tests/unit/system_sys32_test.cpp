// The 32-bit System page: never part of the main sheet, but complete when a window is
// made for it (here in a sheet of its own).

#include <gtest/gtest.h>

#include "app/display_sheet.h"
#include "pages/system/sys32.h"
#include "tests/unit/system_fixtures.h"

namespace vk::systest {
namespace {

// The expected texts follow from these values: 921600 / 1024 = 900 kb, and two tasks. The modules
// are deliberately out of alphabetical order, so a combo filled without sorting would fail the
// test.
const char kMachine[] =
    "[Machine]\n"
    "FreeSpace=921600\n"
    "[Modules]\n"
    "USER=C:\\WINDOWS\\SYSTEM\\USER.EXE\n"
    "KERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n"
    "GDI=C:\\WINDOWS\\SYSTEM\\GDI.EXE\n"
    "[Tasks]\n"
    "1=PROGMAN\n"
    "2=CLOCK\n";

class Sys32Page : public PageTest {
 protected:
  void SetUp() override { LoadMachine(kMachine); }
};

// Reads the rows in display order, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> Items(const CComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->GetCount(); ++i) items.push_back(combo->ItemText(i));
  return items;
}

TEST_F(Sys32Page, ShowingFillsTheCountersAndTheSortedCombo) {
  CSys32 page;
  WithPageOpen(page, [&] {
    EXPECT_EQ(page.GetDlgItem(1118)->GetWindowText().str(), "900 kb Free Space");
    EXPECT_EQ(page.GetDlgItem(1122)->GetWindowText().str(), "2 Tasks Running.");
    // The member must hold the same text as the control after the first show.
    EXPECT_EQ(page.m_strMemory.str(), "900 kb Free Space");
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(1000));
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"GDI, C:\\WINDOWS\\SYSTEM\\GDI.EXE",
                                                      "KERNEL, C:\\WINDOWS\\SYSTEM\\KRNL386.EXE",
                                                      "USER, C:\\WINDOWS\\SYSTEM\\USER.EXE"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(fw::WaitCursorCount(), 0);

    // Hiding rebuilds everything too; there is no refresh flag.
    std::string error;
    // 8796093022208 is 2^43, and divided by 1024 it gives 2^33 = 8589934592 kb. That no longer
    // fits in 32 bits, so a narrower counter would show a wrong number.
    ASSERT_TRUE(machine->Command({"set", "FreeSpace", "8796093022208"}, error)) << error;
    ASSERT_TRUE(machine->Command({"unload", "KERNEL"}, error)) << error;
    ASSERT_TRUE(machine->Command({"task", "3", "NOTEPAD"}, error)) << error;
    // Moves the selection off the first row, so the later check for 0 proves that the rebuild
    // resets it.
    combo->SetCurSel(1);
    // A wParam of FALSE announces hiding. The machine was changed beforehand, so the new texts can
    // only come from a rebuild on this message.
    page.SendMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_EQ(page.GetDlgItem(1118)->GetWindowText().str(), "8589934592 kb Free Space");
    EXPECT_EQ(page.GetDlgItem(1122)->GetWindowText().str(), "3 Tasks Running.");
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"GDI, C:\\WINDOWS\\SYSTEM\\GDI.EXE",
                                                      "USER, C:\\WINDOWS\\SYSTEM\\USER.EXE"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
  });
  // The page object outlives its window, which is gone once the sheet has closed.
  EXPECT_FALSE(page.IsCreated());
}

TEST_F(Sys32Page, MainSheetKeepsItOffItsTabs) {
  CDisplaySheet sheet;
  ASSERT_EQ(sheet.GetPageCount(), 5);
  // Compares addresses, because the page exists as a member of the sheet even though it is not one
  // of the five tabs.
  for (int i = 0; i < sheet.GetPageCount(); ++i) EXPECT_NE(sheet.GetPage(i), &sheet.m_pageSys32);
  // Checked while the sheet is open as well as after it closes, since a window made and destroyed
  // in between would go unnoticed by the later check alone.
  frontEnd.whileOpen = [&] { EXPECT_FALSE(sheet.m_pageSys32.IsCreated()); };
  sheet.DoModal();
  EXPECT_FALSE(sheet.m_pageSys32.IsCreated());
}

}  // namespace
}  // namespace vk::systest

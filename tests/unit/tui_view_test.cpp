// The full view of a list box: every line whole, sideways scrolling, search, and the
// selection made there reaching the page as the user's own.
#include "tests/unit/tui_fixtures.h"

namespace vk::tuitest {
namespace {

const char kF3[] = "\x1bOR", kRight[] = "\x1b[C", kEnd[] = "\x1b[F", kEscape[] = "\x1b", kEnter[] = "\r";

std::string LastRow(const tui::CellBuffer& b) { return b.RowText(b.Height() - 1); }

int IndexOf(CListBox* list, const std::string& text) {
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->ItemText(i).rfind(text, 0) == 0) return i;
  return -1;
}

TEST_F(TuiTest, F3ShowsTheFocusedListWholeWithSearchAndSideways) {
  CListBox* list = nullptr;
  Keys("\x1b" "2");  // the System page: the focus is on its module list
  Keys(kF3);
  Do([&] {
    list = Control<CListBox>(1030);
    tui::CellBuffer b = Screen();
    ExpectFixture(b, "list_view");
    // Paths are whole, not cut at the list's width.
    EXPECT_GE(Find(b, "c:\\windows\\system\\keyboard.drv").first, 0);
    EXPECT_EQ(Find(b, "Print Selected Tasks").first, -1);
  });
  // Sideways, on a terminal narrower than the widest line.
  Do([this] { SetScreen(30, 12); });
  Keys(kRight);
  Do([&] {
    tui::CellBuffer b = Screen();
    EXPECT_EQ(b.RowText(1).rfind("E       c:", 0), 0u) << b.RowText(1);  // "CLOCK.EXE" from its ninth column
    EXPECT_NE(b.RowText(0).find("col 9"), std::string::npos);
    SetScreen(kCols, kRows);
  });
  // A search selects the match, as an arrow key would; n and N go on, round the end.
  Keys("/keyb\r");
  Do([&] {
    int at = IndexOf(list, "KEYBOARD.DRV");
    EXPECT_GT(list->GetSel(at), 0);
    EXPECT_EQ(list->GetSelCount(), 1);
  });
  Keys("/.exe\r");
  Keys("N");
  Do([&] { EXPECT_GT(list->GetSel(IndexOf(list, "GDI.EXE")), 0); });
  Keys("/nothing like it\r");
  Do([&] { EXPECT_NE(LastRow(Screen()).find("Not found: nothing like it"), std::string::npos); });
  // Letters and Tab change nothing here; End goes to the last entry.
  Keys(std::string("\t") + "x" + kEnd);
  Do([&] {
    EXPECT_GT(list->GetSel(list->GetCount() - 1), 0);
    EXPECT_EQ(FocusId(), 1030);
  });
  Keys(kEscape);
  Do([&] {
    tui::CellBuffer b = Screen();
    EXPECT_GE(Find(b, "Print Selected Tasks").first, 0);
    EXPECT_GT(list->GetSel(list->GetCount() - 1), 0);
  });
  Run();
}

TEST_F(TuiTest, ASelectionInTheFullViewNotifiesThePage) {
  app->WriteProfileString("Task", "List", "gdi.exe;notepad.exe;clock.exe;");
  Keys("\x1b" "3");  // Config: the focus is on Existing files
  Keys("+/note\r");
  Keys(kEnter);
  Do([this] {
    EXPECT_EQ(FocusId(), 1002);
    // The page's selection handler ran: the entry went to Module Name.
    EXPECT_EQ(Control<CEdit>(1003)->GetWindowText().str(), "notepad.exe");
    EXPECT_GE(Find(Screen(), "Module Name:").first, 0);
  });
  Run();
}

}  // namespace
}  // namespace vk::tuitest

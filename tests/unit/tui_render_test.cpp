// The terminal front end's drawing of the example machine: every page, the About box,
// a message box and the location prompt, compared with the expected screens.
#include <algorithm>
#include <cstdlib>

#include "platform/notice.h"
#include "tests/unit/tui_fixtures.h"
#include "ui/tui/palette.h"

namespace vk::tuitest {
namespace {

using tui::Role;

const char kTabKey[] = "\t";

Role RoleOf(const tui::CellBuffer& b, const std::string& text) {
  auto [x, y] = Find(b, text);
  EXPECT_GE(x, 0) << "no " << text << " on the screen";
  return x >= 0 ? b.At(x, y).role : Role::Count;
}

TEST_F(TuiTest, EveryPageDialogAndBoxLooksAsExpected) {
  const char* pages[] = {"task", "system", "config", "options", "compare"};
  for (int i = 0; i < 5; ++i)
    Do([this, i, name = pages[i]] {
      std::string error;
      ASSERT_TRUE(fw::ActivateTabIndex(i, error)) << error;
      ExpectFixture(Screen(), std::string("page_") + name);
    });
  // The About box opens above the sheet; Escape closes it.
  Do([this] {
    std::string error;
    fw::ActivateTabIndex(0, error);
    fw::Click(IDCANCEL, error);
  });
  Do([this] { ExpectFixture(Screen(), "about"); });
  Keys("\x1b");
  // The help program is missing on the example machine: an error box.
  Do([this] {
    std::string error;
    fw::Click(ID_APPLY_NOW, error);
  });
  Do([this] { ExpectFixture(Screen(), "help_error"); });
  Keys("\r");
  // The Compare page's Load asks for the location.
  Do([this] {
    std::string error;
    fw::ActivateTabIndex(4, error);
    ASSERT_TRUE(fw::Click(1022, error)) << error;
  });
  Do([this] {
    tui::CellBuffer b = Screen();
    ExpectFixture(b, "location_prompt");
    // A group box caption without a marked letter underlines nothing, not its blank.
    auto [x, y] = Find(b, " Item Selection: ");
    ASSERT_GE(x, 0);
    for (int i = 0; i < 17; ++i) EXPECT_FALSE(b.At(x + i, y).mnemonic) << i;
  });
  Keys("\x1b");
  Run();
  EXPECT_EQ(frontEnd.boxes.size(), 1u);
}

// On every page and dialog, the cell before a field (edit, list, combo) that has a
// control on its left is blank: no label or button runs into it.
void ExpectBlankBeforeFields(const tui::CellBuffer& b, CWnd& window, const std::string& where) {
  std::vector<CWnd*> controls;
  for (CWnd* c : window.Children())
    if (c->Kind() == fw::WindowKind::Control && c->IsWindowVisible()) controls.push_back(c);
  tui::CellRect area = window.GetParent() ? tui::ChildCells(window) : tui::WindowCells(window);
  for (CWnd* field : controls) {
    if (!area.Contains(tui::ControlCells(*field).x, tui::ControlCells(*field).y)) continue;  // the Compare page's stores
    fw::ControlKind kind = field->ControlType();
    if (kind != fw::ControlKind::Edit && kind != fw::ControlKind::ComboBox && kind != fw::ControlKind::ListBox) continue;
    tui::CellRect f = tui::ControlCells(*field);
    bool neighbour = std::any_of(controls.begin(), controls.end(), [&](CWnd* c) {
      tui::CellRect r = tui::ControlCells(*c);
      return c != field && c->Rect().left < field->Rect().left && r.y < f.Bottom() && f.y < r.Bottom() &&
             r.Right() >= f.x - 4;
    });
    if (!neighbour || f.x < 1) continue;
    EXPECT_EQ(b.At(f.x - 1, f.y).ch, U' ') << where << ": before control " << field->GetDlgCtrlID() << "\n"
                                          << b.RowText(f.y);
  }
}

TEST_F(TuiTest, NoLabelOrButtonRunsIntoTheFieldBesideIt) {
  for (int i = 0; i < 5; ++i)
    Do([this, i] {
      std::string error;
      fw::ActivateTabIndex(i, error);
      ExpectBlankBeforeFields(Screen(), *fw::ActiveSheet()->GetActivePage(), "page " + std::to_string(i));
    });
  Do([] {
    std::string error;
    fw::Click(1022, error);  // the Compare page's Load asks for the location
  });
  Do([this] { ExpectBlankBeforeFields(Screen(), *fw::TopmostWindow(), "location prompt"); });
  Keys("\x1b");
  Run();
}

TEST_F(TuiTest, RolesShowFocusDefaultAndDisabledControls) {
  Do([this] {
    tui::CellBuffer b = Screen();
    // The Task list holds only "None." and is disabled, so is Clear Item; the focus
    // starts on the first control that can take it.
    EXPECT_EQ(FocusId(), 1001);
    EXPECT_EQ(RoleOf(b, "None."), Role::Disabled);
    EXPECT_EQ(RoleOf(b, "Clear Item"), Role::ButtonDisabled);
    EXPECT_EQ(RoleOf(b, "Shell"), Role::ButtonFocus);
    EXPECT_EQ(RoleOf(b, "Reboot"), Role::Button);
    // Shell has the focus, so Enter presses it: it is drawn as the default, not Exit.
    EXPECT_EQ(RoleOf(b, "Exit"), Role::Button);
    EXPECT_EQ(RoleOf(b, "Vorkane"), Role::Caption);
    auto [x, y] = Find(b, "Shell");
    EXPECT_EQ(b.CursorX(), x);
    EXPECT_EQ(b.CursorY(), y);
    // Mnemonic letters are marked: the S of Shell, the x of Exit.
    EXPECT_TRUE(b.At(x, y).mnemonic);
    auto [ex, ey] = Find(b, "Exit");
    EXPECT_TRUE(b.At(ex + 1, ey).mnemonic);
    EXPECT_FALSE(b.At(ex, ey).mnemonic);
    // The hidden fourth button is not drawn.
    EXPECT_EQ(Find(b, "  Help  ").first, -1);
    EXPECT_EQ(b.RowText(b.Height() - 1).find("F1 Help"), 1u);  // on the hint line
  });
  Do([this] {
    std::string error;
    fw::ActivateTabIndex(1, error);
    tui::CellBuffer b = Screen();
    // With the focus on a list, Enter presses Exit: Exit is marked as the default.
    EXPECT_EQ(FocusId(), 1030);
    EXPECT_EQ(RoleOf(b, "Exit"), Role::ButtonDefault);
    EXPECT_EQ(RoleOf(b, "900 kb"), Role::Disabled);
    // A dialog above the sheet leaves the sheet's caption inactive.
    fw::Click(IDCANCEL, error);
  });
  Do([this] {
    tui::CellBuffer b = Screen();
    EXPECT_EQ(RoleOf(b, "About Vorkane"), Role::Caption);
    auto [x, y] = Find(b, "Vorkane   ");
    ASSERT_GE(x, 0);
    EXPECT_EQ(b.At(x, y).role, Role::CaptionInactive);
    EXPECT_EQ(RoleOf(b, "OK"), Role::ButtonDefault);
  });
  Keys("\x1b");
  Run();
}

// The focused button is the one that looks selected, in colour and without: in a
// question as on the sheet, whichever button has the focus.
TEST_F(TuiTest, TheFocusedButtonLooksSelectedInEveryPalette) {
  auto looks = [](Role focused, Role other, int colours) {
    tui::Style f = tui::StyleOf(focused, colours), o = tui::StyleOf(other, colours);
    if (colours == 0) return (f.attrs & tui::kReverse) && (f.attrs & tui::kBold) && !(o.attrs & tui::kBold);
    return f.bg != o.bg;
  };
  auto check = [&](const tui::CellBuffer& b, const char* focused, std::vector<const char*> others) {
    for (int colours : {0, 8, 256})
      for (const char* other : others)
        EXPECT_TRUE(looks(RoleOf(b, focused), RoleOf(b, other), colours))
            << focused << " against " << other << " with " << colours << " colours";
  };
  Do([&] { check(Screen(), "Shell", {"Reboot", "Exit", "About"}); });
  Keys(kTabKey);
  Do([&] { check(Screen(), "Reboot", {"Shell", "Exit"}); });
  Do([&] { frontEnd.ui.PushMessageBox("Really?", "Vorkane", MB_YESNO | MB_ICONQUESTION); });
  Do([&] { check(Screen(), "Yes", {" No "}); });
  Keys(kTabKey);
  Do([&] {
    check(Screen(), " No ", {"Yes"});
    frontEnd.ui.PopMessageBox();
  });
  Run();
}

TEST_F(TuiTest, TheCaptionShowsBusyWhileTheWaitCursorIsOn) {
  Do([this] {
    fw::ChangeWaitCursor(+1);
    EXPECT_GE(Find(Screen(), "Vorkane [busy]").first, 0);
    fw::ChangeWaitCursor(-1);
    EXPECT_EQ(Find(Screen(), "[busy]").first, -1);
  });
  Run();
}

TEST_F(TuiTest, NoticesShowOnTheStatusLineInPlaceOfTheHints) {
  Do([this] {
    vk::Notify(vk::NoticeKind::kActionFailed, "Restart refused: no login session to end");
    ExpectFixture(Screen(), "status_line");
    const struct {
      vk::NoticeKind kind;
      const char* text;
      const char* shown;
    } cases[] = {
        {vk::NoticeKind::kWriteFailed, "/ro/vorkane.ini: Read-only file system",
         "write failed: /ro/vorkane.ini: Read-only file system"},
        {vk::NoticeKind::kSimulatedCall, "WinExec \"command.com\" 5 -> 33", "simulated: WinExec \"command.com\" 5 -> 33"},
        {vk::NoticeKind::kSimulatedCall, "simulated: ExitWindows refused", "simulated: ExitWindows refused"},
    };
    for (const auto& c : cases) {
      vk::Notify(c.kind, c.text);
      tui::CellBuffer b = Screen();
      EXPECT_EQ(b.RowText(b.Height() - 1).find(c.shown), 1u) << c.text;
    }
  });
  Run();
}

TEST(TuiStatus, AStatusMessageGoesAfterAFewSeconds) {
  long long now = 1000;
  tui::Ui ui([&now] { return now; });
  EXPECT_EQ(ui.ExpireStatus(), -1);
  vk::Notify(vk::NoticeKind::kActionFailed, "Reboot refused");
  EXPECT_EQ(ui.State().status, "Reboot refused");
  now += 2000;
  EXPECT_EQ(ui.ExpireStatus(), tui::Ui::kStatusMs - 2000);
  // A newer message starts its own time.
  vk::Notify(vk::NoticeKind::kWriteFailed, "a.ini: No space left on device");
  now += tui::Ui::kStatusMs - 1;
  EXPECT_EQ(ui.ExpireStatus(), 1);
  now += 1;
  EXPECT_EQ(ui.ExpireStatus(), -1);
  EXPECT_EQ(ui.State().status, "");
}

TEST_F(TuiTest, ATabSwitchShowsTheNewTabBusyBeforeThePagesWork) {
  std::vector<std::string> frames;
  frontEnd.ui.SetRedraw([&] { frames.push_back(Screen().ToText()); });
  Keys("\x1b" "2");
  Do([&] {
    ASSERT_EQ(frames.size(), 1u);
    // The System tab is open, the Task page is gone, its own page does not exist yet.
    EXPECT_NE(frames[0].find("Vorkane [busy]"), std::string::npos);
    EXPECT_NE(frames[0].find("├─────────┘         └"), std::string::npos);
    EXPECT_EQ(frames[0].find("Existing files:"), std::string::npos);
    EXPECT_EQ(frames[0].find("System Memory List:"), std::string::npos);
    EXPECT_EQ(Find(Screen(), "[busy]").first, -1);
  });
  // Back to a page that exists: it shows as it was left.
  Keys("\x1b" "1");
  Do([&] {
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[1].find("Vorkane [busy]"), std::string::npos);
    EXPECT_NE(frames[1].find("Existing files:"), std::string::npos);
    EXPECT_EQ(frames[1].find("System Memory List:"), std::string::npos);
  });
  Run();
}

TEST_F(TuiTest, ASmallTerminalFollowsTheFocusAndSaysOnceWhatItNeeds) {
  const std::string kNeeds = "The sheet needs a terminal of 80x24";
  SetScreen(60, 20);
  Do([&] {
    tui::CellBuffer b = Screen();
    ASSERT_EQ(b.Width(), 60);
    ASSERT_EQ(b.Height(), 20);
    // The sheet is 22 rows high: the focused Shell and the default Exit are in view, the
    // caption scrolled away; the last row says what the sheet needs.
    auto [sx, sy] = Find(b, "Shell");
    ASSERT_GE(sx, 0);
    EXPECT_EQ(b.CursorX(), sx);
    EXPECT_EQ(b.CursorY(), sy);
    EXPECT_GE(Find(b, "Exit").first, 0);
    EXPECT_EQ(Find(b, "[■]").first, -1);
    EXPECT_EQ(b.RowText(19).find(kNeeds), 1u);
  });
  // A click where Shell is drawn presses it (its question answered No): the mouse
  // follows the scroll.
  Mouse([this] {
    auto [x, y] = Find(Screen(), "Shell");
    std::string at = std::to_string(x + 2) + ";" + std::to_string(y + 1);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
  });
  Keys("n");
  Do([&] { EXPECT_EQ(frontEnd.boxes.size(), 1u); });
  // Shift+Tab from Shell to Exit, past the sheet's Help and About.
  Keys("\x1b[Z\x1b[Z\x1b[Z");
  Do([&] {
    tui::CellBuffer b = Screen();
    EXPECT_EQ(FocusId(), IDOK);
    auto [ex, ey] = Find(b, "Exit");
    ASSERT_GE(ex, 0);
    EXPECT_EQ(b.CursorY(), ey);
    // Said once: a larger screen and back do not say it again.
    vk::Notify(vk::NoticeKind::kActionFailed, "something else");
    SetScreen(120, 40);
    b = Screen();
    EXPECT_EQ(b.Width(), 120);
    EXPECT_GE(Find(b, "[■]").first, 0);
    EXPECT_GE(Find(b, "Existing files:").first, 0);
    SetScreen(60, 20);
    EXPECT_EQ(Screen().RowText(19).find(kNeeds), std::string::npos);
  });
  Run();
}

TEST(TuiLayout, AWindowThatReachesPastAnEdgeIsMovedOntoTheScreen) {
  // The sheet, 398 x 302 pixels, takes 57 x 22 cells.
  const struct {
    int left, top, border, cols, rows;
    int wantLeft, wantTop;
  } cases[] = {
      {121, 89, 0, 80, 24, 121, 28},  // centred on a 640 x 480 screen: the buttons were cut
      {10, 5, 0, 80, 24, 10, 5},      // on the screen: kept to the pixel
      {-50, -30, 0, 80, 24, 0, 0},
      {600, 400, 0, 80, 24, 161, 28},
      {161, 28, 0, 57, 22, 0, 0},     // exactly the screen's size
      {300, 200, 0, 40, 12, 0, 0},    // a smaller screen keeps the top-left corner
      {0, 0, 1, 80, 24, 7, 14},       // a dialog's border and caption lie around it
  };
  for (const auto& c : cases) {
    int left = 0, top = 0;
    tui::OnScreenPosition(CRect{c.left, c.top, c.left + 398, c.top + 302}, c.border, c.cols, c.rows, left, top);
    EXPECT_EQ(left, c.wantLeft) << c.left << "," << c.top << " on " << c.cols << "x" << c.rows;
    EXPECT_EQ(top, c.wantTop) << c.left << "," << c.top << " on " << c.cols << "x" << c.rows;
  }
}

TEST_F(TuiTest, AStoredPositionOffTheScreenIsMovedOnItAndStoredWhereTheSheetWas) {
  SetScreen(80, 24);
  app->WriteProfileInt("Window", "Left", 121);
  app->WriteProfileInt("Window", "Top", 89);
  Do([this] {
    // Onto the screen, above the hint line.
    tui::CellRect cells = tui::WindowCells(*fw::ActiveSheet());
    EXPECT_EQ(cells.y, 1);
    EXPECT_EQ(cells.x, 17);
    EXPECT_GE(Find(Screen(), "Exit").first, 0);
    // A smaller terminal: the sheet moves again, as far as it can.
    SetScreen(60, 20);
    cells = tui::WindowCells(*fw::ActiveSheet());
    EXPECT_EQ(cells.x, 3);
    EXPECT_EQ(cells.y, 0);
  });
  Run();
  EXPECT_EQ(app->GetProfileInt("Window", "Left", -1), 21);
  EXPECT_EQ(app->GetProfileInt("Window", "Top", -1), 0);
}

TEST(TuiLayout, TabStopsContinueEvery32UnitsAfterTheLastOne) {
  CListBox list;
  struct Case {
    std::vector<int> stops;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {{24, 32}, "A\tB\tC", "A     B C"},
      {{24, 32}, "GDI.EXE\t\tx", "GDI.EXE         x"},
      {{24, 32}, "NOTEPAD.EXE\t\tc:", "NOTEPAD.EXE             c:"},
      {{24, 32}, "a\t\t\t\tb", "a                       b"},
      {{24, 32}, "a\t\t\tb", "a               b"},
      {{}, "ab\tc", "ab      c"},
      {{10}, "\tx\ty", "   x       y"},
      {{24, 32}, "plain", "plain"},
  };
  for (const Case& c : cases) {
    list.SetTabStops(static_cast<int>(c.stops.size()), c.stops.data());
    EXPECT_EQ(tui::ExpandTabs(list, c.text), c.shown) << c.text;
  }
}

TEST(TuiPalette, NoColorOfAnyValueGivesMonochrome) {
  const char* saved = std::getenv("NO_COLOR");
  std::string keep = saved ? saved : "";
  setenv("NO_COLOR", "", 1);
  EXPECT_TRUE(tui::MonochromeRequested());
  unsetenv("NO_COLOR");
  EXPECT_FALSE(tui::MonochromeRequested());
  if (saved) setenv("NO_COLOR", keep.c_str(), 1);
  // Without colours, what must stand out still does, by attributes.
  for (Role r : {Role::Caption, Role::Selected, Role::Focus, Role::Field, Role::Button, Role::Disabled}) {
    tui::Style s = tui::StyleOf(r, 0);
    EXPECT_EQ(s.fg, -1);
    EXPECT_NE(s.attrs, 0u) << static_cast<int>(r);
  }
  EXPECT_NE(tui::StyleOf(Role::Selected, 0).attrs, tui::StyleOf(Role::Focus, 0).attrs);
  EXPECT_EQ(tui::StyleOf(Role::Face, 8).bg, tui::kWhite);
  EXPECT_EQ(tui::StyleOf(Role::Face, 8).fg, tui::kBlack);
}

TEST(TuiLayout, MnemonicsAndCellGeometry) {
  tui::Mnemonic m = tui::ParseMnemonic("E&xit");
  EXPECT_EQ(m.text, "Exit");
  EXPECT_EQ(m.index, 1);
  EXPECT_EQ(m.letter, U'x');
  m = tui::ParseMnemonic("Save && &Quit");
  EXPECT_EQ(m.text, "Save & Quit");
  EXPECT_EQ(m.index, 7);
  EXPECT_EQ(m.letter, U'q');
  EXPECT_EQ(tui::ParseMnemonic("Print...").index, -1);
  // 7 x 14 pixels a cell, rounded to the nearest edge, negative positions included.
  EXPECT_EQ(tui::PixelToCol(121), 17);
  EXPECT_EQ(tui::PixelToCol(3), 0);
  EXPECT_EQ(tui::PixelToCol(4), 1);
  EXPECT_EQ(tui::PixelToCol(-7), -1);
  EXPECT_EQ(tui::PixelToCol(-11), -2);
  EXPECT_EQ(tui::PixelToRow(89), 6);
  EXPECT_EQ(tui::PixelToRow(-14), -1);
}

}  // namespace
}  // namespace vk::tuitest

// Keys and mouse reports, as the terminal sends them, acting on the example machine's
// program through the terminal front end's behaviour.
#include <algorithm>

#include "tests/unit/tui_fixtures.h"

namespace vk::tuitest {
namespace {

const char kTab[] = "\t", kBackTab[] = "\x1b[Z", kEnter[] = "\r", kEscape[] = "\x1b";
const char kUp[] = "\x1b[A", kDown[] = "\x1b[B", kLeft[] = "\x1b[D", kRight[] = "\x1b[C";
const char kHome[] = "\x1b[H", kEnd[] = "\x1b[F", kDelete[] = "\x1b[3~";
const char kCtrlPgDn[] = "\x1b[6;5~", kCtrlPgUp[] = "\x1b[5;5~";
const char kShiftDown[] = "\x1b[1;2B", kCtrlDown[] = "\x1b[1;5B";
const char kAltSpace[] = "\x1b ", kF4[] = "\x1bOS";

std::string Click(int x, int y, const char* mods = "") {
  int b = 0;
  if (std::string(mods).find('c') != std::string::npos) b |= 16;
  if (std::string(mods).find('s') != std::string::npos) b |= 4;
  std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  return "\x1b[<" + std::to_string(b) + ";" + at + "M\x1b[<" + std::to_string(b) + ";" + at + "m";
}

std::vector<int> Selected(CListBox* list) {
  std::vector<int> out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetSel(i) > 0) out.push_back(i);
  return out;
}

bool Logged(std::vector<std::string> log, const std::string& prefix) {
  return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST_F(TuiTest, TabWalksTheFocusOverEnabledControlsAndTheSheetButtons) {
  // Task page: the list and Clear Item are disabled (no configured files), Power Off too.
  Do([this] { EXPECT_EQ(FocusId(), 1001); });
  for (int id : {1002, 1003, IDOK, IDCANCEL, ID_APPLY_NOW, 1001}) {
    Keys(kTab);
    Do([this, id] { EXPECT_EQ(FocusId(), id); });
  }
  Keys(kBackTab);
  Do([this] { EXPECT_EQ(FocusId(), ID_APPLY_NOW); });
  // Arrows on buttons walk the same order.
  Keys(kRight);
  Do([this] { EXPECT_EQ(FocusId(), 1001); });
  Keys(kUp);
  Do([this] { EXPECT_EQ(FocusId(), ID_APPLY_NOW); });
  Run();
}

TEST_F(TuiTest, CtrlPageKeysAndClicksSwitchTabs) {
  auto active = [] { return fw::ActiveSheet()->GetActiveIndex(); };
  Keys(kCtrlPgDn);
  Do([&] { EXPECT_EQ(active(), 1); });
  Keys(std::string(kCtrlPgDn) + kCtrlPgDn + kCtrlPgDn + kCtrlPgDn);
  Do([&] { EXPECT_EQ(active(), 0); });
  Keys(kCtrlPgUp);
  Do([&] { EXPECT_EQ(active(), 4); });
  Mouse([] {
    std::vector<tui::CellRect> tabs = tui::TabCells(*fw::ActiveSheet());
    return Click(tabs[2].x + 2, tabs[2].y);
  });
  Do([&] {
    EXPECT_EQ(active(), 2);
    // The focus goes to the first control of the new page.
    EXPECT_EQ(FocusId(), 1002);
  });
  Run();
}

TEST_F(TuiTest, AltDigitsAndCtrlTabSwitchTabsAndF10Closes) {
  auto active = [] { return fw::ActiveSheet()->GetActiveIndex(); };
  const struct {
    const char* bytes;
    int page;
  } cases[] = {
      {"\x1b" "3", 2}, {"\x1b" "5", 4}, {"\x1b" "9", 4}, {"\x1b" "1", 0},
      {"\x1b[27;5;9~", 1}, {"\x1b[9;6u", 0}, {"\x1b[9;6u", 4}, {"\x1b[9;5u", 0},
  };
  for (const auto& c : cases) {
    Keys(c.bytes);
    Do([&active, c] { EXPECT_EQ(active(), c.page) << testing::PrintToString(std::string(c.bytes)); });
  }
  // In a dialog, Alt+digit is no page switch; F10 closes the dialog, then the sheet, as Close.
  Keys("\x1b" "a");
  Keys("\x1b" "2");
  Do([&active] {
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(fw::TopmostWindow()->Kind(), fw::WindowKind::Dialog);
  });
  Keys("\x1b[21~");
  Do([] { EXPECT_EQ(fw::TopmostWindow()->Kind(), fw::WindowKind::Sheet); });
  Keys("\x1b[21~");
  bool stayedOpen = false;
  Do([&stayedOpen] { stayedOpen = true; });
  {
    fw::UserAction action;
    app->InitInstance();
  }
  EXPECT_FALSE(stayedOpen) << "F10 did not close the sheet";
}

TEST_F(TuiTest, MnemonicsPressButtonsAndMessageBoxesTakeTheirAnswers) {
  // Shell asks first ([Options] Confirm is on): No, by its letter.
  Keys("\x1bs");
  Do([this] { EXPECT_EQ(frontEnd.boxes.size(), 1u); });
  Keys(kEscape);  // a question has no Cancel: Escape does nothing
  Keys("n");
  Do([this] {
    EXPECT_FALSE(Logged(machine->TakeLog(), "WinExec \"command.com\""));
    EXPECT_EQ(FocusId(), 1001);
  });
  // Again, and Tab to No, Enter.
  Keys("\x1bs");
  Keys(std::string(kTab) + kEnter);
  Do([this] { EXPECT_FALSE(Logged(machine->TakeLog(), "WinExec \"command.com\"")); });
  // Yes starts the shell.
  Keys("\x1bS");
  Keys("y");
  Do([this] { EXPECT_TRUE(Logged(machine->TakeLog(), "WinExec \"command.com\"")); });
  // Without Alt, a letter is a mnemonic too while the focus is on a button: h is Help.
  Keys("h");
  Do([this] {
    ASSERT_EQ(frontEnd.boxes.size(), 4u);
    EXPECT_NE(frontEnd.boxes.back().find("error code = 2"), std::string::npos);
  });
  Keys(kEscape);  // an OK box: Escape answers OK
  Keys("\x1bx");  // Exit
  Run();
  EXPECT_EQ(app->GetProfileInt("Window", "Left", -1), (kCols * 7 - 398) / 2);
}

TEST_F(TuiTest, ListKeysSelectExtendAndMoveTheCursor) {
  CListBox* list = nullptr;
  Keys(kCtrlPgDn);  // System page: the focus is on the module list (extended selection)
  Do([&] {
    EXPECT_EQ(FocusId(), 1030);
    list = Control<CListBox>(1030);
    ASSERT_GT(list->GetCount(), 6);
    EXPECT_TRUE(Selected(list).empty());
  });
  Keys(kDown);  // nothing selected yet: the cursor's entry is selected first
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{0})); });
  Keys(kDown);
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{1})); });
  Keys(kShiftDown);
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{1, 2})); });
  Keys(kCtrlDown);  // the cursor only
  Do([&] {
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(tui::ListCursor(frontEnd.ui.State(), *list), 3);
  });
  Keys(std::string("\x00", 1));  // Ctrl+Space flips the cursor's entry
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3})); });
  Keys(" ");
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{3})); });
  Keys(kEnd);
  Do([&] {
    int last = list->GetCount() - 1;
    EXPECT_EQ(Selected(list), (std::vector<int>{last}));
    // The list scrolled so the entry shows.
    EXPECT_EQ(tui::ListTop(*list), last - tui::ListRows(*list) + 1);
  });
  Keys(kHome);
  Do([&] {
    EXPECT_EQ(Selected(list), (std::vector<int>{0}));
    EXPECT_EQ(tui::ListTop(*list), 0);
  });
  // Type-ahead: the next entry starting with the letter.
  Keys("g");
  Do([&] {
    ASSERT_EQ(Selected(list).size(), 1u);
    EXPECT_EQ(list->ItemText(Selected(list)[0]).substr(0, 3), "GDI");
  });
  Run();
}

TEST_F(TuiTest, MouseClicksSelectExtendAndDoubleClick) {
  CListBox* list = nullptr;
  auto onItem = [&](int item, const char* mods = "") {
    Mouse([&list, item, mods] {
      tui::CellRect r = tui::ControlCells(*list);
      return Click(r.x + 3, r.y + 1 + item - tui::ListTop(*list), mods);
    });
  };
  Keys(kCtrlPgDn);
  Do([&] { list = Control<CListBox>(1030); });
  onItem(2);
  onItem(4, "s");
  Do([&] { EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4})); });
  onItem(1, "c");
  Do([&] {
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3, 4}));
    machine->TakeLog();
  });
  // Two presses on one entry in quick succession: a double click prints the selection.
  onItem(2);
  onItem(2);
  Do([&] {
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    EXPECT_TRUE(Logged(machine->TakeLog(), "SetClipboardData"));
  });
  // A press elsewhere in between (here the scroll bar) makes the next press a click again.
  onItem(5);
  Mouse([&] {
    tui::CellRect r = tui::ControlCells(*list);
    return Click(r.Right() - 1, r.Bottom() - 2);
  });
  onItem(5);
  Do([&] {
    EXPECT_EQ(Selected(list), (std::vector<int>{5}));
    EXPECT_FALSE(Logged(machine->TakeLog(), "SetClipboardData"));
  });
  Run();
}

TEST_F(TuiTest, CombosSelectWithArrowsAndOpenWithF4) {
  CComboBox* combo = nullptr;
  Keys(std::string(kCtrlPgUp) + kCtrlPgUp);  // Options page
  Do([&] {
    EXPECT_EQ(FocusId(), 1018);
    combo = Control<CComboBox>(1026);
  });
  // Space toggles the focused check box.
  Do([&] {
    int before = Control<CButton>(1018)->GetCheck();
    frontEnd.steps.push_front(Step{"", [&, before] { EXPECT_NE(Control<CButton>(1018)->GetCheck(), before); }});
    frontEnd.steps.push_front(Step{" ", nullptr});
  });
  Keys(std::string(kTab) + kTab);
  int start = 0;
  Do([&] {
    EXPECT_EQ(FocusId(), 1026);
    start = combo->GetCurSel();
  });
  Keys(kDown);
  Do([&] { EXPECT_EQ(combo->GetCurSel(), start + 1); });
  Keys(std::string(kF4) + kDown + kDown);
  Do([&] {
    EXPECT_EQ(frontEnd.ui.State().drop.combo, combo->m_hWnd);
    EXPECT_EQ(combo->GetCurSel(), start + 1);  // the open list only moves its highlight
  });
  Keys(kEnter);
  Do([&] {
    EXPECT_EQ(frontEnd.ui.State().drop.combo, 0u);
    EXPECT_EQ(combo->GetCurSel(), start + 3);
  });
  Keys(std::string(kF4) + kUp + kEscape);
  Do([&] {
    EXPECT_EQ(frontEnd.ui.State().drop.combo, 0u);
    EXPECT_EQ(combo->GetCurSel(), start + 3);
  });
  // A click opens the list; a click on an entry takes it.
  Mouse([&] {
    tui::CellRect r = tui::ControlCells(*combo);
    return Click(r.x + 1, r.y);
  });
  Mouse([&] {
    tui::CellRect drop = tui::DropCells(*combo, kRows);
    return Click(drop.x + 1, drop.y);
  });
  Do([&] { EXPECT_EQ(combo->GetCurSel(), 0); });
  Run();
}

TEST_F(TuiTest, EditsTakeTypingAtTheCaretWithinTheirLimit) {
  CEdit* edit = nullptr;
  auto text = [&] { return edit->GetWindowText().str(); };
  Keys(std::string(kCtrlPgDn) + kCtrlPgDn);  // Config page
  Keys(kTab);
  Do([&] {
    EXPECT_EQ(FocusId(), 1003);
    edit = Control<CEdit>(1003);
  });
  Keys("gdi.exe");
  Do([&] { EXPECT_EQ(text(), "gdi.exe"); });
  Keys("\x7f");
  Do([&] { EXPECT_EQ(text(), "gdi.ex"); });
  Keys(std::string(kLeft) + kLeft + "X");
  Do([&] { EXPECT_EQ(text(), "gdi.Xex"); });
  Keys(std::string(kHome) + kDelete);
  Do([&] { EXPECT_EQ(text(), "di.Xex"); });
  Keys(std::string(kEnd) + "e");
  Do([&] { EXPECT_EQ(text(), "di.Xexe"); });
  // The simulated machine's names have 12 characters at most; the rest is refused.
  Keys("abcdefghij");
  Do([&] {
    EXPECT_EQ(text(), "di.Xexeabcde");
    tui::CellBuffer b = Screen();
    tui::CellRect r = tui::ControlCells(*edit);
    EXPECT_EQ(b.CursorY(), r.y);
    EXPECT_EQ(b.CursorX(), r.x + 12);
  });
  Run();
}

TEST_F(TuiTest, ALongTextScrollsInItsEditWithTheCaret) {
  // The location prompt's File Name edit (no limit), opened by the Compare page's Load.
  Keys(kCtrlPgUp);
  Do([] {
    std::string error;
    ASSERT_TRUE(fw::Click(1022, error)) << error;
  });
  std::string typed(50, 'x');
  typed.replace(40, 3, "END");
  Do([this] { EXPECT_EQ(FocusId(), 1027); });
  Keys(std::string(kEnd) + typed);
  Do([this] {
    CEdit* edit = Control<CEdit>(1027);
    tui::CellRect r = tui::ControlCells(*edit);
    tui::CellBuffer b = Screen();
    std::string text = edit->GetWindowText().str();
    ASSERT_GT(static_cast<int>(text.size()), r.w);
    // The end of the text fills the edit; the caret sits after it, on the last column.
    std::string shown;
    for (int x = r.x; x < r.Right(); ++x) tui::AppendUtf8(shown, b.At(x, r.y).ch);
    EXPECT_EQ(shown, text.substr(text.size() - static_cast<size_t>(r.w - 1)) + " ");
    EXPECT_EQ(b.CursorX(), r.Right() - 1);
  });
  Keys(kHome);
  Do([this] {
    CEdit* edit = Control<CEdit>(1027);
    tui::CellRect r = tui::ControlCells(*edit);
    tui::CellBuffer b = Screen();
    EXPECT_EQ(b.CursorX(), r.x);
    EXPECT_EQ(b.At(r.x, r.y).ch, static_cast<char32_t>(edit->GetWindowText().str()[0]));
  });
  // Scrolled to the end, then the program puts a short text in: it shows from its start.
  Keys(kEnd);
  Do([this] {
    CEdit* edit = Control<CEdit>(1027);
    edit->SetWindowText("C:\\");
    tui::CellRect r = tui::ControlCells(*edit);
    tui::CellBuffer b = Screen();
    EXPECT_EQ(b.At(r.x, r.y).ch, U'C');
    EXPECT_EQ(b.CursorX(), r.x + 3);
  });
  Keys(kEscape);
  Run();
}

TEST_F(TuiTest, TabbingIntoAnEditSelectsItsTextAndTypingReplacesIt) {
  // The location prompt: File Name holds the current directory.
  Keys(kCtrlPgUp);
  Do([] {
    std::string error;
    ASSERT_TRUE(fw::Click(1022, error)) << error;
  });
  Keys(std::string(kTab) + kBackTab);
  Do([this] {
    CEdit* edit = Control<CEdit>(1027);
    ASSERT_EQ(FocusId(), 1027);
    tui::CellRect r = tui::ControlCells(*edit);
    tui::CellBuffer b = Screen();
    EXPECT_EQ(b.At(r.x, r.y).role, tui::Role::Selected);      // "C:\" drawn selected
    EXPECT_EQ(b.At(r.x + 3, r.y).role, tui::Role::Field);     // the rest of the field not
  });
  Keys("D:\\OUT.INI");
  Do([this] {
    EXPECT_EQ(Control<CEdit>(1027)->GetWindowText().str(), "D:\\OUT.INI");
    tui::CellRect r = tui::ControlCells(*Control<CEdit>(1027));
    EXPECT_EQ(Screen().At(r.x, r.y).role, tui::Role::Field);  // typing ended the selection
  });
  // A move ends the selection where it goes; Backspace on a selection empties the edit.
  Keys(std::string(kTab) + kBackTab + kLeft + "X");
  Do([this] { EXPECT_EQ(Control<CEdit>(1027)->GetWindowText().str(), "XD:\\OUT.INI"); });
  Keys(std::string(kTab) + kBackTab + "\x7f");
  Do([this] { EXPECT_EQ(Control<CEdit>(1027)->GetWindowText().str(), ""); });
  Keys(kEscape);
  Run();
}

TEST_F(TuiTest, AnEditFocusedFromTheStartTakesTypingAtItsEnd) {
  // The location prompt opens with the focus on File Name, which holds the current
  // directory: what is typed first goes after it, as in any edit that gets the focus.
  Keys(kCtrlPgUp);
  Do([] {
    std::string error;
    ASSERT_TRUE(fw::Click(1022, error)) << error;
  });
  Do([this] {
    CEdit* edit = Control<CEdit>(1027);
    ASSERT_EQ(edit->GetWindowText().str(), "C:\\");
    EXPECT_EQ(Screen().CursorX(), tui::ControlCells(*edit).x + 3);
  });
  Keys("a.ini");
  Do([this] { EXPECT_EQ(Control<CEdit>(1027)->GetWindowText().str(), "C:\\a.ini"); });
  Keys(kEscape);
  Run();
}

TEST_F(TuiTest, SystemMenuMovesMinimisesRestoresAndCloses) {
  CRect start;
  Do([&] { fw::ActiveSheet()->GetWindowRect(&start); });
  Keys(kAltSpace);
  Do([this] {
    const tui::Menu& menu = frontEnd.ui.State().menu;
    ASSERT_NE(menu.window, 0u);
    std::vector<std::string> texts;
    for (const auto& e : menu.entries) texts.push_back(e.separator ? "-" : e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"&Move", "Mi&nimize", "&Close", "-", "&Help...",
                                               "&About Vorkane...", "-", "E&xit Vorkane"}));
  });
  // Down would cover the hint line: the sheet goes back onto its cell row, then up.
  Keys(std::string(kEnter) + kRight + kRight + kDown + kUp);
  Do([&] {
    CRect r;
    fw::ActiveSheet()->GetWindowRect(&r);
    EXPECT_EQ(r.left, start.left + 14);
    EXPECT_EQ(r.top, 0);
    EXPECT_NE(frontEnd.ui.State().moving.window, 0u);
  });
  Keys(kEnter);
  Do([&] { EXPECT_EQ(frontEnd.ui.State().moving.window, 0u); });
  // Escape while moving puts the window back.
  Keys(std::string(kAltSpace) + "m" + kLeft + kEscape);
  Do([&] {
    CRect r;
    fw::ActiveSheet()->GetWindowRect(&r);
    EXPECT_EQ(r.left, start.left + 14);
  });
  Keys(std::string(kAltSpace) + "n");
  Do([this] {
    EXPECT_TRUE(fw::ActiveSheet()->Minimized());
    EXPECT_EQ(FocusId(), 0);
  });
  Keys("\x1bx");  // the icon takes no mnemonics
  Keys(kEnter);
  Do([&] {
    EXPECT_FALSE(fw::ActiveSheet()->Minimized());
    CRect r;
    fw::ActiveSheet()->GetWindowRect(&r);
    EXPECT_EQ(r.left, start.left + 14);
  });
  // The minimise box by mouse, the icon by mouse.
  Mouse([] {
    tui::CellRect w = tui::WindowCells(*fw::ActiveSheet());
    return Click(w.Right() - 2, w.y);
  });
  Do([this] {
    ASSERT_TRUE(fw::ActiveSheet()->Minimized());
    tui::CellRect w = tui::WindowCells(*fw::ActiveSheet());
    EXPECT_EQ(w.y + w.h, kRows - 1);
  });
  Mouse([] {
    tui::CellRect w = tui::WindowCells(*fw::ActiveSheet());
    return Click(w.x + 1, w.y);
  });
  Do([this] { EXPECT_FALSE(fw::ActiveSheet()->Minimized()); });
  Keys(std::string(kAltSpace) + "c");
  Run();
  EXPECT_EQ(app->GetProfileInt("Window", "Left", -1), start.left + 14);
  EXPECT_EQ(app->GetProfileInt("Window", "Top", -1), 0);
}

// A dialog with a labelled edit, for what the program's own templates lack: a label
// with a mnemonic.
const fw::DialogTemplate* LabelledDialogs(int id) {
  using fw::ControlKind;
  static const fw::DialogTemplate kDialog = {
      9001, "Labels", 10, 10, 160, 60, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8,
      {
          {ControlKind::Static, fw::IDC_STATIC, "&Name:", 5, 5, 30, 8, SS_LEFT, {}},
          {ControlKind::Edit, 100, "", 40, 5, 60, 12, WS_BORDER | WS_TABSTOP, {}},
          {ControlKind::CheckBox, 101, "&Verbose", 5, 25, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP, {}},
          {ControlKind::PushButton, IDOK, "OK", 110, 5, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
          {ControlKind::PushButton, IDCANCEL, "Cancel", 110, 25, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, {}},
      }};
  return id == kDialog.id ? &kDialog : res::FindDialog(id);
}

TEST_F(TuiTest, ALabelsLetterFocusesTheControlAfterIt) {
  fw::Resources resources = res::ProgramResources();
  resources.findDialog = &LabelledDialogs;
  fw::SetResources(resources);
  CDialog dialog(9001);
  Do([this] {
    EXPECT_EQ(FocusId(), 100);
    auto [x, y] = Find(Screen(), "Name:");
    ASSERT_GE(x, 0);
    EXPECT_TRUE(Screen().At(x, y).mnemonic);
  });
  Keys(kTab);
  Do([this] { EXPECT_EQ(FocusId(), 101); });
  Keys("\x1bn");
  Do([this] { EXPECT_EQ(FocusId(), 100); });
  Keys("ab\x1bv");  // letters go into the edit; Alt+V clicks the check box
  Do([this] {
    EXPECT_EQ(Control<CEdit>(100)->GetWindowText().str(), "ab");
    EXPECT_EQ(Control<CButton>(101)->GetCheck(), 1);
    EXPECT_EQ(FocusId(), 101);
  });
  Keys("v");  // on a check box a plain letter is its mnemonic
  Do([this] { EXPECT_EQ(Control<CButton>(101)->GetCheck(), 0); });
  Keys(kEnter);  // the default button
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(frontEnd.steps.empty());
}

TEST(TuiMessageBox, KeysAnswerByStyle) {
  struct Case {
    UINT style;
    const char* keys;
    int result;  // 0: still open
  };
  const Case cases[] = {
      {MB_OK, "\r", IDOK},
      {MB_OK, "\x1b", IDOK},
      {MB_OK | MB_ICONERROR, " ", IDOK},
      {MB_YESNO, "\x1b", 0},
      {MB_YESNO, "\r", IDYES},
      {MB_YESNO, "\t\r", IDNO},
      {MB_YESNO, "\x1b[C\x1b[C ", IDYES},
      {MB_YESNO, "N", IDNO},
      {MB_YESNO, "\x1by", IDYES},
      {MB_OKCANCEL, "\x1b", IDCANCEL},
      {MB_OKCANCEL, "\x1b[Z\r", IDCANCEL},
      {3, "c", 0},
      {3, "\x1b", IDCANCEL},
  };
  for (const Case& c : cases) {
    tui::Ui ui;
    ui.PushMessageBox("Question?", "Vorkane Manager", c.style);
    tui::InputDecoder decoder;
    std::vector<tui::InputEvent> events;
    decoder.Feed(c.keys, events);
    decoder.Flush(events);
    for (const auto& e : events) ui.Handle(e);
    EXPECT_EQ(ui.MessageBoxAnswered() ? ui.PopMessageBox() : 0, c.result) << c.style << " " << c.keys;
  }
}

}  // namespace
}  // namespace vk::tuitest

// The dialog manager without a front end: what keys mean in an open dialog, where the
// focus goes, what letters press, what the list keys do, and how a refusal is told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/sim/sim_machine.h"
#include "platform/framework/dialog_manager.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/session/session.h"
#include "platform/framework/wnd.h"
#include "platform/notice.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace {

using vk::fw::ControlKind;
using vk::fw::DialogCommand;
using vk::fw::KeyCode;
using vk::fw::KeyEvent;

// FindTestDialog compares against these two ids first and passes other ids on to the program's own
// dialogs, so a new test id must not equal one the program's templates are looked up by here.
constexpr int kDialog = 9101, kOther = 9102;
// Zero is left out because IdOf answers 0 for no control and the key table uses focus 0 for none.
// Renumbering kCheck also changes the refusal text that the dispatch test compares, since that
// text carries the number 23.
constexpr int kName = 10, kList = 11, kOne = 20, kTwo = 21, kThree = 22, kCheck = 23, kOff = 24, kGo = 25;
constexpr DWORD kTab = WS_TABSTOP;

// The session calls this through SetResources whenever a template is looked up by id. Both
// templates are static, so the returned pointers stay valid after the call.
const vk::fw::DialogTemplate* FindTestDialog(int id) {
  // The order of the items is part of the test. The Static stands directly before the Edit, so its
  // letter N leads to kName, and the tab order follows the list from kName to kGo. WS_GROUP on
  // kOne and kCheck splits the buttons into One, Two, Three and Check, Off, Go. Moving an item or
  // dropping a style changes the expected ids below.
  static const vk::fw::DialogTemplate dialog{
      kDialog, "Keys", 0, 0, 200, 120, WS_POPUP | WS_CAPTION, "MS Sans Serif", 8,
      {
          {ControlKind::Static, vk::fw::IDC_STATIC, "&Name:", 5, 5, 30, 8, SS_LEFT, {}},
          {ControlKind::Edit, kName, "", 40, 5, 60, 12, ES_LEFT | kTab, {}},
          {ControlKind::ListBox, kList, "", 5, 20, 60, 40, LBS_NOTIFY | kTab, {}},
          // Two groups of buttons; the second starts at Check.
          {ControlKind::PushButton, kOne, "&One", 70, 20, 40, 14, BS_DEFPUSHBUTTON | kTab | WS_GROUP, {}},
          {ControlKind::PushButton, kTwo, "T&wo", 70, 36, 40, 14, BS_PUSHBUTTON | kTab, {}},
          {ControlKind::PushButton, kThree, "&Three", 70, 52, 40, 14, BS_PUSHBUTTON, {}},  // no tab stop
          {ControlKind::CheckBox, kCheck, "&Check", 120, 20, 40, 10, BS_AUTOCHECKBOX | kTab | WS_GROUP, {}},
          {ControlKind::PushButton, kOff, "O&ff", 120, 36, 40, 14, BS_PUSHBUTTON | kTab, {}},
          {ControlKind::PushButton, kGo, "&Go && see", 120, 52, 40, 14, BS_PUSHBUTTON | kTab, {}},
      }};
  // A second window to lay over the first. Its only button is IDOK, which KeysDialog does not map,
  // so pressing it would add nothing to clicks.
  static const vk::fw::DialogTemplate other{
      kOther, "Other", 0, 0, 100, 40, WS_POPUP | WS_CAPTION, "MS Sans Serif", 8,
      {{ControlKind::PushButton, IDOK, "OK", 5, 5, 40, 14, BS_DEFPUSHBUTTON | kTab, {}}}};
  if (id == kDialog) return &dialog;
  if (id == kOther) return &other;
  return vk::res::FindDialog(id);
}

// RunModal returns at once, so no event loop runs and the tests feed keys by hand. The fixture
// opens its dialog with CreateFromTemplate and a ModalScope instead of DoModal.
class NoFrontEnd : public vk::fw::FrontEnd {
 public:
  void RunModal(CWnd&) override {}
  int MessageBox(const std::string&, const std::string&, UINT) override { return IDOK; }
};

// Records which buttons reach their handlers, in order, so that a test can tell a key that was
// decided from a press that arrived. The using lines make creation and destruction callable from
// the fixture, which opens the window without a modal loop.
class KeysDialog : public CDialog {
 public:
  explicit KeysDialog(int id = kDialog) : CDialog(id) {}
  using CDialog::CreateFromTemplate;
  using CDialog::DestroyDialogWindow;
  std::vector<int> clicks;

 protected:
  void OnOne() { clicks.push_back(kOne); }
  void OnCheck() { clicks.push_back(kCheck); }
  DECLARE_MESSAGE_MAP()
};

// Only One and Check leave a trace in clicks. A test that presses another button must add an entry
// here, or it will see an unchanged list whether or not the press arrived.
BEGIN_MESSAGE_MAP(KeysDialog, CDialog)
ON_BN_CLICKED(kOne, OnOne)
ON_BN_CLICKED(kCheck, OnCheck)
END_MESSAGE_MAP()

KeyEvent K(KeyCode key, const char* mods = "") {
  KeyEvent k;
  k.key = key;
  // Each modifier is searched for separately, so the order of the letters does not matter: "cs"
  // sets ctrl and shift and leaves alt false, and an empty string gives the bare key.
  std::string m = mods;
  k.shift = m.find('s') != std::string::npos;
  k.ctrl = m.find('c') != std::string::npos;
  k.alt = m.find('a') != std::string::npos;
  return k;
}

// The character is stored as given and no shift flag is derived from it: C(U'W', "a") is a capital
// W with alt set and shift false. Cases that depend on shift must pass "s".
KeyEvent C(char32_t ch, const char* mods = "") {
  KeyEvent k = K(KeyCode::Char, mods);
  k.ch = ch;
  return k;
}

class DialogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    machine = vk::sim::SimMachine::FromText("", error);
    ASSERT_TRUE(machine) << error;
    // Host, resources and front end go into the session before the dialog is created, because
    // creation looks up template 9101 through the resources set here. The fatal ASSERT lines keep
    // a test body from running on a half-built fixture.
    session.SetHost(*machine);
    session.SetResources({&FindTestDialog, &vk::res::FindString, nullptr});
    session.SetFrontEnd(frontEnd);
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, false));
    // Stands in for the modal loop: while the scope lives, the dialog counts as the topmost open
    // window, which is what makes its controls reachable.
    modal = std::make_unique<vk::fw::ModalScope>(dialog);
    // The sink captures this fixture, so it has to be removed before the fixture goes away.
    // TearDown does that first.
    sink = vk::AddNoticeSink([this](const vk::Notice& n) { notices.push_back(n.text); });
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the sink goes first, then the modal scope, and the window last, so
    // the scope never refers to a destroyed window.
    vk::RemoveNoticeSink(sink);
    modal.reset();
    dialog.DestroyDialogWindow();
  }
  CWnd* Item(int id) { return dialog.GetDlgItem(id); }
  // A null control becomes 0, so a search that finds nothing shows up as a failed comparison of
  // ids instead of a crash.
  int IdOf(const CWnd* w) { return w ? w->GetDlgCtrlID() : 0; }

  vk::fw::RunSession session;
  std::unique_ptr<vk::sim::SimMachine> machine;
  NoFrontEnd frontEnd;
  KeysDialog dialog;
  std::unique_ptr<vk::fw::ModalScope> modal;
  int sink = 0;
  std::vector<std::string> notices;
};

TEST_F(DialogManagerTest, TabWalksTheTabStopsAndArrowsStayInTheGroup) {
  std::vector<int> order;
  for (CWnd* c : vk::fw::TabOrder(dialog)) order.push_back(IdOf(c));
  // The label and kThree are missing because neither has WS_TABSTOP. From no focus at all, a step
  // forward takes the first of these and a step back the last.
  EXPECT_EQ(order, (std::vector<int>{kName, kList, kOne, kTwo, kCheck, kOff, kGo}));
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, nullptr, 1)), kName);
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, nullptr, -1)), kGo);
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, Item(kGo), 1)), kName);
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, Item(kName), -1)), kGo);
  // A control that went away hands the focus to its neighbour in that direction.
  Item(kTwo)->EnableWindow(FALSE);
  // kTwo is disabled and so no longer a stop itself, yet its place in the dialog still counts:
  // forward skips kThree, which has no tab stop, and reaches kCheck, and backward reaches kOne.
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, Item(kTwo), 1)), kCheck);
  EXPECT_EQ(IdOf(vk::fw::StepFocus(dialog, Item(kTwo), -1)), kOne);
  Item(kTwo)->EnableWindow(TRUE);
  // Arrows wrap within the group the control lies in.
  EXPECT_EQ(IdOf(vk::fw::StepGroup(dialog, Item(kTwo), 1)), kOne);
  // kThree lies in this group but has no tab stop, so the arrows pass over it: back from kOne
  // wraps to kTwo, and forward from kTwo wraps to kOne.
  EXPECT_EQ(IdOf(vk::fw::StepGroup(dialog, Item(kOne), -1)), kTwo);
  EXPECT_EQ(IdOf(vk::fw::StepGroup(dialog, Item(kGo), 1)), kCheck);
}

TEST_F(DialogManagerTest, LettersPressButtonsAndLeadFromLabels) {
  // The index counts characters of the text without its marks, not bytes: in the fifth row the
  // marked letter follows one two-byte character and has index 1, not 2. N comes back as n, but
  // U+00DC keeps its case. A doubled ampersand is a literal one, and one at the very end marks
  // nothing and stays in the text.
  const struct {
    const char* label;
    const char* text;
    int index;
    char32_t letter;
  } marks[] = {
      {"&Name:", "Name:", 0, U'n'}, {"T&wo", "Two", 1, U'w'},    {"&Go && see", "Go & see", 0, U'g'},
      {"a && b", "a & b", -1, 0},   {"\xC3\xBC&\xC3\x9C", "\xC3\xBC\xC3\x9C", 1, U'\u00DC'},
      {"end&", "end&", -1, 0},
  };
  for (const auto& m : marks) {
    vk::fw::Mnemonic parsed = vk::fw::ParseMnemonic(m.label);
    EXPECT_EQ(parsed.text, m.text) << m.label;
    EXPECT_EQ(parsed.index, m.index) << m.label;
    EXPECT_EQ(parsed.letter, m.letter) << m.label;
  }
  // A label cannot take the focus, so its letter answers with the control after it and press stays
  // false: the caller moves the focus and clicks nothing.
  vk::fw::MnemonicTarget label = vk::fw::FindMnemonic(dialog, U'n');
  EXPECT_EQ(IdOf(label.control), kName);
  EXPECT_FALSE(label.press);
  vk::fw::MnemonicTarget button = vk::fw::FindMnemonic(dialog, U'w');
  EXPECT_EQ(IdOf(button.control), kTwo);
  EXPECT_TRUE(button.press);
  // Without a tab stop a button is still pressed by its letter; a disabled one is not.
  EXPECT_EQ(IdOf(vk::fw::FindMnemonic(dialog, U't').control), kThree);
  Item(kOff)->EnableWindow(FALSE);
  EXPECT_EQ(vk::fw::FindMnemonic(dialog, U'f').control, nullptr);
  EXPECT_EQ(vk::fw::FindMnemonic(dialog, U'z').control, nullptr);
}

TEST_F(DialogManagerTest, KeysMeanWhatTheFocusedControlLeaves) {
  // Enter presses only a focused push button. On the edit and also on the check box it goes to the
  // window as a key, while Space does press the check box.
  const struct {
    KeyEvent key;
    int focus;  // 0: none
    DialogCommand::Kind kind;
    int value;  // id, step, letter or the window key, by kind
  } cases[] = {
      {K(KeyCode::Enter), kTwo, DialogCommand::Press, kTwo},
      {K(KeyCode::Enter), kName, DialogCommand::WindowKey, static_cast<int>(vk::fw::DialogKey::Enter)},
      {K(KeyCode::Enter), kCheck, DialogCommand::WindowKey, static_cast<int>(vk::fw::DialogKey::Enter)},
      {K(KeyCode::Escape), kList, DialogCommand::WindowKey, static_cast<int>(vk::fw::DialogKey::Escape)},
      {K(KeyCode::F1), kName, DialogCommand::WindowKey, static_cast<int>(vk::fw::DialogKey::F1)},
      {K(KeyCode::F4, "a"), kName, DialogCommand::WindowKey, static_cast<int>(vk::fw::DialogKey::AltF4)},
      {K(KeyCode::Tab), kName, DialogCommand::FocusStep, 1},
      {K(KeyCode::Tab, "s"), kName, DialogCommand::FocusStep, -1},
      {K(KeyCode::BackTab), kList, DialogCommand::FocusStep, -1},
      {K(KeyCode::PageDown, "c"), kList, DialogCommand::PageStep, 1},
      {K(KeyCode::PageUp, "c"), kName, DialogCommand::PageStep, -1},
      {K(KeyCode::Tab, "c"), kName, DialogCommand::PageStep, 1},
      {K(KeyCode::Tab, "cs"), kName, DialogCommand::PageStep, -1},
      {C(U' ', "a"), kList, DialogCommand::SystemMenu, 0},
      {C(U'W', "a"), kName, DialogCommand::Letter, U'w'},
      // Alt+digit names a page only on the sheet; in a dialog it is a letter.
      {C(U'2', "a"), kName, DialogCommand::Letter, U'2'},
      // Buttons leave letters, Space and the arrows to the dialog; the others keep them.
      {C(U'w'), kOne, DialogCommand::Letter, U'w'},
      {C(U'w'), 0, DialogCommand::Letter, U'w'},
      {C(U'w'), kName, DialogCommand::None, 0},
      {C(U'w'), kList, DialogCommand::None, 0},
      {C(U' '), kCheck, DialogCommand::Press, kCheck},
      {C(U' '), kList, DialogCommand::None, 0},
      {K(KeyCode::Down), kOne, DialogCommand::GroupStep, 1},
      {K(KeyCode::Left), kCheck, DialogCommand::GroupStep, -1},
      {K(KeyCode::Down), kList, DialogCommand::None, 0},
      {K(KeyCode::Left), kName, DialogCommand::None, 0},
      {C(U'w', "c"), kOne, DialogCommand::None, 0},
  };
  for (const auto& c : cases) {
    DialogCommand command = vk::fw::DecideDialogKey(c.key, dialog, c.focus ? Item(c.focus) : nullptr);
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key.key) << " '" << static_cast<char>(c.key.ch)
                                    << "' on " << c.focus);
    // Fatal on purpose, because the switch reads the member that belongs to the expected kind, and
    // with another kind that member means nothing.
    ASSERT_EQ(command.kind, c.kind);
    // None and SystemMenu fall to the default, so their value column is a filler and is not
    // compared.
    switch (c.kind) {
      case DialogCommand::Press: EXPECT_EQ(command.id, c.value); break;
      case DialogCommand::WindowKey: EXPECT_EQ(static_cast<int>(command.key), c.value); break;
      case DialogCommand::Letter: EXPECT_EQ(static_cast<int>(command.letter), c.value); break;
      case DialogCommand::FocusStep:
      case DialogCommand::GroupStep:
      case DialogCommand::PageStep: EXPECT_EQ(command.step, c.value); break;
      default: break;
    }
  }
  // No sheet is open: page keys lead nowhere.
  EXPECT_EQ(vk::fw::PageFor(vk::fw::DecideDialogKey(K(KeyCode::PageDown, "c"), dialog, nullptr)), -1);
}

TEST_F(DialogManagerTest, DispatchPressesThroughTheInputLayerAndTellsARefusal) {
  // The edit does not use Enter, so the command is the window's Enter key, and Dispatch turns it
  // into a press of kOne, the button with BS_DEFPUSHBUTTON.
  DialogCommand enter = vk::fw::DecideDialogKey(K(KeyCode::Enter), dialog, Item(kName));
  EXPECT_TRUE(vk::fw::Dispatch(enter));
  EXPECT_EQ(dialog.clicks, (std::vector<int>{kOne}));  // the default button
  // Decided while kCheck is enabled and kept, so that the same command can be dispatched again
  // after the control is disabled. Dispatch therefore has to check the control's state itself.
  DialogCommand press = vk::fw::DecideDialogKey(C(U' '), dialog, Item(kCheck));
  EXPECT_TRUE(vk::fw::Dispatch(press));
  EXPECT_EQ(dialog.clicks, (std::vector<int>{kOne, kCheck}));
  EXPECT_TRUE(notices.empty());
  // The control went away between the key and its press: the refusal is a notice.
  Item(kCheck)->EnableWindow(FALSE);
  EXPECT_FALSE(vk::fw::Dispatch(press));
  EXPECT_EQ(notices, (std::vector<std::string>{"control 23 is disabled"}));
  // Still the two clicks from before: the refused press did not reach OnCheck.
  EXPECT_EQ(dialog.clicks.size(), 2u);
}

TEST_F(DialogManagerTest, OnlyTheTopmostWindowIsReachable) {
  EXPECT_TRUE(vk::fw::Reachable(dialog.m_hWnd));
  EXPECT_TRUE(vk::fw::Reachable(Item(kName)->m_hWnd));
  EXPECT_EQ(vk::fw::OpenWindow(Item(kName)->m_hWnd), Item(kName));
  KeysDialog above(kOther);
  ASSERT_TRUE(above.CreateFromTemplate(nullptr, false));
  {
    // The inner block ends this scope before the window is destroyed, the same order as in
    // TearDown. Once it ends, the first dialog is topmost again, which the check after the block
    // relies on.
    vk::fw::ModalScope on(above);
    EXPECT_FALSE(vk::fw::Reachable(Item(kName)->m_hWnd));
    EXPECT_TRUE(vk::fw::Reachable(above.GetDlgItem(IDOK)->m_hWnd));
    // Still open beneath: found, but not reachable.
    EXPECT_EQ(vk::fw::OpenWindow(Item(kName)->m_hWnd), Item(kName));
  }
  above.DestroyDialogWindow();
  EXPECT_TRUE(vk::fw::Reachable(Item(kName)->m_hWnd));
  EXPECT_FALSE(vk::fw::Reachable(0));
}

TEST(DialogManagerLists, KeysFollowTheSelectionModes) {
  using Action = vk::fw::ListKeyAction;
  // beta and Bravo start with the same letter in different case, so the type-ahead rows can show
  // both folding and wrapping: b from entry 1 finds 2, and B from 2 runs past the end and comes
  // back to 1.
  const std::vector<std::string> entries = {"alpha", "beta", "Bravo", "gamma", "delta"};
  auto state = [&](bool extended, int curSel, int cursor, int selCount) {
    vk::fw::ListKeyState s;
    s.count = static_cast<int>(entries.size());
    s.curSel = curSel;
    s.cursor = cursor;
    // With three rows in view, PageDown from entry 0 lands on entry 2, not 3.
    s.rows = 3;
    s.selCount = selCount;
    s.extended = extended;
    // Reads entries by reference, which is sound because the vector outlives each state made in
    // this test.
    s.text = [&](int i) { return entries[static_cast<size_t>(i)]; };
    return s;
  };
  // In single selection the move starts from curSel and the cursor matters only when curSel is -1.
  // The extended rows keep curSel at -1 and start from the cursor, with selCount telling whether
  // anything is selected. For None, an item of 0 or more is an entry to keep in view, and -1 means
  // there is no entry to act on.
  const struct {
    KeyEvent key;
    bool extended;
    int curSel, cursor, selCount;
    Action::Kind kind;
    int item;
  } cases[] = {
      // Single selection: the first arrow without a selection takes the first entry.
      {K(KeyCode::Down), false, -1, 0, 0, Action::Select, 0},
      {K(KeyCode::Down), false, 1, 0, 0, Action::Select, 2},
      {K(KeyCode::Up), false, 0, 0, 0, Action::None, 0},  // at the top already: kept in view
      {K(KeyCode::PageDown), false, 0, 0, 0, Action::Select, 2},
      {K(KeyCode::End), false, 0, 0, 0, Action::Select, 4},
      {C(U'b'), false, 1, 0, 0, Action::Select, 2},  // type-ahead from the selection, folded
      {C(U'B'), false, 2, 0, 0, Action::Select, 1},  // wraps
      {C(U'z'), false, 1, 0, 0, Action::None, -1},
      {C(U' '), false, -1, 3, 0, Action::Select, 3},
      // Extended: Ctrl moves only the cursor, Shift extends, Ctrl+Space flips.
      {K(KeyCode::Down), true, -1, 2, 0, Action::Select, 2},  // nothing selected: the cursor's
      {K(KeyCode::Down), true, -1, 2, 1, Action::Select, 3},
      {K(KeyCode::Down, "c"), true, -1, 2, 1, Action::MoveCursor, 3},
      {K(KeyCode::Home, "s"), true, -1, 2, 1, Action::ExtendTo, 0},
      {C(U' ', "c"), true, -1, 2, 1, Action::Toggle, 2},
      {C(U' ', "s"), true, -1, 2, 1, Action::ExtendTo, 2},
      {C(U'g'), true, -1, 0, 1, Action::Select, 3},
      // Not a list's: Alt, Ctrl+letter, Tab.
      {K(KeyCode::Down, "a"), false, 0, 0, 0, Action::None, -1},
      {C(U'b', "c"), false, 0, 0, 0, Action::None, -1},
      {K(KeyCode::Tab), true, -1, 0, 0, Action::None, -1},
  };
  for (const auto& c : cases) {
    Action a = vk::fw::DecideListKey(c.key, state(c.extended, c.curSel, c.cursor, c.selCount));
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key.key) << " '" << static_cast<char>(c.key.ch)
                                    << "' extended " << c.extended << " from " << c.curSel << "/" << c.cursor);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.item, c.item);
  }
  EXPECT_EQ(vk::fw::DecideListKey(K(KeyCode::Down), vk::fw::ListKeyState{}).kind, Action::None);  // empty
}

}  // namespace

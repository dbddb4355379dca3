// The terminal front end's behaviour without the terminal: keys and mouse reports become
// the input layer's user actions (platform/framework/input.h), and the focus, carets,
// open drop-down lists, the system menu, moving and message boxes are kept here. The
// terminal loop and the tests drive the same object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/dialog_manager.h"
#include "ui/tui/cells.h"
#include "ui/tui/decoder.h"
#include "ui/tui/render.h"

namespace vk::tui {

class Ui {
 public:
  using Clock = std::function<long long()>;  // milliseconds, steadily rising

  // Notices of the program (failed writes, refused actions, simulated calls) show on the
  // status line while the Ui exists.
  explicit Ui(Clock clock = nullptr);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Draws the screen at once, for work that would leave a stale screen up meanwhile.
  void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  void SetScreenSize(int cols, int rows);
  int Rows() const { return state_.rows; }

  // Draws the whole screen into `buffer` (resized to the screen) and remembers where the
  // mouse can act.
  void Render(CellBuffer& buffer);

  void Handle(const InputEvent& event);
  void HandleKey(const KeyEvent& key);
  void HandleMouse(const MouseEvent& mouse);

  // A message box above everything: the front end pushes it, runs its loop until it is
  // answered, then pops it for the answer.
  void PushMessageBox(const std::string& text, const std::string& caption, UINT style);
  bool MessageBoxAnswered() const;
  int PopMessageBox();

  // A modal window opened or closed: menus and lists close, stale state goes, and the
  // windows are moved onto the screen where they reach past its edges.
  void ModalChanged();
  // Moves every open window that reaches past an edge of the screen onto it (also done
  // on every resize and after every action).
  void KeepOnScreen();

  // A message in place of the hint line for kStatusMs.
  void ShowStatus(const std::string& text);
  // Drops a status message whose time is up; the milliseconds until the shown one goes
  // (-1 when none is shown), for the loop's wait.
  int ExpireStatus();
  static constexpr int kStatusMs = 5000;

  const UiState& State() const { return state_; }
  // The control with the keyboard in the topmost window, if any.
  CWnd* Focus() const;

 private:
  // Keys by where they go.
  void BoxKey(const KeyEvent& key);
  void MenuKey(const KeyEvent& key);
  void MoveKey(const KeyEvent& key);
  void DropKey(CComboBox& combo, const KeyEvent& key);
  void EditKey(CEdit& edit, const KeyEvent& key);
  // `pageRows`: how far PgUp and PgDn go (0: the rows the list shows).
  bool ListKey(CListBox& list, const KeyEvent& key, int pageRows = 0);
  // The full view of a list.
  void OpenView(CListBox& list);
  void CloseView() { state_.view = FullView{}; }
  CListBox* ViewedList() const;
  void ViewKey(CListBox& list, const KeyEvent& key);
  void ViewMouse(CListBox& list, const MouseEvent& mouse);
  void ViewSelect(CListBox& list, int index);
  void ViewSearch(CListBox& list, int direction);
  void KeepViewCursorVisible(CListBox& list);
  bool ComboKey(CComboBox& combo, const KeyEvent& key);

  // `select`: the focus came by Tab, an arrow or a label's letter, which select an edit's
  // text; otherwise (a click, a window opening) the caret goes to its end.
  void SetFocus(CWnd& top, CWnd* control, bool select = false);
  void MoveFocus(CWnd& top, int step);
  void Mnemonic(CWnd& top, char32_t letter);
  void GoToTab(int index);
  void OpenMenu(CWnd& window);
  void ChooseMenu(int index);
  void OpenDrop(CComboBox& combo);
  void CloseDrop() { state_.drop = DropDown{}; }
  void Answer(int button);
  // The input layer's answer: a refusal shows on the status line.
  void Act(bool ok, const std::string& error) { vk::fw::Report(ok, error); }
  void AfterAction();
  // Stores the focus that the topmost window resolves to, when it is not the stored one
  // (a window just opened, a page just shown): an edit that gets it this way gets its
  // caret as though it had been focused by the user.
  void AdoptFocus();
  // Where a screen smaller than the open windows looks (UiState::scrolled): the default
  // button and the focused control in view. Gives the cells the windows take.
  CellRect FollowFocus();
  void EnsureVisible(CListBox& list, int index);
  void SyncList(CListBox& list, int cursor);
  void EnsureCaretVisible(CEdit& edit);
  // Takes the hit by value: an action may run a nested loop that draws anew.
  void Click(Hit hit, const MouseEvent& mouse);

  UiState state_;
  Clock clock_;
  std::function<void()> redraw_;
  long long statusUntil_ = 0;
  bool toldSize_ = false;  // that the sheet needs a larger terminal, said once
  int noticeSink_ = 0;
  std::vector<Hit> hits_;
  struct LastPress {
    HWND_ID control = 0;
    int item = -1;
    long long timeMs = -100000;
  } lastPress_;
};


}  // namespace vk::tui

/*
 * Turns decoded key and mouse events into actions on the window model, and keeps the state the
 * renderer reads: focus, carets, scroll positions, menu, drop-down, message boxes and the full
 * list view. Handle takes one event and gives it to whatever lies on top, a message box before a
 * view, a menu or a control. Actions on the program go out as vk::fw calls, which may close or
 * open windows before they return, so AfterAction then drops state whose window is no longer on
 * top. Most state names its window by handle and is matched against the current topmost window
 * before use. The mouse is resolved through hits_, which Render fills, so a screen has to be
 * rendered before a click can be placed.
 */
#include "ui/tui/ui.h"

#include <algorithm>
#include <chrono>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/notice.h"
#include "ui/tui/layout.h"

namespace vk::tui {
namespace {

using vk::fw::ControlKind;
using vk::fw::WindowKind;

// Longest gap between two presses that still makes a double click; a gap of exactly 500 counts.
constexpr long long kDoubleClickMs = 500;
constexpr int kWheelStep = 3;

bool IsNavigation(Key k) {
  return k == Key::Up || k == Key::Down || k == Key::Home || k == Key::End || k == Key::PageUp || k == Key::PageDown;
}

// Shift is not looked at, so capital letters and Shift+F10 still count as plain.
bool Plain(const KeyEvent& k) { return !k.alt && !k.ctrl; }

using vk::fw::FoldLetter;
using vk::fw::Navigate;
using vk::fw::TypeAhead;

// UTF-8 continuation bytes have the form 10xxxxxx, so stepping back over them ends on a
// character's first byte. In "aé" (61 C3 A9) offset 3 goes to 1, and 1 goes to 0.
size_t PrevBoundary(const std::string& s, size_t at) {
  if (at == 0) return 0;
  size_t p = at - 1;
  while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
  return p;
}

// The counterpart of PrevBoundary: in "aé" offset 1 goes to 3, past both bytes of the second
// character. An offset at or beyond the end gives the size.
size_t NextBoundary(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t p = at + 1;
  while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) ++p;
  return p;
}

// Fits a stored offset to a text that may have changed since: in "aé" offset 9 becomes 3, and 2,
// inside the second character, goes back to 1.
size_t AlignBoundary(const std::string& s, size_t at) {
  at = std::min(at, s.size());
  while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

// A zero handle matches no window, so cleared menu, move or focus state cannot match by accident.
bool SameWindow(CWnd* w, HWND_ID handle) { return w && handle && w->m_hWnd == handle; }

}  // namespace

// The result Escape or Alt+F4 gives a box of this style. 0 means the style has no such way out, as
// with MB_YESNO: BoxKey then leaves the box open until a button is chosen.
int EscapeAnswer(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case 3:
    case 5: return IDCANCEL;
    default: return 0;
  }
}

// A caller may pass its own clock; with none, the steady clock is used, so setting the system time
// neither prolongs nor cuts short a status message.
Ui::Ui(Clock clock) : clock_(std::move(clock)) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  // The sink holds this object's address, which is why the destructor has to remove it.
  noticeSink_ = vk::AddNoticeSink([this](const vk::Notice& notice) {
    switch (notice.kind) {
      case vk::NoticeKind::kWriteFailed: ShowStatus("write failed: " + notice.text); break;
      case vk::NoticeKind::kActionFailed: ShowStatus(notice.text); break;
      case vk::NoticeKind::kSimulatedCall:
        // rfind with position 0 tests for the prefix alone, so a text that already starts with
        // "simulated: " does not get it twice.
        ShowStatus(notice.text.rfind("simulated: ", 0) == 0 ? notice.text : "simulated: " + notice.text);
        break;
    }
  });
}

Ui::~Ui() { vk::RemoveNoticeSink(noticeSink_); }

// There is one message at a time: a new one replaces the old and starts the full display time
// again.
void Ui::ShowStatus(const std::string& text) {
  state_.status = text;
  statusUntil_ = clock_() + kStatusMs;
}

// Takes down a message whose time is up, and returns how long the event loop may sleep: the
// milliseconds left, or -1 for no limit when nothing is shown. When that sleep runs out, the loop
// draws again, and this call inside Render clears the text.
int Ui::ExpireStatus() {
  if (state_.status.empty()) return -1;
  long long left = statusUntil_ - clock_();
  // The cap at one full display time also keeps the value small enough for the cast to int.
  if (left > 0) return static_cast<int>(std::min<long long>(left, kStatusMs));
  state_.status.clear();
  return -1;
}

void Ui::SetScreenSize(int cols, int rows) {
  // A terminal that reports 0 columns or rows is treated as having 1, so the screen buffer is not
  // empty.
  state_.cols = std::max(1, cols);
  state_.rows = std::max(1, rows);
  KeepOnScreen();
  if (state_.view.list)
    if (CListBox* list = ViewedList()) KeepViewCursorVisible(*list);
}

// Moves every window on the modal stack, not just the top one, so the windows beneath are also in
// place when they come forward again. Sizes are kept; only positions change.
void Ui::KeepOnScreen() {
  for (CWnd* w : vk::fw::ModalStack()) {
    // A window whose loop has ended can still be on the stack; it is about to go and is left
    // alone.
    if (vk::fw::ModalEnded(*w)) continue;
    CRect r;
    w->GetWindowRect(&r);
    // A dialog's rectangle is its client area; its caption and border lie around it.
    int border = w->Kind() == WindowKind::Dialog ? 1 : 0;
    // The last row is the hint line's, as long as the window fits above it.
    int rows = PixelRectCells(r).h + 2 * border < state_.rows ? state_.rows - 1 : state_.rows;
    // On 24 rows a dialog of 21 client rows needs 21 + 2 = 23, which is less than 24, so it is
    // kept within the upper 23. With 22 client rows it needs all 24 and may cover the hint line.
    int left, top;
    OnScreenPosition(r, border, state_.cols, rows, left, top);
    // Not a repaint request of the program's: the screen is drawn anew anyway.
    if (left != r.left || top != r.top) w->MoveWindow(left, top, r.Width(), r.Height(), FALSE);
  }
}

// The order matters: an expired message goes and the focus is settled before FollowFocus decides
// on scrolling, and all of that comes before anything is drawn.
void Ui::Render(CellBuffer& buffer) {
  if (buffer.Width() != state_.cols || buffer.Height() != state_.rows) buffer.Resize(state_.cols, state_.rows);
  ExpireStatus();
  AdoptFocus();
  // Besides returning the extent, this sets state_.scrolled and the scroll offsets used below.
  CellRect extent = FollowFocus();
  if (!state_.scrolled) return RenderScreen(state_, buffer, &hits_);
  // The windows drawn whole, then the part in view copied above the last row; the mouse
  // is taken back to the whole (HandleMouse), so the hits stay where they were drawn.
  CellBuffer whole(std::max(state_.cols, extent.Right()), std::max(state_.rows, extent.Bottom()));
  RenderScreen(state_, whole, &hits_);
  // The last screen row is left out for the foot line: on 24 rows y runs from 0 to 22.
  for (int y = 0; y + 1 < state_.rows; ++y)
    for (int x = 0; x < state_.cols; ++x) {
      // The read stays inside `whole`: FollowFocus limits scrollX to the extent's width less the
      // screen's columns, and scrollY to its height less the rows above the foot line, while
      // `whole` is at least as large as both screen and extent.
      const Cell& c = whole.At(x + state_.scrollX, y + state_.scrollY);
      buffer.Put(x, y, c.ch, c.role, c.mnemonic);
    }
  int cx = whole.CursorX() - state_.scrollX, cy = whole.CursorY() - state_.scrollY;
  bool inView = whole.CursorX() >= 0 && cx >= 0 && cx < state_.cols && cy >= 0 && cy + 1 < state_.rows;
  // A cursor outside the copied part, or on the foot line's row, is passed as -1, -1 instead of
  // landing on an unrelated cell.
  buffer.SetCursor(inView ? cx : -1, inView ? cy : -1);
  // Drawn into the screen's own buffer after the copy, so it stays in place whatever the scroll.
  RenderFootLine(state_, buffer);
}

// Measures the area all open windows need, borders included, and decides whether the screen must
// scroll over it. If so, it moves the offsets just far enough to show the topmost window's default
// button and focused control.
CellRect Ui::FollowFocus() {
  CellRect extent;
  const auto& stack = vk::fw::ModalStack();
  for (CWnd* w : stack) {
    CellRect c = WindowCells(*w);
    int border = w->Kind() == WindowKind::Dialog ? 1 : 0;
    int right = std::max(extent.Right(), c.Right() + border), bottom = std::max(extent.Bottom(), c.Bottom() + border);
    // The extent is anchored at 0, 0, so window cells can be used unchanged as positions in the
    // large buffer.
    extent = CellRect{0, 0, right, bottom};
  }
  CWnd* top = vk::fw::TopmostWindow();
  bool fits = extent.w <= state_.cols && extent.h <= state_.rows;
  // The full view and message boxes switch scrolling off, and so does a screen of one row, which
  // has no room beside the foot line. The offsets then go back to 0, so following starts afresh
  // from the corner afterwards.
  state_.scrolled = top && !fits && state_.rows > 1 && !state_.view.list && state_.boxes.empty();
  if (!state_.scrolled) {
    state_.scrollX = state_.scrollY = 0;
    return extent;
  }
  // The flag keeps the message from being started again at each draw. It is set after Render's
  // expiry check, so it is part of the very picture that first scrolls.
  if (!toldSize_) {
    toldSize_ = true;
    ShowStatus("The sheet needs a terminal of 80x24: the screen follows the focus");
  }
  // The default button first, then the focus, which wins where both do not fit.
  auto follow = [](int at, int lo, int hi, int view) {
    // The offset moves as little as possible: with a view of 80 at offset 0, cells 70 to 90 move
    // it to 10, and cells 5 to 15 then move it back to 5. A range wider than the view is cut, so
    // that its start is what shows.
    if (hi - lo > view) hi = lo + view;
    if (lo < at) at = lo;
    if (hi > at + view) at = hi - view;
    return at;
  };
  int viewRows = state_.rows - 1;
  std::vector<CellRect> keep;
  if (CWnd* button = top->GetDlgItem(vk::fw::DefaultButtonId(*top)); button && button->IsWindowVisible())
    keep.push_back(ControlCells(*button));
  if (CWnd* focus = Focus()) keep.push_back(ControlCells(*focus));
  for (const CellRect& r : keep) {
    state_.scrollX = follow(state_.scrollX, r.x, r.Right(), state_.cols);
    state_.scrollY = follow(state_.scrollY, r.y, r.Bottom(), viewRows);
  }
  // Offsets kept from an earlier draw may be too large once a window has moved or closed. An
  // extent of 100 columns on a screen of 80 allows at most 20.
  state_.scrollX = std::clamp(state_.scrollX, 0, std::max(0, extent.Right() - state_.cols));
  state_.scrollY = std::clamp(state_.scrollY, 0, std::max(0, extent.Bottom() - viewRows));
  return extent;
}

// A minimized sheet shows an icon and no controls, so it has no focus; that also makes ViewedList
// give null.
CWnd* Ui::Focus() const {
  CWnd* top = vk::fw::TopmostWindow();
  if (!top || (top->Kind() == WindowKind::Sheet && static_cast<CPropertySheet*>(top)->Minimized())) return nullptr;
  return ResolveFocus(state_, *top);
}

void Ui::Handle(const InputEvent& event) {
  if (event.type == InputEvent::Type::Key) HandleKey(event.key);
  else HandleMouse(event.mouse);
}

// Keys ------------------------------------------------------------------------

void Ui::HandleKey(const KeyEvent& k) {
  // Whatever is open takes the key whole, and nothing reaches the window below. The exceptions are
  // a full view or drop-down whose control no longer has the focus: it is closed, and the key
  // carries on as if it had not been open.
  if (!state_.boxes.empty()) return BoxKey(k);
  if (state_.view.list) {
    if (CListBox* list = ViewedList()) return ViewKey(*list, k);
    CloseView();
  }
  if (state_.menu.window) return MenuKey(k);
  if (state_.moving.window) return MoveKey(k);
  CWnd* top = vk::fw::TopmostWindow();
  if (!top) return;
  std::string error;
  const bool altSpace = k.alt && k.key == Key::Char && k.ch == U' ';
  const bool altF4 = k.alt && k.key == Key::F4;

  if (top->Kind() == WindowKind::Sheet && static_cast<CPropertySheet*>(top)->Minimized()) {
    // The icon takes only Enter (restore), the system menu, Alt+F4 and F10.
    if (k.key == Key::Enter) Act(vk::fw::SysCommand(SC_RESTORE, error), error);
    else if (altSpace) OpenMenu(*top);
    else if (altF4 || (k.key == Key::F10 && Plain(k))) Act(vk::fw::SysCommand(SC_CLOSE, error), error);
    AfterAction();
    return;
  }

  // The program may have disabled or hidden the focused control since the last event, so the focus
  // is settled before the key is matched to it.
  AdoptFocus();
  CWnd* focus = ResolveFocus(state_, *top);
  if (state_.drop.combo) {
    if (focus && focus->m_hWnd == state_.drop.combo) return DropKey(static_cast<CComboBox&>(*focus), k);
    CloseDrop();
  }

  if (k.key == Key::F10 && Plain(k)) {
    // Closes as the system menu's Close does (htop and mc quit with F10).
    Act(vk::fw::SysCommand(SC_CLOSE, error), error);
    return AfterAction();
  }
  // F3 and + show the focused list over the whole screen.
  if (focus && focus->ControlType() == ControlKind::ListBox &&
      ((k.key == Key::F3 && Plain(k)) || (k.key == Key::Char && k.ch == U'+' && Plain(k))))
    return OpenView(static_cast<CListBox&>(*focus));

  using Command = vk::fw::DialogCommand;
  // This call only decides; the switch carries the decision out. The focused control gets the key
  // only on Command::None, so the window's own keys go before typing and list keys.
  Command command = vk::fw::DecideDialogKey(k, *top, focus);
  switch (command.kind) {
    case Command::SystemMenu: return OpenMenu(*top);
    case Command::Press:
    case Command::WindowKey:
      vk::fw::Dispatch(command);
      return AfterAction();
    case Command::PageStep:
    case Command::PageIndex: return GoToTab(vk::fw::PageFor(command));
    case Command::FocusStep: return MoveFocus(*top, command.step);
    case Command::GroupStep:
      CloseDrop();
      return SetFocus(*top, vk::fw::StepGroup(*top, focus, command.step), true);
    case Command::Letter: Mnemonic(*top, command.letter); return;
    case Command::None: break;
  }
  if (!focus) return;
  switch (focus->ControlType()) {
    case ControlKind::Edit: return EditKey(static_cast<CEdit&>(*focus), k);
    case ControlKind::ListBox: ListKey(static_cast<CListBox&>(*focus), k); return;
    case ControlKind::ComboBox: ComboKey(static_cast<CComboBox&>(*focus), k); return;
    default: return;
  }
}

void Ui::BoxKey(const KeyEvent& k) {
  MessageBoxView& box = state_.boxes.back();
  // An answer stands: further keys do not change it while the box waits for its loop to pop it.
  if (box.answered) return;
  std::vector<BoxButton> buttons = BoxButtons(box.style);
  // n is the divisor for wrapping, so a style must have at least one button. With 3 buttons, Left
  // from button 0 gives (0 + 3 - 1) % 3 = 2.
  int n = static_cast<int>(buttons.size());
  if (k.key == Key::Tab && !k.shift) box.focus = (box.focus + 1) % n;
  else if (k.key == Key::Right || k.key == Key::Down) box.focus = (box.focus + 1) % n;
  else if (k.key == Key::BackTab || k.key == Key::Tab || k.key == Key::Left || k.key == Key::Up)
    box.focus = (box.focus + n - 1) % n;
  else if (k.key == Key::Enter || (k.key == Key::Char && k.ch == U' ' && Plain(k))) Answer(box.focus);
  else if (k.key == Key::Escape || (k.alt && k.key == Key::F4)) {
    int result = EscapeAnswer(box.style);
    if (result) {
      box.answered = true;
      box.result = result;
    }
  } else if (k.key == Key::Char && !k.ctrl) {
    // Alt is not tested, so a button's letter works with and without it.
    for (int i = 0; i < n; ++i)
      if (ParseMnemonic(buttons[static_cast<size_t>(i)].label).letter == FoldLetter(k.ch)) return Answer(i);
  }
}

// Only marks the box as answered. It stays on the stack until the loop that pushed it sees
// MessageBoxAnswered and calls PopMessageBox.
void Ui::Answer(int button) {
  MessageBoxView& box = state_.boxes.back();
  std::vector<BoxButton> buttons = BoxButtons(box.style);
  if (button < 0 || button >= static_cast<int>(buttons.size())) return;
  box.focus = button;
  box.answered = true;
  box.result = buttons[static_cast<size_t>(button)].result;
}

void Ui::MenuKey(const KeyEvent& k) {
  Menu& menu = state_.menu;
  int n = static_cast<int>(menu.entries.size());
  auto step = [&](int dir) {
    for (int i = 1; i <= n; ++i) {
      // C++ keeps the sign in %, hence the added n: with 4 entries, Up from 0 gives (-1 % 4 + 4) %
      // 4 = 3. Separators are passed over, and if there is nothing else the highlight stays.
      int j = ((menu.highlight + dir * i) % n + n) % n;
      if (!menu.entries[static_cast<size_t>(j)].separator) {
        menu.highlight = j;
        return;
      }
    }
  };
  if (k.key == Key::Escape || (k.alt && k.key == Key::Char && k.ch == U' ')) {
    state_.menu = Menu{};
  } else if (k.key == Key::Up) {
    step(-1);
  } else if (k.key == Key::Down) {
    step(1);
  } else if (k.key == Key::Home) {
    // Starts on the last entry so that one step forward wraps to entry 0, or to the first one
    // after it that is no separator. End does the same in reverse.
    menu.highlight = n - 1;
    step(1);
  } else if (k.key == Key::End) {
    menu.highlight = 0;
    step(-1);
  } else if (k.key == Key::Enter) {
    ChooseMenu(menu.highlight);
  } else if (k.key == Key::Char && !k.ctrl) {
    for (int i = 0; i < n; ++i) {
      const MenuEntry& e = menu.entries[static_cast<size_t>(i)];
      if (!e.separator && ParseMnemonic(e.text).letter == FoldLetter(k.ch)) return ChooseMenu(i);
    }
  }
}

void Ui::MoveKey(const KeyEvent& k) {
  CWnd* top = vk::fw::TopmostWindow();
  // The window being moved is no longer on top, so the move ends where it stands and this key is
  // used up.
  if (!SameWindow(top, state_.moving.window)) {
    state_.moving = Moving{};
    return;
  }
  CRect r;
  top->GetWindowRect(&r);
  int dx = 0, dy = 0;
  switch (k.key) {
    case Key::Left: dx = -1; break;
    case Key::Right: dx = 1; break;
    case Key::Up: dy = -1; break;
    case Key::Down: dy = 1; break;
    case Key::Enter: state_.moving = Moving{}; return;
    case Key::Escape: {
      const CRect& o = state_.moving.original;
      // ChooseMenu stored this rectangle when Move was picked, so Escape undoes all the steps at
      // once, while Enter keeps the place reached.
      top->MoveWindow(o.left, o.top, o.Width(), o.Height(), TRUE);
      state_.moving = Moving{};
      return;
    }
    default: return;
  }
  // The window model counts in pixels, so one key press moves by the pixel size of one cell.
  // KeepOnScreen then brings back a window pushed over the edge.
  top->MoveWindow(r.left + dx * kCellPixelsX, r.top + dy * kCellPixelsY, r.Width(), r.Height(), TRUE);
  KeepOnScreen();
}

// Keys move only the highlight while the list is open; the program hears of a choice once, on a
// committing key. Escape closes the list without one.
void Ui::DropKey(CComboBox& combo, const KeyEvent& k) {
  int count = combo.GetCount();
  int rows = DropRows(combo, state_.rows);
  DropDown& d = state_.drop;
  auto keepVisible = [&] {
    if (d.highlight < d.top) d.top = d.highlight;
    // With 5 rows and top 0, highlight 7 gives 7 - 5 + 1 = 3, which puts it on the last visible
    // row.
    if (d.highlight >= d.top + rows) d.top = d.highlight - rows + 1;
  };
  bool commit = k.key == Key::Enter || k.key == Key::Tab || k.key == Key::BackTab || k.key == Key::F4 ||
                (k.alt && (k.key == Key::Up || k.key == Key::Down));
  if (commit) {
    // Copied first, because d refers to state_.drop, which CloseDrop is about to close.
    int pick = d.highlight;
    CloseDrop();
    std::string error;
    // Choosing the item already selected is not passed on as a change.
    if (pick >= 0 && pick < count && pick != combo.GetCurSel()) Act(vk::fw::Select(combo.GetDlgCtrlID(), pick, error), error);
    AfterAction();
    // Tab commits and then moves on. The topmost window is asked for again, since the selection
    // may have closed the one the combo box was in.
    if (k.key == Key::Tab || k.key == Key::BackTab)
      if (CWnd* top = vk::fw::TopmostWindow()) MoveFocus(*top, (k.key == Key::BackTab || k.shift) ? -1 : 1);
    return;
  }
  // With the list open, Alt+F4 closes just the list and not the window.
  if (k.key == Key::Escape || (k.alt && (k.key == Key::F4 || (k.key == Key::Char && k.ch == U' ')))) {
    CloseDrop();
    return;
  }
  if (IsNavigation(k.key)) {
    d.highlight = Navigate(k.key, d.highlight, count, rows);
    keepVisible();
    return;
  }
  if (k.key == Key::Char && Plain(k) && count > 0) {
    int i = TypeAhead(k.ch, d.highlight, count, [&](int j) { return combo.ItemText(j); });
    if (i >= 0) {
      d.highlight = i;
      keepVisible();
    }
  }
}

// Handles a closed combo box, where arrows and letters select at once, unlike in the open list.
// Returns false for a key it has no use for.
bool Ui::ComboKey(CComboBox& combo, const KeyEvent& k) {
  int count = combo.GetCount();
  std::string error;
  if (k.key == Key::F4 || (k.alt && (k.key == Key::Down || k.key == Key::Up)) ||
      (k.key == Key::Char && k.ch == U' ' && Plain(k))) {
    OpenDrop(combo);
    return true;
  }
  if (count == 0) return false;
  int cur = combo.GetCurSel();
  int target = -1;
  if (IsNavigation(k.key) && !k.alt) {
    // With nothing selected, Up and Down both choose item 0; otherwise a page is as many items as
    // the open list would show.
    target = cur < 0 && (k.key == Key::Up || k.key == Key::Down) ? 0
                                                                  : Navigate(k.key, cur, count, DropRows(combo, state_.rows));
  } else if (k.key == Key::Char && Plain(k)) {
    target = TypeAhead(k.ch, cur, count, [&](int j) { return combo.ItemText(j); });
  } else {
    return false;
  }
  if (target >= 0 && target != cur) Act(vk::fw::Select(combo.GetDlgCtrlID(), target, error), error);
  AfterAction();
  return true;
}

// Returns whether the key is a list key at all, which holds even when it has nothing to act on.
// The full view passes its own row count in pageRows, so that a page there is what the user sees;
// 0 or less means the list's own height.
bool Ui::ListKey(CListBox& list, const KeyEvent& k, int pageRows) {
  if (!vk::fw::IsListKey(k)) return false;
  int rows = pageRows > 0 ? pageRows : ListRows(list);
  using Action = vk::fw::ListKeyAction;
  Action action = vk::fw::DecideListKey(k, vk::fw::ListKeyStateOf(list, ListCursor(state_, list), rows));
  if (action.item < 0) return true;
  std::string error;
  Act(vk::fw::DoListKey(list.GetDlgCtrlID(), action, error), error);
  // Extended selection keeps its own cursor (Ctrl+arrows move only that).
  if (list.Extended()) SyncList(list, action.item);
  // Space acts where the cursor is, which is in view.
  if (!(list.Extended() && k.key == Key::Char && k.ch == U' ')) EnsureVisible(list, action.item);
  AfterAction();
  return true;
}

// Works out the whole new text and hands it to vk::fw::Type, so the program sees one change for
// each key. Carets are byte offsets at character boundaries; keys that only move the caret return
// before Type.
void Ui::EditKey(CEdit& edit, const KeyEvent& k) {
  std::string text = edit.GetWindowText().str();
  EditView& v = state_.edits[edit.m_hWnd];
  // The program may have set another text since the last key.
  v.caret = AlignBoundary(text, v.caret);
  std::string error;
  std::string changed = text;
  size_t caret = v.caret;
  // A selected text goes as a whole: typing replaces it, Backspace and Delete remove it,
  // a move ends the selection at its start or end.
  const bool selected = v.selected;
  switch (k.key) {
    case Key::Char: {
      if (!Plain(k)) return;
      std::string insert;
      AppendUtf8(insert, k.ch);
      if (selected) {
        changed.clear();
        caret = 0;
      }
      // The limit counts UTF-8 bytes, and 0 or less means none. With a limit of 10 and 9 bytes
      // present, "é" would make 11 and is refused whole, so no half character is stored. A
      // selected text is already cleared here and does not count.
      int limit = edit.GetLimitText();
      if (limit > 0 && changed.size() + insert.size() > static_cast<size_t>(limit)) return;  // full
      changed.insert(caret, insert);
      caret += insert.size();
      break;
    }
    case Key::Backspace: {
      if (selected) {
        changed.clear();
        caret = 0;
        break;
      }
      if (caret == 0) return;
      size_t p = PrevBoundary(text, caret);
      changed.erase(p, caret - p);
      caret = p;
      break;
    }
    case Key::Delete: {
      if (selected) {
        changed.clear();
        caret = 0;
        break;
      }
      if (caret >= text.size()) return;
      changed.erase(caret, NextBoundary(text, caret) - caret);
      break;
    }
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
      v.selected = false;
      if (k.key == Key::Left) v.caret = selected ? 0 : PrevBoundary(text, caret);
      else if (k.key == Key::Right) v.caret = selected ? text.size() : NextBoundary(text, caret);
      else v.caret = k.key == Key::Home ? 0 : text.size();
      return EnsureCaretVisible(edit);
    default: return;
  }
  v.selected = false;
  Act(vk::fw::Type(edit.GetDlgCtrlID(), changed, error), error);
  EditView& after = state_.edits[edit.m_hWnd];
  // The edit is read again because the program may have altered the text in response, which can
  // leave the worked-out caret beyond the end or inside a character.
  after.caret = AlignBoundary(edit.GetWindowText().str(), caret);
  EnsureCaretVisible(edit);
  AfterAction();
}

// The full view of a list ------------------------------------------------------------

void Ui::OpenView(CListBox& list) {
  CloseDrop();
  state_.view = FullView{};
  state_.view.list = list.m_hWnd;
  int rows = ViewRows(state_.rows);
  // Puts the cursor in the middle: with 22 rows and the cursor on entry 50 the top is 50 - 11 =
  // 39. If the list has 55 entries, the next call lowers that to 33, so no empty rows show at the
  // end.
  state_.view.top = std::max(0, ListCursor(state_, list) - rows / 2);
  KeepViewCursorVisible(list);
}

// The view lives only as long as its list has the focus. Null tells the caller to close the view,
// and it comes from comparing handles, so no pointer to a list that has gone is followed.
CListBox* Ui::ViewedList() const {
  CWnd* focus = Focus();
  if (!focus || focus->m_hWnd != state_.view.list || focus->ControlType() != ControlKind::ListBox) return nullptr;
  return static_cast<CListBox*>(focus);
}

void Ui::KeepViewCursorVisible(CListBox& list) {
  FullView& v = state_.view;
  int rows = ViewRows(state_.rows), count = list.GetCount();
  int cursor = ListCursor(state_, list);
  if (cursor < v.top) v.top = cursor;
  if (cursor >= v.top + rows) v.top = cursor - rows + 1;
  // Allows at most count - rows, or 0 for a list shorter than the view.
  v.top = std::clamp(v.top, 0, std::max(0, count - rows));
}

void Ui::ViewKey(CListBox& list, const KeyEvent& k) {
  FullView& v = state_.view;
  // A message such as "Not found" stays until the next key.
  v.message.clear();
  // While a search is being typed every key ends here, so n, N and / are ordinary letters.
  if (v.typing) {
    if (k.key == Key::Enter) {
      v.typing = false;
      // Enter on an empty line keeps the previous search text, and so does Escape, so n can still
      // repeat it.
      if (!v.input.empty()) {
        v.search = v.input;
        ViewSearch(list, +1);
      }
    } else if (k.key == Key::Escape) {
      v.typing = false;
    } else if (k.key == Key::Backspace) {
      // Removes a whole character, not one byte. On an empty input both offsets are 0 and nothing
      // happens.
      v.input.erase(PrevBoundary(v.input, v.input.size()));
    } else if (k.key == Key::Char && !k.alt && !k.ctrl && k.ch >= U' ') {
      AppendUtf8(v.input, k.ch);
    }
    return;
  }
  if (k.key == Key::Enter || k.key == Key::Escape || (k.key == Key::F3 && Plain(k))) return CloseView();
  if (k.key == Key::Char && Plain(k) && k.ch == U'/') {
    v.typing = true;
    v.input.clear();
    return;
  }
  if (k.key == Key::Char && Plain(k) && (k.ch == U'n' || k.ch == U'N')) {
    if (v.search.empty()) v.message = "No search yet: / searches";
    else ViewSearch(list, k.ch == U'n' ? +1 : -1);
    return;
  }
  if ((k.key == Key::Left || k.key == Key::Right) && !k.alt) {
    int widest = WidestEntry(list);
    int step = k.key == Key::Left ? -8 : 8;
    // Moves 8 columns at a time. With the widest entry at 100 and a screen of 80 the limit is 21,
    // one column more than needed, so the end of the longest entry stands clear of the edge.
    v.column = std::clamp(v.column + step, 0, std::max(0, widest - state_.cols + 1));
    return;
  }
  bool space = k.key == Key::Char && k.ch == U' ' && !k.alt;
  if (IsNavigation(k.key) || space) {
    ListKey(list, k, ViewRows(state_.rows));
    // The action may have closed the window or moved the focus, so the list is looked up again
    // before it is used.
    if (CListBox* still = ViewedList()) KeepViewCursorVisible(*still);
    else CloseView();
  }
  // Nothing else changes in the view.
}

// Selects for both the search and the mouse. The list beneath is scrolled as well, so it shows the
// same entry once the view closes.
void Ui::ViewSelect(CListBox& list, int index) {
  std::string error;
  Act(vk::fw::Select(list.GetDlgCtrlID(), index, error), error);
  SyncList(list, index);
  EnsureVisible(list, index);
  AfterAction();
  if (CListBox* still = ViewedList()) KeepViewCursorVisible(*still);
  else CloseView();
}

void Ui::ViewSearch(CListBox& list, int direction) {
  FullView& v = state_.view;
  int count = list.GetCount();
  // Folds ASCII letters only; the bytes of other UTF-8 characters pass unchanged and have to match
  // exactly.
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  std::string want = fold(v.search);
  int cursor = ListCursor(state_, list);
  // Starts beside the cursor, wraps round the ends, and at step == count tries the cursor's own
  // entry last. With 5 entries, going forward from 4 gives 0, and going back from 0 gives 4.
  for (int step = 1; step <= count; ++step) {
    int i = ((cursor + direction * step) % count + count) % count;
    // Tabs are expanded first, so the search runs over the spacing as shown.
    if (fold(ExpandTabs(list, list.ItemText(i))).find(want) != std::string::npos) return ViewSelect(list, i);
  }
  v.message = "Not found: " + v.search;
}

void Ui::ViewMouse(CListBox& list, const MouseEvent& m) {
  using Action = MouseEvent::Action;
  FullView& v = state_.view;
  int rows = ViewRows(state_.rows), count = list.GetCount();
  if (m.action == Action::WheelUp || m.action == Action::WheelDown) {
    // The wheel moves the view and not the cursor, which may go out of sight until the next cursor
    // key brings the view back to it.
    v.top = std::clamp(v.top + (m.action == Action::WheelUp ? -kWheelStep : kWheelStep), 0, std::max(0, count - rows));
    return;
  }
  // Entries occupy screen rows 1 to `rows`; row 0 above them is no entry. With top 10, a press on
  // row 3 means entry 10 + 3 - 1 = 12.
  if (m.action != Action::Press || m.button != 0 || m.y < 1 || m.y > rows) return;
  int index = v.top + m.y - 1;
  if (index >= count) return;
  std::string error;
  if (m.ctrl && list.Extended()) {
    Act(vk::fw::Toggle(list.GetDlgCtrlID(), index, error), error);
    SyncList(list, index);
    AfterAction();
    return;
  }
  ViewSelect(list, index);
}

// Focus, tabs, mnemonics -----------------------------------------------------------

void Ui::SetFocus(CWnd& top, CWnd* control, bool select) {
  // Stores the focus for this window together with the client it lies in. A control that is null
  // or not in the tab order is refused, and the old focus stays.
  if (!control) return;
  std::vector<CWnd*> order = vk::fw::TabOrder(top);
  auto it = std::find(order.begin(), order.end(), control);
  if (it == order.end()) return;
  // Compared with what is stored, not with what the focus resolves to: a window's first
  // control has the focus before anything is stored, and it gets its caret here too.
  HWND_ID client = ClientOf(top)->m_hWnd;
  // The handle is compared as well as the pointer, because a new control may be given the address
  // of one that was destroyed.
  auto stored = state_.focus.find(top.m_hWnd);
  bool same = stored != state_.focus.end() && stored->second.client == client && stored->second.control == control &&
              stored->second.handle == control->m_hWnd;
  // Written even when the focus is the same, as the control's place in the tab order may have
  // changed.
  state_.focus[top.m_hWnd] = FocusEntry{client, control, control->m_hWnd, static_cast<int>(it - order.begin())};
  // Without this, clicking an edit that already has the focus would throw its caret to the end of
  // the text.
  if (same) return;
  if (control->ControlType() == ControlKind::Edit) {
    // A focused edit takes typing at its end, or in place of its text when Tab selected it.
    std::string text = control->GetWindowText().str();
    EditView& v = state_.edits[control->m_hWnd];
    v.caret = text.size();
    v.selected = select && !text.empty();
    EnsureCaretVisible(static_cast<CEdit&>(*control));
  }
}

void Ui::MoveFocus(CWnd& top, int step) {
  CloseDrop();
  SetFocus(top, vk::fw::StepFocus(top, ResolveFocus(state_, top), step), true);
}

void Ui::Mnemonic(CWnd& top, char32_t letter) {
  vk::fw::MnemonicTarget target = vk::fw::FindMnemonic(top, letter);
  if (!target.control) return;
  SetFocus(top, target.control, true);
  // A target that is not to be pressed just receives the focus; for the others the focus moves
  // before the click.
  if (!target.press) return;
  std::string error;
  Act(vk::fw::Click(target.control->GetDlgCtrlID(), error), error);
  AfterAction();
}

void Ui::GoToTab(int index) {
  CPropertySheet* sheet = vk::fw::ActiveSheet();
  // Tabs can be switched only while the sheet itself is on top, not from under another window.
  // Indexes outside the pages are ignored.
  if (!sheet || vk::fw::TopmostWindow() != sheet || index < 0 || index >= sheet->GetPageCount()) return;
  if (index == sheet->GetActiveIndex()) return;
  // The switch may take a while (the old page refills as it hides, the new one fills as
  // it shows): the new tab and the busy mark are on the screen before it starts.
  state_.switchingTo = index;
  if (redraw_) redraw_();
  std::string error;
  Act(vk::fw::ActivateTabIndex(index, error), error);
  // Cleared whatever ActivateTabIndex reported, so a failed switch leaves no tab marked as coming.
  state_.switchingTo = -1;
  AfterAction();
}

// The system menu, moving, drop-down lists ---------------------------------------

void Ui::OpenMenu(CWnd& window) {
  CloseDrop();
  bool minimized = window.Kind() == WindowKind::Sheet && static_cast<CPropertySheet&>(window).Minimized();
  // A window without a system menu gets none, but a minimized sheet does even so, because its menu
  // offers Restore.
  if (!(window.GetStyle() & WS_SYSMENU) && !minimized) return;
  Menu menu;
  menu.window = window.m_hWnd;
  if (minimized) menu.entries.push_back(MenuEntry{"&Restore", SC_RESTORE, false});
  for (const CMenu::Item& item : window.GetSystemMenu(FALSE)->Items()) {
    bool separator = (item.flags & MF_SEPARATOR) != 0;
    menu.entries.push_back(MenuEntry{item.text, item.id, separator});
    // The framework keeps only Move and Close; a window with a minimise box also gets
    // Minimize here, so the keyboard reaches what the box does.
    if (!separator && item.id == SC_MOVE && !minimized && (window.GetStyle() & WS_MINIMIZEBOX))
      menu.entries.push_back(MenuEntry{"Mi&nimize", SC_MINIMIZE, false});
  }
  if (menu.entries.empty()) return;
  for (size_t i = 0; i < menu.entries.size(); ++i)
    if (!menu.entries[i].separator) {
      menu.highlight = static_cast<int>(i);
      break;
    }
  state_.menu = std::move(menu);
}

void Ui::ChooseMenu(int index) {
  if (index < 0 || index >= static_cast<int>(state_.menu.entries.size())) return;
  // Copied together with the window's handle, because the menu is taken down before the command
  // runs.
  MenuEntry entry = state_.menu.entries[static_cast<size_t>(index)];
  HWND_ID window = state_.menu.window;
  state_.menu = Menu{};
  if (entry.separator) return;
  std::string error;
  Act(vk::fw::SysCommand(entry.id, error), error);
  CWnd* top = vk::fw::TopmostWindow();
  // SC_MOVE starts the move by keys that MoveKey carries on, provided the same window is still on
  // top and open. The rectangle is kept for Escape.
  if (entry.id == SC_MOVE && SameWindow(top, window) && !vk::fw::ModalEnded(*top)) {
    CRect r;
    top->GetWindowRect(&r);
    state_.moving = Moving{window, r};
  }
  AfterAction();
}

void Ui::OpenDrop(CComboBox& combo) {
  int count = combo.GetCount();
  if (count == 0) return;
  int rows = DropRows(combo, state_.rows);
  DropDown d;
  d.combo = combo.m_hWnd;
  d.highlight = std::clamp(combo.GetCurSel(), 0, count - 1);
  // Opens with the current item on the last row if it lies far enough down: item 7 of 10 with 5
  // rows gives top 3. Item 2 gives -2, which is raised to 0.
  d.top = std::clamp(d.highlight - rows + 1, 0, std::max(0, count - rows));
  if (d.highlight < d.top) d.top = d.highlight;
  state_.drop = d;
}

// State upkeep ------------------------------------------------------------------

void Ui::AfterAction() {
  // Call this after anything that may have run program code. Menu and move state go when their
  // window is no longer on top, and the drop-down goes when its combo box has lost the focus.
  KeepOnScreen();
  CWnd* top = vk::fw::TopmostWindow();
  if (state_.menu.window && !SameWindow(top, state_.menu.window)) state_.menu = Menu{};
  if (state_.moving.window && !SameWindow(top, state_.moving.window)) state_.moving = Moving{};
  if (!top) return;
  CWnd* focus = ResolveFocus(state_, *top);
  if (state_.drop.combo && !(focus && focus->m_hWnd == state_.drop.combo)) CloseDrop();
  AdoptFocus();
}

// Writes the resolved focus back as the stored one, so that it does not jump back when a disabled
// control is enabled again. It runs at every render, hence the comparison before SetFocus.
void Ui::AdoptFocus() {
  CWnd* top = vk::fw::TopmostWindow();
  if (!top) return;
  CWnd* focus = ResolveFocus(state_, *top);
  if (!focus) return;
  // Keep the focus where it went (a control that was disabled hands it on for good).
  auto it = state_.focus.find(top->m_hWnd);
  if (it == state_.focus.end() || it->second.client != ClientOf(*top)->m_hWnd || it->second.control != focus ||
      it->second.handle != focus->m_hWnd)
    SetFocus(*top, focus);
}

void Ui::ModalChanged() {
  KeepOnScreen();
  CloseView();
  CloseDrop();
  state_.menu = Menu{};
  CWnd* top = vk::fw::TopmostWindow();
  if (state_.moving.window && !SameWindow(top, state_.moving.window)) state_.moving = Moving{};
  const auto& stack = vk::fw::ModalStack();
  // Entries of windows no longer on the stack are dropped; those of windows beneath the top stay,
  // so such a window has its old focus when it comes forward again.
  for (auto it = state_.focus.begin(); it != state_.focus.end();) {
    bool open = std::any_of(stack.begin(), stack.end(), [&](CWnd* w) { return w->m_hWnd == it->first; });
    it = open ? std::next(it) : state_.focus.erase(it);
  }
}

// Scrolls the list no further than needed: with 5 rows from top 0, index 7 gives top 3, and an
// index already in view changes nothing.
void Ui::EnsureVisible(CListBox& list, int index) {
  int rows = ListRows(list);
  int top = ListTop(list);
  if (index < top) top = index;
  else if (index >= top + rows) top = index - rows + 1;
  list.SetTopIndex(std::max(0, top));
}

// Call it after the action, not before: the list's own caret is read here and stored beside the
// cursor.
void Ui::SyncList(CListBox& list, int cursor) { state_.lists[list.m_hWnd] = ListView{cursor, list.Caret()}; }

void Ui::EnsureCaretVisible(CEdit& edit) {
  EditView& v = state_.edits[edit.m_hWnd];
  std::string text = edit.GetWindowText().str();
  // The caret is put on a character boundary first, because the scroll position is worked out from
  // it.
  v.caret = AlignBoundary(text, v.caret);
  v.scroll = EditScroll(v, text, ControlCells(edit).w);
}

// Message boxes -------------------------------------------------------------------

void Ui::PushMessageBox(const std::string& text, const std::string& caption, UINT style) {
  CloseDrop();
  state_.menu = Menu{};
  // Boxes form a stack, since a second one can open while the first is up; only the last takes
  // keys and clicks.
  state_.boxes.push_back(MessageBoxView{text, caption, style, 0, false, 0});
}

bool Ui::MessageBoxAnswered() const { return !state_.boxes.empty() && state_.boxes.back().answered; }

int Ui::PopMessageBox() {
  // With no box open the cautious answer is given. A box popped before it was answered yields 0.
  if (state_.boxes.empty()) return IDCANCEL;
  int result = state_.boxes.back().result;
  state_.boxes.pop_back();
  return result;
}

// The mouse -----------------------------------------------------------------------

void Ui::HandleMouse(const MouseEvent& m) {
  using Action = MouseEvent::Action;
  // Everything happens on the press, so releases and drags carry nothing to act on.
  if (m.action == Action::Release || m.action == Action::Drag) return;
  if (m.action == Action::Press && m.button != 0) return;
  if (state_.view.list && state_.boxes.empty()) {
    if (CListBox* list = ViewedList()) return ViewMouse(*list, m);
    CloseView();
  }
  CellBuffer scratch;
  // Drawn only to refresh hits_ and the scroll offsets: the state may have changed since the last
  // picture, and old hits could point to controls that have gone.
  Render(scratch);
  // On a scrolled screen the windows' cells lie where the scroll puts them; the last row
  // holds no window.
  if (state_.scrolled && m.y + 1 >= state_.rows) return;
  MouseEvent at = m;
  if (state_.scrolled) {
    at.x += state_.scrollX;
    at.y += state_.scrollY;
  }
  const Hit* hit = nullptr;
  // Searched from the back, because what is drawn later lies on top.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->rect.Contains(at.x, at.y)) {
      hit = &*it;
      break;
    }
  const bool wheel = m.action == Action::WheelUp || m.action == Action::WheelDown;
  const int wheelStep = m.action == Action::WheelUp ? -kWheelStep : kWheelStep;
  // Two presses make a double click only when nothing was pressed in between.
  if (!wheel && !(hit && hit->kind == HitKind::ListItem)) lastPress_ = LastPress{};

  if (!state_.boxes.empty()) {
    if (hit && hit->kind == HitKind::BoxButton && hit->active && !wheel) Answer(hit->index);
    return;
  }
  if (state_.menu.window) {
    if (wheel) return;
    if (hit && hit->kind == HitKind::MenuItem) return ChooseMenu(hit->index);
    // A press outside the menu closes it and is used up; one on the menu's border or a separator
    // leaves it open.
    if (!hit || hit->kind != HitKind::MenuArea) state_.menu = Menu{};
    return;
  }
  if (state_.drop.combo) {
    // The combo box's own field counts as outside, so pressing it closes the list. The wheel has
    // no effect away from the list.
    bool onDrop = hit && hit->control && hit->control->m_hWnd == state_.drop.combo && hit->kind != HitKind::Control;
    if (!onDrop) {
      if (!wheel) CloseDrop();
      return;
    }
    auto& combo = static_cast<CComboBox&>(*hit->control);
    int rows = DropRows(combo, state_.rows);
    int maxTop = std::max(0, combo.GetCount() - rows);
    DropDown& d = state_.drop;
    if (wheel) d.top = std::clamp(d.top + wheelStep, 0, maxTop);
    else if (hit->kind == HitKind::ScrollUp) d.top = std::max(0, d.top - 1);
    else if (hit->kind == HitKind::ScrollDown) d.top = std::min(maxTop, d.top + 1);
    else if (hit->kind == HitKind::ScrollPageUp) d.top = std::max(0, d.top - rows);
    else if (hit->kind == HitKind::ScrollPageDown) d.top = std::min(maxTop, d.top + rows);
    else if (hit->kind == HitKind::DropItem) {
      int pick = hit->index;
      CloseDrop();
      std::string error;
      if (pick != combo.GetCurSel()) Act(vk::fw::Select(combo.GetDlgCtrlID(), pick, error), error);
      AfterAction();
    }
    return;
  }
  if (!hit || !hit->active) return;
  if (wheel) {
    if (hit->control && hit->control->ControlType() == ControlKind::ListBox) {
      auto& list = static_cast<CListBox&>(*hit->control);
      // The wheel scrolls the list under the pointer, whether or not it has the focus, and leaves
      // selection and focus alone.
      list.SetTopIndex(std::clamp(ListTop(list) + wheelStep, 0, std::max(0, list.GetCount() - ListRows(list))));
    }
    return;
  }
  // The hit is passed as a copy, because an action may draw the screen and refill hits_ while
  // Click still needs it.
  Click(Hit(*hit), at);
}

void Ui::Click(Hit h, const MouseEvent& m) {
  CWnd* top = vk::fw::TopmostWindow();
  // Windows beneath the topmost one are blocked, so clicks on them are dropped.
  if (!top || h.window != top) return;
  std::string error;
  switch (h.kind) {
    case HitKind::Tab: return GoToTab(h.index);
    case HitKind::ControlBox: return OpenMenu(*top);
    case HitKind::MinimizeBox:
      Act(vk::fw::SysCommand(SC_MINIMIZE, error), error);
      return AfterAction();
    case HitKind::Icon:
      Act(vk::fw::SysCommand(SC_RESTORE, error), error);
      return AfterAction();
    case HitKind::ScrollUp:
    case HitKind::ScrollDown:
    case HitKind::ScrollPageUp:
    case HitKind::ScrollPageDown: {
      if (!h.control || h.control->ControlType() != ControlKind::ListBox) return;
      auto& list = static_cast<CListBox&>(*h.control);
      int rows = ListRows(list), first = ListTop(list);
      int delta = h.kind == HitKind::ScrollUp ? -1 : h.kind == HitKind::ScrollDown ? 1
                : h.kind == HitKind::ScrollPageUp ? -rows : rows;
      list.SetTopIndex(std::clamp(first + delta, 0, std::max(0, list.GetCount() - rows)));
      SetFocus(*top, &list);
      return;
    }
    case HitKind::ListItem: {
      auto& list = static_cast<CListBox&>(*h.control);
      if (!list.IsWindowEnabled()) return;
      SetFocus(*top, &list);
      int id = list.GetDlgCtrlID();
      bool twice = lastPress_.control == list.m_hWnd && lastPress_.item == h.index &&
                   m.timeMs - lastPress_.timeMs <= kDoubleClickMs && !m.ctrl && !m.shift;
      if (twice) {
        // Forgetting the press makes a quick third one start anew: presses at 1000, 1400 and 1800
        // ms give a click, a double click and a click.
        lastPress_ = LastPress{};
        Act(vk::fw::SecondClick(id, h.index, error), error);
      } else {
        lastPress_ = LastPress{list.m_hWnd, h.index, m.timeMs};
        if (m.ctrl && list.Extended()) Act(vk::fw::Toggle(id, h.index, error), error);
        else if (m.shift && list.Extended()) Act(vk::fw::ExtendTo(id, h.index, error), error);
        else Act(vk::fw::Select(id, h.index, error), error);
      }
      // Done after the action in each case, so that the caret stored is the one the action left.
      SyncList(list, h.index);
      return AfterAction();
    }
    case HitKind::Control: break;
    default: return;
  }
  CWnd* c = h.control;
  if (!c || !c->IsWindowEnabled()) return;
  switch (c->ControlType()) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::OwnerDraw:
      SetFocus(*top, c);
      Act(vk::fw::Click(c->GetDlgCtrlID(), error), error);
      return AfterAction();
    case ControlKind::Edit: {
      SetFocus(*top, c);
      EditView& v = state_.edits[c->m_hWnd];
      std::string text = c->GetWindowText().str();
      // Columns count from the edit's own first cell, which may lie off the screen.
      CellRect cells = ControlCells(*c);
      // A press at column 15 in an edit that starts at 10 and is scrolled by 4 falls on text
      // column 15 - 10 + 4 = 9.
      int column = m.x - cells.x + EditScroll(v, text, cells.w);
      size_t offset = 0;
      int at = 0;
      for (char32_t ch : DecodeUtf8(text)) {
        int w = CharWidth(ch);
        // Stops before the character that covers the column: on a leading character two cells
        // wide, column 1 gives 0 + 2 > 1, so the caret goes in front of it. A press past the text
        // runs through the loop and leaves the caret at the end.
        if (at + w > column) break;
        std::string one;
        AppendUtf8(one, ch);
        offset += one.size();
        at += w;
      }
      v.caret = offset;
      v.selected = false;
      return EnsureCaretVisible(static_cast<CEdit&>(*c));
    }
    case ControlKind::ComboBox:
      SetFocus(*top, c);
      if (state_.drop.combo == c->m_hWnd) CloseDrop();
      else OpenDrop(static_cast<CComboBox&>(*c));
      return;
    case ControlKind::ListBox: SetFocus(*top, c); return;
    default: return;
  }
}

}  // namespace vk::tui

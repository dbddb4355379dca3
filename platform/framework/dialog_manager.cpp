/*
 * Works out what a key means in a dialog, a property sheet or a list, and carries out part of the
 * answer. DecideDialogKey and DecideListKey only read state and return a command or an action;
 * Dispatch and DoListKey then act on it. Focus steps, group steps, letters and the system menu are
 * not performed by Dispatch: the caller does these, with StepFocus, StepGroup and FindMnemonic to
 * find the control. All the searches start from the controls in template order, gathered anew at
 * each call, so nothing is remembered between keys.
 */
#include "platform/framework/dialog_manager.h"

#include <algorithm>

#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/framework/wnd.h"
#include "platform/notice.h"

namespace vk::fw {
namespace {

bool IsStaticKind(ControlKind kind) {
  return kind == ControlKind::Static || kind == ControlKind::Frame || kind == ControlKind::GroupBox;
}

// Bytes after the first of a UTF-8 sequence have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point that starts at `at` of UTF-8 `text`, and its length in bytes; a byte
// that starts no valid sequence stands for itself.
char32_t CodePointAt(const std::string& text, size_t at, size_t& length) {
  auto lead = static_cast<unsigned char>(text[at]);
  // How many bytes should follow the lead. A stray continuation byte (0x80 to 0xBF) gets 0 and so
  // stands for itself.
  int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // A sequence cut off by the end of the text is not read past it; its lead counts as one
  // character.
  if (lead >= 0xF8 || at + static_cast<size_t>(more) >= text.size()) more = 0;
  // The mask keeps the payload bits of the lead. For the bytes C3 A9, more is 1 and the mask 0x1F,
  // which leaves 3; the loop then makes (3 << 6) | 0x29, which is 0xE9.
  char32_t ch = more == 0 ? lead : lead & (0x3F >> more);
  for (int i = 1; i <= more; ++i) {
    auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
    if (!IsContinuation(next)) {
      // A length of one lets the caller go on at the byte that broke the sequence.
      length = 1;
      return lead;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  length = static_cast<size_t>(more) + 1;
  return ch;
}

// The controls of `top` a letter may name, in template order: the client's, then the
// sheet's own buttons.
std::vector<CWnd*> ControlsOf(CWnd& top) {
  std::vector<CWnd*> controls;
  CWnd* client = ClientOf(top);
  for (CWnd* c : client->Children())
    if (c->Kind() == WindowKind::Control) controls.push_back(c);
  // Without an active page ClientOf answers the sheet itself, whose controls are already in the
  // list; the test keeps them from being added twice.
  if (client != &top)
    for (CWnd* c : top.Children())
      if (c->Kind() == WindowKind::Control) controls.push_back(c);
  return controls;
}

CWnd* Find(CWnd& window, HWND_ID handle) {
  if (window.m_hWnd == handle) return &window;
  for (CWnd* child : window.Children())
    if (CWnd* found = Find(*child, handle)) return found;
  return nullptr;
}

// Which group of its parent `control` lies in: groups start at controls with WS_GROUP.
// -1 when no control of the parent starts one (the whole window is then one group).
int GroupOf(const CWnd& control) {
  const CWnd* parent = control.GetParent();
  if (!parent) return -1;
  int group = -1;
  bool any = false;
  for (const CWnd* c : parent->Children()) {
    if (c->Kind() != WindowKind::Control) continue;
    // Counted before the comparison below, so a control with WS_GROUP belongs to the group it
    // starts. With the style on the first and third of four controls the answers are 0, 0, 1 and
    // 1.
    if (c->GetStyle() & WS_GROUP) {
      ++group;
      any = true;
    }
    if (c == &control) break;
  }
  return any ? std::max(group, 0) : -1;
}

}  // namespace

// Folds ASCII capitals only ('A', 65, becomes 'a', 97); other letters match only in the same case.
char32_t FoldLetter(char32_t ch) { return (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch; }

// Splits a label into the text to show and its mnemonic. The first "&x" names the letter, "&&"
// shows one ampersand, and an ampersand at the very end stays in the text. "Save && E&xit" gives
// the text "Save & Exit", the letter x and the index 8.
Mnemonic ParseMnemonic(const std::string& label) {
  Mnemonic m;
  // Counts characters and not bytes, so the index holds for labels with longer UTF-8 sequences
  // too.
  int shown = 0;
  for (size_t i = 0; i < label.size();) {
    size_t length = 1;
    if (label[i] == '&' && i + 1 < label.size()) {
      char32_t ch = CodePointAt(label, i + 1, length);
      if (ch != U'&' && m.index < 0) {
        m.index = shown;
        m.letter = FoldLetter(ch);
      }
      m.text.append(label, i + 1, length);
      i += 1 + length;
    } else {
      CodePointAt(label, i, length);
      m.text.append(label, i, length);
      i += length;
    }
    ++shown;
  }
  return m;
}

std::string ListLabel(const CWnd& list) {
  const CWnd* parent = list.GetParent();
  if (!parent) return std::string();
  // Ends as the child directly before the list, or null when the list comes first; only a static
  // in that very place is taken as its label.
  const CWnd* before = nullptr;
  for (const CWnd* c : parent->Children()) {
    if (c == &list) break;
    before = c;
  }
  if (before && before->Kind() == WindowKind::Control && before->ControlType() == ControlKind::Static)
    return ParseMnemonic(before->GetWindowText().str()).text;
  if (parent->Kind() == WindowKind::Page) return static_cast<const CPropertyPage*>(parent)->TabLabel().str();
  return parent->GetWindowText().str();
}

// Focus ----------------------------------------------------------------------------

CWnd* ClientOf(CWnd& top) {
  // The sheet stands in for itself while no page is active, so the answer is never null.
  if (top.Kind() == WindowKind::Sheet) {
    CWnd* page = static_cast<CPropertySheet&>(top).GetActivePage();
    return page ? page : &top;
  }
  return &top;
}

// A subset of ControlsOf in the same order: StepFocus and ControlAfter rely on this when they look
// up a place in one list and test it against the other.
std::vector<CWnd*> TabOrder(CWnd& top) {
  std::vector<CWnd*> order;
  for (CWnd* c : ControlsOf(top)) {
    if (IsStaticKind(c->ControlType())) continue;
    if (!c->IsWindowVisible() || !c->IsWindowEnabled() || !(c->GetStyle() & WS_TABSTOP)) continue;
    order.push_back(c);
  }
  return order;
}

namespace {

CWnd* Step(const std::vector<CWnd*>& order, CWnd* current, int step) {
  if (order.empty()) return nullptr;
  int n = static_cast<int>(order.size());
  int i = static_cast<int>(std::find(order.begin(), order.end(), current) - order.begin());
  // A control outside the order, or null, starts just off the end: a step of 1 from -1 gives the
  // first entry, a step of -1 from 0 the last.
  if (i >= n) i = step > 0 ? -1 : 0;
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: with three entries, -1 from 0 becomes 2.
  return order[static_cast<size_t>(((i + step) % n + n) % n)];
}

}  // namespace

CWnd* StepFocus(CWnd& top, CWnd* current, int step) {
  std::vector<CWnd*> order = TabOrder(top);
  // The current control may have been disabled or hidden since it got the focus. The search then
  // goes on from its own place among all the controls, and not from an end of the tab order.
  if (current && std::find(order.begin(), order.end(), current) == order.end()) {
    std::vector<CWnd*> controls = ControlsOf(top);
    auto at = std::find(controls.begin(), controls.end(), current);
    if (at != controls.end()) {
      int n = static_cast<int>(controls.size()), from = static_cast<int>(at - controls.begin());
      // Tries each other control once, wrapping round; here only the sign of `step` counts.
      for (int i = 1; i < n; ++i) {
        CWnd* c = controls[static_cast<size_t>(((from + (step > 0 ? i : -i)) % n + n) % n)];
        if (std::find(order.begin(), order.end(), c) != order.end()) return c;
      }
      return nullptr;
    }
  }
  return Step(order, current, step);
}

// Moves among the tab stops of the current control's group, wrapping within it. Without a current
// control, or when GroupOf answers -1, it walks the whole tab order.
CWnd* StepGroup(CWnd& top, CWnd* current, int step) {
  std::vector<CWnd*> order = TabOrder(top);
  if (current) {
    int group = GroupOf(*current);
    if (group >= 0)
      order.erase(std::remove_if(order.begin(), order.end(),
                                 [&](CWnd* c) {
                                   // Group numbers are counted per parent, so group 0 of a page
                                   // and group 0 of the sheet's own buttons must be told apart by
                                   // the parent. The current control is kept in any case, as the
                                   // place to step from.
                                   return c != current && (c->GetParent() != current->GetParent() ||
                                                           GroupOf(*c) != group);
                                 }),
                  order.end());
  }
  return Step(order, current, step);
}

int DefaultButtonId(CWnd& top) {
  if (top.Kind() == WindowKind::Dialog) {
    int id = static_cast<CDialog&>(top).DefaultButtonId();
    return id ? id : IDOK;
  }
  return IDOK;
}

bool IsPushButton(const CWnd* control) {
  return control && control->Kind() == WindowKind::Control && control->ControlType() == ControlKind::PushButton;
}

// Expects a letter already folded by FoldLetter, as the parsed ones are; the first match in
// template order wins.
MnemonicTarget FindMnemonic(CWnd& top, char32_t letter) {
  if (!letter) return {};
  for (CWnd* c : ControlsOf(top)) {
    if (!c->IsWindowVisible() || !c->IsWindowEnabled()) continue;
    ControlKind kind = c->ControlType();
    if (kind != ControlKind::Static && kind != ControlKind::GroupBox && kind != ControlKind::PushButton &&
        kind != ControlKind::CheckBox)
      continue;
    if (ParseMnemonic(c->GetWindowText().str()).letter != letter) continue;
    // True asks for a press of the control; false, below, only for the focus.
    if (kind == ControlKind::PushButton || kind == ControlKind::CheckBox) return {c, true};
    // A label's letter moves the focus to the control after it.
    return {ControlAfter(top, *c), false};
  }
  return {};
}

// Looks through all the controls, as a label is not in the tab order itself. It does not wrap: a
// label after the last tab stop gets null.
CWnd* ControlAfter(CWnd& top, const CWnd& label) {
  std::vector<CWnd*> controls = ControlsOf(top);
  std::vector<CWnd*> order = TabOrder(top);
  auto at = std::find(controls.begin(), controls.end(), &label);
  if (at == controls.end()) return nullptr;
  for (auto it = at + 1; it != controls.end(); ++it)
    if (std::find(order.begin(), order.end(), *it) != order.end()) return *it;
  return nullptr;
}

// Searches the topmost window only, so a window under a modal one does not count; OpenWindow goes
// through the whole modal stack.
bool Reachable(HWND_ID handle) {
  CWnd* top = TopmostWindow();
  return top && handle && Find(*top, handle);
}

CWnd* OpenWindow(HWND_ID handle) {
  if (!handle) return nullptr;
  for (CWnd* w : ModalStack())
    if (CWnd* found = Find(*w, handle)) return found;
  return nullptr;
}

// List boxes and drop-down lists ----------------------------------------------------

ListKeyState ListKeyStateOf(const CListBox& list, int cursor, int rows) {
  ListKeyState s;
  s.count = list.GetCount();
  s.extended = list.Extended();
  // GetCurSel of an extended list answers the caret, which need not be selected, so it is not
  // passed on as a selection.
  s.curSel = s.extended ? -1 : list.GetCurSel();
  s.cursor = cursor;
  s.rows = rows;
  s.selCount = s.extended ? list.GetSelCount() : 0;
  // Holds the list by reference: the state must not outlive the list.
  s.text = [&list](int i) { return list.ItemText(i); };
  return s;
}

bool IsListKey(const KeyEvent& k) {
  if (k.alt) return false;
  switch (k.key) {
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown: return true;
    // Space counts even with Ctrl, since Ctrl+Space toggles an entry; other characters with Ctrl
    // are no type-ahead.
    case KeyCode::Char: return k.ch == U' ' || !k.ctrl;
    default: return false;
  }
}

int Navigate(KeyCode key, int base, int count, int rows) {
  // One row less than the view, so an entry stays visible from page to page, but at least 1, so
  // that a tiny list still moves.
  int page = std::max(1, rows - 1);
  int target = base;
  switch (key) {
    case KeyCode::Up: target = base - 1; break;
    case KeyCode::Down: target = base + 1; break;
    case KeyCode::Home: target = 0; break;
    case KeyCode::End: target = count - 1; break;
    case KeyCode::PageUp: target = base - page; break;
    case KeyCode::PageDown: target = base + page; break;
    default: break;
  }
  // Stops at the ends without wrapping: PageDown from 5 with 12 entries and 10 rows aims at 14 and
  // gets 11. An empty list gives 0.
  return std::clamp(target, 0, std::max(0, count - 1));
}

int TypeAhead(char32_t ch, int from, int count, const std::function<std::string(int)>& text) {
  if (!text) return -1;
  ch = FoldLetter(ch);
  for (int step = 1; step <= count; ++step) {
    // Starts after `from` and tries `from` itself last: from 3 of 5 entries the order is 4, 0, 1,
    // 2, 3. A negative `from` starts at 0. With a count of 0 the loop does not run, so there is no
    // division by zero.
    int i = ((from < 0 ? -1 : from) + step) % count;
    std::string t = text(i);
    size_t length = 1;
    if (!t.empty() && FoldLetter(CodePointAt(t, 0, length)) == ch) return i;
  }
  return -1;
}

ListKeyAction DecideListKey(const KeyEvent& k, const ListKeyState& s) {
  // Past this test count - 1 is at least 0, which the clamps below need for a valid range.
  if (s.count == 0 || !IsListKey(k)) return {};
  const bool space = k.key == KeyCode::Char && k.ch == U' ';
  const bool typed = k.key == KeyCode::Char && !space;
  if (!s.extended) {
    int base = s.curSel;
    int target;
    if (space) target = base < 0 ? std::clamp(s.cursor, 0, s.count - 1) : base;
    else if (typed) target = TypeAhead(k.ch, base, s.count, s.text);
    else if (base < 0 && (k.key == KeyCode::Up || k.key == KeyCode::Down)) target = 0;
    else target = Navigate(k.key, base < 0 ? 0 : base, s.count, s.rows);
    // A key that leads to the entry already selected does nothing, as at the end of the list;
    // Space selects it again.
    if (target < 0 || (target == base && !space)) return {ListKeyAction::None, target};
    return {ListKeyAction::Select, target};
  }
  // The cursor comes from the caller and may lie past the end once entries are gone.
  int cursor = std::clamp(s.cursor, 0, s.count - 1);
  if (space) {
    if (k.ctrl) return {ListKeyAction::Toggle, cursor};
    if (k.shift) return {ListKeyAction::ExtendTo, cursor};
    return {ListKeyAction::Select, cursor};
  }
  if (typed) {
    int target = TypeAhead(k.ch, cursor, s.count, s.text);
    return {target < 0 ? ListKeyAction::None : ListKeyAction::Select, target};
  }
  int target = Navigate(k.key, cursor, s.count, s.rows);
  // The first arrow in a list without a selection selects the entry under the cursor.
  if (!k.ctrl && !k.shift && s.selCount == 0 && (k.key == KeyCode::Up || k.key == KeyCode::Down)) target = cursor;
  // Ctrl is tested before Shift, so with both held the cursor moves and the selection stays.
  if (k.ctrl) return {ListKeyAction::MoveCursor, target};
  if (k.shift) return {ListKeyAction::ExtendTo, target};
  return {ListKeyAction::Select, target};
}

bool DoListKey(int id, const ListKeyAction& action, std::string& error) {
  switch (action.kind) {
    case ListKeyAction::Select: return Select(id, action.item, error);
    case ListKeyAction::Toggle: return Toggle(id, action.item, error);
    case ListKeyAction::ExtendTo: return ExtendTo(id, action.item, error);
    // None and MoveCursor leave the list box as it is; the cursor is the caller's to move.
    default: return true;
  }
}

// The dialog's own keys -------------------------------------------------------------

DialogCommand DecideDialogKey(const KeyEvent& k, CWnd& top, const CWnd* focus) {
  // Comes back unchanged when the key is not the dialog's to handle. The tests below run in order
  // and the first match wins, so the special cases (Alt+Space, Ctrl+Tab) stand before the general
  // ones (Alt with a character, Tab).
  DialogCommand c;
  const bool plain = !k.alt && !k.ctrl;
  auto make = [&](DialogCommand::Kind kind, int step = 0) {
    c.kind = kind;
    c.step = step;
    return c;
  };
  auto windowKey = [&](DialogKey key) {
    c.kind = DialogCommand::WindowKey;
    c.key = key;
    return c;
  };
  auto press = [&](const CWnd* control) {
    c.kind = DialogCommand::Press;
    c.id = control->GetDlgCtrlID();
    return c;
  };
  auto letter = [&] {
    c.kind = DialogCommand::Letter;
    c.letter = FoldLetter(k.ch);
    return c;
  };
  if (k.alt && k.key == KeyCode::Char && k.ch == U' ') return make(DialogCommand::SystemMenu);
  if (k.alt && k.key == KeyCode::F4) return windowKey(DialogKey::AltF4);
  if (k.key == KeyCode::F1 && plain) return windowKey(DialogKey::F1);
  if (k.ctrl && (k.key == KeyCode::PageDown || k.key == KeyCode::PageUp))
    return make(DialogCommand::PageStep, k.key == KeyCode::PageDown ? 1 : -1);
  if (k.ctrl && (k.key == KeyCode::Tab || k.key == KeyCode::BackTab))
    return make(DialogCommand::PageStep, k.shift || k.key == KeyCode::BackTab ? -1 : 1);
  // The page's zero-based index travels in `step`: Alt+3 gives 2. Outside a sheet Alt with a digit
  // goes on to the letters, where a label may use it.
  if (k.alt && !k.ctrl && k.key == KeyCode::Char && k.ch >= U'1' && k.ch <= U'9' && top.Kind() == WindowKind::Sheet)
    return make(DialogCommand::PageIndex, static_cast<int>(k.ch - U'1'));
  if (k.key == KeyCode::Tab) return make(DialogCommand::FocusStep, k.shift ? -1 : 1);
  if (k.key == KeyCode::BackTab) return make(DialogCommand::FocusStep, -1);
  if (k.key == KeyCode::Escape) return windowKey(DialogKey::Escape);
  // A focused push button takes Enter itself, ahead of the default button.
  if (k.key == KeyCode::Enter) return IsPushButton(focus) ? press(focus) : windowKey(DialogKey::Enter);
  // With Alt a letter works from any control, edits included; without Alt it depends on the focus,
  // below.
  if (k.alt && k.key == KeyCode::Char) return letter();
  if (!focus) return k.key == KeyCode::Char && plain ? letter() : c;
  // These controls use characters and arrows themselves, so the key is left to them.
  switch (focus->ControlType()) {
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ComboBox: return c;
    default: break;
  }
  // Buttons and check boxes: Space presses, arrows walk the group, letters are mnemonics.
  if (k.key == KeyCode::Char && k.ch == U' ' && plain) return press(focus);
  if (k.key == KeyCode::Up || k.key == KeyCode::Left) return make(DialogCommand::GroupStep, -1);
  if (k.key == KeyCode::Down || k.key == KeyCode::Right) return make(DialogCommand::GroupStep, 1);
  if (k.key == KeyCode::Char && plain) return letter();
  return c;
}

// Answers the page to turn to, or -1 when there is nothing to do: no sheet, another window on top
// of it, an index out of range, or the page already active.
int PageFor(const DialogCommand& c) {
  CPropertySheet* sheet = ActiveSheet();
  if (!sheet || TopmostWindow() != sheet) return -1;
  int n = sheet->GetPageCount(), active = sheet->GetActiveIndex();
  int index = -1;
  // Wraps both ways: with four pages, 1 from page 3 gives 0 and -1 from page 0 gives 3. A single
  // page leads to itself and so to -1 below.
  if (c.kind == DialogCommand::PageStep && n > 0) index = ((active + c.step) % n + n) % n;
  if (c.kind == DialogCommand::PageIndex) index = c.step;
  return index >= 0 && index < n && index != active ? index : -1;
}

bool Report(bool ok, const std::string& error) {
  // A failure without a text is passed back but not shown.
  if (!ok && !error.empty()) vk::Notify(vk::NoticeKind::kActionFailed, error);
  return ok;
}

bool Dispatch(const DialogCommand& c) {
  std::string error;
  switch (c.kind) {
    case DialogCommand::Press: return Report(Click(c.id, error), error);
    case DialogCommand::WindowKey: return Report(Key(c.key, error), error);
    case DialogCommand::PageStep:
    case DialogCommand::PageIndex: {
      int index = PageFor(c);
      // No page to turn to counts as success, so the key raises no notice.
      return index < 0 || Report(ActivateTabIndex(index, error), error);
    }
    // The kinds that the caller performs also answer true, so true does not mean that something
    // was done.
    default: return true;
  }
}

}  // namespace vk::fw

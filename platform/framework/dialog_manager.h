// The dialog manager: what a key means in the topmost window, the same for every front
// end. It knows the dialog conventions (Enter presses the focused push button or the
// default one, Escape cancels, Tab walks the tab order, arrows walk a group of buttons,
// "&x" letters press or focus, the page keys switch pages, the keys of a list box) and
// turns them into the input layer's calls (input.h). The focus is the front end's: it
// says which control has it, the manager says where it goes next.
//
// A front end translates its toolkit's key events into KeyEvent (keys.h), asks
// DecideDialogKey, and carries out the answer: the input-layer ones through Dispatch,
// which reports a refusal as a notice that the front end shows (its status line or a
// box), focus moves on its own widgets, page switches through PageFor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/keys.h"
#include "platform/types.h"

class CWnd;
class CListBox;

namespace vk::fw {

// Letters compare folded: "A".."Z" as "a".."z".
char32_t FoldLetter(char32_t ch);

// A label with "&x" marks: the text to show, the index (in code points) of the marked
// letter, -1 when none. "&&" shows one "&".
struct Mnemonic {
  std::string text;
  int index = -1;
  char32_t letter = 0;  // folded
};
Mnemonic ParseMnemonic(const std::string& label);

// What names a list in its window, as the front ends title its full view: the label just
// before it (its marks taken out), else the page's tab, else the window's caption. As it
// stands: the callers trim it.
std::string ListLabel(const CWnd& list);

// Focus ----------------------------------------------------------------------------

// The window whose controls the top-level window shows: the sheet's page, or the dialog.
CWnd* ClientOf(CWnd& top);
// Controls the keyboard reaches, in template order: enabled, visible, tab stops, not
// statics. For the sheet: the active page's controls, then its own visible buttons.
std::vector<CWnd*> TabOrder(CWnd& top);
// The tab stop `step` places from `current` (wrapping); from no control, Tab goes to the
// first and Shift+Tab to the last; from one the keyboard does not reach (just disabled
// or hidden), to the next reachable one after it that way. Null when nothing takes the
// focus.
CWnd* StepFocus(CWnd& top, CWnd* current, int step);
// The arrows on a button: the next control of the tab order within `current`'s group (a
// group starts at a control with WS_GROUP; without any, the window is one group).
CWnd* StepGroup(CWnd& top, CWnd* current, int step);
// The push button Enter presses when the focus is on no push button.
int DefaultButtonId(CWnd& top);
bool IsPushButton(const CWnd* control);

// The control a label's letter leads to: the first after `label` that the keyboard
// reaches, null when none.
CWnd* ControlAfter(CWnd& top, const CWnd& label);

// A letter's control: a push button or check box to press (and focus), or, for a
// label's or group box's letter, the control after it to focus.
struct MnemonicTarget {
  CWnd* control = nullptr;
  bool press = false;
};
MnemonicTarget FindMnemonic(CWnd& top, char32_t letter);

// Whether a front end's widget for the model window `handle` may act now: the window is
// the topmost one or lies inside it.
bool Reachable(HWND_ID handle);
// The open window (top-level, page or control) of `handle`, or null.
CWnd* OpenWindow(HWND_ID handle);

// List boxes and drop-down lists ----------------------------------------------------

struct ListKeyState {
  int count = 0;
  int curSel = -1;   // single selection: the selected entry, -1 for none
  int cursor = 0;    // extended selection: the entry with the focus rectangle
  int rows = 1;      // entries in view (a page for PgUp / PgDn)
  int selCount = 0;  // extended selection: how many are selected
  bool extended = false;
  std::function<std::string(int)> text;  // an entry's text, for letters
};
// A list box of the model as the keys see it, with the front end's cursor and rows.
ListKeyState ListKeyStateOf(const CListBox& list, int cursor, int rows);

struct ListKeyAction {
  enum Kind {
    None,        // the key does nothing here (item: the entry to keep in view, or -1)
    Select,      // input layer Select: the only selection (and the caret)
    Toggle,      // input layer Toggle: flips the entry, caret to it
    ExtendTo,    // input layer ExtendTo: from the anchor to the entry
    MoveCursor,  // only the focus rectangle moves (Ctrl+arrows)
  } kind = None;
  int item = -1;
};

// Whether a key is a list's: the arrows up and down, Home, End, PgUp, PgDn, Space, a
// plain character; never with Alt. (Ctrl+PgUp and Ctrl+PgDn are the dialog's first.)
bool IsListKey(const KeyEvent& key);
// Letters type ahead on the first letter of the entries (folded, wrapping from the
// current entry); a single-selection list selects, an extended one follows the
// conventions of Ctrl (cursor only, Ctrl+Space flips) and Shift (extends).
ListKeyAction DecideListKey(const KeyEvent& key, const ListKeyState& state);
// The input-layer call of `action` on list `id`; MoveCursor and None make none.
bool DoListKey(int id, const ListKeyAction& action, std::string& error);

// The entry a navigation key leads to from `base` among `count` entries showing `rows`.
int Navigate(KeyCode key, int base, int count, int rows);
// The next entry after `from` whose text starts with `ch` (folded), wrapping; -1 if none.
int TypeAhead(char32_t ch, int from, int count, const std::function<std::string(int)>& text);

// The dialog's own keys -------------------------------------------------------------

struct DialogCommand {
  enum Kind {
    None,        // the focused control's own key (an edit's, a list's, a combo box's)
    Press,       // click control `id` (Enter or Space on a button)
    WindowKey,   // `key` to the topmost window (input.h Key)
    FocusStep,   // Tab, Shift+Tab: `step` through the tab order
    GroupStep,   // the arrows on a button: `step` within its group
    Letter,      // a mnemonic: `letter`, folded
    PageStep,    // Ctrl+PgDn, Ctrl+PgUp, Ctrl+Tab, Ctrl+Shift+Tab: `step` pages
    PageIndex,   // Alt+1 to Alt+9 on the sheet: page `step`
    SystemMenu,  // Alt+Space
  } kind = None;
  int id = 0;
  DialogKey key = DialogKey::Enter;
  int step = 0;
  char32_t letter = 0;
};

// What `key` means in the topmost window `top` with the focus on `focus` (may be null).
DialogCommand DecideDialogKey(const KeyEvent& key, CWnd& top, const CWnd* focus);
// The page a PageStep or PageIndex leads to on the sheet when it is the topmost window,
// -1 when there is none or it is the active one.
int PageFor(const DialogCommand& command);
// Carries out the input-layer part of `command`: Press, WindowKey, and the page of
// PageStep and PageIndex. Focus moves and letters (FindMnemonic) stay the front end's.
// Returns false (and tells the refusal as a notice) when the input layer refused.
bool Dispatch(const DialogCommand& command);
// An input-layer answer: a refusal is told as a notice (NoticeKind::kActionFailed),
// which every front end shows. Returns `ok`.
bool Report(bool ok, const std::string& error);

}  // namespace vk::fw

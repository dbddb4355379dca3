// Drawing of the window model into a cell buffer: the desktop, the sheet with its tabs
// and page, dialogs, message boxes, the system menu and open drop-down lists. The front
// end's own state (focus, carets, open lists and menus) comes in a UiState; drawing only
// reads it and the model.
#pragma once

#include <functional>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/framework/wnd.h"
#include "ui/tui/cells.h"

namespace vk::tui {

// The focus of one top-level window: the control, checked against its handle so a
// destroyed control is never taken for a live one, and its place in the tab order.
struct FocusEntry {
  HWND_ID client = 0;  // the page (or dialog) the control belongs to
  CWnd* control = nullptr;
  HWND_ID handle = 0;
  int index = 0;
};

struct EditView {
  size_t caret = 0;       // byte offset into the text, on a character boundary
  int scroll = 0;         // first column shown
  bool selected = false;  // all of the text, as Tab selects it: typing replaces it
};

// An extended list's keyboard cursor: follows the list's caret unless Ctrl+arrow moved it.
struct ListView {
  int cursor = 0;
  int lastCaret = -1;
};

// The first column an edit shows: the stored scroll, kept so that the caret shows and no
// more of the text is scrolled away than that needs (the program may have replaced the
// text since the user last moved the caret).
int EditScroll(const EditView& view, const std::string& text, int width);

struct DropDown {
  HWND_ID combo = 0;  // 0: no list is open
  int highlight = 0;
  int top = 0;
};

struct MenuEntry {
  std::string text;
  UINT id = 0;
  bool separator = false;
};

struct Menu {
  HWND_ID window = 0;  // 0: closed
  std::vector<MenuEntry> entries;
  int highlight = 0;
};

struct MessageBoxView {
  std::string text, caption;
  UINT style = 0;
  int focus = 0;  // the button with the keyboard
  bool answered = false;
  int result = 0;
};

struct Moving {
  HWND_ID window = 0;  // 0: not moving
  CRect original;
};

// The focused list box over the whole screen: every line whole, scrolled sideways,
// searched. Only the selection can change in it, through the same actions as in the list.
struct FullView {
  HWND_ID list = 0;  // 0: closed
  int top = 0;       // first entry shown
  int column = 0;    // first column shown
  std::string search;  // the last text searched for
  bool typing = false;  // the search prompt is open
  std::string input;    // what is typed on it
  std::string message;  // "Not found: ..." until the next key
};

struct UiState {
  int cols = 80, rows = 24;
  std::string status;  // a message shown for a while in place of the hint line
  int switchingTo = -1;  // the tab being switched to while the switch runs
  FullView view;
  std::map<HWND_ID, FocusEntry> focus;  // by top-level window
  std::map<HWND_ID, EditView> edits;
  std::map<HWND_ID, ListView> lists;
  DropDown drop;
  Menu menu;
  Moving moving;
  std::vector<MessageBoxView> boxes;
  // A screen smaller than the open windows shows part of them, from this cell on, above
  // the last row (which keeps the hints and messages).
  bool scrolled = false;
  int scrollX = 0, scrollY = 0;
};

// Where the mouse can act, recorded while drawing; the last one containing a cell is on top.
enum class HitKind {
  Window,  // a window's body: swallows clicks that hit nothing else on it
  Tab,
  Control,
  ListItem,
  ScrollUp,
  ScrollDown,
  ScrollPageUp,
  ScrollPageDown,
  DropItem,
  DropArea,
  ControlBox,
  MinimizeBox,
  Icon,
  MenuItem,
  MenuArea,
  BoxButton,
};

struct Hit {
  CellRect rect;
  HitKind kind = HitKind::Window;
  CWnd* window = nullptr;   // the top-level window (nullptr for message boxes)
  CWnd* control = nullptr;
  int index = 0;            // tab, item, menu entry or box button
  bool active = false;      // belongs to the window that takes input
};

// The control with the keyboard in `top`: the stored one while it can take the focus,
// else the one at its place in the tab order; nullptr when no control can.
CWnd* ResolveFocus(const UiState& state, CWnd& top);

struct BoxButton {
  const char* label;
  int result;
};
std::vector<BoxButton> BoxButtons(UINT style);
// Where a message-box answer of a box with this style goes when Escape is pressed:
// Cancel when the box has it, OK for an OK-only box, nothing (0) for a question.
int EscapeAnswer(UINT style);

// The frame of a message box and where its parts go, in screen cells.
struct BoxLayout {
  CellRect frame;
  std::vector<std::string> lines;
  int textX = 0, textY = 0, iconX = 0;
  std::vector<CellRect> buttons;
};
BoxLayout LayoutMessageBox(const MessageBoxView& box, int cols, int rows);

// Rows of entries the full view shows on a screen of `screenRows`; the widest entry of a
// list in columns, tabs expanded; the text shown above the entries.
int ViewRows(int screenRows);
int WidestEntry(const CListBox& list);
// The describer SetEntryDescriber set (tui.h); empty when none.
std::function<std::string(const std::string&)>& EntryDescriber();

std::string ViewTitle(const CListBox& list);
// Columns `from` onwards of a text (a wide character cut at the start shows as a blank).
std::string ColumnsFrom(const std::string& text, int from);

// Rows of entries a list shows; rows an open drop-down list shows.
int ListRows(const CListBox& list);
int DropRows(const CComboBox& combo, int screenRows);
// The first entry shown (the list's top index, kept inside the list).
int ListTop(const CListBox& list);
// The entry the keyboard works on: a single list's selection, an extended list's cursor.
int ListCursor(const UiState& state, const CListBox& list);
// The cells of an open drop-down list under (or above) its combo box.
CellRect DropCells(const CComboBox& combo, int screenRows);
// Where the system menu of `window` opens.
CellRect MenuCells(const Menu& menu, CWnd& window);

// The keys the hint line names for what is open now, as (key, what it does).
std::vector<std::pair<std::string, std::string>> HintKeys(const UiState& state);

// Renders the whole screen. `hits` (optional) receives the mouse regions.
void RenderScreen(const UiState& state, CellBuffer& buffer, std::vector<Hit>* hits = nullptr);
// The last row alone: the status message while there is one, else the keys.
void RenderFootLine(const UiState& state, CellBuffer& buffer);

}  // namespace vk::tui

/*
 * Paints the window model and a UiState into a CellBuffer and, in the same pass, records the
 * rectangles that the mouse can hit. A Painter draws back to front: the windows of the modal stack
 * from the bottom up, then an open drop-down list, a menu and the message boxes, so what is drawn
 * later covers what came before. Inside a window, Controls first maps which control owns which
 * cell, and the text controls then use that map to spread over blank cells. The free functions at
 * the end work out focus, scroll positions, cursors and popup rectangles; the painter calls them
 * while drawing, so a change to one of them moves both the picture and the hits.
 */
#include "ui/tui/render.h"

#include <algorithm>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "platform/util.h"
#include "ui/tui/layout.h"
#include "ui/tui/tui.h"

namespace vk::tui {
namespace {

using vk::fw::ControlKind;
using vk::fw::WindowKind;

std::string TrimBlanks(const std::string& s) { return std::string(vk::util::Trim(s, ' ')); }

// Counts columns rather than characters, so the result can differ from s.size().
int Width(const std::u32string& s) {
  int w = 0;
  for (char32_t ch : s) w += CharWidth(ch);
  return w;
}

// Which control covers each cell of a window's client area, so a label knows where it
// may run past its box.
class Occupancy {
 public:
  // One slot for each cell, stored row by row. Mark and Blank both check against area_ before they
  // index, so a position outside it does not reach the vector.
  explicit Occupancy(const CellRect& area)
      : area_(area), owner_(static_cast<size_t>(std::max(0, area.w * area.h)), nullptr) {}

  // The first control to mark a cell keeps it. Where two controls overlap after rounding, the one
  // earlier in the child list owns the shared cells.
  void Mark(const CellRect& r, const CWnd* c) {
    CellRect i = r.Intersect(area_);
    for (int y = i.y; y < i.Bottom(); ++y)
      for (int x = i.x; x < i.Right(); ++x) {
        const CWnd*& o = owner_[Index(x, y)];
        if (!o) o = c;
      }
  }
  // A control's own cells count as blank for it, so it can grow across them. Cells outside the
  // area count as taken, which stops growth at the window's edge.
  bool Blank(int x, int y, const CWnd* me) const {
    if (!area_.Contains(x, y)) return false;
    const CWnd* o = owner_[Index(x, y)];
    return !o || o == me;
  }
  bool Inside(int x, int y) const { return area_.Contains(x, y); }
  bool Inside(int x) const { return x >= area_.x && x < area_.Right(); }

 private:
  // Does no range check, so callers clip first. In an area at (10, 5) that is 20 wide, cell (12,
  // 6) has index 1 * 20 + 2 = 22.
  size_t Index(int x, int y) const { return static_cast<size_t>((y - area_.y) * area_.w + (x - area_.x)); }
  CellRect area_;
  std::vector<const CWnd*> owner_;
};

// Grows `r` to `needed` columns over blank cells: to the right, then (when allowed) to the
// left. With a gap, a button keeps one blank column before the next control.
CellRect Widen(const CellRect& r, int needed, const Occupancy& occ, const CWnd* me, bool allowLeft, bool gap) {
  // Takes one column at a time. A 4-column box at column 5 that needs 8, with another control at
  // column 12, grows to 6 columns (5 to 10): taking column 11 would leave no blank before column
  // 12. The result may therefore stay narrower than `needed`, and callers must wrap or cut their
  // text.
  CellRect out = r;
  auto blankColumn = [&](int x) {
    for (int y = r.y; y < r.Bottom(); ++y)
      if (!occ.Blank(x, y, me)) return false;
    return true;
  };
  // `x` is the column to take and `beyond` the one after it in the same direction. A `beyond`
  // outside the area does not block, so text may run up to the area's edge on the right.
  auto usable = [&](int x, int beyond) {
    if (!blankColumn(x)) return false;
    return !gap || !occ.Inside(beyond, r.y) || blankColumn(beyond);
  };
  while (out.w < needed && usable(out.Right(), out.Right() + 1)) ++out.w;
  // Never into the window's first column: text stays off its border.
  while (allowLeft && out.w < needed && occ.Inside(out.x - 2) && usable(out.x - 1, out.x - 2)) {
    // Moving the start and adding a column together keeps the right edge where it is.
    --out.x;
    ++out.w;
  }
  return out;
}

// The start index lets Chars find the marked letter in a wrapped line, because a mnemonic's index
// counts from the beginning of the whole label.
struct Line {
  std::u32string text;
  int start = 0;  // index of its first character in the whole text
};

// Greedy word wrap to `width` columns, at most `maxLines` lines (the last one is cut).
std::vector<Line> Wrap(const std::u32string& s, int width, int maxLines) {
  // "Save all files" in 8 columns gives "Save all" and "files"; in 7 columns it gives "Save",
  // "all" and "files". Blanks at a break belong to neither line, so the start of the next line
  // skips them.
  std::vector<Line> lines;
  // With a width of 0 no character would fit, and the loop would add empty lines until maxLines.
  width = std::max(1, width);
  size_t pos = 0;
  while (pos < s.size() && static_cast<int>(lines.size()) < maxLines) {
    size_t end = pos;
    int w = 0;
    while (end < s.size() && w + CharWidth(s[end]) <= width) w += CharWidth(s[end++]);
    // Either the rest fits or this is the last line allowed. The last line takes as many
    // characters as fit, even when that cuts a word.
    if (end >= s.size() || static_cast<int>(lines.size()) + 1 == maxLines) {
      lines.push_back(Line{s.substr(pos, end - pos), static_cast<int>(pos)});
      break;
    }
    // The search starts at the first character that did not fit, so a blank directly after a full
    // line still counts as a break.
    size_t cut = s.rfind(U' ', end);
    // Without a blank to break at, a long word is split at the width: "abcdefgh" in 5 columns
    // becomes "abcde" and "fgh".
    if (cut == std::u32string::npos || cut <= pos) cut = end;
    lines.push_back(Line{s.substr(pos, cut - pos), static_cast<int>(pos)});
    pos = cut;
    while (pos < s.size() && s[pos] == U' ') ++pos;
  }
  // Empty text still gives one empty line. LayoutMessageBox relies on this to keep the blank lines
  // of a message.
  if (lines.empty()) lines.push_back(Line{});
  return lines;
}

// Adds rows below `area` while they are blank, until `text` fits wrapped.
CellRect GrowDown(const CellRect& area, const std::u32string& text, const Occupancy& occ, const CWnd* me) {
  // The width stays fixed, and a row is added when its whole width is blank. Growth also ends at
  // the edge of the occupancy area, since Blank is false there. When the text still does not fit,
  // Lines wraps it to the height reached and cuts its last line.
  CellRect out = area;
  while (static_cast<int>(Wrap(text, out.w, 1000).size()) > out.h) {
    int y = out.Bottom();
    bool blank = true;
    for (int x = out.x; x < out.Right() && blank; ++x) blank = occ.Blank(x, y, me);
    if (!blank) break;
    ++out.h;
  }
  return out;
}

// A box-drawing character from the directions its lines go.
char32_t Junction(bool up, bool down, bool left, bool right) {
  // The four directions form an index into the table: up 1, down 2, left 4, right 8. Up, left and
  // right make 13, which is the character for a separator standing on a horizontal line.
  int bits = (up ? 1 : 0) | (down ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
  static const char32_t kChars[16] = {
      U' ', U'│', U'│', U'│', U'─', U'┘', U'┐', U'┤',
      U'─', U'└', U'┌', U'├', U'─', U'┴', U'┬', U'┼',
  };
  return kChars[bits];
}

// Searches the root and its descendants depth first. State keeps handles, and a handle that is no
// longer in the tree gives null here, so the caller leaves out the view or menu that belonged to
// it.
const CWnd* FindByHandle(CWnd& root, HWND_ID handle) {
  if (root.m_hWnd == handle) return &root;
  for (CWnd* c : root.Children())
    if (const CWnd* f = FindByHandle(*c, handle)) return f;
  return nullptr;
}

// Serves for one pass: openCombo_ and openWindow_ are filled while controls are drawn and read
// afterwards. The state and the buffer are held by reference and must outlive the painter; `hits`
// may be null when just the picture is wanted.
class Painter {
 public:
  Painter(const UiState& state, CellBuffer& buffer, std::vector<Hit>* hits)
      : st_(state), b_(buffer), hits_(hits) {}

  // The last row, whatever lies on it.
  void Foot() {
    int y = b_.Height() - 1;
    if (y < 0) return;
    CellRect row{0, y, b_.Width(), 1};
    if (!st_.status.empty()) {
      b_.Fill(row, U' ', Role::Status);
      b_.Text(1, y, st_.status, Role::Status);
      return;
    }
    HintRow(y);
  }

  void Screen() {
    // Starts without a cursor position. Focused items set one as they are drawn, so the layer
    // painted last has the final word.
    b_.SetCursor(-1, -1);
    b_.Fill(CellRect{0, 0, b_.Width(), b_.Height()}, U' ', Role::Desktop);
    const auto& stack = vk::fw::ModalStack();
    // The full view of a list replaces the windows, the drop-down and the menu, with their hits;
    // message boxes still go on top. If the list is no longer in the topmost window, drawing falls
    // through to the normal screen.
    if (st_.view.list && !stack.empty()) {
      if (const CWnd* list = FindByHandle(*stack.back(), st_.view.list)) {
        // Nothing here checks the type, so the handle in view.list must be that of a list box.
        WholeList(const_cast<CListBox&>(static_cast<const CListBox&>(*list)));
        for (size_t i = 0; i < st_.boxes.size(); ++i) MessageBox(st_.boxes[i], i + 1 == st_.boxes.size());
        return;
      }
    }
    // With no window on the stack the loop below does not run, so the last row is drawn here.
    if (stack.empty()) FootLine();
    for (size_t i = 0; i < stack.size(); ++i) {
      CWnd* w = stack[i];
      // Just the top window can be active, and not even that one while a message box is open. This
      // flag decides the caption colour and the focus, and is stored in the hits.
      bool active = i + 1 == stack.size() && st_.boxes.empty();
      if (w->Kind() == WindowKind::Sheet) {
        auto* sheet = static_cast<CPropertySheet*>(w);
        if (sheet->Minimized()) Icon(*sheet, active); else Sheet(*sheet, active);
      } else {
        Dialog(static_cast<CDialog&>(*w), active);
      }
      // Above the sheet and its shadow, below the windows that open over it.
      if (i == 0) FootLine();
    }
    // Drawn after the windows and outside their clips, because a drop-down list may reach past the
    // edge of its dialog.
    if (openCombo_) DropList(*openCombo_);
    if (st_.menu.window && st_.boxes.empty() && !stack.empty()) {
      if (const CWnd* w = FindByHandle(*stack.back(), st_.menu.window))
        MenuPopup(const_cast<CWnd&>(*w));
    }
    for (size_t i = 0; i < st_.boxes.size(); ++i) MessageBox(st_.boxes[i], i + 1 == st_.boxes.size());
  }

 private:
  // Hits are cut to the clip in force at the time of the call, so a control that sticks out of its
  // window cannot be hit where it is not drawn. Moving a call across PushClip or PopClip therefore
  // changes the area it covers.
  void AddHit(const CellRect& r, HitKind kind, CWnd* window, CWnd* control, int index, bool active) {
    if (!hits_) return;
    CellRect visible = r.Intersect(b_.Clip());
    if (visible.Empty()) return;
    hits_->push_back(Hit{visible, kind, window, control, index, active});
  }

  // The full view of a list: a title row, the entries, and a row for hints, the search
  // prompt or a message.
  void WholeList(CListBox& list) {
    const FullView& v = st_.view;
    int w = b_.Width(), h = b_.Height();
    b_.Fill(CellRect{0, 0, w, h}, U' ', Role::ListField);
    int count = list.GetCount();
    // Row 0 is the title and the last row the foot, so a 25-row screen shows 23 entries.
    int rows = ViewRows(h);
    int cursor = ListCursor(st_, list);
    CellRect title{0, 0, w, 1};
    b_.Fill(title, U' ', Role::Caption);
    // The cursor counts from 0 and the display from 1. An empty list also has cursor 0, so it
    // needs its own text.
    std::string where = count ? std::to_string(cursor + 1) + "/" + std::to_string(count) : "0/0";
    if (v.column > 0) where += " col " + std::to_string(v.column + 1);
    b_.PushClip(title);
    std::string heading = ViewTitle(list);
    // The count is tested first because an empty list has no entry at its cursor for ItemText to
    // return.
    if (count > 0 && EntryDescriber()) {
      std::string facts = EntryDescriber()(list.ItemText(cursor));
      if (!facts.empty()) heading += "  \u2014 " + facts;
    }
    b_.Text(1, 0, heading, Role::Caption);
    // Drawn after the heading, so a long heading loses its end rather than the position.
    b_.Text(std::max(1, w - 1 - TextWidth(where)), 0, where, Role::Caption);
    b_.PopClip();
    // With 100 entries and 23 rows the top entry is at most 77, so the last page stays full; a
    // list shorter than the screen starts at 0.
    int first = std::clamp(v.top, 0, std::max(0, count - rows));
    for (int row = 0; row < rows && first + row < count; ++row) {
      int idx = first + row;
      // A selected entry keeps the selection colours even under the cursor; the terminal cursor
      // set below still shows where it is.
      Role role = list.ItemSelected(idx) ? Role::Selected : idx == cursor ? Role::Focus : Role::ListField;
      CellRect line{0, 1 + row, w, 1};
      b_.Fill(line, U' ', role);
      b_.PushClip(line);
      // Tabs are expanded before the left columns are cut off, since a tab's width depends on its
      // column in the whole entry.
      b_.Text(0, 1 + row, ColumnsFrom(ExpandTabs(list, list.ItemText(idx)), v.column), role);
      b_.PopClip();
      if (idx == cursor) b_.SetCursor(0, 1 + row);
    }
    // A one-row screen keeps its title and has no foot.
    if (h < 2) return;
    CellRect foot{0, h - 1, w, 1};
    // The search prompt comes first, then the view's own message, then the general status, then
    // the key hints.
    if (v.typing) {
      b_.Fill(foot, U' ', Role::Hint);
      int x = b_.Text(0, h - 1, "/" + v.input, Role::Hint);
      // A search text wider than the screen leaves the cursor in the last column.
      b_.SetCursor(std::min(x, w - 1), h - 1);
    } else if (!v.message.empty() || !st_.status.empty()) {
      b_.Fill(foot, U' ', Role::Status);
      b_.Text(1, h - 1, v.message.empty() ? st_.status : v.message, Role::Status);
    } else {
      HintRow(h - 1);
    }
  }

  void HintRow(int y) {
    b_.Fill(CellRect{0, y, b_.Width(), 1}, U' ', Role::Hint);
    int x = 1;
    for (const auto& [key, what] : HintKeys(st_)) {
      int w = TextWidth(key) + 1 + TextWidth(what);
      // Stops at the first hint that does not fit, so the order in HintKeys is also their priority
      // on narrow screens.
      if (x + w > b_.Width()) break;
      x = b_.Text(x, y, key, Role::HintKey);
      // The second text starts one blank after the key, and two blanks follow it. With "F1" and
      // "Help" from column 1, the next key begins at column 10.
      x = b_.Text(x + 1, y, what, Role::Hint) + 2;
    }
  }

  // The last row, when no part of the sheet lies on it: a status message while there is
  // one, else the keys that work now.
  void FootLine() {
    int y = b_.Height() - 1;
    // A screen of one row is left to the windows.
    if (y < 1) return;
    const auto& stack = vk::fw::ModalStack();
    if (!stack.empty()) {
      // The bottom window of the stack is the one tested, and by rows alone: it keeps the last row
      // free of hints even when it does not span the full width.
      CellRect sheet = WindowCells(*stack.front());
      if (y >= sheet.y && y < sheet.Bottom()) return;
    }
    Foot();
  }

  // Call this after the window's clip is popped, because the shadow lies outside the window. For a
  // frame at (10, 5) of 20 x 8 it covers columns 30 and 31 on rows 6 to 13, and columns 12 to 31
  // on row 13.
  void Shadow(const CellRect& r) {
    b_.SetRole(CellRect{r.Right(), r.y + 1, 2, r.h}, Role::Shadow);
    b_.SetRole(CellRect{r.x + 2, r.Bottom(), r.w, 1}, Role::Shadow);
  }

  // Draws text from `start` (an index into the whole label) so that the marked letter is
  // flagged; stops at `maxX`.
  void Chars(int x, int y, const std::u32string& s, int start, int mnemonic, Role role, int maxX) {
    for (size_t i = 0; i < s.size(); ++i) {
      int w = CharWidth(s[i]);
      // Characters without a width have no cell of their own and are left out.
      if (w == 0) continue;
      // A wide character that would cross maxX ends the text, so half of it is not drawn.
      if (x + w > maxX) break;
      std::string one;
      AppendUtf8(one, s[i]);
      b_.Text(x, y, one, role);
      // In a line that starts at index 6, the marked letter 9 is character 3. A mnemonic of -1
      // matches nothing, as the sum is not negative. The letter is put a second time over itself
      // to add the flag.
      if (static_cast<int>(i) + start == mnemonic) b_.Put(x, y, s[i], role, true);
      x += w;
    }
  }

  void Caption(const CellRect& row, CWnd& window, bool active, bool sysMenu, bool minimizeBox) {
    // The handle is tested for being set first, so a window without a handle is not taken for the
    // one being moved.
    bool moving = st_.moving.window && st_.moving.window == window.m_hWnd;
    Role role = moving ? Role::Focus : active ? Role::Caption : Role::CaptionInactive;
    b_.Fill(row, U' ', role);
    if (sysMenu) {
      b_.Text(row.x, row.y, "[■]", role);
      AddHit(CellRect{row.x, row.y, 3, 1}, HitKind::ControlBox, &window, nullptr, 0, active);
    }
    if (minimizeBox) {
      b_.Text(row.Right() - 3, row.y, "[▼]", role);
      AddHit(CellRect{row.Right() - 3, row.y, 3, 1}, HitKind::MinimizeBox, &window, nullptr, 0, active);
    }
    std::string title = window.GetWindowText().str();
    // The moving note takes the place of the busy note, which is for the active window alone.
    if (moving) title += " [moving]";
    else if (active && (vk::fw::WaitCursorCount() > 0 || st_.switchingTo >= 0 || Opening(window))) title += " [busy]";
    // Four columns stay free on each side: three for a caption box and one blank. A 10-column
    // title in a 40-column row starts at 4 + (32 - 10) / 2 = 15; a longer one starts at 4 and is
    // cut by the clip.
    int room = row.w - 8;
    int w = TextWidth(title);
    int x = row.x + 4 + std::max(0, (room - w) / 2);
    b_.PushClip(CellRect{row.x + 4, row.y, std::max(0, room), 1});
    b_.Text(x, row.y, title, role);
    b_.PopClip();
  }

  void WindowBorder(const CellRect& frame) { b_.BoxBelowTop(frame, Role::WindowFrame, true); }

  void Sheet(CPropertySheet& sheet, bool active) {
    CellRect w = WindowCells(sheet);
    // The hit for the whole window goes in first, and the hits for its parts follow it in the
    // list.
    AddHit(w, HitKind::Window, &sheet, nullptr, 0, active);
    b_.PushClip(w);
    b_.Fill(w, U' ', Role::Face);
    WindowBorder(w);
    DWORD style = sheet.GetStyle();
    Caption(CellRect{w.x, w.y, w.w, 1}, sheet, active, (style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0);
    SheetLayout l = SheetCells(sheet);
    Tabs(sheet, w, l, active);
    if (Opening(sheet)) {
      // The first page is being made: the frame and the tabs show, the buttons wait for
      // the sheet's own settings.
      b_.PopClip();
      Shadow(w);
      return;
    }
    // An inactive sheet gets no focus, so it sets no cursor, and its default button keeps the
    // default look.
    CWnd* focus = active ? ResolveFocus(st_, sheet) : nullptr;
    CPropertyPage* page = sheet.GetActivePage();
    if (Switching(sheet)) {
      // While the old page lets go, the new one shows as far as it exists yet.
      page = sheet.GetPage(st_.switchingTo);
      // The resolved focus still belongs to the page being left, so no control is shown as focused
      // until the switch is over.
      focus = nullptr;
      // The page area stays empty until the new page has been created, though its tab already
      // shows as open.
      if (!page->IsCreated()) page = nullptr;
    }
    if (page) Controls(sheet, page->Children(), ChildCells(*page), focus, active);
    // The sheet's own controls stay inside the border; the page's controls use the page's own
    // cells.
    CellRect inner{w.x + 1, w.y + 1, w.w - 2, w.h - 2};
    std::vector<CWnd*> buttons;
    for (CWnd* c : sheet.Children())
      if (c->Kind() == WindowKind::Control) buttons.push_back(c);
    // Both calls get the same focus. When a button on the page has it, this call finds its default
    // button there too, and the sheet's own default loses the highlight.
    Controls(sheet, buttons, inner, focus, active);
    b_.PopClip();
    Shadow(w);
  }

  // A sheet is on the modal stack, not yet shown, while its first page is made.
  static bool Opening(const CWnd& window) { return window.Kind() == WindowKind::Sheet && !window.IsWindowVisible(); }

  // A negative target means that no switch is under way, and a target equal to the active index
  // means that it has finished. The count check allows Sheet to use the index on GetPage directly.
  bool Switching(const CPropertySheet& sheet) const {
    return st_.switchingTo >= 0 && st_.switchingTo < sheet.GetPageCount() && st_.switchingTo != sheet.GetActiveIndex();
  }

  void Tabs(CPropertySheet& sheet, const CellRect& w, const SheetLayout& l, bool active) {
    CellRect box{w.x + l.tabBox.x, w.y + l.tabBox.y, l.tabBox.w, l.tabBox.h};
    std::vector<CellRect> tabs = TabCells(sheet);
    int labelRow = box.y - 1, topRow = box.y - 2;
    std::vector<int> seps;
    // Neighbouring tabs share a separator, so n tabs have n + 1. Labels of 4 and 6 columns
    // starting at column 10 give separators at 10, 16 and 24.
    if (!tabs.empty()) {
      seps.push_back(tabs[0].x - 1);
      for (const CellRect& t : tabs) seps.push_back(t.Right());
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
      const CellRect& t = tabs[i];
      for (int x = t.x; x < t.Right(); ++x) b_.Put(x, topRow, U'─', Role::Frame);
      b_.Put(t.x, labelRow, U' ', Role::Face);
      b_.Text(t.x + 1, labelRow, sheet.GetPage(static_cast<int>(i))->TabLabel().str(), Role::Face);
      // A tab can be hit on both its rows and on the separators at its sides, so neighbouring hits
      // overlap in the shared column.
      AddHit(CellRect{seps[i], topRow, t.w + 2, 2}, HitKind::Tab, &sheet, nullptr, static_cast<int>(i), active);
    }
    for (size_t i = 0; i < seps.size(); ++i) {
      char32_t top = i == 0 ? U'┌' : i + 1 == seps.size() ? U'┐' : U'┬';
      b_.Put(seps[i], topRow, top, Role::Frame);
      b_.Put(seps[i], labelRow, U'│', Role::Frame);
    }
    // During a switch the tab being opened already shows as the open one.
    int a = Switching(sheet) ? st_.switchingTo : sheet.GetActiveIndex();
    // The columns strictly between the open tab's separators, where the box has no top line, so
    // the tab runs into the page. With an index outside the tabs this is false throughout and the
    // line is unbroken.
    auto inside = [&](int c) { return a >= 0 && a + 1 < static_cast<int>(seps.size()) && c > seps[a] && c < seps[a + 1]; };
    auto isSep = [&](int c) { return std::find(seps.begin(), seps.end(), c) != seps.end(); };
    for (int c = box.x; c < box.Right(); ++c) {
      if (inside(c)) {
        b_.Put(c, box.y, U' ', Role::Face);
        continue;
      }
      bool down = c == box.x || c == box.Right() - 1;
      bool left = c > box.x && !inside(c - 1);
      bool right = c < box.Right() - 1 && !inside(c + 1);
      // With separators at 10, 16 and 24 and the first tab open, column 16 has lines up and right
      // and becomes └, while column 24 has up, left and right and becomes ┴. Asking `inside` about
      // the neighbours keeps line ends from pointing into the gap.
      b_.Put(c, box.y, Junction(isSep(c), down, left, right), Role::Frame);
    }
    b_.BoxBelowTop(box, Role::Frame);
  }

  void Icon(CPropertySheet& sheet, bool active) {
    CellRect w = WindowCells(sheet);
    AddHit(w, HitKind::Window, &sheet, nullptr, 0, active);
    b_.PushClip(w);
    b_.Fill(w, U' ', Role::Face);
    CellRect top{w.x, w.y, w.w, 1};
    b_.Fill(top, U' ', active ? Role::Caption : Role::CaptionInactive);
    std::string title = sheet.GetWindowText().str();
    b_.Text(w.x + std::max(0, (w.w - TextWidth(title)) / 2), w.y, title, active ? Role::Caption : Role::CaptionInactive);
    if (w.h > 1) {
      const std::string restore = "▲ Restore";
      b_.Text(w.x + std::max(0, (w.w - TextWidth(restore)) / 2), w.y + 1, restore, Role::Face);
    }
    b_.PopClip();
    // Lies over the same cells as the window hit above but comes after it in the list.
    AddHit(w, HitKind::Icon, &sheet, nullptr, 0, active);
    if (active) b_.SetCursor(w.x, w.y);
  }

  void Dialog(CDialog& dlg, bool active) {
    CellRect c = WindowCells(dlg);
    // WindowCells gives a dialog's client area, so the border and the caption go one cell outside
    // it. Controls gets the client area itself, whose clip keeps controls off the border.
    CellRect frame{c.x - 1, c.y - 1, c.w + 2, c.h + 2};
    AddHit(frame, HitKind::Window, &dlg, nullptr, 0, active);
    b_.Fill(frame, U' ', Role::Face);
    WindowBorder(frame);
    Caption(CellRect{frame.x, frame.y, frame.w, 1}, dlg, active, (dlg.GetStyle() & WS_SYSMENU) != 0, false);
    CWnd* focus = active ? ResolveFocus(st_, dlg) : nullptr;
    Controls(dlg, dlg.Children(), c, focus, active);
    Shadow(frame);
  }

  // Draws the visible controls of one parent inside `area`: frames and group boxes first,
  // so that the controls they surround lie above them.
  void Controls(CWnd& top, const std::vector<CWnd*>& children, const CellRect& area, CWnd* focus, bool active) {
    // The map is filled for the visible controls before the first one is drawn, because a label
    // has to know about neighbours that come after it in the child list.
    Occupancy occ(area);
    std::vector<CWnd*> back, front;
    for (CWnd* c : children) {
      if (c->Kind() != WindowKind::Control || !c->IsWindowVisible()) continue;
      CellRect r = ControlCells(*c);
      if (c->ControlType() == ControlKind::GroupBox) {
        // Only the four sides of a group box are marked. Labels inside it can then spread over its
        // interior but stop at its border.
        occ.Mark(CellRect{r.x, r.y, r.w, 1}, c);
        occ.Mark(CellRect{r.x, r.Bottom() - 1, r.w, 1}, c);
        occ.Mark(CellRect{r.x, r.y, 1, r.h}, c);
        occ.Mark(CellRect{r.Right() - 1, r.y, 1, r.h}, c);
      } else {
        occ.Mark(r, c);
      }
      bool isBack = c->ControlType() == ControlKind::Frame || c->ControlType() == ControlKind::GroupBox;
      (isBack ? back : front).push_back(c);
    }
    // The push button that Enter presses: the focused one, else the window's default.
    CWnd* def = nullptr;
    // Focus is tested before the default id, so one button at a time has the look of the one that
    // Enter presses.
    if (focus && focus->ControlType() == ControlKind::PushButton) {
      def = focus;
    } else {
      int id = DefaultButtonId(top);
      for (CWnd* c : front)
        if (c->GetDlgCtrlID() == id && c->ControlType() == ControlKind::PushButton) def = c;
    }
    b_.PushClip(area);
    for (CWnd* c : back) Control(top, *c, occ, c == focus, c == def, active);
    for (CWnd* c : front) Control(top, *c, occ, c == focus, c == def, active);
    b_.PopClip();
  }

  void Control(CWnd& top, CWnd& c, const Occupancy& occ, bool focused, bool isDefault, bool active) {
    // The cells come from the layout of the whole parent, so the picture agrees with the occupancy
    // map, which was filled from the same function.
    CellRect r = ControlCells(c);
    switch (c.ControlType()) {
      case ControlKind::Static: Static(c, r, occ); break;
      case ControlKind::Frame:
        // A frame one row high has no room for a box and becomes a line.
        if (r.h == 1) b_.HLine(r.x, r.y, r.w, Role::Frame); else b_.Box(r, Role::Frame);
        break;
      case ControlKind::GroupBox: GroupBox(c, r); break;
      case ControlKind::PushButton: Button(top, c, r, occ, focused, isDefault, active); break;
      case ControlKind::OwnerDraw:
        // An owner-drawn control shows art when its text names some; otherwise it looks like a
        // button, but not like a default one.
        if (HasArt(c)) Logo(top, c, r, focused, active);
        else Button(top, c, r, occ, focused, false, active);
        break;
      case ControlKind::CheckBox: CheckBox(top, c, r, occ, focused, active); break;
      case ControlKind::Edit: Edit(top, static_cast<CEdit&>(c), r, focused, active); break;
      case ControlKind::ListBox: List(top, static_cast<CListBox&>(c), r, focused, active); break;
      case ControlKind::ComboBox: Combo(top, static_cast<CComboBox&>(c), r, focused, active); break;
    }
  }

  // Label lines inside `area`, left or right aligned, the marked letter flagged.
  void Lines(const CellRect& area, const std::u32string& text, int mnemonic, Role role, bool right) {
    // At least one line is asked for, so an area without height still shows the start of the text.
    std::vector<Line> lines = Wrap(text, area.w, std::max(1, area.h));
    for (size_t i = 0; i < lines.size(); ++i) {
      int w = Width(lines[i].text);
      // Each line is aligned by its own width, so wrapped lines end in the same column.
      int x = right ? area.Right() - w : area.x;
      Chars(x, area.y + static_cast<int>(i), lines[i].text, lines[i].start, mnemonic, role, area.Right());
    }
  }

  void Static(CWnd& c, const CellRect& r, const Occupancy& occ) {
    Mnemonic m = ParseMnemonic(c.GetWindowText().str());
    if (m.text.empty()) return;
    std::u32string t = DecodeUtf8(m.text);
    // The alignment is a value in the low bits, not a flag, so it is masked and compared.
    bool right = (c.GetStyle() & 0x3) == SS_RIGHT;
    // A blank column stays between the text and a control beside it.
    CellRect area = Widen(CellRect{r.x, r.y, r.w, 1}, Width(t), occ, &c, true, true);
    // Widen keeps its blank column just for the columns it adds; a box that already touches its
    // neighbour is handled here. With 8 columns of text in columns 5 to 14 and a control at 15,
    // the area shrinks to 5 to 13. If the text fills the whole box, it moves left by one, provided
    // two blank cells lie there.
    if (occ.Inside(area.Right()) && !occ.Blank(area.Right(), area.y, &c)) {
      // Text that would touch the control after it gives up a column or moves left by one.
      if (area.w > Width(t)) --area.w;
      else if (occ.Inside(area.x - 2) && occ.Blank(area.x - 1, area.y, &c) && occ.Blank(area.x - 2, area.y, &c)) --area.x;
    }
    // Must come after the width is final, since the wrapping depends on it.
    area = GrowDown(area, t, occ, &c);
    // A label that grew to the left is drawn right aligned, so its text stays next to the control
    // that follows it.
    Lines(area, t, m.index, c.IsWindowEnabled() ? Role::Face : Role::Disabled, right || area.x < r.x);
  }

  void GroupBox(CWnd& c, const CellRect& r) {
    b_.Box(r, Role::Frame);
    Mnemonic m = ParseMnemonic(c.GetWindowText().str());
    // A very narrow box keeps its plain border, as its corners leave almost nothing for a caption.
    if (m.text.empty() || r.w < 4) return;
    std::u32string t = U" ";
    t += DecodeUtf8(m.text);
    t += U' ';
    // The caption's own blanks are no part of the label: the marked letter moves by one.
    Chars(r.x + 1, r.y, t, 0, m.index < 0 ? -1 : m.index + 1, c.IsWindowEnabled() ? Role::Face : Role::Disabled,
          r.Right() - 1);
  }

  void Button(CWnd& top, CWnd& c, const CellRect& r, const Occupancy& occ, bool focused, bool isDefault, bool active) {
    // Blanks around the label are dropped before measuring; they would shift the centring and
    // could make the button grow without need.
    Mnemonic m = ParseMnemonic(TrimBlanks(c.GetWindowText().str()));
    std::u32string t = DecodeUtf8(m.text);
    int len = Width(t);
    // Grows just when the label is too long, and just to the right, so the button's left edge
    // stays in place.
    CellRect area = len > r.w ? Widen(r, len, occ, &c, false, true) : r;
    // Disabled goes before focused and focused before default.
    Role role = !c.IsWindowEnabled() ? Role::ButtonDisabled
                : focused            ? Role::ButtonFocus
                : isDefault          ? Role::ButtonDefault
                                     : Role::Button;
    b_.Fill(area, U' ', role);
    int x = area.x + std::max(0, (area.w - len) / 2);
    // Two rows put the label in the upper one, three rows in the middle one.
    int y = area.y + (area.h - 1) / 2;
    Chars(x, y, t, 0, m.index, role, area.Right());
    // Uses the widened area, so the button can be hit wherever it is drawn.
    AddHit(area, HitKind::Control, &top, &c, 0, active);
    if (focused) b_.SetCursor(x, y);
  }

  // The control's text serves as the name of the art; null means that there is none and the
  // control is drawn as a button.
  static bool HasArt(CWnd& c) {
    int columns = 0, rows = 0;
    return vk::fw::BitmapArt(c.GetWindowText().c_str(), columns, rows) != nullptr;
  }

  void Logo(CWnd& top, CWnd& c, const CellRect& r, bool focused, bool active) {
    int columns = 0, rows = 0;
    const char* const* art = vk::fw::BitmapArt(c.GetWindowText().c_str(), columns, rows);
    b_.PushClip(r);
    for (int row = 0; row < rows; ++row) b_.Text(r.x, r.y + row, art[row], Role::Face);
    b_.PopClip();
    AddHit(r, HitKind::Control, &top, &c, 0, active);
    if (focused) b_.SetCursor(r.x, r.y);
  }

  void CheckBox(CWnd& top, CWnd& c, const CellRect& r, const Occupancy& occ, bool focused, bool active) {
    Mnemonic m = ParseMnemonic(c.GetWindowText().str());
    std::u32string t = DecodeUtf8(m.text);
    // Four columns are added for the mark: three for the brackets and one blank. TextNeed in the
    // layout counts the same four.
    CellRect area = Widen(CellRect{r.x, r.y, r.w, 1}, Width(t) + 4, occ, &c, false, true);
    CellRect text{area.x + 4, area.y, std::max(0, area.w - 4), 1};
    text = GrowDown(text, t, occ, &c);
    bool enabled = c.IsWindowEnabled();
    Role boxRole = enabled ? Role::Face : Role::Disabled;
    b_.Text(area.x, area.y, static_cast<CButton&>(c).GetCheck() ? "[X]" : "[ ]", boxRole);
    Lines(text, t, m.index, !enabled ? Role::Disabled : focused ? Role::Focus : Role::Face, false);
    // Takes the height of the wrapped text, so its further lines work like the first.
    AddHit(CellRect{area.x, area.y, area.w, text.h}, HitKind::Control, &top, &c, 0, active);
    if (focused) b_.SetCursor(area.x + 1, area.y);
  }

  void Edit(CWnd& top, CEdit& e, const CellRect& r, bool focused, bool active) {
    CellRect row{r.x, r.y, r.w, 1};
    Role role = e.IsWindowEnabled() ? Role::Field : Role::Disabled;
    b_.Fill(row, U' ', role);
    EditView view;
    // A field without an entry yet is drawn with the defaults of EditView.
    if (auto it = st_.edits.find(e.m_hWnd); it != st_.edits.end()) view = it->second;
    std::string text = e.GetWindowText().str();
    // The caret is a byte offset, and the text may have become shorter since it was stored.
    view.caret = std::min(view.caret, text.size());
    // The scroll is worked out again for the width drawn now. It goes into a local copy, and the
    // state stays as it was.
    view.scroll = EditScroll(view, text, row.w);
    Role textRole = focused && view.selected && e.IsWindowEnabled() ? Role::Selected : role;
    int column = 0, caretColumn = -1;
    size_t offset = 0;
    b_.PushClip(row);
    for (char32_t ch : DecodeUtf8(text)) {
      // Turns the byte offset into a column: in "aé b" the caret offset 3 is reached at the blank,
      // after two columns. A caret behind the last character is not met in this loop and gets the
      // end column below.
      if (offset >= view.caret && caretColumn < 0) caretColumn = column;
      std::string one;
      AppendUtf8(one, ch);
      offset += one.size();
      int w = CharWidth(ch);
      // Characters that start left of the scroll column are skipped, including a wide one that
      // straddles it, so nothing is drawn left of the field.
      if (column >= view.scroll) b_.Text(row.x + column - view.scroll, row.y, one, textRole);
      column += w;
    }
    b_.PopClip();
    if (caretColumn < 0) caretColumn = column;
    AddHit(row, HitKind::Control, &top, &e, 0, active);
    if (focused) b_.SetCursor(row.x + std::clamp(caretColumn - view.scroll, 0, std::max(0, row.w - 1)), row.y);
  }

  // A vertical scroll bar in column x from y over h rows for `count` entries, `rows` shown from `top`.
  void ScrollBar(CWnd* window, CWnd* control, int x, int y, int h, int count, int rows, int top, bool active) {
    // The two arrows need a row each.
    if (h < 2) return;
    b_.Put(x, y, U'▲', Role::ScrollBar);
    b_.Put(x, y + h - 1, U'▼', Role::ScrollBar);
    AddHit(CellRect{x, y, 1, 1}, HitKind::ScrollUp, window, control, 0, active);
    AddHit(CellRect{x, y + h - 1, 1, 1}, HitKind::ScrollDown, window, control, 0, active);
    int track = h - 2;
    if (track <= 0) return;
    int span = std::max(1, count - rows);
    // Scales the top entry to the track so that the last possible top lands on its last cell. With
    // 100 entries, 10 shown and a track of 8, a top of 45 gives 45 * 7 / 90 = 3 and a top of 90
    // gives 7. The span is at least 1 to avoid dividing by zero.
    int thumb = std::clamp(top * (track - 1) / span, 0, track - 1);
    for (int i = 0; i < track; ++i) {
      b_.Put(x, y + 1 + i, i == thumb ? U'█' : U'░', Role::ScrollBar);
      // The thumb adds no hit of its own; the cells above it page up and those below it page down.
      if (i != thumb)
        AddHit(CellRect{x, y + 1 + i, 1, 1}, i < thumb ? HitKind::ScrollPageUp : HitKind::ScrollPageDown, window, control,
               0, active);
    }
  }

  void List(CWnd& top, CListBox& list, const CellRect& r, bool focused, bool active) {
    CellRect in = r;
    // ListRows makes the same size test. The two must agree, or the scroll position would be
    // computed for a different number of rows than is drawn.
    if (r.w >= 3 && r.h >= 3) {
      b_.Box(r, focused ? Role::Focus : Role::Frame);
      in = CellRect{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    }
    // The hit for the whole list comes first, then those of its entries and the scroll bar.
    AddHit(r, HitKind::Control, &top, &list, 0, active);
    b_.Fill(in, U' ', Role::ListField);
    int count = list.GetCount();
    int rows = in.h;
    int first = ListTop(list);
    int cursor = focused ? ListCursor(st_, list) : -1;
    bool enabled = list.IsWindowEnabled();
    b_.PushClip(in);
    for (int row = 0; row < rows && first + row < count; ++row) {
      int idx = first + row;
      Role role = !enabled                 ? Role::Disabled
                  : list.ItemSelected(idx) ? Role::Selected
                  : idx == cursor          ? Role::Focus
                                           : Role::ListField;
      CellRect line{in.x, in.y + row, in.w, 1};
      b_.Fill(line, U' ', role);
      b_.Text(in.x, in.y + row, ExpandTabs(list, list.ItemText(idx)), role);
      AddHit(line, HitKind::ListItem, &top, &list, idx, active);
    }
    b_.PopClip();
    // The bar replaces the right border, so a list too small for a border has none.
    if (count > rows && in.x != r.x) ScrollBar(&top, &list, r.Right() - 1, in.y, in.h, count, rows, first, active);
    if (focused) {
      // When the cursor's entry is scrolled out of sight, the terminal cursor goes to the first
      // row shown.
      int row = cursor >= first && cursor < first + rows ? cursor - first : 0;
      b_.SetCursor(in.x, in.y + row);
    }
  }

  void Combo(CWnd& top, CComboBox& combo, const CellRect& r, bool focused, bool active) {
    CellRect row{r.x, r.y, r.w, 1};
    bool enabled = combo.IsWindowEnabled();
    Role role = !enabled ? Role::Disabled : focused ? Role::Focus : Role::Field;
    // The last column is kept for the arrow.
    CellRect text{row.x, row.y, std::max(0, row.w - 1), 1};
    b_.Fill(text, U' ', role);
    int sel = combo.GetCurSel();
    if (sel >= 0 && sel < combo.GetCount()) {
      b_.PushClip(text);
      b_.Text(text.x, text.y, combo.ItemText(sel), role);
      b_.PopClip();
    }
    b_.Put(row.Right() - 1, row.y, U'▼', enabled ? Role::Button : Role::ButtonDisabled);
    AddHit(row, HitKind::Control, &top, &combo, 0, active);
    if (focused) b_.SetCursor(row.x, row.y);
    // The open list is only noted here and drawn by Screen later; drawn now, it would be cut by
    // the clip and covered by controls that follow.
    if (active && st_.drop.combo && st_.drop.combo == combo.m_hWnd) {
      openCombo_ = &combo;
      openWindow_ = &top;
    }
  }

  void DropList(CComboBox& combo) {
    CellRect r = DropCells(combo, st_.rows);
    int count = combo.GetCount();
    int rows = r.h;
    int first = std::clamp(st_.drop.top, 0, std::max(0, count - rows));
    // The bar takes one column from the entries, and a very narrow list does without it.
    bool scroll = count > rows && r.w > 2;
    CellRect items{r.x, r.y, scroll ? r.w - 1 : r.w, r.h};
    b_.Fill(r, U' ', Role::ListField);
    // Covers the whole list; the entry and scroll bar hits follow it.
    AddHit(r, HitKind::DropArea, openWindow_, &combo, 0, true);
    for (int row = 0; row < rows && first + row < count; ++row) {
      int idx = first + row;
      Role role = idx == st_.drop.highlight ? Role::Selected : Role::ListField;
      CellRect line{items.x, items.y + row, items.w, 1};
      b_.Fill(line, U' ', role);
      b_.PushClip(line);
      b_.Text(line.x, line.y, combo.ItemText(idx), role);
      b_.PopClip();
      AddHit(line, HitKind::DropItem, openWindow_, &combo, idx, true);
      if (idx == st_.drop.highlight) b_.SetCursor(line.x, line.y);
    }
    if (scroll) ScrollBar(openWindow_, &combo, r.Right() - 1, r.y, r.h, count, rows, first, true);
    Shadow(r);
  }

  void MenuPopup(CWnd& window) {
    const Menu& menu = st_.menu;
    CellRect r = MenuCells(menu, window);
    b_.Fill(r, U' ', Role::MenuText);
    b_.Box(r, Role::MenuText);
    // Covers the border and the separators too, which get no item hit of their own.
    AddHit(r, HitKind::MenuArea, &window, nullptr, 0, true);
    for (size_t i = 0; i < menu.entries.size(); ++i) {
      int y = r.y + 1 + static_cast<int>(i);
      const MenuEntry& e = menu.entries[i];
      if (e.separator) {
        b_.Put(r.x, y, U'├', Role::MenuText);
        b_.HLine(r.x + 1, y, r.w - 2, Role::MenuText);
        b_.Put(r.Right() - 1, y, U'┤', Role::MenuText);
        continue;
      }
      // The highlight index counts separators as entries, as does the index stored in the hit.
      bool hot = static_cast<int>(i) == menu.highlight;
      Role role = hot ? Role::MenuSelected : Role::MenuText;
      CellRect line{r.x + 1, y, r.w - 2, 1};
      b_.Fill(line, U' ', role);
      Mnemonic m = ParseMnemonic(e.text);
      Chars(r.x + 2, y, DecodeUtf8(m.text), 0, m.index, role, r.Right() - 1);
      AddHit(line, HitKind::MenuItem, &window, nullptr, static_cast<int>(i), true);
      if (hot) b_.SetCursor(r.x + 2, y);
    }
    Shadow(r);
  }

  void MessageBox(const MessageBoxView& box, bool active) {
    BoxLayout l = LayoutMessageBox(box, st_.cols, st_.rows);
    const CellRect& f = l.frame;
    // A message box is no window of the model, so its hits carry null for both window and control.
    AddHit(f, HitKind::Window, nullptr, nullptr, 0, active);
    b_.Fill(f, U' ', Role::Face);
    WindowBorder(f);
    Role caption = active ? Role::Caption : Role::CaptionInactive;
    CellRect row{f.x, f.y, f.w, 1};
    b_.Fill(row, U' ', caption);
    b_.PushClip(row);
    b_.Text(f.x + std::max(1, (f.w - TextWidth(box.caption)) / 2), f.y, box.caption, caption);
    b_.PopClip();
    const char* glyph = nullptr;
    Role iconRole = Role::IconInfo;
    // The icon is a value in the masked bits. A style without a known icon leaves the glyph null,
    // and none is drawn.
    switch (box.style & MB_ICONMASK) {
      case MB_ICONERROR: glyph = " X "; iconRole = Role::IconError; break;
      case MB_ICONQUESTION: glyph = " ? "; iconRole = Role::IconQuestion; break;
      case MB_ICONWARNING: glyph = " ! "; iconRole = Role::IconWarning; break;
      case MB_ICONINFORMATION: glyph = " i "; iconRole = Role::IconInfo; break;
      default: break;
    }
    CellRect inner{f.x + 1, f.y + 1, f.w - 2, f.h - 2};
    b_.PushClip(inner);
    if (glyph) b_.Text(l.iconX, l.textY, glyph, iconRole);
    for (size_t i = 0; i < l.lines.size(); ++i) b_.Text(l.textX, l.textY + static_cast<int>(i), l.lines[i], Role::Face);
    std::vector<BoxButton> buttons = BoxButtons(box.style);
    for (size_t i = 0; i < buttons.size(); ++i) {
      // LayoutMessageBox builds its rectangles from BoxButtons with the same style, so the same
      // index fits both lists.
      const CellRect& br = l.buttons[i];
      bool focused = static_cast<int>(i) == box.focus;
      // In a box under another one, the chosen button keeps just the default look.
      Role role = focused ? (active ? Role::ButtonFocus : Role::ButtonDefault) : Role::Button;
      b_.Fill(br, U' ', role);
      Mnemonic m = ParseMnemonic(buttons[i].label);
      std::u32string t = DecodeUtf8(m.text);
      int x = br.x + std::max(0, (br.w - Width(t)) / 2);
      Chars(x, br.y, t, 0, m.index, role, br.Right());
      AddHit(br, HitKind::BoxButton, nullptr, nullptr, static_cast<int>(i), active);
      if (focused && active) b_.SetCursor(x, br.y);
    }
    b_.PopClip();
    Shadow(f);
  }

  const UiState& st_;
  CellBuffer& b_;
  std::vector<Hit>* hits_;
  CComboBox* openCombo_ = nullptr;
  CWnd* openWindow_ = nullptr;
};

}  // namespace

// Gives the control that has the focus in a window, or null when nothing in it takes the focus.
// What was remembered is checked against the present tab order, so controls may have gone since.
CWnd* ResolveFocus(const UiState& state, CWnd& top) {
  std::vector<CWnd*> order = vk::fw::TabOrder(top);
  if (order.empty()) return nullptr;
  auto it = state.focus.find(top.m_hWnd);
  if (it == state.focus.end()) return order.front();
  const FocusEntry& f = it->second;
  CWnd* client = ClientOf(top);
  // The remembered entry was for another client, such as another page of the sheet, so focus
  // starts at the first stop.
  if (f.client != client->m_hWnd) return order.front();
  for (CWnd* c : order)
    if (c == f.control && c->m_hWnd == f.handle) return c;
  // The control is gone, so the stop at the same place takes over: index 5 with 4 stops left
  // becomes 3.
  return order[static_cast<size_t>(std::clamp(f.index, 0, static_cast<int>(order.size()) - 1))];
}

// Leaves out the title and the foot, but gives at least one row on a tiny screen.
int ViewRows(int screenRows) { return std::max(1, screenRows - 2); }

// Measures entries with their tabs expanded, as they are drawn; an empty list gives 0.
int WidestEntry(const CListBox& list) {
  int widest = 0;
  for (int i = 0; i < list.GetCount(); ++i) widest = std::max(widest, TextWidth(ExpandTabs(list, list.ItemText(i))));
  return widest;
}

// Returns a reference to the one stored function, so the setter can replace it. Until one is set
// it is empty, and WholeList tests for that before calling it.
std::function<std::string(const std::string&)>& EntryDescriber() {
  static std::function<std::string(const std::string&)> describe;
  return describe;
}

void SetEntryDescriber(std::function<std::string(const std::string& entry)> describe) {
  EntryDescriber() = std::move(describe);
}

std::string ViewTitle(const CListBox& list) {
  std::string title = TrimBlanks(vk::fw::ListLabel(list));
  // The label's closing colon has no use in a title; one colon is removed, after the blanks.
  if (!title.empty() && title.back() == ':') title.pop_back();
  return title;
}

std::string ColumnsFrom(const std::string& text, int from) {
  if (from <= 0) return text;
  std::string out;
  int column = 0;
  for (char32_t ch : DecodeUtf8(text)) {
    int w = CharWidth(ch);
    if (column >= from) AppendUtf8(out, ch);
    else if (column + w > from) out += ' ';
    column += w;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> HintKeys(const UiState& state) {
  // The tests run from what is in front to what lies behind, so the hints belong to the layer on
  // top.
  if (!state.boxes.empty()) {
    if (EscapeAnswer(state.boxes.back().style)) return {{"Tab", "Next"}, {"Enter", "Answer"}, {"Esc", "Close"}};
    return {{"Tab", "Next"}, {"Enter", "Answer"}, {"Y/N", "Yes/No"}};
  }
  if (state.view.list)
    return {{"Enter/Esc", "Back"}, {"/", "Search"}, {"n/N", "Next/Prev"}, {"Left/Right", "Scroll"},
            {"Space", "Select"}, {"PgUp/PgDn", "Page"}};
  if (state.menu.window) return {{"Up/Down", "Choose"}, {"Enter", "Select"}, {"Esc", "Close"}};
  if (state.moving.window) return {{"Arrows", "Move"}, {"Enter", "Done"}, {"Esc", "Cancel"}};
  if (state.drop.combo) return {{"Up/Down", "Choose"}, {"Enter", "Take"}, {"Esc", "Close"}};
  CWnd* top = vk::fw::TopmostWindow();
  if (!top) return {};
  if (top->Kind() == WindowKind::Dialog)
    return {{"Tab", "Next"}, {"Enter", "OK"}, {"Esc", "Cancel"}, {"Alt+Space", "Menu"}, {"F10", "Close"}};
  if (static_cast<CPropertySheet*>(top)->Minimized()) return {{"Enter", "Restore"}, {"Alt+Space", "Menu"}};
  std::vector<std::pair<std::string, std::string>> keys = {{"F1", "Help"}, {"Tab", "Next"}, {"Alt+1-5", "Pages"}};
  CWnd* focus = ResolveFocus(state, *top);
  // The hint for the full view appears just while a list box has the focus.
  if (focus && focus->ControlType() == ControlKind::ListBox) keys.push_back({"F3", "View"});
  keys.push_back({"Alt+Space", "Menu"});
  keys.push_back({"F10", "Quit"});
  return keys;
}

int EditScroll(const EditView& view, const std::string& text, int width) {
  width = std::max(1, width);
  int total = TextWidth(text);
  // Strictly less, because a text as wide as the field leaves no column for the caret behind it.
  if (total < width) return 0;
  int caretColumn = TextWidth(std::string_view(text).substr(0, std::min(view.caret, text.size())));
  // The caret after the last character takes a column of its own.
  int scroll = std::clamp(view.scroll, 0, total - width + 1);
  // Moves no further than needed to show the caret. A 12-column text in 10 columns with the caret
  // at its end scrolls from 0 to 12 - 10 + 1 = 3 and shows columns 3 to 12.
  if (caretColumn < scroll) scroll = caretColumn;
  if (caretColumn >= scroll + width) scroll = caretColumn - width + 1;
  return scroll;
}

// The order matters: the focus, the layout and the hits all refer to a button by its index here. A
// type not listed gets a single OK.
std::vector<BoxButton> BoxButtons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case 2: return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case 3: return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO: return {{"&Yes", IDYES}, {"&No", IDNO}};
    case 5: return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default: return {{"OK", IDOK}};
  }
}

BoxLayout LayoutMessageBox(const MessageBoxView& box, int cols, int rows) {
  BoxLayout l;
  bool icon = (box.style & MB_ICONMASK) != 0;
  const int iconW = icon ? 5 : 0;  // the glyph and two blanks
  // On 80 columns with an icon 67 would be free and 64 are used; on 40 columns it is 27. Narrower
  // screens still wrap at 16 or more.
  int maxText = std::max(16, std::min(64, cols - 8 - iconW));
  std::string text = box.text;
  // Without carriage returns, a line break of either style ends a line once.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  size_t pos = 0;
  while (true) {
    size_t nl = text.find('\n', pos);
    // Each paragraph is wrapped on its own. An empty one adds an empty line, and so does a line
    // break at the very end.
    std::u32string para = DecodeUtf8(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    for (const Line& line : Wrap(para, maxText, 1000)) {
      std::string s;
      for (char32_t ch : line.text) AppendUtf8(s, ch);
      l.lines.push_back(s);
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  int textW = 0;
  for (const std::string& s : l.lines) textW = std::max(textW, TextWidth(s));
  std::vector<BoxButton> buttons = BoxButtons(box.style);
  std::vector<int> widths;
  int buttonsW = 0;
  for (const BoxButton& b : buttons) {
    // Two blanks on each side of the label and at least 10 columns, so "OK" and "Cancel" come out
    // equally wide.
    int w = std::max(10, TextWidth(ParseMnemonic(b.label).text) + 4);
    widths.push_back(w);
    buttonsW += w;
  }
  buttonsW += 2 * (static_cast<int>(buttons.size()) - 1);
  // The widest of text, buttons and caption decides. The 4 added are two columns of margin on each
  // side, inside the border.
  int inner = std::max({iconW + textW, buttonsW, TextWidth(box.caption) + 4}) + 4;
  int width = std::min(std::max(cols, 1), inner + 2);
  int textRows = std::max(static_cast<int>(l.lines.size()), 1);
  // The five other rows are the caption, a blank, a blank above the buttons, the buttons and the
  // bottom border. One line of text gives 6 rows, with the text in row 2 and the buttons in row 4.
  int height = textRows + 5;
  int x = std::max(0, (cols - width) / 2), y = std::max(0, (rows - height) / 2);
  l.frame = CellRect{x, y, width, height};
  l.iconX = x + 3;
  l.textX = l.iconX + iconW;
  l.textY = y + 2;
  int bx = x + std::max(1, (width - buttonsW) / 2);
  for (int w : widths) {
    l.buttons.push_back(CellRect{bx, y + height - 2, w, 1});
    bx += w + 2;
  }
  return l;
}

int ListRows(const CListBox& list) {
  CellRect r = ControlCells(list);
  return r.w >= 3 && r.h >= 3 ? r.h - 2 : r.h;
}

int DropRows(const CComboBox& combo, int screenRows) {
  // A combo's template height includes the closed field, which is taken off. A height of 84 pixels
  // is 6 rows and leaves 5 for the list; 4 entries would then use 4.
  int templateRows = std::max(1, CellRows(combo.Rect().Height()) - 1);
  int rows = std::min(combo.GetCount(), std::max(3, templateRows));
  return std::max(1, std::min(rows, screenRows - 2));
}

int ListTop(const CListBox& list) {
  int rows = ListRows(list);
  // The stored top index may lie too far down for the rows shown now; with 30 entries and 8 rows
  // it is held at 22.
  return std::clamp(list.GetTopIndex(), 0, std::max(0, list.GetCount() - rows));
}

// An empty list gives 0, which is no valid entry, so callers check the count before using the
// result as an index.
int ListCursor(const UiState& state, const CListBox& list) {
  int count = list.GetCount();
  if (count == 0) return 0;
  int caret = std::clamp(list.Caret(), 0, count - 1);
  if (!list.Extended()) {
    // In a list without extended selection the selected entry is the cursor; the caret is used
    // when nothing is selected.
    int cur = list.GetCurSel();
    return cur >= 0 ? cur : caret;
  }
  auto it = state.lists.find(list.m_hWnd);
  // The cursor kept by the interface counts only while the list's caret is still the one seen with
  // it. Once the caret has changed, the caret is used.
  if (it != state.lists.end() && it->second.lastCaret == list.Caret()) return std::clamp(it->second.cursor, 0, count - 1);
  return caret;
}

CellRect DropCells(const CComboBox& combo, int screenRows) {
  CellRect c = ControlCells(combo);
  int rows = DropRows(combo, screenRows);
  int y = c.y + 1;
  // Opens upwards when the list does not fit below but does fit above: on 25 rows, a combo in row
  // 20 with 6 entries opens at row 14. If neither side has room it stays below.
  if (y + rows > screenRows && c.y - rows >= 0) y = c.y - rows;
  return CellRect{c.x, y, c.w, rows};
}

CellRect MenuCells(const Menu& menu, CWnd& window) {
  int w = 0;
  for (const MenuEntry& e : menu.entries) w = std::max(w, TextWidth(ParseMnemonic(e.text).text));
  // Adds the border and one blank on each side to the widest entry, and the two border rows to the
  // height.
  int width = w + 4, height = static_cast<int>(menu.entries.size()) + 2;
  CellRect cells = WindowCells(window);
  int x = cells.x, y = cells.y + 1;
  if (window.Kind() == WindowKind::Dialog) {
    // A dialog's cells leave out its border, so the menu starts one column to the left to line up
    // with the frame; its client row 0 is already below the caption.
    x = cells.x - 1;
    y = cells.y;
  } else if (window.Kind() == WindowKind::Sheet && static_cast<CPropertySheet&>(window).Minimized()) {
    // A minimized sheet has its menu above it.
    y = cells.y - height;
  }
  return CellRect{std::max(0, x), std::max(0, y), width, height};
}

void RenderScreen(const UiState& state, CellBuffer& buffer, std::vector<Hit>* hits) {
  // Hits of the previous pass are dropped first, since the painter only appends.
  if (hits) hits->clear();
  Painter(state, buffer, hits).Screen();
}

// Draws the last row without asking whether the sheet covers it, and records no hits.
void RenderFootLine(const UiState& state, CellBuffer& buffer) { Painter(state, buffer, nullptr).Foot(); }

}  // namespace vk::tui

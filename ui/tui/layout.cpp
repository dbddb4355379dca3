#include "ui/tui/layout.h"

#include <algorithm>

#include "platform/framework/frontend.h"

namespace vk::tui {
namespace {

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Every conversion from pixels to cells is one of the four below, so neighbouring
// controls are rounded alike wherever they are drawn or hit.

// A child's row: the row that holds most of its first 14 pixels, so a thin line sits in
// the row it crosses and a label in the row it mostly covers.
int RowOf(int top, int height) { return FloorDiv(top + std::min(std::max(height, 0), kCellPixelsY) / 2, kCellPixelsY); }

// A child's height: a 12-unit edit or button (21 pixels) takes one row wherever it starts.
int HeightOf(int height) { return std::max(1, (height + 3) / kCellPixelsY); }

// A window's size: rounded to the nearest whole cell, at least one.
int WindowWidthOf(int width) { return std::max(1, (width + 3) / kCellPixelsX); }
int WindowHeightOf(int height) { return std::max(1, (height + 7) / kCellPixelsY); }

bool HasText(const CWnd& c) {
  using vk::fw::ControlKind;
  ControlKind k = c.ControlType();
  return k == ControlKind::Static || k == ControlKind::CheckBox || k == ControlKind::PushButton;
}

bool IsField(const CWnd& c) {
  using vk::fw::ControlKind;
  ControlKind k = c.ControlType();
  return k == ControlKind::Edit || k == ControlKind::ComboBox || k == ControlKind::ListBox;
}

// The columns a control's text needs: a label's text, a check box's mark and text, a
// button's text without its blanks.
int TextNeed(const CWnd& c) {
  std::string text = ParseMnemonic(c.GetWindowText().str()).text;
  if (c.ControlType() == vk::fw::ControlKind::PushButton) {
    size_t a = text.find_first_not_of(' ');
    text = a == std::string::npos ? "" : text.substr(a, text.find_last_not_of(' ') - a + 1);
  }
  return TextWidth(text) + (c.ControlType() == vk::fw::ControlKind::CheckBox ? 4 : 0);
}

bool RowsMeet(const CellRect& a, const CellRect& b) { return a.y < b.Bottom() && b.y < a.Bottom(); }

// `a` ends where `b` starts or before: units rounded to pixels may overlap by a pixel.
bool LeftOf(const CRect& a, const CRect& b) { return a.left < b.left && a.right <= b.left + kCellPixelsX / 2; }

// A control's cells from its own rectangle alone.
CellRect OwnCells(const CWnd& control) {
  CellRect r = ChildCells(control);
  using vk::fw::ControlKind;
  switch (control.ControlType()) {
    case ControlKind::ComboBox: r.h = 1; break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
      // A button of 14 or 15 units is one line of text: one row, unless it is much taller.
      if (control.Rect().Height() < 5 * kCellPixelsY / 2) r.h = 1;
      break;
    default: break;
  }
  return r;
}

struct Placed {
  const CWnd* control;
  CRect pixels;
  CellRect cells;
};

// The cells of the visible controls of one window, laid out together: a text control
// keeps its text whole and one blank column before a field (edit, list, combo) to its
// right, which starts later for it (growing back to the right over blank cells); labels
// first take blank cells on their left, keeping a blank from whatever stands there.
std::vector<Placed> LayOut(const CWnd& parent) {
  std::vector<Placed> placed;
  for (const CWnd* c : parent.Children())
    if (c->Kind() == vk::fw::WindowKind::Control && c->IsWindowVisible()) placed.push_back({c, c->Rect(), OwnCells(*c)});
  CellRect area = parent.GetParent() ? ChildCells(parent) : WindowCells(parent);
  std::vector<size_t> order(placed.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return placed[a].pixels.left < placed[b].pixels.left; });
  // The nearest control left of `i` on its rows (by pixels), or -1; `edge` is the column
  // after which `i` may begin.
  auto leftOf = [&](size_t i) {
    int best = -1;
    for (size_t j = 0; j < placed.size(); ++j) {
      if (j == i || !LeftOf(placed[j].pixels, placed[i].pixels)) continue;
      if (!RowsMeet(placed[j].cells, placed[i].cells)) continue;
      if (best < 0 || placed[j].pixels.right > placed[static_cast<size_t>(best)].pixels.right) best = static_cast<int>(j);
    }
    return best;
  };
  for (size_t i : order) {
    Placed& b = placed[i];
    if (!IsField(*b.control)) continue;
    int a = leftOf(i);
    if (a < 0 || !HasText(*placed[static_cast<size_t>(a)].control)) continue;
    Placed& label = placed[static_cast<size_t>(a)];
    int need = TextNeed(*label.control);
    int room = b.cells.x - 1 - label.cells.x;
    if (need <= room) continue;
    int deficit = need - room;
    if (label.control->ControlType() == vk::fw::ControlKind::Static) {
      int before = leftOf(static_cast<size_t>(a));
      int limit = before < 0 ? area.x + 1 : placed[static_cast<size_t>(before)].cells.Right() + 1;
      deficit -= std::clamp(label.cells.x - limit, 0, deficit);
    }
    if (deficit <= 0) continue;
    // The field starts after the text and its blank, and grows back to its width over
    // blank cells up to the next control (or the window's edge).
    int right = area.Right() - 1;
    for (const Placed& o : placed)
      if (&o != &b && LeftOf(b.pixels, o.pixels) && RowsMeet(o.cells, b.cells)) right = std::min(right, o.cells.x - 1);
    int x = std::min(b.cells.x + deficit, b.cells.Right() - 1);
    b.cells.w = std::max(1, std::min(b.cells.w, right - x));
    b.cells.x = x;
  }
  return placed;
}

}  // namespace

int PixelToCol(int px) { return FloorDiv(px + kCellPixelsX / 2, kCellPixelsX); }
int PixelToRow(int py) { return FloorDiv(py + kCellPixelsY / 2, kCellPixelsY); }

CellRect PixelRectCells(const CRect& r) {
  return CellRect{PixelToCol(r.left), PixelToRow(r.top), WindowWidthOf(r.Width()), WindowHeightOf(r.Height())};
}

CellRect WindowCells(const CWnd& window) {
  CRect r;
  window.GetWindowRect(&r);
  return PixelRectCells(r);
}

void OnScreenPosition(const CRect& window, int border, int cols, int rows, int& left, int& top) {
  CellRect c = PixelRectCells(window);
  // One axis: the first cell, kept so the far edge is on the screen, then the near one.
  auto place = [border](int at, int size, int screen) {
    return std::max(border, std::min(at, screen - size - border));
  };
  int x = place(c.x, c.w, cols), y = place(c.y, c.h, rows);
  left = x == c.x ? window.left : x * kCellPixelsX;
  top = y == c.y ? window.top : y * kCellPixelsY;
}

CellRect ChildCells(const CWnd& child) {
  const CWnd* parent = child.GetParent();
  if (!parent) return WindowCells(child);
  CellRect origin = parent->Kind() == vk::fw::WindowKind::Page ? ChildCells(*parent) : WindowCells(*parent);
  CRect r = child.Rect();
  int left = PixelToCol(r.left);
  int width = std::max(1, PixelToCol(r.right) - left);
  return CellRect{origin.x + left, origin.y + RowOf(r.top, r.Height()), width, HeightOf(r.Height())};
}

SheetLayout SheetCells(const CPropertySheet& sheet) {
  CellRect w = WindowCells(sheet);
  CRect area = sheet.PageArea();
  SheetLayout l;
  l.caption = CellRect{0, 0, w.w, 1};
  int left = PixelToCol(area.left);
  l.page = CellRect{left, RowOf(area.top, area.Height()), std::max(1, PixelToCol(area.right) - left),
                    HeightOf(area.Height())};
  l.tabBox = CellRect{l.page.x - 1, l.page.y - 1, l.page.w + 2, l.page.h + 2};
  l.tabs = CellRect{l.tabBox.x, l.tabBox.y - 1, l.tabBox.w, 1};
  return l;
}

std::vector<CellRect> TabCells(const CPropertySheet& sheet) {
  CellRect w = WindowCells(sheet);
  SheetLayout l = SheetCells(sheet);
  std::vector<CellRect> tabs;
  int x = w.x + l.tabs.x;
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    int len = TextWidth(sheet.GetPage(i)->TabLabel().str());
    // A separator, a blank, the label; the next tab shares the separator after it.
    tabs.push_back(CellRect{x + 1, w.y + l.tabs.y, len + 1, 1});
    x += len + 2;
  }
  return tabs;
}

CellRect ControlCells(const CWnd& control) {
  if (const CWnd* parent = control.GetParent(); parent && control.Kind() == vk::fw::WindowKind::Control)
    for (const Placed& p : LayOut(*parent))
      if (p.control == &control) return p.cells;
  return OwnCells(control);
}

int CellRows(int pixelHeight) { return HeightOf(pixelHeight); }

int NextTabStop(const CListBox& list, int column) {
  int last = 0;
  for (int stop : list.TabStops()) {
    int cell = PixelToCol(vk::fw::DluToPixelsX(stop));
    if (cell > column) return cell;
    last = std::max(last, cell);
  }
  const int kStep = PixelToCol(vk::fw::DluToPixelsX(32));
  return last + kStep * ((column - last) / kStep + 1);
}

std::string ExpandTabs(const CListBox& list, const std::string& text) {
  if (text.find('\t') == std::string::npos) return text;
  std::string out;
  int column = 0;
  for (char32_t ch : DecodeUtf8(text)) {
    if (ch == U'\t') {
      int next = NextTabStop(list, column);
      out.append(static_cast<size_t>(next - column), ' ');
      column = next;
      continue;
    }
    AppendUtf8(out, ch);
    column += CharWidth(ch);
  }
  return out;
}

bool IsButtonLike(const CWnd& c) {
  return c.Kind() == vk::fw::WindowKind::Control &&
         (c.ControlType() == vk::fw::ControlKind::PushButton || c.ControlType() == vk::fw::ControlKind::OwnerDraw);
}

}  // namespace vk::tui

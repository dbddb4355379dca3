#include "ui/tui/layout.h"

#include <algorithm>

namespace vk::tui {
namespace {

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool IsStaticKind(vk::fw::ControlKind kind) {
  using vk::fw::ControlKind;
  return kind == ControlKind::Static || kind == ControlKind::Frame || kind == ControlKind::GroupBox;
}

// A child's row: the row that holds most of its first 14 pixels, so a thin line sits in
// the row it crosses and a label in the row it mostly covers.
int RowOf(int top, int height) { return FloorDiv(top + std::min(std::max(height, 0), kCellPixelsY) / 2, kCellPixelsY); }

int HeightOf(int height) { return std::max(1, (height + 3) / kCellPixelsY); }

}  // namespace

int PixelToCol(int px) { return FloorDiv(px + kCellPixelsX / 2, kCellPixelsX); }
int PixelToRow(int py) { return FloorDiv(py + kCellPixelsY / 2, kCellPixelsY); }

CellRect PixelRectCells(const CRect& r) {
  return CellRect{PixelToCol(r.left), PixelToRow(r.top), std::max(1, (r.Width() + 3) / kCellPixelsX),
                  std::max(1, (r.Height() + 7) / kCellPixelsY)};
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

Mnemonic ParseMnemonic(const std::string& label) {
  Mnemonic m;
  std::u32string chars = DecodeUtf8(label);
  int shown = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t ch = chars[i];
    if (ch == U'&' && i + 1 < chars.size()) {
      ch = chars[++i];
      if (ch != U'&' && m.index < 0) {
        m.index = shown;
        m.letter = (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch;
      }
    }
    AppendUtf8(m.text, ch);
    ++shown;
  }
  return m;
}

CWnd* ClientOf(CWnd& top) {
  if (top.Kind() == vk::fw::WindowKind::Sheet) {
    CWnd* page = static_cast<CPropertySheet&>(top).GetActivePage();
    return page ? page : &top;
  }
  return &top;
}

std::vector<CWnd*> FocusOrder(CWnd& top) {
  std::vector<CWnd*> order;
  auto add = [&](CWnd* c) {
    if (c->Kind() != vk::fw::WindowKind::Control || IsStaticKind(c->ControlType())) return;
    if (!c->IsWindowVisible() || !c->IsWindowEnabled() || !(c->GetStyle() & WS_TABSTOP)) return;
    order.push_back(c);
  };
  CWnd* client = ClientOf(top);
  for (CWnd* c : client->Children()) add(c);
  if (client != &top)
    for (CWnd* c : top.Children()) add(c);
  return order;
}

CellRect ControlCells(const CWnd& control) {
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

int NextTabStop(const CListBox& list, int column) {
  int last = 0;
  for (int stop : list.TabStops()) {
    int cell = (stop + 2) / 4;
    if (cell > column) return cell;
    last = std::max(last, cell);
  }
  constexpr int kStep = 32 / 4;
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

bool Ended(const CWnd& modal) {
  if (modal.Kind() == vk::fw::WindowKind::Sheet) return static_cast<const CPropertySheet&>(modal).Ended();
  return static_cast<const CDialog&>(modal).Ended();
}

int DefaultButtonId(CWnd& top) {
  if (top.Kind() == vk::fw::WindowKind::Dialog) {
    int id = static_cast<CDialog&>(top).DefaultButtonId();
    return id ? id : IDOK;
  }
  return IDOK;
}

}  // namespace vk::tui

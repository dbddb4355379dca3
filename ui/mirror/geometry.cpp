/*
 * Turns dialog units and model pixels into real pixels and lays out the sheet and window positions
 * from them. The conversions go through MulDivRound, so positions, sizes and tab stops share one
 * rounding rule. Nothing is remembered between calls: the caller passes the base units in.
 */
#include "ui/mirror/geometry.h"

#include <algorithm>

namespace vk::mirror {
namespace {

// a * b / c rounded to the nearest integer, for the non-negative and negative measures
// a dialog may have.
int MulDivRound(int a, int b, int c) {
  // The product is taken in 64 bits so it cannot overflow before the division. Ties go away from
  // zero on both sides: with c = 4, an n of 2 gives 1 and -2 gives -1.
  long long n = static_cast<long long>(a) * b;
  long long half = c / 2;
  return static_cast<int>(n >= 0 ? (n + half) / c : -((-n + half) / c));
}

// The sheet's spacing in dialog units.
constexpr int kMarginX = 4;
constexpr int kMarginY = 4;
constexpr int kButtonGap = 4;      // between the tab control and the buttons
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonSpacing = 4;  // between two buttons
constexpr int kTabStep = 32;       // default tab stops

}  // namespace

const char kLatinLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

BaseUnits BaseUnitsFromFont(int lettersWidth, int fontHeight) {
  BaseUnits units;
  // Adding half of 52 rounds the average: a width of 389 gives 7, 390 gives 8.
  units.x = std::max(1, (lettersWidth + 26) / 52);
  units.y = std::max(1, fontHeight);
  return units;
}

int DluToX(int dlu, BaseUnits units) { return MulDivRound(dlu, units.x, 4); }
int DluToY(int dlu, BaseUnits units) { return MulDivRound(dlu, units.y, 8); }

Rect DluRect(int x, int y, int cx, int cy, BaseUnits units) {
  // Both edges are converted and the size is their difference, so controls that touch in dialog
  // units touch in pixels. With x = 2, cx = 1 and units.x = 7 the edges are 4 and 5, a width of 1,
  // where DluToX(1, units) alone gives 2.
  int left = DluToX(x, units), top = DluToY(y, units);
  return Rect{left, top, DluToX(x + cx, units) - left, DluToY(y + cy, units) - top};
}

int ModelToX(int px, BaseUnits units) { return MulDivRound(px, units.x, 7); }
int ModelToY(int px, BaseUnits units) { return MulDivRound(px, units.y, 14); }

SheetLayout LayoutSheet(const std::vector<const vk::fw::DialogTemplate*>& pages, BaseUnits units,
                        const SheetMetrics& metrics) {
  int pw = 0, ph = 0;
  for (const auto* tmpl : pages) {
    if (!tmpl) continue;
    pw = std::max(pw, DluToX(tmpl->cx, units));
    ph = std::max(ph, DluToY(tmpl->cy, units));
  }
  SheetLayout l;
  int mx = DluToX(kMarginX, units), my = DluToY(kMarginY, units);
  int bw = DluToX(kButtonWidth, units), bh = DluToY(kButtonHeight, units);
  int border = metrics.tabBorder;
  l.tabBox = Rect{mx, my, pw + 2 * border, metrics.tabStripHeight + ph + 2 * border};
  l.tabStrip = Rect{mx, my, l.tabBox.w, metrics.tabStripHeight};
  l.page = Rect{mx + border, my + metrics.tabStripHeight + border, pw, ph};
  int buttonsTop = l.tabBox.Bottom() + DluToY(kButtonGap, units);
  l.width = l.tabBox.Right() + mx;
  l.height = buttonsTop + bh + my;
  // Placed from the right, so the last button ends flush with the tab box.
  int x = l.tabBox.Right() - bw;
  for (int i = 3; i >= 0; --i) {
    l.buttons[i] = Rect{x, buttonsTop, bw, bh};
    x -= bw + DluToX(kButtonSpacing, units);
  }
  return l;
}

Rect PlaceOnScreen(Rect wanted, Rect screen) {
  Rect r = wanted;
  // The screen's near edge is applied last, so it wins when the window is too large for both.
  r.x = std::max(screen.x, std::min(r.x, screen.Right() - r.w));
  r.y = std::max(screen.y, std::min(r.y, screen.Bottom() - r.h));
  return r;
}

Rect CenterOver(int w, int h, Rect owner, Rect screen) {
  Rect r{owner.x + (owner.w - w) / 2, owner.y + (owner.h - h) / 2, w, h};
  return PlaceOnScreen(r, screen);
}

int NextTabStop(const std::vector<int>& stopsDlu, int x, BaseUnits units) {
  int last = 0;
  for (int stop : stopsDlu) {
    int px = DluToX(stop, units);
    if (px > x) return px;
    last = std::max(last, px);
  }
  int step = std::max(1, DluToX(kTabStep, units));
  // Here x has reached every set stop; the + 1 gives a stop beyond x even when x lies on one: with
  // none set and a step of 56, x = 56 gives 112.
  return last + step * ((x - last) / step + 1);
}

}  // namespace vk::mirror

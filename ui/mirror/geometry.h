// Geometry of a native window: dialog units to pixels with the base units of the real
// dialog font, the property sheet's layout for that font, and placing a window on the
// screen. Toolkit-neutral: the adapter measures the font and the toolkit's own parts
// (the tab strip), this code does the arithmetic.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/templates.h"

namespace vk::mirror {

// Dialog base units: one dialog unit is a quarter of `x` across and an eighth of `y`
// down. The window model's own are 7 x 14.
struct BaseUnits {
  int x = 7;
  int y = 14;
};

// The base units of a font as the classic platform computes them: the average width of
// the 52 Latin letters "A".."Z", "a".."z" (rounded to the nearest pixel) and the height
// of the font. `lettersWidth` is the width of those 52 letters set in one line.
BaseUnits BaseUnitsFromFont(int lettersWidth, int fontHeight);
// The 52 letters to measure.
extern const char kLatinLetters[];

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool operator==(const Rect&) const = default;
};

// Dialog units to pixels, rounded to the nearest pixel.
int DluToX(int dlu, BaseUnits units);
int DluToY(int dlu, BaseUnits units);
Rect DluRect(int x, int y, int cx, int cy, BaseUnits units);
// A pixel measure of the window model (base units 7 x 14) in the real base units.
int ModelToX(int px, BaseUnits units);
int ModelToY(int px, BaseUnits units);

// What the adapter measures of its toolkit for the sheet's layout.
struct SheetMetrics {
  int tabStripHeight = 21;  // the row of tabs
  int tabBorder = 2;        // the tab control's border around the page, each side
};

// The sheet's client area (the window manager draws frame and caption around it), in
// pixels relative to its top-left corner. The page area is the largest page template
// of the sheet; the four buttons (ids 1, 2, 0xEA00, 0xE145, in that order) sit in a row
// at the bottom right, 50 x 14 dialog units each, the last one rightmost.
struct SheetLayout {
  int width = 0, height = 0;
  Rect tabStrip;  // where the tab labels go
  Rect tabBox;    // the tab control: strip plus the bordered page area
  Rect page;      // where a page's window goes
  Rect buttons[4];
};
SheetLayout LayoutSheet(const std::vector<const vk::fw::DialogTemplate*>& pages, BaseUnits units,
                        const SheetMetrics& metrics);

// A window of `w` x `h` pixels wanted at (`x`, `y`), moved onto the screen where it would
// lie partly or wholly off it; a window larger than the screen goes to its top-left edge.
Rect PlaceOnScreen(Rect wanted, Rect screen);
// A window centred over `owner`, kept on the screen.
Rect CenterOver(int w, int h, Rect owner, Rect screen);

// The next tab stop after `x` pixels from the start of a list entry's text: the stops
// set on the list (in dialog units, converted here), then every 32 dialog units after
// the last one (from the start when none is set).
int NextTabStop(const std::vector<int>& stopsDlu, int x, BaseUnits units);

}  // namespace vk::mirror

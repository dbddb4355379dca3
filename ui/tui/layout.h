// Geometry of the terminal front end: where windows, pages and controls of the window
// model fall on the cell grid (1 cell = 7 x 14 pixels = 4 x 8 dialog units), and the
// model facts the drawing and the keys share (tab order, mnemonics, tab stops).
#pragma once

#include <string>
#include <vector>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/wnd.h"
#include "ui/tui/cells.h"

namespace vk::tui {

constexpr int kCellPixelsX = 7;
constexpr int kCellPixelsY = 14;

// A pixel coordinate as a cell column or row (rounded to the nearest cell edge).
int PixelToCol(int px);
int PixelToRow(int py);

// The cells of a rectangle of screen pixels: edges rounded to the nearest cell edge, the
// size from the size, so a window keeps its size wherever it is.
CellRect PixelRectCells(const CRect& r);
// The cells of a top-level window (the sheet, or a dialog's client area: a dialog's
// caption and border are drawn around it).
CellRect WindowCells(const CWnd& window);

// Where a top-level window of `cells` (with `border` more cells on each side drawn around
// it) goes on a screen of cols x rows: unchanged when it lies on the screen, else moved by
// whole cells onto it; when the screen is smaller, its top-left corner stays visible.
// Gives the window's new pixel position, or its old one.
void OnScreenPosition(const CRect& window, int border, int cols, int rows, int& left, int& top);
// The cells of a child (a page or a control), from its parent's cells and its own
// pixel rectangle relative to that parent. Heights come from the size, so a 12-unit
// button or edit takes one row wherever it starts.
CellRect ChildCells(const CWnd& child);

// The parts of the property sheet, in cells relative to the sheet's top-left corner.
struct SheetLayout {
  CellRect caption;   // row 0
  CellRect tabs;      // the row of tab labels
  CellRect tabBox;    // the tab control's border around the page
  CellRect page;      // the page area
};
SheetLayout SheetCells(const CPropertySheet& sheet);
// The label cells of each tab, absolute.
std::vector<CellRect> TabCells(const CPropertySheet& sheet);

// Mnemonics, the tab order and the default button are the dialog manager's.
using vk::fw::ClientOf;
using vk::fw::DefaultButtonId;
using vk::fw::Mnemonic;
using vk::fw::ParseMnemonic;

// A control's cells as drawn and hit: a drop-down combo box takes one row (its template
// height is the height of the open list); a field beside a label starts after the label's
// text and one blank column.
CellRect ControlCells(const CWnd& control);
// Rows for a height in pixels, rounded as children's heights are.
int CellRows(int pixelHeight);

// A list's tab stops in cells relative to the start of its text; they continue every
// 32 dialog units after the last one set (every 32 from the start when none is set).
int NextTabStop(const CListBox& list, int column);
// The text of a list entry with its tabs expanded.
std::string ExpandTabs(const CListBox& list, const std::string& text);

bool IsButtonLike(const CWnd& control);  // push buttons and owner-drawn buttons

}  // namespace vk::tui

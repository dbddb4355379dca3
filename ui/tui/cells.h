// The cell buffer: everything the terminal front end shows is drawn here first, as
// characters with a semantic role each; the terminal only copies it to the screen. Tests
// render into a buffer and compare its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk::tui {

// What a cell shows, not how: the palette (palette.h) maps roles to colours.
enum class Role : uint8_t {
  Desktop,
  Face,             // window and page background, ordinary text on it
  Frame,            // lines of controls: list borders, group boxes, the tab control
  WindowFrame,      // the border of a window
  Caption,          // the active window's caption bar
  CaptionInactive,  // a caption bar under a modal window
  Field,            // the inside of an edit
  ListField,        // the inside of a list or an open drop-down list
  Selected,         // selected list entries, the active drop-down item
  Disabled,         // text of a disabled control
  Focus,            // the control that has the keyboard
  Button,
  ButtonDefault,    // the button that Enter presses
  ButtonDisabled,
  ButtonFocus,      // the button that has the keyboard (Enter and Space press it)
  ScrollBar,
  Shadow,           // cells under a window's shadow
  MenuText,
  MenuSelected,
  IconError,
  IconQuestion,
  IconWarning,
  IconInfo,
  Hint,             // the hint line at the foot of the screen
  HintKey,          // a key named on it
  Status,           // a status message in its place
  Count
};

// Cells hold one code point; a wide character's second cell holds kContinuation.
constexpr char32_t kContinuation = 0;

struct Cell {
  char32_t ch = U' ';
  Role role = Role::Desktop;
  bool mnemonic = false;  // the letter that Alt triggers: underlined
};

struct CellRect {
  int x = 0, y = 0, w = 0, h = 0;
  int Right() const { return x + w; }   // one past the last column
  int Bottom() const { return y + h; }  // one past the last row
  bool Contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
  CellRect Intersect(const CellRect& o) const;
};

// Decodes UTF-8 into code points; bytes that do not form a character become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t ch);
// Columns a code point takes on a terminal: 0 for combining marks, 2 for wide (East
// Asian) characters, 1 otherwise. Control characters are shown as one replacement cell.
int CharWidth(char32_t ch);
// Columns a UTF-8 text takes.
int TextWidth(std::string_view text);

class CellBuffer {
 public:
  CellBuffer(int width = 0, int height = 0);
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Drawing is clipped to the buffer and to the innermost clip rectangle.
  void PushClip(const CellRect& rect);
  void PopClip();
  const CellRect& Clip() const { return clip_.back(); }

  void Put(int x, int y, char32_t ch, Role role, bool mnemonic = false);
  // Draws UTF-8 text from (x, y); returns the column after it. Wide characters take two
  // cells; one that would be cut by the clip edge is drawn as a blank.
  int Text(int x, int y, std::string_view text, Role role);
  void Fill(const CellRect& rect, char32_t ch, Role role);
  // Changes the role of cells, keeping their characters (shadows, highlights).
  void SetRole(const CellRect& rect, Role role);
  void Box(const CellRect& rect, Role role, bool doubleLine = false);
  // The sides and the bottom edge of a box whose top row its caller draws itself.
  void BoxBelowTop(const CellRect& rect, Role role, bool doubleLine = false);
  void HLine(int x, int y, int w, Role role);

  const Cell& At(int x, int y) const { return cells_[static_cast<size_t>(y * width_ + x)]; }
  // The hardware cursor: where the focused control takes input; hidden when < 0.
  void SetCursor(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
  }
  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }

  // One row as UTF-8 (continuation cells skipped), trailing blanks kept.
  std::string RowText(int y) const;
  // Every row, trailing blanks removed, each ended by a newline.
  std::string ToText() const;

 private:
  bool Visible(int x, int y) const;
  int width_ = 0, height_ = 0;
  std::vector<Cell> cells_;
  std::vector<CellRect> clip_;
  int cursorX_ = -1, cursorY_ = -1;
};

}  // namespace vk::tui

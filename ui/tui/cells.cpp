/*
 * Turns UTF-8 text into code points with a column width each and draws them into a grid of cells
 * that can be read back as text. Text decodes, replaces control characters, measures and then
 * draws through Put, which the fills, lines and boxes also use. Put and SetRole obey the innermost
 * rectangle of the clip stack, whose bottom entry is the whole buffer. Resize starts over: it
 * resets the cells, the clip stack and the cursor together.
 */
#include "ui/tui/cells.h"

#include <algorithm>

namespace vk::tui {
namespace {

// Both ends belong to the range, so a single character is written with the same value twice.
struct Range {
  char32_t first, last;
};

// Combining marks and zero-width characters (the common blocks).
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
};

// Characters a terminal shows two columns wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F5},   {0x26FA, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// A linear scan; N comes from the table itself, so entries can be added without changing a count.
template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t ch) {
  for (const Range& r : ranges)
    if (ch >= r.first && ch <= r.last) return true;
  return false;
}

// Control characters are never sent to the terminal.
char32_t Printable(char32_t ch) {
  // Covers the C0 controls, DEL and the C1 controls 0x80 to 0x9F. A tab or an ESC in a text thus
  // becomes one visible cell.
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return U'\uFFFD';
  return ch;
}

}  // namespace

// Rectangles that do not meet give a size of 0, not a negative one: columns 0 to 4 against 8 to 11
// give l = 8, r = 5 and a width of 0, so Contains fails for every cell.
CellRect CellRect::Intersect(const CellRect& o) const {
  int l = std::max(x, o.x), t = std::max(y, o.y);
  int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
  return CellRect{l, t, std::max(0, r - l), std::max(0, b - t)};
}

// The lead byte sets how many continuation bytes must follow and supplies the top bits. A stray
// continuation byte or a lead byte of 0xF8 and above gives one U+FFFD for that byte alone.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      out += static_cast<char32_t>(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 94 80 goes from 0x2 to 0x94 to 0x2500.
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += U'\uFFFD';
      // A complete but forbidden sequence is skipped whole, so C0 80 gives one U+FFFD. After a
      // broken one only the lead byte is skipped, so E2 41 gives U+FFFD and then the letter A.
      i = ok ? j : i + 1;
      continue;
    }
    out += cp;
    i = j;
  }
  return out;
}

// The reverse of DecodeUtf8: 0x2500 becomes E2 94 80. The value is not checked, so the caller must
// pass a valid code point.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

int CharWidth(char32_t ch) {
  // Both tables begin at 0x300 or later, so common text skips the scans. A range added below that
  // would have no effect while this test stands.
  if (ch < 0x300) return 1;
  if (InRanges(kZeroWidth, ch)) return 0;
  if (InRanges(kWide, ch)) return 2;
  return 1;
}

int TextWidth(std::string_view text) {
  int w = 0;
  // Applies Printable as Text does, so the sum equals the columns by which Text advances.
  for (char32_t ch : DecodeUtf8(text)) w += CharWidth(Printable(ch));
  return w;
}

CellBuffer::CellBuffer(int width, int height) { Resize(width, height); }

void CellBuffer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<size_t>(width_ * height_), Cell{});
  // This entry keeps drawing inside cells_: every later clip is cut to it, so a visible position
  // is also a valid index.
  clip_.assign(1, CellRect{0, 0, width_, height_});
  cursorX_ = cursorY_ = -1;
}

// Cutting to the current clip means that a nested clip can shrink the drawing area but not widen
// it.
void CellBuffer::PushClip(const CellRect& rect) { clip_.push_back(clip_.back().Intersect(rect)); }

void CellBuffer::PopClip() {
  // The base rectangle stays, so a surplus PopClip does nothing and clip_.back() remains valid.
  if (clip_.size() > 1) clip_.pop_back();
}

bool CellBuffer::Visible(int x, int y) const { return clip_.back().Contains(x, y); }

void CellBuffer::Put(int x, int y, char32_t ch, Role role, bool mnemonic) {
  if (!Visible(x, y)) return;
  Cell& cell = cells_[static_cast<size_t>(y * width_ + x)];
  // Overwriting half of a wide character leaves a blank in its other half.
  if (cell.ch == kContinuation && x > 0) {
    // The neighbour is blanked even when it lies outside the clip, since half a wide character
    // cannot be shown.
    Cell& left = cells_[static_cast<size_t>(y * width_ + x - 1)];
    if (CharWidth(left.ch) == 2) left.ch = U' ';
  } else if (CharWidth(cell.ch) == 2 && x + 1 < width_) {
    Cell& right = cells_[static_cast<size_t>(y * width_ + x + 1)];
    if (right.ch == kContinuation) right.ch = U' ';
  }
  cell = Cell{ch, role, mnemonic};
}

int CellBuffer::Text(int x, int y, std::string_view text, Role role) {
  for (char32_t raw : DecodeUtf8(text)) {
    char32_t ch = Printable(raw);
    int w = CharWidth(ch);
    // A cell has room for one code point, so combining marks are dropped: an e followed by U+0301
    // is drawn as a plain e.
    if (w == 0) continue;
    if (w == 2) {
      if (Visible(x, y) && Visible(x + 1, y)) {
        Put(x, y, ch, role);
        cells_[static_cast<size_t>(y * width_ + x + 1)] = Cell{kContinuation, role, false};
      } else {
        // Put clips each half by itself, so the half inside the clip turns blank and the other is
        // left alone.
        Put(x, y, U' ', role);
        Put(x + 1, y, U' ', role);
      }
    } else {
      Put(x, y, ch, role);
    }
    // Advances for clipped characters too, so the returned column does not depend on the clip.
    x += w;
  }
  return x;
}

void CellBuffer::Fill(const CellRect& rect, char32_t ch, Role role) {
  for (int y = rect.y; y < rect.Bottom(); ++y)
    for (int x = rect.x; x < rect.Right(); ++x) Put(x, y, ch, role);
}

void CellBuffer::SetRole(const CellRect& rect, Role role) {
  // Cells are indexed directly below, without the check in Put, so the rectangle is cut to the
  // clip first.
  CellRect r = rect.Intersect(clip_.back());
  for (int y = r.y; y < r.Bottom(); ++y)
    for (int x = r.x; x < r.Right(); ++x) {
      Cell& cell = cells_[static_cast<size_t>(y * width_ + x)];
      cell.role = role;
      cell.mnemonic = false;
    }
}

void CellBuffer::HLine(int x, int y, int w, Role role) {
  for (int i = 0; i < w; ++i) Put(x + i, y, U'─', role);
}

// Expects at least two rows, since with one the bottom edge would land on the caller's top row. At
// y 2 with height 4, the sides take rows 3 and 4 and the bottom edge row 5.
void CellBuffer::BoxBelowTop(const CellRect& r, Role role, bool doubleLine) {
  const char32_t h = doubleLine ? U'═' : U'─', v = doubleLine ? U'║' : U'│';
  const char32_t bl = doubleLine ? U'╚' : U'└', br = doubleLine ? U'╝' : U'┘';
  for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
    Put(r.x, y, v, role);
    Put(r.Right() - 1, y, v, role);
  }
  int bottom = r.Bottom() - 1;
  for (int x = r.x + 1; x < r.Right() - 1; ++x) Put(x, bottom, h, role);
  Put(r.x, bottom, bl, role);
  Put(r.Right() - 1, bottom, br, role);
}

void CellBuffer::Box(const CellRect& r, Role role, bool doubleLine) {
  if (r.w < 1 || r.h < 1) return;
  const char32_t h = doubleLine ? U'═' : U'─', v = doubleLine ? U'║' : U'│';
  const char32_t tl = doubleLine ? U'╔' : U'┌', tr = doubleLine ? U'╗' : U'┐';
  const char32_t bl = doubleLine ? U'╚' : U'└', br = doubleLine ? U'╝' : U'┘';
  // A single row or column has no room for distinct corners, so it is drawn as a plain line.
  if (r.h == 1) {
    for (int x = r.x; x < r.Right(); ++x) Put(x, r.y, h, role);
    return;
  }
  if (r.w == 1) {
    for (int y = r.y; y < r.Bottom(); ++y) Put(r.x, y, v, role);
    return;
  }
  for (int x = r.x + 1; x < r.Right() - 1; ++x) {
    Put(x, r.y, h, role);
    Put(x, r.Bottom() - 1, h, role);
  }
  for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
    Put(r.x, y, v, role);
    Put(r.Right() - 1, y, v, role);
  }
  Put(r.x, r.y, tl, role);
  Put(r.Right() - 1, r.y, tr, role);
  Put(r.x, r.Bottom() - 1, bl, role);
  Put(r.Right() - 1, r.Bottom() - 1, br, role);
}

std::string CellBuffer::RowText(int y) const {
  std::string out;
  for (int x = 0; x < width_; ++x) {
    char32_t ch = At(x, y).ch;
    if (ch != kContinuation) AppendUtf8(out, ch);
  }
  return out;
}

std::string CellBuffer::ToText() const {
  std::string out;
  for (int y = 0; y < height_; ++y) {
    std::string row = RowText(y);
    // In a blank row the search returns npos, and adding 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    out += '\n';
  }
  return out;
}

}  // namespace vk::tui

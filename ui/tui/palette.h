// The one table that says how each cell role looks: colours on a colour terminal,
// attributes only in monochrome (NO_COLOR, or a terminal without colours).
#pragma once

#include "ui/tui/cells.h"

namespace vk::tui {

// Terminal colour numbers (the eight ANSI colours; 8 and above are the bright ones).
enum Colour : short { kBlack = 0, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite, kGrey = 8, kBrightWhite = 15 };

enum Attribute : unsigned {
  kPlain = 0,
  kBold = 1,
  kReverse = 2,
  kUnderline = 4,
  kDim = 8,
};

struct Style {
  short fg = kBlack, bg = kWhite;
  unsigned attrs = kPlain;
};

// The style of a role; `colours` is the number of colours the terminal has (0 for
// monochrome). Terminals with 16 colours or more get the bright shades.
Style StyleOf(Role role, int colours);

// True when the environment asks for monochrome: NO_COLOR is set, with any value.
bool MonochromeRequested();

}  // namespace vk::tui

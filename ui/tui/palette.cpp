#include "ui/tui/palette.h"

#include <cstdlib>

namespace vk::tui {
namespace {

struct Entry {
  Style colour;  // eight colours
  Style bright;  // sixteen colours or more
  unsigned mono;
};

// Light grey faces with black text, as the program asks of its dialogs; a teal desktop,
// blue captions and selections, green buttons.
const Entry kTable[static_cast<int>(Role::Count)] = {
    /* Desktop         */ {{kBlack, kCyan}, {kBlack, kCyan}, kPlain},
    /* Face            */ {{kBlack, kWhite}, {kBlack, kWhite}, kPlain},
    /* Frame           */ {{kBlack, kWhite}, {kBlack, kWhite}, kPlain},
    /* WindowFrame     */ {{kBlack, kWhite}, {kBlack, kWhite}, kPlain},
    /* Caption         */ {{kWhite, kBlue, kBold}, {kBrightWhite, kBlue, kBold}, kReverse | kBold},
    /* CaptionInactive */ {{kWhite, kBlack}, {kWhite, kGrey}, kUnderline},
    /* Field           */ {{kBlack, kWhite, kUnderline}, {kBlack, kBrightWhite}, kUnderline},
    /* ListField       */ {{kBlack, kWhite}, {kBlack, kBrightWhite}, kPlain},
    /* Selected        */ {{kWhite, kBlue, kBold}, {kBrightWhite, kBlue}, kReverse},
    /* Disabled        */ {{kBlack, kWhite, kDim}, {kGrey, kWhite}, kDim},
    /* Focus           */ {{kBlack, kCyan}, {kBlack, kCyan}, kBold | kUnderline},
    /* Button          */ {{kBlack, kGreen}, {kBlack, kGreen}, kReverse},
    /* ButtonDefault   */ {{kWhite, kGreen, kBold}, {kBrightWhite, kGreen, kBold}, kReverse | kUnderline},
    /* ButtonDisabled  */ {{kBlack, kGreen, kDim}, {kGrey, kGreen}, kDim},  // enabled buttons are reversed; not all terminals can dim
    // Among reversed buttons the focused one is the only bold one.
    /* ButtonFocus     */ {{kBlack, kCyan}, {kBlack, kCyan}, kReverse | kBold | kUnderline},
    /* ScrollBar       */ {{kBlack, kWhite}, {kBlack, kWhite}, kPlain},
    /* Shadow          */ {{kWhite, kBlack}, {kGrey, kBlack}, kDim},
    /* MenuText        */ {{kBlack, kWhite}, {kBlack, kWhite}, kPlain},
    /* MenuSelected    */ {{kWhite, kBlue, kBold}, {kBrightWhite, kBlue}, kReverse},
    /* IconError       */ {{kWhite, kRed, kBold}, {kBrightWhite, kRed, kBold}, kReverse | kBold},
    /* IconQuestion    */ {{kWhite, kBlue, kBold}, {kBrightWhite, kBlue, kBold}, kReverse | kBold},
    /* IconWarning     */ {{kBlack, kYellow, kBold}, {kBlack, kYellow, kBold}, kReverse | kBold},
    /* IconInfo        */ {{kWhite, kBlue, kBold}, {kBrightWhite, kBlue, kBold}, kReverse | kBold},
    /* Hint            */ {{kBlack, kCyan}, {kBlack, kCyan}, kPlain},
    /* HintKey         */ {{kWhite, kCyan, kBold}, {kBrightWhite, kCyan, kBold}, kBold},
    /* Status          */ {{kBlack, kYellow}, {kBlack, kYellow}, kReverse},
};

}  // namespace

Style StyleOf(Role role, int colours) {
  const Entry& e = kTable[static_cast<int>(role)];
  if (colours <= 0) return Style{-1, -1, e.mono};
  return colours >= 16 ? e.bright : e.colour;
}

bool MonochromeRequested() { return std::getenv("NO_COLOR") != nullptr; }

}  // namespace vk::tui

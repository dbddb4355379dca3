// The bitmap "LOGO" of the About box, in two forms: text art for the terminal and an RGB
// picture for a desktop front end. Both show the same design: an eye watching a stack of
// modules, the upper module labelled with the program's name.
#pragma once

#include <cstdint>
#include <vector>

namespace vk::res {

// Text art, one plain-ASCII string per row, every row exactly width characters. It fills
// the About box's logo button (108 x 116 dialog units) at 4 x 8 dialog units a cell.
struct Logo {
  int width, height;       // in terminal cells; 0 x 0 for a logo that does not exist
  const char* const* rows; // height rows, or nullptr
};

constexpr int kLogoColumns = 27;
constexpr int kLogoRows = 14;

// The logo called name (compared without regard to case, as resource names are); an empty
// logo (0 x 0, no rows) for any other name.
const Logo& FindLogo(const char* name);

// The picture at the pixel size of the logo button: 108 x 116 dialog units at 7 x 14
// pixels of dialog base units give 189 x 203 pixels.
constexpr int kLogoPixelWidth = 189;
constexpr int kLogoPixelHeight = 203;

struct LogoPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes (red, green, blue) a pixel
};

// The picture of the logo called name, or an empty picture for an unknown name.
LogoPixels RenderLogoPixels(const char* name);

}  // namespace vk::res

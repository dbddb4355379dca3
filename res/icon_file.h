// The program's icon for Windows: our logo on a transparent square, as an icon file
// (the .ico layout) with one 32-bit image a size. The file in res/vorkane.ico, which the
// Windows build links into vorkane.exe, is made by this code; a unit test holds the two
// equal, so a changed logo changes the icon too.
#pragma once

#include <cstdint>
#include <vector>

namespace vk::res {

// The sizes of the icon's square images, in pixels, smallest first.
const std::vector<int>& IconSizes();

// One image of the icon: BITMAPINFOHEADER (height doubled, as icons state it), the
// colour pixels as blue, green, red, alpha rows bottom to top, then the 1-bit mask
// (1 = transparent), rows padded to 4 bytes. This is also what an RT_ICON resource holds.
std::vector<uint8_t> LogoIconImage(int size);

// The whole icon file: the directory, then one image per size of IconSizes().
std::vector<uint8_t> LogoIconFile();

}  // namespace vk::res

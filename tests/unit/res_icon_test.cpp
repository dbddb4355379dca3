// The Windows icon made from the logo: the file kept in res/ is the one the code makes
// now (VORKANE_UPDATE_ICON=1 rewrites it), and its images are the logo on a transparent
// square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "res/icon_file.h"

namespace vk::res {
namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

const char kIconPath[] = VORKANE_SOURCE_DIR "/res/vorkane.ico";

TEST(LogoIcon, TheFileInResIsTheOneTheLogoMakes) {
  std::vector<uint8_t> made = LogoIconFile();
  const char* update = std::getenv("VORKANE_UPDATE_ICON");
  if (update && *update == '1') {
    std::ofstream out(kIconPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(made.data()), static_cast<std::streamsize>(made.size()));
    ASSERT_TRUE(out.good()) << kIconPath;
  }
  std::ifstream in(kIconPath, std::ios::binary);
  std::vector<uint8_t> kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(kept == made) << kIconPath << " is not the icon of the logo as it is now: rewrite it with "
                            << "VORKANE_UPDATE_ICON=1 build/debug/vorkane_tests --gtest_filter='LogoIcon.*'";
}

TEST(LogoIcon, EveryImageIsTheLogoOnATransparentSquare) {
  std::vector<uint8_t> file = LogoIconFile();
  const std::vector<int>& sizes = IconSizes();
  ASSERT_GE(file.size(), 6u + 16 * sizes.size());
  EXPECT_EQ(file[2] | (file[3] << 8), 1);  // an icon
  ASSERT_EQ(file[4] | (file[5] << 8), static_cast<int>(sizes.size()));
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    SCOPED_TRACE(size);
    size_t entry = 6 + 16 * i;
    EXPECT_EQ(file[entry], size % 256);
    uint32_t length = Read32(file, entry + 8), offset = Read32(file, entry + 12);
    ASSERT_LE(static_cast<size_t>(offset) + length, file.size());
    std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + length);
    EXPECT_TRUE(image == LogoIconImage(size));
    const size_t maskRow = (size + 31) / 32 * 4;
    ASSERT_EQ(image.size(), 40 + 4u * size * size + maskRow * size);
    EXPECT_EQ(Read32(image, 4), static_cast<uint32_t>(size));
    EXPECT_EQ(Read32(image, 8), static_cast<uint32_t>(2 * size));
    // Pixel (x, y) from the top: blue, green, red, alpha, and its mask bit.
    auto pixel = [&](int x, int y) { return &image[40 + (static_cast<size_t>(size - 1 - y) * size + x) * 4]; };
    auto clear = [&](int x, int y) {
      size_t at = 40 + 4u * size * size + static_cast<size_t>(size - 1 - y) * maskRow + x / 8;
      return (image[at] & (0x80 >> (x % 8))) != 0;
    };
    // The logo is taller than wide: its height fills the square, the right column (and
    // on larger sizes the left one) is margin, and the mask agrees with the alpha.
    EXPECT_EQ(pixel(size - 1, size / 2)[3], 0);
    EXPECT_TRUE(clear(size - 1, size / 2));
    EXPECT_EQ(pixel(size / 2, 0)[3], 255);
    EXPECT_FALSE(clear(size / 2, 0));
    // The logo's top corner is its grey background.
    const uint8_t* corner = pixel(size / 2 - size / 3, 0);
    EXPECT_EQ(corner[0], 192);
    EXPECT_EQ(corner[2], 192);
  }
  // The large image shows the pupil black at the eye's centre (94.5, 64 of the logo's
  // 189 x 203, which becomes 238 x 256 from column 9).
  std::vector<uint8_t> large = LogoIconImage(256);
  const uint8_t* pupil = &large[40 + (static_cast<size_t>(255 - 81) * 256 + 128) * 4];
  EXPECT_EQ(pupil[0] + pupil[1] + pupil[2], 0);
  EXPECT_EQ(pupil[3], 255);
}

}  // namespace
}  // namespace vk::res

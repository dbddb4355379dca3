/*
 * Scales the logo to RGBA squares and packs them, low byte first, into the images and directory of
 * an icon file. Each size is scaled from the full logo, then LogoIconImage flips the rows and
 * derives the mask from the alpha. LogoIconFile builds every image before writing anything,
 * because the directory in front of them must state their lengths and offsets.
 */
#include "res/icon_file.h"

#include <algorithm>
#include <cmath>

#include "res/logo.h"

namespace vk::res {
namespace {

// Keeps only the low 16 bits of v, low byte first; higher bits are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The logo scaled down into a size x size square, keeping its proportions and centred:
// every pixel of the square the average of the logo's area it covers (fractions of the
// logo's pixels weighted by how much of them it covers). Red, green, blue, alpha, rows
// top to bottom; the margins are transparent.
std::vector<uint8_t> ScaledLogo(int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  LogoPixels logo = RenderLogoPixels("LOGO");
  if (logo.width <= 0 || logo.height <= 0) return rgba;
  // The smaller ratio makes both sides fit: a 200 x 100 logo in a 16 square gets scale 0.08, so 16
  // x 8 pixels with top = 4. The minimum of 1 below keeps a very thin logo visible and the
  // divisions for sx and sy valid.
  double scale = std::min(static_cast<double>(size) / logo.width, static_cast<double>(size) / logo.height);
  int fitW = std::max(1, static_cast<int>(std::lround(logo.width * scale)));
  int fitH = std::max(1, static_cast<int>(std::lround(logo.height * scale)));
  int left = (size - fitW) / 2, top = (size - fitH) / 2;
  double sx = static_cast<double>(logo.width) / fitW, sy = static_cast<double>(logo.height) / fitH;
  for (int y = 0; y < fitH; ++y) {
    double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < fitW; ++x) {
      double x0 = x * sx, x1 = (x + 1) * sx;
      double sum[3] = {0, 0, 0}, weight = 0;
      // Walks the logo rows that the span y0 to y1 touches: for 2.5 to 5 these are row 2 with
      // weight 0.5, then rows 3 and 4 with weight 1. Columns work alike.
      for (int v = static_cast<int>(y0); v < logo.height && v < y1; ++v) {
        double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
        for (int u = static_cast<int>(x0); u < logo.width && u < x1; ++u) {
          double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
          if (w <= 0) continue;
          const uint8_t* p = &logo.rgb[(static_cast<size_t>(v) * logo.width + u) * 3];
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
          weight += w;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(top + y) * size + (left + x)) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(weight > 0 ? sum[c] / weight : 0));
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 256};
  return sizes;
}

std::vector<uint8_t> LogoIconImage(int size) {
  std::vector<uint8_t> rgba = ScaledLogo(size);
  // One bit a pixel, rounded up to whole 32-bit words: 4 bytes for size 16, 8 for size 48.
  const uint32_t maskRow = static_cast<uint32_t>((size + 31) / 32 * 4);
  std::vector<uint8_t> out;
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, static_cast<uint32_t>(size));
  Put32(out, static_cast<uint32_t>(size) * 2);  // the colour rows and the mask's
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<uint32_t>(size) * static_cast<uint32_t>(size) * 4 + maskRow * static_cast<uint32_t>(size));
  // Four zero fields complete the 40 bytes announced at the start.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int x = 0; x < size; ++x)
      if (rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<uint8_t> LogoIconFile() {
  const std::vector<int>& sizes = IconSizes();
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) images.push_back(LogoIconImage(size));
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(sizes.size()));
  // The first image follows the 6-byte header and the 16-byte entries: 102 for six sizes.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));  // 0 stands for 256
    out.push_back(static_cast<uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits a pixel
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  // Must keep the order of the entries, since their offsets were summed in it.
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace vk::res

#include "res/logo.h"

#include <cstddef>
#include <utility>

#include "res/resource_name.h"

namespace vk::res {
namespace {

// An eye over two stacked modules. Plain ASCII, so every terminal can show it.
constexpr const char* kLogoArt[kLogoRows] = {
    "         .-------.         ",
    "     .-''         ''-.     ",
    "   .'      .---.      '.   ",
    "  /       / @@@ \\       \\  ",
    " |       | @@#@@ |       | ",
    "  \\       \\ @@@ /       /  ",
    "   '.      '---'      .'   ",
    "     '-..         ..-'     ",
    "         '-------'         ",
    " +=======================+ ",
    " |  V O R K A N E  [] [] | ",
    " +-----------------------+ ",
    " | [] [] [] [] [] [] []  | ",
    " +=======================+ ",
};

constexpr Logo kLogo = {kLogoColumns, kLogoRows, kLogoArt};
constexpr Logo kNoLogo = {0, 0, nullptr};

struct Rgb {
  uint8_t r, g, b;
};

// The palette of the picture. The background is the dialogs' light grey, so the button
// blends into the About box.
constexpr Rgb kBackground = {192, 192, 192};
constexpr Rgb kOutline = {0, 0, 128};
constexpr Rgb kEyeWhite = {255, 255, 255};
constexpr Rgb kIris = {0, 128, 128};
constexpr Rgb kIrisEdge = {0, 64, 96};
constexpr Rgb kPupil = {0, 0, 0};
constexpr Rgb kModuleFace = {232, 232, 232};

class Canvas {
 public:
  Canvas(int width, int height) {
    pixels_.width = width;
    pixels_.height = height;
    pixels_.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    FillRect(0, 0, width, height, kBackground);
  }

  void Plot(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= pixels_.width || y >= pixels_.height) return;
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(pixels_.width) +
                 static_cast<size_t>(x)) * 3;
    pixels_.rgb[at] = colour.r;
    pixels_.rgb[at + 1] = colour.g;
    pixels_.rgb[at + 2] = colour.b;
  }

  // Fills x0 <= x < x1, y0 <= y < y1.
  void FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Plot(x, y, colour);
  }

  void FrameRect(int x0, int y0, int x1, int y1, int thickness, Rgb edge, Rgb face) {
    FillRect(x0, y0, x1, y1, edge);
    FillRect(x0 + thickness, y0 + thickness, x1 - thickness, y1 - thickness, face);
  }

  LogoPixels Take() { return std::move(pixels_); }

 private:
  LogoPixels pixels_;
};

// Capital letters of the program's name in a 5 x 7 cell, one row per byte, the leftmost
// column in bit 4.
struct Glyph {
  char letter;
  uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
};

// Draws text at twice the glyph size; letters without a glyph leave a gap.
void DrawText(Canvas& canvas, int x, int y, const char* text, Rgb colour) {
  constexpr int kScale = 2;
  for (; *text; ++text, x += 6 * kScale) {
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.letter != *text) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (glyph.rows[row] & (0x10 >> col))
            canvas.FillRect(x + col * kScale, y + row * kScale, x + (col + 1) * kScale,
                            y + (row + 1) * kScale, colour);
    }
  }
}

// The eye: an almond bounded by two parabolas, a ringed iris and a pupil with a glint.
void DrawEye(Canvas& canvas) {
  constexpr double cx = 94.5, cy = 64.0, halfWidth = 86.0, halfHeight = 54.0;
  constexpr double edge = 4.0;
  auto insideAlmond = [&](double x, double y, double shrink) {
    double a = halfWidth - shrink, b = halfHeight - shrink;
    double t = (x - cx) / a;
    if (t <= -1.0 || t >= 1.0) return false;
    double dy = y - cy;
    return (dy < 0 ? -dy : dy) <= b * (1.0 - t * t);
  };
  for (int y = 0; y < kLogoPixelHeight; ++y) {
    for (int x = 0; x < kLogoPixelWidth; ++x) {
      double px = x + 0.5, py = y + 0.5;
      if (!insideAlmond(px, py, 0.0)) continue;
      if (!insideAlmond(px, py, edge)) {
        canvas.Plot(x, y, kOutline);
        continue;
      }
      double dx = px - cx, dy = py - cy;
      double d2 = dx * dx + dy * dy;
      double gx = px - (cx + 7.0), gy = py - (cy - 7.0);
      if (gx * gx + gy * gy <= 4.0 * 4.0)
        canvas.Plot(x, y, kEyeWhite);
      else if (d2 <= 11.0 * 11.0)
        canvas.Plot(x, y, kPupil);
      else if (d2 <= 25.0 * 25.0)
        canvas.Plot(x, y, kIris);
      else if (d2 <= 28.0 * 28.0)
        canvas.Plot(x, y, kIrisEdge);
      else
        canvas.Plot(x, y, kEyeWhite);
    }
  }
}

// The two modules under the eye: the upper one carries the name and a few chips, the
// lower one a full row of chips, alternating in colour like loaded and free slots.
void DrawModules(Canvas& canvas) {
  canvas.FrameRect(8, 136, 181, 167, 2, kOutline, kModuleFace);
  DrawText(canvas, 16, 145, "VORKANE", kOutline);
  for (int i = 0; i < 4; ++i) canvas.FillRect(112 + 16 * i, 146, 124 + 16 * i, 158, kIris);

  canvas.FrameRect(8, 171, 181, 201, 2, kOutline, kModuleFace);
  for (int i = 0; i < 10; ++i)
    canvas.FillRect(16 + 16 * i, 180, 28 + 16 * i, 192, i % 2 ? kOutline : kIris);
}

}  // namespace

const Logo& FindLogo(const char* name) {
  return SameResourceName(name, "LOGO") ? kLogo : kNoLogo;
}

LogoPixels RenderLogoPixels(const char* name) {
  if (!SameResourceName(name, "LOGO")) return {};
  Canvas canvas(kLogoPixelWidth, kLogoPixelHeight);
  DrawEye(canvas);
  DrawModules(canvas);
  return canvas.Take();
}

}  // namespace vk::res

/*
 * Paints an owner-drawn button from its window text: the text is looked up as a bitmap, and the
 * pixels are repacked as a DIB and stretched over the item's rectangle. The face is filled first,
 * so a failed lookup leaves it plain, and the focus rectangle goes on last.
 */
#include "ui/win32/logo_button.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/utf16.h"

namespace vk::win32ui {

void DrawLogoButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  int length = GetWindowTextLengthW(item.hwndItem);
  std::wstring name(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(item.hwndItem, name.data(), length + 1);
  name.resize(static_cast<size_t>(length));
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (LogoPixels(utf16::Narrow(name), rgb, width, height)) {
    // A top-down 24-bit DIB: blue, green, red, rows padded to 4 bytes.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    // Zeroed, so the padding has a value: a width of 5 gives 15 bytes of pixels in a stride of 16.
    std::vector<uint8_t> bits(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* from = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        uint8_t* to = &bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height marks the rows as top-down, the order they were copied in; a positive
    // one would draw the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole pixels, no blending: the picture is flat colours and keeps them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, width, height, bits.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace vk::win32ui

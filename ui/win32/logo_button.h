// The About box's logo button, owner-drawn: the bitmap its text names (the resource
// "LOGO"), scaled to the button, and the focus mark when it has the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tagDRAWITEMSTRUCT;

namespace vk::win32ui {

// The named bitmap's pixels (red, green, blue, rows top to bottom) from the program's
// resources; false when there is none. Apart from the drawing, since the resources' types
// and <windows.h> cannot meet in one file.
bool LogoPixels(const std::string& name, std::vector<uint8_t>& rgb, int& width, int& height);

// Paints the button a WM_DRAWITEM names; a name that is no bitmap gives the bare face.
void DrawLogoButton(const tagDRAWITEMSTRUCT& item);

}  // namespace vk::win32ui

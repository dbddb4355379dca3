/*
 * Fetches a named bitmap and accepts it only with positive sizes and at least three bytes per
 * pixel.
 */
#include "platform/framework/resources.h"
#include "ui/win32/logo_button.h"

namespace vk::win32ui {

bool LogoPixels(const std::string& name, std::vector<uint8_t>& rgb, int& width, int& height) {
  return vk::fw::BitmapPixels(name.c_str(), rgb, width, height) && width > 0 && height > 0 &&
         rgb.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

}  // namespace vk::win32ui

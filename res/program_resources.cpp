/*
 * Adapts the logo lookups to the calls the framework makes and hands them over, with the dialog
 * and string finders, as one set of function pointers.
 */
#include "res/program_resources.h"

#include "res/dialogs.h"
#include "res/logo.h"
#include "res/strings.h"

namespace vk::res {
namespace {

bool LogoSize(const char* name, int& width, int& height) {
  // Width 0 marks an unknown name; the outputs then stay untouched.
  if (FindLogo(name).width == 0) return false;
  width = kLogoPixelWidth;
  height = kLogoPixelHeight;
  return true;
}

const char* const* LogoArt(const char* name, int& columns, int& rows) {
  const Logo& logo = FindLogo(name);
  if (logo.width == 0) return nullptr;
  columns = logo.width;
  rows = logo.height;
  return logo.rows;
}

bool LogoRgb(const char* name, std::vector<uint8_t>& rgb, int& width, int& height) {
  vk::res::LogoPixels pixels = RenderLogoPixels(name);
  if (pixels.width == 0) return false;
  rgb = std::move(pixels.rgb);
  width = pixels.width;
  height = pixels.height;
  return true;
}

}  // namespace

// The initialisers are positional, so their order must follow the members of Resources.
vk::fw::Resources ProgramResources() { return {&FindDialog, &FindString, &LogoSize, &LogoArt, &LogoRgb}; }

}  // namespace vk::res

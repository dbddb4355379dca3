/*
 * Holds one registered set of resource callbacks and forwards each lookup to it. A lookup whose
 * callback is not set answers as if the resource did not exist, with nullptr or false.
 * SetResources replaces the whole set and hands findString on to the string table as well.
 */
#include "platform/framework/resources.h"

#include "platform/cstring.h"

namespace vk::fw {
namespace {
Resources table;
}

void SetResources(const Resources& resources) {
  table = resources;
  SetStringTable(table.findString);
}

const DialogTemplate* FindDialog(int id) { return table.findDialog ? table.findDialog(id) : nullptr; }

const char* FindString(UINT id) { return table.findString ? table.findString(id) : nullptr; }

bool BitmapSize(const char* name, int& width, int& height) {
  return table.bitmapSize && table.bitmapSize(name, width, height);
}

const char* const* BitmapArt(const char* name, int& columns, int& rows) {
  return table.bitmapArt ? table.bitmapArt(name, columns, rows) : nullptr;
}

bool BitmapPixels(const char* name, std::vector<uint8_t>& rgb, int& width, int& height) {
  return table.bitmapPixels && table.bitmapPixels(name, rgb, width, height);
}

}  // namespace vk::fw

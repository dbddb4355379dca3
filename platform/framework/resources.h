// The program's resources as the framework reaches them: dialog templates, the string
// table and bitmaps. The resource module registers its tables at start-up, the way a
// linked resource section is found by the classic framework.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framework/templates.h"
#include "platform/types.h"

namespace vk::fw {

// The framework's own texts in the string table.
constexpr UINT IDS_APP_TITLE = 0xE000;       // the application's title (message-box captions)
constexpr UINT IDS_FW_MAX_CHARS = 0xF000;    // validation failure; "%1" stands for the limit
constexpr UINT IDS_FW_MOVE = 0xF001;         // system-menu item Move
constexpr UINT IDS_FW_CLOSE = 0xF002;        // system-menu item Close

struct Resources {
  const DialogTemplate* (*findDialog)(int id) = nullptr;
  const char* (*findString)(UINT id) = nullptr;
  // Size in pixels of a named bitmap; false when there is none.
  bool (*bitmapSize)(const char* name, int& width, int& height) = nullptr;
  // A named bitmap as text art for a terminal: `rows` strings of `columns` characters
  // each; nullptr when there is none.
  const char* const* (*bitmapArt)(const char* name, int& columns, int& rows) = nullptr;
  // A named bitmap's pixels for a desktop: rows top to bottom, 3 bytes (red, green, blue)
  // a pixel; false when there is none.
  bool (*bitmapPixels)(const char* name, std::vector<uint8_t>& rgb, int& width, int& height) = nullptr;
};

void SetResources(const Resources& resources);
const DialogTemplate* FindDialog(int id);
const char* FindString(UINT id);
bool BitmapSize(const char* name, int& width, int& height);
const char* const* BitmapArt(const char* name, int& columns, int& rows);
bool BitmapPixels(const char* name, std::vector<uint8_t>& rgb, int& width, int& height);

}  // namespace vk::fw

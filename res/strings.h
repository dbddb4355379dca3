// The string table: texts the program and its framework load by id.
#pragma once

#include "platform/types.h"

namespace vk::res {

// The program's own strings.
constexpr UINT IDS_SHEET_CAPTION = 0xE000;  // caption of the main property sheet
constexpr UINT IDS_SYSMENU_ABOUT = 0xE003;  // system-menu item that opens the About box
constexpr UINT IDS_SYSMENU_HELP = 0xE007;   // system-menu item "Help"
constexpr UINT IDS_SYSMENU_EXIT = 0xE008;   // system-menu item that ends the program

// The framework's own texts.
constexpr UINT IDS_FW_MAX_CHARS = 0xF000;  // validation failure; "%1" stands for the limit
constexpr UINT IDS_FW_MOVE = 0xF001;       // system-menu item Move
constexpr UINT IDS_FW_CLOSE = 0xF002;      // system-menu item Close

// The text of string id, or nullptr when the table has no such string.
const char* FindString(UINT id);

}  // namespace vk::res

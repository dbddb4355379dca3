// The string table: texts the program and its framework load by id.
#pragma once

#include "platform/framework/resources.h"
#include "platform/types.h"
#include "res/ids.h"

namespace vk::res {

// The framework's own texts, which the table carries too.
using vk::fw::IDS_FW_CLOSE;
using vk::fw::IDS_FW_MAX_CHARS;
using vk::fw::IDS_FW_MOVE;

// The text of string id, or nullptr when the table has no such string.
const char* FindString(UINT id);

}  // namespace vk::res

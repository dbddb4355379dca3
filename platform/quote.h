// Quoting of texts for the recorded calls and the script driver's output.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace vk {

// The text in double quotes, with \t \r \n \" \\ escaped and every other byte below 0x20,
// 0x7F and every byte above as \xHH, so a quoted text always fits on one printable line.
std::string Quote(std::string_view text);

// A window message by its platform name in the recorded calls, others in hex.
std::string MessageName(UINT message);

}  // namespace vk

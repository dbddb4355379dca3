// Texts in the call log, in the line formats the simulated machine uses too.
#pragma once

#include <string>

#include "platform/quote.h"
#include "platform/types.h"

namespace vk::linuxhost {

inline std::string LogText(std::string_view text) { return Quote(text); }

}  // namespace vk::linuxhost

// Texts the pages share.
#pragma once

namespace vk::model {

// Caption of every message the program shows.
constexpr const char* kMessageCaption = "Vorkane Manager";

// The single entry a list shows when a fill gives no entry.
constexpr const char* kPlaceholder = "None.";

// The file detail of a file that cannot be read or has no such information.
constexpr const char* kNoInfo = "No Info.";

}  // namespace vk::model

// JSON lines for the compare command's --format json.
#pragma once

#include <string>

namespace vk::cli {

// A JSON string literal. Bytes that are not UTF-8 become U+FFFD, so the line stays valid
// JSON whatever a file name holds; control characters (C0, DEL and C1, U+0080 to U+009F)
// are escaped as \u00XX, so none reaches a terminal that shows the line.
std::string JsonString(const std::string& text);

// One Compared entry as {"entry": ..., "detail": ..., "name": ...}: the stored entry, the
// text before its first comma (empty without one) and the text after it, leading blanks
// dropped (the whole entry without a comma), with the escapes of a long name undone.
std::string EntryJson(const std::string& entry);

}  // namespace vk::cli

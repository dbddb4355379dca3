// Quoting of texts for the recorded calls and the script driver's output.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace vk {

// The text in double quotes, with \t \r \n \" \\ escaped and every other byte below 0x20,
// 0x7F and every byte above as \xHH, so a quoted text always fits on one printable line.
std::string Quote(std::string_view text);

// The text as it stands, safe to print in a message: control bytes (below 0x20, 0x7F and
// the UTF-8 forms of U+0080 to U+009F) and bytes that are no part of valid UTF-8 become
// \xHH; valid UTF-8 and backslashes (the classic paths' separator) stay as they are. For
// messages that quote outside input (file names, scenario and script lines), so that none
// can move the cursor or change the terminal's state.
std::string Printable(std::string_view text);
// The same with tabs kept as they are: for lines whose columns tabs separate (a list in
// display form, a file shown line by line). A tab moves the cursor only to the next stop.
std::string PrintableLine(std::string_view text);
// A text of lines, each as PrintableLine, its line ends (LF, CR LF) kept.
std::string PrintableText(std::string_view text);

// A window message by its platform name in the recorded calls, others in hex.
std::string MessageName(UINT message);

}  // namespace vk

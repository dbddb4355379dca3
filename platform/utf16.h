// Conversions between the program's UTF-8 strings and the UTF-16 strings of the Windows
// API. Only the Windows build has them; this header includes no platform header, so a file
// that includes <windows.h> can use it.
#pragma once

#include <string>
#include <string_view>

namespace vk::utf16 {

// Bytes that are not UTF-8 become U+FFFD, as the system's own conversion makes them.
std::wstring Widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view wide);

}  // namespace vk::utf16

// Names on the live host: how the kernel names paths, and the ASCII-only case mapping the
// host uses everywhere (names are UTF-8; other bytes pass unchanged).
#pragma once

#include <string>
#include <string_view>

#include "hosts/live/module_table.h"

namespace vk::linuxhost {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix);

// The kernel marks a mapped or executed file that has been removed with this suffix.
inline constexpr std::string_view kDeletedSuffix = " (deleted)";

inline void MakeAsciiUpper(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}
inline void MakeAsciiLower(std::string& text) {
  for (char& c : text) c = AsciiLower(c);
}

// Paths as the kernel names them: folders end at "/", a removed file keeps its name with
// " (deleted)" after it, and case tells files apart.
inline constexpr live::PathNaming kLinuxPaths{"/", kDeletedSuffix, &MakeAsciiUpper, &MakeAsciiLower, false};

}  // namespace vk::linuxhost

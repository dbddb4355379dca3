// Names on the live host: how a path becomes a module name, and the ASCII-only case
// mapping the host uses everywhere (names are UTF-8; other bytes pass unchanged).
#pragma once

#include <string>
#include <string_view>

namespace vk::linuxhost {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix);

// The kernel marks a mapped or executed file that has been removed with this suffix.
inline constexpr std::string_view kDeletedSuffix = " (deleted)";

// The file's own name: the part after the last '/', without the kernel's " (deleted)" mark.
std::string_view FileNameOf(std::string_view path);
// A module name: the file name up to its first ".", in capitals.
std::string ModuleNameOf(std::string_view path);

}  // namespace vk::linuxhost

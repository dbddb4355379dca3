// The classic Western code page's (Windows-1252) case mapping, which the simulated
// machine uses for AnsiUpper/AnsiLower and for every case-insensitive name comparison.
#pragma once

#include <string>
#include <string_view>

namespace vk::sim {

unsigned char UpperByte(unsigned char c);
unsigned char LowerByte(unsigned char c);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace vk::sim

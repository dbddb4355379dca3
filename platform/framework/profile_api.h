// The private-profile functions on the program's file names, and whole profile files
// for the script driver.
#pragma once

#include <optional>
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

// The private-profile functions on the program's file names.
CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const char* fileName);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

namespace vk::fw {

// A profile file exactly as stored, found as the profile functions find `fileName` (a
// bare name lives in the profile folder); nothing when there is no such file.
std::optional<std::string> ReadProfileFile(const char* fileName);
// Replaces the whole file that `fileName` names for writing with `text`.
bool WriteProfileFile(const char* fileName, const std::string& text);

}  // namespace vk::fw

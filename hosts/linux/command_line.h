// Command lines as the classic program writes them, taken apart without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace vk::linuxhost {

// Splits at blanks (spaces and tabs); double quotes group blanks into a word and are
// removed. Nothing else is special: no variables, globs, escapes or redirections.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The classic start results.
constexpr UINT kExecStarted = 33;
constexpr UINT kExecNotFound = 2;
constexpr UINT kExecNoPermission = 5;
constexpr UINT kExecNoMemory = 8;
constexpr UINT kExecNotExecutable = 11;

// Maps an errno from starting a program to a classic start result.
UINT StartErrorCode(int error);

}  // namespace vk::linuxhost

// Command lines as the classic program writes them, taken apart without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hosts/live/exec_codes.h"
#include "platform/types.h"

namespace vk::linuxhost {

// Splits at blanks (spaces and tabs); double quotes group blanks into a word and are
// removed. Nothing else is special: no variables, globs, escapes or redirections.
std::vector<std::string> SplitCommandLine(std::string_view line);

using live::kExecNoMemory;
using live::kExecNoPermission;
using live::kExecNotExecutable;
using live::kExecNotFound;
using live::kExecStarted;

// Maps an errno from starting a program to a classic start result.
UINT StartErrorCode(int error);

}  // namespace vk::linuxhost

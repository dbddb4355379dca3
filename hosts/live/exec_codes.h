// The classic start results a live host answers WinExec with.
#pragma once

#include <string>

#include "platform/types.h"

namespace vk::live {

constexpr UINT kExecStarted = 33;
constexpr UINT kExecNotFound = 2;
constexpr UINT kExecPathNotFound = 3;
constexpr UINT kExecNoPermission = 5;
constexpr UINT kExecNoMemory = 8;
constexpr UINT kExecNotExecutable = 11;

// A start result in the words of a refusal: "not found".
std::string StartCodeText(UINT code);

}  // namespace vk::live

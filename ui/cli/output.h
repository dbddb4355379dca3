// The files the commands read and write for their user: the files named on the command
// line (compare's MASTER and SLAVE, snapshot's -o FILE). Reading is shared (output.cpp);
// writing differs per system (output_posix.cpp, output_win32.cpp).
#pragma once

#include <optional>
#include <string>

#include "platform/ini/engine.h"

namespace vk::cli {

// Replaces a whole file at once, as the profile engine replaces a profile: a reader
// sees the old file or the new one. What is not a regular file (a pipe, a terminal, a
// device) is written into instead. False with the reason in a few words.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason);

// Reads a profile file the user named, or says why it cannot be read.
std::optional<vk::ini::Document> ReadUserFile(const std::string& path, std::string& reason);

}  // namespace vk::cli

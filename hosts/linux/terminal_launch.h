// Starting a program in a terminal emulator without letting the emulator parse its words.
// Emulators differ in what they do with the words after "-e": some run them as a
// program with its arguments, some join them into one string for a shell, which would
// then act on any quote, ";" or "$(...)" a file name holds. So the emulator is given one
// word, the path of a small script of ours that runs the program with its arguments
// exactly, and that path holds no character a shell would act on.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vk::linuxhost {

// The text as one word of the POSIX shell: in single quotes, each ' written as '\''.
std::string ShellWord(const std::string& text);

// Writes the script that runs `argv` into a new private folder under `tmpBase` (else
// /tmp, when `tmpBase` is no absolute path of plain characters), and returns the command
// to start: {emulator, "-e", script}. The script removes itself and its folder when it
// starts. nullopt, with the reason, when the script cannot be written.
std::optional<std::vector<std::string>> TerminalCommand(const std::string& emulator,
                                                        const std::vector<std::string>& argv,
                                                        const std::string& tmpBase, std::string& error);

}  // namespace vk::linuxhost

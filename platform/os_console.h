// The process's command line and standard streams, which differ between POSIX and Windows
// (os_console_posix.cpp, os_console_win32.cpp).
#pragma once

#include <string>
#include <vector>

namespace vk::os {

// The arguments after the program's name, in UTF-8. On Windows they come from the wide
// command line, as `argv` holds them in the ANSI code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

#ifdef _WIN32
// The arguments after the program's name of a wide command line, split as
// CommandLineToArgvW splits it (the shell's library is loaded only for a line with
// quotes among its arguments); false when the system cannot split it.
bool ArgumentsOfLine(const wchar_t* line, std::vector<std::string>& args);
#endif

// Makes standard input, output and error carry bytes as written: on Windows they would
// otherwise turn "\n" into "\r\n" (the transcripts are the same on every system), and the
// console shows UTF-8.
void PrepareStandardStreams();

// Whether standard output goes to a terminal (a console on Windows), where text is
// shown rather than stored.
bool StandardOutputIsTerminal();

// A program that shows a window of its own gives up the console Windows opened for it
// alone (started from the desktop); one it shares with a command prompt stays.
void ReleaseOwnConsole();

}  // namespace vk::os

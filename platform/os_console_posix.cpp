/*
 * Answers the console calls from argv and isatty; preparing the streams and releasing a console
 * need no work here.
 */
#include "platform/os_console.h"

#include <unistd.h>

namespace vk::os {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareStandardStreams() {}

void ReleaseOwnConsole() {}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace vk::os

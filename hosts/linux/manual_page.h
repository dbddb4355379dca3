// Where Help finds the program's manual page on this machine.
#pragma once

#include <string>

namespace vk::linuxhost {

// The manual page Help opens: the installed page beside an installed program (the
// program's folder joined with `installedFromProgram`, the page's path relative to the
// folder the program is installed in), else the source tree's page when it is there (a
// program run from its build folder), else the bare name "vorkane" for the manual
// system to look up. Files must be regular files to count.
std::string FindManualPage(const std::string& programPath, const std::string& installedFromProgram,
                           const std::string& sourcePage);

}  // namespace vk::linuxhost

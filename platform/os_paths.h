// File-system helpers whose implementation differs between POSIX and Windows
// (os_paths_posix.cpp, os_paths_win32.cpp).
#pragma once

#include <string>

namespace vk::os {

// Creates a new private folder in the system's folder for temporary files, named `prefix`
// followed by a unique suffix, and returns its path; "" with `error` set when it fails.
std::string MakeTempFolder(const std::string& prefix, std::string& error);

// The path under which this program opens a file the user named on its command line or in
// a scenario. On Windows under Wine an absolute Unix path ("/tmp/x") names a file of the
// Unix file system, which Wine shows on the drive that maps the Unix root (Z:\tmp\x); on
// Windows itself and on POSIX systems every path is taken as given.
std::string NativePath(const std::string& path);

}  // namespace vk::os

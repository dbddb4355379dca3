// File-system helpers whose implementation differs between POSIX and Windows
// (os_paths_posix.cpp, os_paths_win32.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vk::os {

// Creates a new private folder in the system's folder for temporary files, named `prefix`
// followed by a unique suffix, and returns its path; "" with `error` set when it fails.
std::string MakeTempFolder(const std::string& prefix, std::string& error);

// The same for a folder that lives only as long as this run (drives of a simulated machine,
// a private profile): it is also removed, with everything in it, should the run be ended
// by SIGTERM, SIGINT or SIGHUP (on Windows: Ctrl+C, Ctrl+Break or the console's closing)
// once InstallScratchCleanup has run. RemoveScratchFolder removes it at the end of the run.
std::string MakeScratchFolder(const std::string& prefix, std::string& error);
void RemoveScratchFolder(const std::string& path);
// Installs the handlers that remove the scratch folders when such a signal ends the run;
// the signal then ends it as it would have. Called once, at the start of the program.
void InstallScratchCleanup();

// The path under which this program opens a file the user named on its command line or in
// a scenario. On Windows under Wine an absolute Unix path ("/tmp/x") names a file of the
// Unix file system, which Wine shows on the drive that maps the Unix root (Z:\tmp\x); on
// Windows itself and on POSIX systems every path is taken as given.
std::string NativePath(const std::string& path);

// A file-system path from the program's UTF-8 string, and back. The standard library
// takes and gives a narrow string on Windows in an encoding of its own, never as UTF-8;
// its char8_t strings are UTF-8 on every system.
inline std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
// The same with forward slashes as separators (Windows takes them too).
inline std::string GenericUtf8Of(const std::filesystem::path& path) {
  std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vk::os

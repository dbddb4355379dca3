/*
 * Makes temporary folders under TMPDIR, or /tmp when it is unset or empty, and hands paths back
 * unchanged.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os_paths.h"

namespace vk::os {

std::string MakeTempFolder(const std::string& prefix, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    error = std::strerror(errno);
    return "";
  }
  return buffer.data();
}

std::string NativePath(const std::string& path) { return path; }

}  // namespace vk::os

/*
 * Tries two candidate files in turn and falls back to a bare page name, which is returned without
 * any check.
 */
#include "hosts/linux/manual_page.h"

#include <sys/stat.h>

namespace vk::linuxhost {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FindManualPage(const std::string& programPath, const std::string& installedFromProgram,
                           const std::string& sourcePage) {
  // A program path without a slash gives no folder to join with, so the installed page is skipped
  // and the source page comes next.
  size_t slash = programPath.rfind('/');
  if (slash != std::string::npos && !installedFromProgram.empty()) {
    std::string installed = programPath.substr(0, slash + 1) + installedFromProgram;
    if (IsRegularFile(installed)) return installed;
  }
  if (IsRegularFile(sourcePage)) return sourcePage;
  return "vorkane";
}

}  // namespace vk::linuxhost

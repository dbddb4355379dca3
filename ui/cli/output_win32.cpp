#include "ui/cli/output.h"

#include <cerrno>
#include <cstring>

#include "platform/ini/atomic_file.h"

namespace vk::cli {

// No lock is needed, as nothing of the old file is kept: of two writers, the last one's
// file stands whole.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  auto fail = [&](const char* fallback) {
    reason = errno != 0 ? std::strerror(errno) : fallback;
    return false;
  };
  errno = 0;
  auto target = vk::ini::detail::ResolveWriteTarget(path);
  if (!target) return fail("too many levels of symbolic links");
  errno = 0;
  if (!vk::ini::detail::ReplaceFile(*target, text)) return fail("cannot be replaced");
  return true;
}

}  // namespace vk::cli

#include "ui/cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vk::cli {
namespace {

// Writes into what is not a regular file (a pipe, a terminal, /dev/null): replacing it
// by a new file would destroy a device node or a pipe someone reads.
bool WriteInto(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

// Written as the profile engine replaces a file (see vk::ini::ReplaceWholeFile).
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  // The links are followed by hand, and only where the system itself would follow them:
  // what is written into or replaced is the file at the end.
  auto target = vk::ini::WriteTargetOf(path, reason);
  if (!target) return false;
  struct stat st;
  if (::lstat(target->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (errno == 0 && WriteInto(*target, text)) return true;
    reason = errno != 0 ? std::strerror(errno) : "cannot be written";
    return false;
  }
  return vk::ini::ReplaceWholeFile(*target, text, reason);
}

}  // namespace vk::cli

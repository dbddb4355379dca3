#include "hosts/linux/terminal_launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vk::linuxhost {
namespace {

// Characters no shell acts on, in a path that may be joined into a shell string.
bool Plain(const std::string& path) {
  return !path.empty() && path[0] == '/' &&
         path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
             std::string::npos;
}

}  // namespace

std::string ShellWord(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::optional<std::vector<std::string>> TerminalCommand(const std::string& emulator,
                                                        const std::vector<std::string>& argv,
                                                        const std::string& tmpBase, std::string& error) {
  std::string base = Plain(tmpBase) ? tmpBase : "/tmp";
  std::string folder = base + "/vorkane-run-XXXXXX";
  if (!::mkdtemp(folder.data())) {  // mode 0700: no one else can change the script
    error = "cannot make a folder in " + base + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string script = folder + "/run";
  // The script goes before the program starts, so nothing is left when it ends.
  std::string text = "#!/bin/sh\nrm -f -- \"$0\"; rmdir -- \"${0%/*}\" 2>/dev/null\nexec";
  for (const std::string& word : argv) {
    text += ' ';
    text += ShellWord(word);
  }
  text += "\n";
  int fd = ::open(script.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  bool written = fd >= 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  int saved = errno;
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (!written) {
    ::unlink(script.c_str());
    ::rmdir(folder.c_str());
    error = script + ": " + std::strerror(saved);
    return std::nullopt;
  }
  return std::vector<std::string>{emulator, "-e", script};
}

}  // namespace vk::linuxhost

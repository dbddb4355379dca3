#include "ui/cli/output.h"

#include <cerrno>
#include <cstring>

#include "platform/ini/atomic_file.h"

namespace vk::cli {

std::optional<vk::ini::Document> ReadUserFile(const std::string& path, std::string& reason) {
  std::string text;
  errno = 0;
  switch (vk::ini::detail::ReadWholeFile(path, text)) {
    case vk::ini::detail::ReadStatus::kOk:
      return vk::ini::Document::Parse(text);
    case vk::ini::detail::ReadStatus::kMissing:
      reason = std::strerror(ENOENT);
      return std::nullopt;
    case vk::ini::detail::ReadStatus::kError:
    case vk::ini::detail::ReadStatus::kUnchanged:  // not asked for here
      reason = errno != 0 ? std::strerror(errno) : "not a regular file";
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vk::cli

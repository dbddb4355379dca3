/*
 * Loads a named file into a profile document or gives the reason it failed.
 */
#include "ui/cli/output.h"

#include <cerrno>
#include <cstring>

namespace vk::cli {

std::optional<vk::ini::Document> ReadUserFile(const std::string& path, std::string& reason) {
  // Cleared first, so an older error is not reported as this one.
  errno = 0;
  if (auto text = vk::ini::ReadFile(path)) return vk::ini::Document::Adopt(std::move(*text));
  reason = errno != 0 ? std::strerror(errno) : "not a regular file";
  return std::nullopt;
}

}  // namespace vk::cli

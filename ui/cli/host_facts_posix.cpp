/*
 * Takes the machine name from gethostname and formats UTC through gmtime_r.
 */
#include <unistd.h>

#include <ctime>

#include "ui/cli/host_facts.h"

namespace vk::cli {

std::string HostName() {
  // Zeroed, with one byte kept back, so a cut name still ends.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace vk::cli

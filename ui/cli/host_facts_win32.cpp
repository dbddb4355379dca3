/*
 * Takes the machine name from the environment and formats UTC through gmtime_s.
 */
#include <cstdlib>
#include <ctime>

#include "ui/cli/host_facts.h"

namespace vk::cli {

std::string HostName() {
  const char* name = std::getenv("COMPUTERNAME");
  return name ? name : "";
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_s takes the result first, the reverse of gmtime_r.
  gmtime_s(&utc, &now);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace vk::cli

// What the snapshot command records about where and when it ran. Implemented per
// system: host_facts_posix.cpp and host_facts_win32.cpp.
#pragma once

#include <string>

namespace vk::cli {

// The machine's name, empty when it has none to give.
std::string HostName();

// The time now in UTC, as "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcNow();

}  // namespace vk::cli

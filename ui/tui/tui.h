// The terminal front end.
#pragma once

#include <functional>
#include <string>

namespace vk::tui {

// Runs `program` (the application's start) with the terminal front end; returns the
// process exit status.
int Run(const std::function<void()>& program);

}  // namespace vk::tui

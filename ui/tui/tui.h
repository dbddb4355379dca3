// The terminal front end.
#pragma once

#include <functional>
#include <string>

namespace vk::tui {

// Runs `program` (the application's start) with the terminal front end; returns the
// process exit status.
int Run(const std::function<void()>& program);

// What the host knows of the module a list entry names (its marks, package, build id,
// holders), shown on the full list view's title row for the entry at the cursor; empty
// for nothing. Unset: nothing is shown.
void SetEntryDescriber(std::function<std::string(const std::string& entry)> describe);

}  // namespace vk::tui

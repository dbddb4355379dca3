// `vorkane holders NAME [--format text|json]`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ui/cli/commands.h"

namespace vk::cli {

// Exit status 0 (held), 1 (no process holds it) or 2 (an error).
int Holders(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out, std::ostream& err);

}  // namespace vk::cli

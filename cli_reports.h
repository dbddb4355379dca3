// The facts the automation commands print beside a snapshot's entries and for `vorkane
// holders`, read from the host through the system services seam.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "ui/cli/module_report.h"

namespace vk {

// `ownAction`: the walk is a user action of its own (the commands); a front end that asks
// between actions passes false.
std::vector<cli::ModuleReport> ReportModules(SystemServices& host, bool ownAction = true);

// For the full list views of every front end: what the host knows of the module a list
// entry names (by path, else by file name), in one line; empty when it knows nothing
// beyond the entry.
// `ownNamespace` is left out of the line. The facts are read again after two seconds.
std::function<std::string(const std::string&)> EntryFacts(SystemServices& host, std::string ownNamespace);
// The processes that hold the modules of a file name (with ".") or module name.
std::optional<std::vector<cli::HolderReport>> ReportHolders(SystemServices& host, const std::string& name);

}  // namespace vk

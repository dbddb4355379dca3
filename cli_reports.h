// The facts the automation commands print beside a snapshot's entries and for `vorkane
// holders`, read from the host through the system services seam.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "ui/cli/module_report.h"

namespace vk {

std::vector<cli::ModuleReport> ReportModules(SystemServices& host);
// The processes that hold the modules of a file name (with ".") or module name.
std::optional<std::vector<cli::HolderReport>> ReportHolders(SystemServices& host, const std::string& name);

}  // namespace vk

// What the commands print about loaded modules beyond a snapshot's entries: the live
// host's facts for `vorkane snapshot --format json` and the processes of `vorkane holders`.
// The program fills them through CommandHooks; these are plain records and their JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk::cli {

// One module of the walk, as the host knows it.
struct ModuleReport {
  std::string fileName;  // in capitals, as snapshot entries name it
  std::string path;
  std::vector<std::string> marks;  // "deleted", "replaced", "rewritten"
  std::string package, packageVersion, buildId;  // empty when unknown
  int holders = 0;
  std::string mountNamespace;
};

// One process that holds a module.
struct HolderReport {
  uint64_t pid = 0;
  std::string owner, commandLine, mountNamespace;
  std::string path;  // the module's path as that process has it
};

// The details kinds a host may add after the six, by their command-line names and their
// Options items.
struct HostDetailOption {
  const char* name;  // "package-version"
  const char* item;  // "Package Version"
};
extern const HostDetailOption kHostDetailOptions[3];

// The JSON record of a snapshot entry ("detail, NAME") with what the host knows of that
// module (`report` null when it knows nothing).
std::string ModuleJson(const std::string& entry, const ModuleReport* report);
std::string HolderJson(const HolderReport& holder);

}  // namespace vk::cli

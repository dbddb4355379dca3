// `vorkane diff`: two snapshots compared both ways by the entries' names, and the check
// that `compare` and `diff` share: two snapshots taken with other settings are no match.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vk::cli {

// The settings a snapshot file says it was taken with (its Details= and Filter= beside
// the list); a file that does not say (a list of the program's own profile) has none.
struct SnapshotSettings {
  std::string file;
  std::optional<std::string> details, filter;
};

// Why the two snapshots cannot be compared, in one line naming both values
// ("MASTER has Details=date, SLAVE has Details=file-version"), or nothing when they can:
// both say the same, or either does not say.
std::optional<std::string> SettingsMismatch(const SnapshotSettings& master, const SnapshotSettings& slave);

// `vorkane diff MASTER SLAVE ...` (args[0] is "diff"): 0 the same, 1 entries differ, 2 an
// error. The lists are read from the files directly, with no page and no machine.
int Diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vk::cli

// The comparison of the Master list with the Slave list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/case_map.h"

namespace vk::model {

// How the Compared list is made, as [Options] Compare stores it.
enum CompareRule : int {
  kCompareAgreeing = 0,   // master entries with an identical slave entry, once per such entry
  kCompareDiffering = 1,  // master entries with no identical slave entry
};

// The Compared entries, in the order they are added to the Compared list: for each master
// entry in turn, once for every identical slave entry (rule 0), or once when there is no
// identical slave entry (rule 1); any other rule gives none. Identical means the whole
// text, case and file detail included. Only entries that pass the module-type filter at
// `filter` are kept.
std::vector<std::string> CompareSnapshots(const std::vector<std::string>& master,
                                          const std::vector<std::string>& slave, int rule, int filter,
                                          const CaseMap& cases);
// The same on views; the answer views the master's texts.
std::vector<std::string_view> CompareSnapshots(const std::vector<std::string_view>& master,
                                               const std::vector<std::string_view>& slave, int rule, int filter,
                                               const CaseMap& cases);

}  // namespace vk::model

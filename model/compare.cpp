#include "model/compare.h"

#include <string_view>
#include <unordered_map>

#include "model/modules.h"

namespace vk::model {

std::vector<std::string> CompareSnapshots(const std::vector<std::string>& master,
                                          const std::vector<std::string>& slave, int rule, int filter,
                                          const CaseMap& cases) {
  std::unordered_map<std::string_view, int> slaveCount;
  slaveCount.reserve(slave.size());
  for (const std::string& entry : slave) ++slaveCount[entry];
  std::vector<std::string> compared;
  for (const std::string& entry : master) {
    auto found = slaveCount.find(entry);
    int identical = found == slaveCount.end() ? 0 : found->second;
    int times = rule == kCompareAgreeing ? identical : (rule == kCompareDiffering && identical == 0 ? 1 : 0);
    if (times == 0 || !FilterModuleName(entry, filter, cases)) continue;
    for (int i = 0; i < times; ++i) compared.push_back(entry);
  }
  return compared;
}

}  // namespace vk::model

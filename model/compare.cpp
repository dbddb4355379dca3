#include "model/compare.h"

#include <cstdint>
#include <cstring>

#include "model/modules.h"

namespace vk::model {

namespace {

// How many times each slave text stands in the Slave list: an open-addressing table of
// views into the list, so counting costs no allocation per entry.
class TextCounts {
 public:
  template <class Text>
  explicit TextCounts(const std::vector<Text>& texts) {
    size_t size = 16;
    while (size < 2 * texts.size()) size *= 2;
    slots_.resize(size);
    for (const Text& text : texts) ++Slot(text).count;
  }
  int CountOf(std::string_view text) const {
    for (size_t i = Hash(text) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Entry& e = slots_[i];
      if (e.count == 0) return 0;
      if (e.text == text) return e.count;
    }
  }

 private:
  struct Entry {
    std::string_view text;
    int count = 0;
  };
  // Eight bytes at a time, each step mixed by a multiplication: entries are short, and
  // the table needs spread, not resistance to chosen input (a bad spread costs time only).
  static size_t Hash(std::string_view text) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  Entry& Slot(std::string_view text) {
    for (size_t i = Hash(text) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Entry& e = slots_[i];
      if (e.count == 0) e.text = text;
      if (e.text == text) return e;
    }
  }
  std::vector<Entry> slots_;  // at most half full, so every probe ends at an empty slot
};

template <class Text>
std::vector<Text> Compare(const std::vector<Text>& master, const std::vector<Text>& slave, int rule, int filter,
                          const CaseMap& cases) {
  std::vector<Text> compared;
  if (rule != kCompareAgreeing && rule != kCompareDiffering) return compared;
  TextCounts slaveCount(slave);
  for (const Text& entry : master) {
    int identical = slaveCount.CountOf(entry);
    int times = rule == kCompareAgreeing ? identical : (identical == 0 ? 1 : 0);
    if (times == 0 || !FilterAccepts(entry, filter, cases)) continue;
    for (int i = 0; i < times; ++i) compared.push_back(entry);
  }
  return compared;
}

}  // namespace

std::vector<std::string> CompareSnapshots(const std::vector<std::string>& master,
                                          const std::vector<std::string>& slave, int rule, int filter,
                                          const CaseMap& cases) {
  return Compare(master, slave, rule, filter, cases);
}

std::vector<std::string_view> CompareSnapshots(const std::vector<std::string_view>& master,
                                               const std::vector<std::string_view>& slave, int rule, int filter,
                                               const CaseMap& cases) {
  return Compare(master, slave, rule, filter, cases);
}

}  // namespace vk::model

// What the pages keep of their lists: the entries themselves, in the order of the list
// control that shows them. The control is only the view: the pages read their entries
// from here, by `int` positions, however many there are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace vk::model {

// The order a sorted list control keeps, and the texts of a list kept in blocks
// (platform/records.h).
using vk::CompareListOrder;
using vk::ListTexts;

// A loaded module as Memory Files keeps it: the entry the list shows (the lower-cased
// file name), and the module it was made from.
struct ModuleEntry {
  std::string name;
  std::string path;
  HMODULE handle = 0;
};

// A line of the System page's list: a loaded module, a data source of odbc.ini, or the
// placeholder, with what it was made from (model/system_lines.h makes them).
struct SystemLine {
  enum class Kind : unsigned char { kModule, kDataSource, kNoneLine };

  std::string text;  // what the list shows
  Kind kind = Kind::kModule;
  // A module: its file as the walk reported it, and its handle.
  std::string path;
  HMODULE handle = 0;
  // A data source: its name and its value in [ODBC Data Sources].
  std::string name;
  std::string description;
};

inline const std::string& ListTextOf(const std::string& entry) { return entry; }
inline const std::string& ListTextOf(const ModuleEntry& entry) { return entry.name; }
inline const std::string& ListTextOf(const SystemLine& line) { return line.text; }

// The entries of one list, in the order its control shows them. A sorted list places a new
// entry after every entry that sorts equal to it, as the control does; entries that
// arrive out of order are sorted when they are next read, so a fill of n entries costs
// n log n, not a shift of the whole list per entry.
template <class Entry>
class ListRecords {
 public:
  explicit ListRecords(bool sorted = true) : sorted_(sorted) {}

  void Add(Entry entry) {
    if (sorted_ && inOrder_ && !entries_.empty() &&
        CompareListOrder(ListTextOf(entries_.back()), ListTextOf(entry)) > 0)
      inOrder_ = false;
    entries_.push_back(std::move(entry));
  }
  void Clear() {
    entries_.clear();
    inOrder_ = true;
  }
  // Removes the entry at `index` (in list order); false when there is none.
  bool Erase(int index) {
    if (index < 0 || index >= Count()) return false;
    Settle();
    entries_.erase(entries_.begin() + index);
    return true;
  }

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  const Entry& At(int index) const { return All()[static_cast<size_t>(index)]; }
  const std::vector<Entry>& All() const {
    Settle();
    return entries_;
  }

 private:
  void Settle() const {
    if (inOrder_) return;
    // Stable: of entries that sort equal, the one added first stays first.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return CompareListOrder(ListTextOf(a), ListTextOf(b)) < 0;
    });
    inOrder_ = true;
  }

  bool sorted_;
  mutable bool inOrder_ = true;
  mutable std::vector<Entry> entries_;
};

// The texts of a list's entries, in list order.
template <class Entry>
std::vector<std::string> TextsOf(const ListRecords<Entry>& records) {
  std::vector<std::string> texts;
  texts.reserve(records.All().size());
  for (const Entry& e : records.All()) texts.push_back(ListTextOf(e));
  return texts;
}

}  // namespace vk::model

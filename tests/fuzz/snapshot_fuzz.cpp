// Snapshot values on any text: the split gives entries that join back into a value that
// splits to the same entries, and a display form with at most one comma comes back.
#include <string>
#include <vector>

#include "model/snapshot_entries.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entries = vk::model::SnapshotEntries(value);
  size_t total = 0;
  for (const std::string& entry : entries) {
    FUZZ_CHECK(!entry.empty());
    FUZZ_CHECK(entry.find(';') == std::string::npos);
    total += entry.size() + 1;
  }
  FUZZ_CHECK(total <= value.size());
  const std::string joined = vk::model::JoinSnapshot(entries);
  FUZZ_CHECK(joined.size() == total);
  FUZZ_CHECK(vk::model::SnapshotEntries(joined) == entries);

  for (const std::string& entry : entries) {
    const std::string display = vk::model::EntryToDisplay(entry);
    const std::string stored = vk::model::EntryFromDisplay(display);
    size_t commas = 0;
    for (char c : entry) commas += c == ',';
    if (commas <= 1 && entry.find('\t') == std::string::npos) FUZZ_CHECK(stored == entry);
    FUZZ_CHECK(display.find(',') == std::string::npos);
  }
  // The detailed forms take any text.
  if (entries.size() >= 2) {
    (void)vk::model::MakeDetailedEntry(entries[0], entries[1]);
    (void)vk::model::MakeTaskDetailEntry(entries[0], entries[1]);
    (void)vk::model::MakeUnloadedEntry(entries[0]);
  }
  return 0;
}

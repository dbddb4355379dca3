// The Options values and what the pages make of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/profile_keys.h"

namespace vk::model {

// A check box's state for a stored value: checked only for exactly 1.
constexpr int CheckStateOf(int value) { return value == 1 ? 1 : 0; }

// The value stored for a check box: 1 when checked, 0 otherwise.
constexpr int16_t ValueOfCheck(int check) { return check == 1 ? 1 : 0; }

// What [Options] Display stores for the Display list's selection: 0 when the list has no
// items or no selection (`selection` -1).
constexpr int DisplayValueOf(int count, int selection) { return count > 0 && selection >= 0 ? selection : 0; }

// The Display list holds the six kinds, then the kinds its host adds (`extra`, in order):
// the item of a stored value (-1 for none), and the value of an item. A list without
// extra items maps each to itself.
inline int DisplayItemOf(int value, const std::vector<int>& extra) {
  if (value < 6) return value;
  for (size_t i = 0; i < extra.size(); ++i)
    if (extra[i] == value) return 6 + static_cast<int>(i);
  return extra.empty() ? value : -1;
}
inline int DisplayKindOf(int item, const std::vector<int>& extra) {
  if (item >= 6 && static_cast<size_t>(item - 6) < extra.size()) return extra[static_cast<size_t>(item - 6)];
  return item;
}

// Where SaveAs writes, as [Options] SaveAs stores it.
enum SaveTarget : int { kSaveConfiguration = 0, kSaveMaster = 1, kSaveSlave = 2 };

// True when SaveAs writes a snapshot of the loaded modules (Master or Slave).
constexpr bool SavesSnapshot(int target) { return target == kSaveMaster || target == kSaveSlave; }

// The name of the list SaveAs writes, for the messages.
constexpr const char* ListNameOf(int target) {
  return target == kSaveMaster ? "Master List" : (target == kSaveSlave ? "Slave List" : "Configuration List");
}

// The section whose List SaveAs writes.
constexpr const char* SaveSectionOf(int target) {
  return target == kSaveMaster ? keys::kMaster : (target == kSaveSlave ? keys::kSlave : keys::kTask);
}

// The list kinds of the Compare page (its Type list), as [Options] Compare Filter stores it.
enum ListKind : int { kListCompared = 0, kListMaster = 1, kListSlave = 2 };

// The title a printed Compare list gets in the editor's caption.
constexpr const char* PrintTitleOf(int kind) {
  return kind == kListCompared ? " Compared Memory" : (kind == kListMaster ? " Master Memory" : " Slave Memory");
}

// The editor a print goes to, as [Options] PrintTo stores it: 0 Notepad, anything else Write.
constexpr bool PrintsToNotepad(int printTo) { return printTo == 0; }

}  // namespace vk::model

// The Config page's SaveAs: Existing files as the configuration list, or Memory Files
// with a file detail for each entry as the Master or the Slave list.
#include <vector>

#include "model/options.h"
#include "model/profile_keys.h"
#include "model/snapshot_entries.h"
#include "pages/config/configure.h"
#include "pages/module_files.h"
#include "pages/shared.h"
#include "platform/system.h"

namespace keys = vk::model::keys;

void CConfigure::OnSaveAs() {
  CWaitCursor wait;
  UpdateWindow();
  int target = GetProfileInt(keys::kSaveAs);
  bool snapshot = vk::model::SavesSnapshot(target);
  std::string value;
  if (snapshot) {
    // The details kind is read once for the whole save: nothing is written before the end.
    int kind = GetProfileInt(keys::kDisplay);
    for (const vk::model::ModuleEntry& module : m_memory.All()) {
      value += MakeDetailedEntry(CString(module.name), kind).str();
      value += ';';
    }
  } else {
    value = vk::model::JoinSnapshot(m_existing.All());
  }
  // An empty list stores an empty value: the key stays.
  AfxGetApp()->WriteProfileString(vk::model::SaveSectionOf(target), keys::kList, value.c_str());
  wait.End();
  UpdateWindow();
}

CString CConfigure::MakeDetailedEntry(const CString& entry, int detailKind) {
  // A long name that holds ";" or "," is stored escaped: as it is, the value would read
  // back as other entries, or as a detail and another name.
  std::string escaped;
  auto stored = [&escaped](const CString& name) -> std::string_view {
    if (!NamesNeedEscapes() || !vk::model::ListNameNeedsEscape(name.str())) return name.str();
    escaped = vk::model::EscapeListName(name.str());
    return escaped;
  };
  if (GetModuleHandle(entry) == 0) return CString(vk::model::MakeUnloadedEntry(stored(entry)));
  CString name;
  CString details = ItemFileDetails(entry, detailKind, name);
  return CString(vk::model::MakeDetailedEntry(details.str(), stored(name)));
}

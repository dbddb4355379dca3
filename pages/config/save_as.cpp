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
  std::vector<std::string> entries;
  if (snapshot) {
    // The details kind is read once for the whole save: nothing is written before the end.
    int kind = GetProfileInt(keys::kDisplay);
    entries.reserve(m_memory.All().size());
    for (const vk::model::ModuleEntry& module : m_memory.All())
      entries.push_back(MakeDetailedEntry(CString(module.name), kind).str());
  } else {
    entries = m_existing.All();
  }
  // An empty list stores an empty value: the key stays.
  AfxGetApp()->WriteProfileString(vk::model::SaveSectionOf(target), keys::kList,
                                  vk::model::JoinSnapshot(entries).c_str());
  wait.End();
  UpdateWindow();
}

CString CConfigure::MakeDetailedEntry(const CString& entry, int detailKind) {
  // A long name that holds ";" or "," is stored escaped: as it is, the value would read
  // back as other entries, or as a detail and another name.
  auto stored = [](const CString& name) {
    return NamesNeedEscapes() ? vk::model::EscapeListName(name.str()) : name.str();
  };
  if (GetModuleHandle(entry) == 0) return CString(vk::model::MakeUnloadedEntry(stored(entry)));
  CString name = ModuleFileName(entry);
  return CString(vk::model::MakeDetailedEntry(FileDetailsOf(name, detailKind).str(), stored(name)));
}

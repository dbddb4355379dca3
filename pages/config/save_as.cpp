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
  CListBox* list = snapshot ? MemoryFiles() : ExistingFiles();
  std::vector<std::string> entries;
  entries.reserve(static_cast<size_t>(list->GetCount()));
  // The details kind is read once for the whole save: nothing is written before the end.
  int kind = snapshot ? GetProfileInt(keys::kDisplay) : 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString entry = GetListItemText(list, static_cast<int16_t>(i));
    entries.push_back(snapshot ? MakeDetailedEntry(entry, kind).str() : entry.str());
  }
  // An empty list stores an empty value: the key stays.
  AfxGetApp()->WriteProfileString(vk::model::SaveSectionOf(target), keys::kList,
                                  vk::model::JoinSnapshot(entries).c_str());
  wait.End();
  UpdateWindow();
}

CString CConfigure::MakeDetailedEntry(const CString& entry, int detailKind) {
  if (GetModuleHandle(entry) == 0) return CString(vk::model::MakeUnloadedEntry(entry.str()));
  CString name = ModuleFileName(entry);
  return CString(vk::model::MakeDetailedEntry(FileDetailsOf(name, detailKind).str(), name.str()));
}

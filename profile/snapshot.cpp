// Snapshot values and the Load and Save of a snapshot through the location prompt.
#include "profile/snapshot.h"

#include <string>

#include "model/profile_keys.h"
#include "model/snapshot_entries.h"
#include "model/texts.h"
#include "platform/system.h"
#include "profile/profile_entry_dlg.h"

namespace keys = vk::model::keys;

BOOL SplitSnapshot(const CString& value, CListBox* list, SnapshotMode mode, vk::model::ListTexts* kept) {
  CWaitCursor wait;
  if (list->GetCount() > 0) list->ResetContent();
  if (kept) kept->Clear();
  // The entries as views: of the value itself, or of their display forms written one
  // after the other into one text.
  std::vector<std::string_view> entries;
  vk::model::ForEachSnapshotEntry(value.str(), [&](std::string_view entry) { entries.push_back(entry); });
  std::string display;
  if (mode == SnapshotMode::Display) entries = vk::model::EntriesToDisplay(entries, display);
  // Added as one by one: a list out of space just misses the entries past its room, and
  // only the general refusal stops the split. What the list takes (the first entries) is
  // kept, and the records sort it as the list does.
  int refusal = 0;
  std::string_view within = mode == SnapshotMode::Display ? std::string_view(display) : std::string_view(value.str());
  size_t taken = list->AddStrings(entries, refusal, within);
  if (kept) kept->Add(entries, taken, within);
  if (refusal == LB_ERR) {
    wait.End();
    MessageBox(nullptr, "Cannot add Task to Comparison list.", vk::model::kMessageCaption, MB_ICONERROR);
    return FALSE;
  }
  return TRUE;
}

const char* SnapshotSection(int kind) {
  switch (kind) {
    case 0: return keys::kCompared;
    case 1: return keys::kMaster;
    default: return keys::kSlave;
  }
}

CString SnapshotCaption(int kind, SnapshotDirection direction) {
  const char* verb = direction == SnapshotDirection::Load ? "Load " : "Save ";
  return CString(verb) + SnapshotSection(kind) + " File";
}

LocationResult AskSnapshotLocation(int kind, SnapshotDirection direction, SnapshotLocation& location) {
  const bool load = direction == SnapshotDirection::Load;
  const char* section = SnapshotSection(kind);
  CWinApp* app = AfxGetApp();
  CString fileName = app->GetProfileString(section, load ? keys::kLoadFile : keys::kSaveFile, "");
  if (fileName.IsEmpty()) {
    // The proposal is the directory itself; the user completes it to a file name.
    std::string directory;
    if (!vk::System().GetCurrentDirectory(directory)) return LocationResult::Ended;
    fileName = CString(directory);
  }
  CProfileEntryDlg dlg;
  dlg.m_strSection = app->GetProfileString(section, load ? keys::kLoadSection : keys::kSaveSection, "");
  dlg.m_strEntry = app->GetProfileString(section, load ? keys::kLoadEntry : keys::kSaveEntry, "");
  dlg.m_strFileName = fileName;
  dlg.m_strCaption = SnapshotCaption(kind, direction);
  if (dlg.DoModal() != IDOK) return LocationResult::Cancelled;
  // The texts are the user's choice of where to read or write: taken exactly as typed.
  location.fileName = dlg.m_strFileName;
  location.section = dlg.m_strSection;
  location.entry = dlg.m_strEntry;
  return LocationResult::Ok;
}

LocationResult LoadSnapshot(int kind, CString& value) {
  SnapshotLocation where;
  LocationResult result = AskSnapshotLocation(kind, SnapshotDirection::Load, where);
  if (result != LocationResult::Ok) return result;
  // Remembered before the file is read, so the prompt proposes it again even when
  // nothing was found there.
  const char* section = SnapshotSection(kind);
  CWinApp* app = AfxGetApp();
  app->WriteProfileString(section, keys::kLoadSection, where.section);
  app->WriteProfileString(section, keys::kLoadEntry, where.entry);
  app->WriteProfileString(section, keys::kLoadFile, where.fileName);
  // Read whole: a value cut to a buffer would lose its last entries.
  value = GetPrivateProfileString(where.section, where.entry, "", where.fileName);
  return LocationResult::Ok;
}

LocationResult SaveSnapshot(int kind, const CString& value) {
  SnapshotLocation where;
  LocationResult result = AskSnapshotLocation(kind, SnapshotDirection::Save, where);
  if (result != LocationResult::Ok) return result;
  WritePrivateProfileString(where.section, where.entry, value, where.fileName);
  const char* section = SnapshotSection(kind);
  CWinApp* app = AfxGetApp();
  app->WriteProfileString(section, keys::kSaveSection, where.section);
  app->WriteProfileString(section, keys::kSaveEntry, where.entry);
  app->WriteProfileString(section, keys::kSaveFile, where.fileName);
  return LocationResult::Ok;
}

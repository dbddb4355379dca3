// The Config page's SaveAs: Existing files as the configuration list, or Memory Files
// with a file detail for each entry as the Master or the Slave list.
#include <vector>

#include "pages/config/configure.h"
#include "pages/shared.h"
#include "pages/task/display.h"
#include "platform/system.h"
#include "profile/snapshot.h"

void CConfigure::OnSaveAs() {
  BeginWaitCursor();
  UpdateWindow();
  int target = AfxGetApp()->GetProfileInt("Options", "SaveAs", 0);
  bool snapshot = target == 1 || target == 2;
  CListBox* list = snapshot ? MemoryFiles() : ExistingFiles();
  std::vector<CString> entries;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString entry = GetListItemText(list, static_cast<int16_t>(i));
    entries.push_back(snapshot ? MakeDetailedEntry(entry) : entry);
  }
  // An empty list stores an empty value: the key stays.
  const char* section = target == 1 ? "Master" : (target == 2 ? "Slave" : "Task");
  AfxGetApp()->WriteProfileString(section, "List", JoinSnapshot(entries));
  EndWaitCursor();
  UpdateWindow();
}

CString CConfigure::MakeDetailedEntry(const CString& entry) {
  if (GetModuleHandle(entry) == 0) return "No Info., " + entry;
  CDisplay display;
  CString name = display.ResolveFileName(entry);
  CString details = display.GetFileDetails(name);
  // The stored lists carry the detail without its last character: the tab that ends
  // the time and version-number forms, and the last real character of the others
  // (a date of 03/15/95 is stored as 03/15/9). Files already saved rely on this form.
  if (!details.IsEmpty()) details = details.Left(details.GetLength() - 1);
  if (details.IsEmpty()) return name;
  return details + ", " + name;
}

// The Task page's list: one entry for every item of the configuration list whose module
// is loaded, plain or with its file detail.
#include "pages/task/display.h"

#include "pages/shared.h"
#include "profile/snapshot.h"

CDisplay::CDisplay() : CPropertyPage(104, 0) {}
CDisplay::~CDisplay() = default;

BEGIN_MESSAGE_MAP(CDisplay, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(1004, OnClearItem)
ON_BN_CLICKED(1001, OnShell)
ON_BN_CLICKED(1002, OnReboot)
ON_BN_CLICKED(1003, OnRestart)
END_MESSAGE_MAP()

void CDisplay::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  GetDlgItem(1005)->EnableWindow(FALSE);
  m_nConfirm = static_cast<int16_t>(AfxGetApp()->GetProfileInt("Options", "Confirm", 1));
  int details = AfxGetApp()->GetProfileInt("Options", "Details", 0);
  const int stops[2] = {24, 32};
  TaskList()->SetTabStops(2, stops);
  if (details != 0)
    FillDetailedTaskList();
  else
    FillTaskList();
}

void CDisplay::FillTaskList() { FillList(""); }

void CDisplay::FillDetailedTaskList() { FillList("DETAIL"); }

void CDisplay::FillList(const char* mode) {
  CString value = AfxGetApp()->GetProfileString("Task", "List", "None.");
  CListBox* list = TaskList();
  if (list->GetCount() > 0) list->ResetContent();
  if (value != "None.")
    for (const CString& item : SnapshotEntries(value)) AddTaskEntry(item, mode);
  if (list->GetCount() > 0) {
    if (list->SetCurSel(0) != LB_ERR && GetListItemText(list, 0) != "None.") {
      GetDlgItem(1004)->EnableWindow(TRUE);
      list->EnableWindow(TRUE);
      list->SetCurSel(0);
    }
    return;
  }
  if (list->AddString("None.") == LB_ERR) {
    MessageBox(nullptr, "Cannot add Task to Task list.", kMessageCaption, MB_ICONERROR);
    return;
  }
  GetDlgItem(1004)->EnableWindow(FALSE);
  list->EnableWindow(FALSE);
}

void CDisplay::AddTaskEntry(const CString& item, const CString& mode) {
  if (GetModuleHandle(item) == 0) return;
  CString entry;
  if (mode == "DETAIL") {
    CString name = ResolveFileName(item);
    CString details = GetFileDetails(name);
    if (details.IsEmpty()) {
      entry = name;
    } else {
      entry = details;
      if (details.GetLength() < 10) entry += '\t';
      if (details == "No Info.") entry += '\t';
      // Details of ten characters or more that carry no tab of their own still need one,
      // so that the name after the last tab is the entry's name.
      if (details.GetLength() >= 10 && details[details.GetLength() - 1] != '\t') entry += '\t';
      entry += name;
    }
  } else {
    entry = ResolveFileName(item);
  }
  if (TaskList()->AddString(entry) == LB_ERR)
    MessageBox(nullptr, "Cannot add detailed Task to Task list.", kMessageCaption, MB_ICONERROR);
}

CString CDisplay::ResolveFileName(const CString& item) {
  if (item.Find('.') >= 0) {
    CString upper = item;
    AnsiUpper(upper);
    return upper;
  }
  // An item without an extension names a loaded module: the result is that module's
  // file name, in capitals (the item itself in capitals when no module has the name).
  CString wanted = item;
  AnsiUpper(wanted);
  MODULEENTRY me;
  me.dwSize = 276;
  for (bool more = ModuleFirst(&me); more; more = ModuleNext(&me)) {
    CString module(me.szModule);
    AnsiUpper(module);
    if (module != wanted) continue;
    CString file = FileNameOf(CString(me.szExePath));
    AnsiUpper(file);
    return file;
  }
  return wanted;
}

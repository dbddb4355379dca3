// The Task page's list: one entry for every item of the configuration list whose module
// is loaded, plain or with its file detail.
#include "pages/task/display.h"

#include "model/snapshot_entries.h"
#include "pages/module_files.h"
#include "pages/shared.h"
#include "res/ids.h"

using namespace vk::res;
using vk::model::kPlaceholder;

namespace keys = vk::model::keys;

// The dialog template is all the constructor sets; the list is first filled when the page is
// shown.
CDisplay::CDisplay() : CPropertyPage(IDD_TASK, 0) {}
CDisplay::~CDisplay() = default;

BEGIN_MESSAGE_MAP(CDisplay, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_TASK_CLEAR_ITEM, OnClearItem)
ON_BN_CLICKED(IDC_TASK_SHELL, OnShell)
ON_BN_CLICKED(IDC_TASK_REBOOT, OnReboot)
ON_BN_CLICKED(IDC_TASK_RESTART, OnRestart)
END_MESSAGE_MAP()

void CDisplay::OnShowWindow(BOOL show, UINT status) {
  // Runs on hide as well as on show, since `show` is not tested, so settings changed on another
  // page are read again each time.
  CPropertyPage::OnShowWindow(show, status);
  GetDlgItem(IDC_TASK_POWER_OFF)->EnableWindow(FALSE);
  // The actions ask only when this is exactly 1; with any other value they go ahead without a
  // question.
  m_nConfirm = static_cast<int16_t>(GetProfileInt(keys::kConfirm));
  int details = GetProfileInt(keys::kDetails);
  const int stops[2] = {24, 32};
  TaskList()->SetTabStops(2, stops);
  if (details != 0)
    FillDetailedTaskList();
  else
    FillTaskList();
}

void CDisplay::FillTaskList() { FillList(""); }

void CDisplay::FillDetailedTaskList() { FillList("DETAIL"); }

// Control and records are emptied and filled together, because OnClearItem uses the selected row
// as an index into m_entries.
void CDisplay::FillList(const char* mode) {
  // The placeholder doubles as the default, so a missing list and a stored "None." both add no
  // items.
  CString value = AfxGetApp()->GetProfileString(keys::kTask, keys::kList, kPlaceholder);
  CListBox* list = TaskList();
  ResetList(list, m_entries);
  if (value != kPlaceholder)
    for (const std::string& item : vk::model::SnapshotEntries(value.str())) AddTaskEntry(item, mode);
  if (list->GetCount() > 0) {
    if (list->SetCurSel(0) != LB_ERR && !m_entries.Empty() && m_entries.At(0) != kPlaceholder) {
      // An earlier fill that found nothing loaded may have disabled both controls, so they are
      // enabled again here.
      GetDlgItem(IDC_TASK_CLEAR_ITEM)->EnableWindow(TRUE);
      list->EnableWindow(TRUE);
      list->SetCurSel(0);
    }
    return;
  }
  // Reached when no item was added; the placeholder gets a record too, which keeps rows and
  // records in step.
  if (AddListEntry(list, m_entries, std::string(kPlaceholder)) == LB_ERR) {
    MessageBox(nullptr, "Cannot add Task to Task list.", kMessageCaption, MB_ICONERROR);
    return;
  }
  GetDlgItem(IDC_TASK_CLEAR_ITEM)->EnableWindow(FALSE);
  list->EnableWindow(FALSE);
}

void CDisplay::AddTaskEntry(const CString& item, const CString& mode) {
  // An item that is not loaded is skipped silently; if this happens to all of them, FillList shows
  // the placeholder.
  if (GetModuleHandle(item) == 0) return;
  CString entry = ResolveFileName(item);
  // The detail is looked up by the resolved file name, so resolving has to come first.
  if (mode == "DETAIL") entry = vk::model::MakeTaskDetailEntry(GetFileDetails(entry).str(), entry.str());
  if (AddListEntry(TaskList(), m_entries, entry.str()) == LB_ERR)
    MessageBox(nullptr, "Cannot add detailed Task to Task list.", kMessageCaption, MB_ICONERROR);
}

CString CDisplay::ResolveFileName(const CString& item) { return ModuleFileName(item); }

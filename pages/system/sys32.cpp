// The 32-bit System page. Unlike the System page it has no refresh flag: every show and
// hide rebuilds its counters and its module combo.
#include "pages/system/sys32.h"

#include "model/modules.h"
#include "pages/shared.h"
#include "res/ids.h"

using namespace vk::res;

CSys32::CSys32() : CPropertyPage(IDD_SYS32, 0) {}
CSys32::~CSys32() = default;

BEGIN_MESSAGE_MAP(CSys32, CPropertyPage)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CSys32::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_SYS32_MEMORY, m_strMemory);
  DDX_Text(dx, IDC_SYS32_TASKS, m_strTasks);
}

void CSys32::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  CWaitCursor wait;
  UpdateCounters();
  FillModuleCombo();
  wait.End();
  UpdateWindow();
}

void CSys32::UpdateCounters() {
  m_strMemory.Format("%llu kb Free Space", static_cast<unsigned long long>(GetFreeSpace(0) >> 10));
  m_strTasks.Format("%d Tasks Running.", GetNumTasks());
  ReplaceEditText(GetDlgItem(IDC_SYS32_MEMORY), m_strMemory);
  ReplaceEditText(GetDlgItem(IDC_SYS32_TASKS), m_strTasks);
  UpdateWindow();
}

void CSys32::FillModuleCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SYS32_MODULES));
  if (combo->GetCount() > 0) combo->ResetContent();
  MODULEENTRY me;
  me.dwSize = 276;
  // A refused entry only leaves that module out of the combo.
  for (bool more = ModuleFirst(&me); more; more = ModuleNext(&me)) combo->AddString(MakeModuleComboEntry(me));
  combo->SetCurSel(0);
  UpdateWindow();
}

CString CSys32::MakeModuleComboEntry(const MODULEENTRY& module) {
  return CString(vk::model::MakeModuleComboEntry(module));
}

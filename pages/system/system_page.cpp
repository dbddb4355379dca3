// The System page: the two counters and the list of loaded modules narrowed by the
// file-type filter (or, with its last item, the ODBC data sources).
#include "pages/system/system_page.h"

#include "pages/module_files.h"

#include "model/modules.h"
#include "pages/shared.h"
#include "res/ids.h"

using namespace vk::res;

namespace keys = vk::model::keys;

using vk::model::kOdbcFilter;

namespace {
// The System page's own filter items: the module types and the ODBC item.
constexpr int kSystemFilterItems = vk::model::kModuleFilterItems + 1;
}  // namespace

CSystem::CSystem() : CPropertyPage(IDD_SYSTEM, 0) {}
CSystem::~CSystem() = default;

BEGIN_MESSAGE_MAP(CSystem, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(IDC_SYSTEM_FILTER, FillSystemList)
ON_LBN_DBLCLK(IDC_SYSTEM_LIST, PrintSelected)
ON_BN_CLICKED(IDC_SYSTEM_PRINT, PrintSelected)
ON_BN_CLICKED(IDC_SYSTEM_ODBC, OnOdbc)
END_MESSAGE_MAP()

void CSystem::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_SYSTEM_MEMORY, m_strMemory);
  DDX_Text(dx, IDC_SYSTEM_TASKS, m_strTasks);
}

BOOL CSystem::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const int stops[2] = {24, 32};
  SystemList()->SetTabStops(2, stops);
  AddHostFilterItems(FilterCombo());
  return TRUE;
}

void CSystem::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  // The recorded filter comes back on every show and hide; an index the combo does not
  // have leaves it without a selection.
  FilterCombo()->SetCurSel(ItemOfFilter(GetProfileInt(keys::kSystemFilter), kSystemFilterItems));
  UpdateWindow();
  if (g_bRefreshSystemPage == 1) {
    g_bRefreshSystemPage = 0;
    CWaitCursor wait;
    FillSystemList();
    UpdateCounters();
  }
  UpdateWindow();
}

void CSystem::UpdateCounters() {
  // Free memory is 64-bit on today's machines: a 32-bit format would print nonsense.
  m_strMemory.Format("%llu kb Free.", static_cast<unsigned long long>(GetFreeSpace(0) >> 10));
  m_strTasks.Format("%d Running.", GetNumTasks());
  ReplaceEditText(GetDlgItem(IDC_SYSTEM_MEMORY), m_strMemory);
  ReplaceEditText(GetDlgItem(IDC_SYSTEM_TASKS), m_strTasks);
  UpdateWindow();
}

void CSystem::FillSystemList() {
  CWaitCursor wait;
  int index = FilterOfSelection(FilterCombo()->GetCurSel(), kSystemFilterItems);
  WriteProfileInt(keys::kSystemFilter, index);
  CListBox* list = SystemList();
  EmptyList();

  if (index == kOdbcFilter) {
    GetDlgItem(IDC_SYSTEM_PRINT)->SetWindowText("Print Selected ODBC");
    UpdateWindow();
    FillOdbcList(list, &wait);
    return;
  }
  GetDlgItem(IDC_SYSTEM_PRINT)->SetWindowText("Print Selected Tasks");
  UpdateWindow();

  const char separator = vk::System().DirectorySeparator();
  const vk::model::CaseMap cases = HostCase();
  MODULEENTRY me;
  me.dwSize = 276;
  for (bool more = ModuleFirst(&me); more; more = ModuleNext(&me)) {
    vk::model::SystemLine line = vk::model::MakeModuleLine(me.szExePath, me.hModule, separator, cases);
    if (!vk::model::FilterModuleName(line.text, index, cases)) continue;
    if (AddListEntry(list, m_lines, std::move(line)) == LB_ERR) {
      wait.End();
      MessageBox(nullptr, "Cannot add System Tasks to the ListBox.", kMessageCaption, MB_ICONERROR);
      return;
    }
  }
  wait.End();
  UpdateWindow();
}

void CSystem::EmptyList() { ResetList(SystemList(), m_lines); }

CString CSystem::MakeSystemEntry(const MODULEENTRY& module) {
  return CString(vk::model::MakeSystemEntry(module.szExePath, vk::System().DirectorySeparator(), HostCase()));
}

CString CSystem::MakeFileEntry(const MODULEENTRY& module) {
  return CString(vk::model::MakeFileEntry(module.szExePath, vk::System().DirectorySeparator()));
}

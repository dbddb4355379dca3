// The Config page: showing the page, loading the configuration list, filling Memory
// Files from the module walk, and the rules that enable the buttons.
#include "pages/config/configure.h"

#include <string>
#include <vector>

#include "model/modules.h"
#include "model/options.h"
#include "model/snapshot_entries.h"
#include "pages/module_files.h"
#include "pages/shared.h"
#include "platform/system.h"
#include "res/ids.h"

using namespace vk::res;

namespace keys = vk::model::keys;

CConfigure::CConfigure() : CPropertyPage(IDD_CONFIG, 0), m_strListName(vk::model::ListNameOf(vk::model::kSaveConfiguration)) {}
CConfigure::~CConfigure() = default;

BEGIN_MESSAGE_MAP(CConfigure, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_LBN_DBLCLK(IDC_CONFIG_EXISTING, OnDblclkExisting)
ON_LBN_SELCHANGE(IDC_CONFIG_EXISTING, OnSelchangeExisting)
ON_EN_CHANGE(IDC_CONFIG_MODULE_NAME, OnChangeModuleName)
ON_CBN_SELCHANGE(IDC_CONFIG_FILTER, OnSelchangeFilter)
ON_BN_CLICKED(IDC_CONFIG_ADD, OnAddName)
ON_BN_CLICKED(IDC_CONFIG_REPLACE, OnReplaceEntry)
ON_BN_CLICKED(IDC_CONFIG_SAVE_AS, OnSaveAs)
ON_BN_CLICKED(IDC_CONFIG_REMOVE, OnRemoveSelected)
ON_BN_CLICKED(IDC_CONFIG_COPY, OnCopyFromMemory)
ON_BN_CLICKED(IDC_CONFIG_DELETE_ALL, OnDeleteAll)
END_MESSAGE_MAP()

void CConfigure::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_CONFIG_MODULE_NAME, m_strModuleName);
  // A module name is a file name, so the host's longest file name is the limit: a
  // shorter one would cut names and the replace button would store the cut name.
  DDV_MaxChars(dx, m_strModuleName, vk::System().MaxFileName());
}

BOOL CConfigure::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  AddHostFilterItems(Filter());
  return TRUE;
}

void CConfigure::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  if (m_bShowToggle != 1) {
    m_bShowToggle = 1;
    return;
  }
  m_bShowToggle = 0;
  m_strListName = vk::model::ListNameOf(GetProfileInt(keys::kSaveAs));
  ModuleName()->LimitText(vk::System().MaxFileName());
  LoadConfigurationList();
  UpdateNameButtons();
  // The filter is not stored: a selection made earlier in the run stays.
  if (Filter()->GetCurSel() == CB_ERR) Filter()->SetCurSel(0);
  FillMemoryFiles();
}

void CConfigure::LoadConfigurationList() {
  CWaitCursor wait;
  CString value = AfxGetApp()->GetProfileString(keys::kTask, keys::kList, "");
  CListBox* list = ExistingFiles();
  ResetList(list, m_existing);
  if (value.IsEmpty()) {
    UpdateListButtons();
    wait.End();
    return;
  }
  for (std::string& entry : vk::model::SnapshotEntries(value.str())) {
    if (AddListEntry(list, m_existing, std::move(entry)) == LB_ERR) {
      wait.End();
      ShowError("Cannot add Task to " + m_strListName + ".");
      return;
    }
  }
  list->SetCurSel(0);
  ShowCurrentEntry();
  UpdateListButtons();
}

void CConfigure::FillMemoryFiles() {
  CWaitCursor wait;
  int filter = FilterOfSelection(Filter()->GetCurSel(), vk::model::kModuleFilterItems);
  CListBox* memory = MemoryFiles();
  int oldCount = memory->GetCount();
  ResetList(memory, m_memory);
  const vk::model::CaseMap cases = HostCase();
  const bool escapes = NamesNeedEscapes();
  MODULEENTRY me;
  me.dwSize = 276;
  std::string entry;
  std::vector<vk::model::ModuleEntry> found;
  for (bool more = ModuleFirst(&me); more; more = ModuleNext(&me)) {
    // The filter takes the name up to the first comma of the file entry; a long name
    // that holds one goes in escaped, so the whole name comes out. A name with nothing
    // to escape is its own escaped form, and a name without "\\" its own unescaped one.
    const std::string_view file = FileNamePart(me.szExePath);
    if (escapes && vk::model::ListNameNeedsEscape(file))
      entry = vk::model::EscapeListName(file);
    else
      entry.assign(file);
    entry += ", ";
    entry += me.szExePath;
    auto name = vk::model::FilterModuleName(entry, static_cast<int16_t>(filter), cases);
    if (!name) continue;
    if (escapes && name->find('\\') != std::string::npos) *name = vk::model::UnescapeListName(*name);
    found.push_back(vk::model::ModuleEntry{std::move(*name), me.szExePath, me.hModule});
  }
  // The list takes the walk's entries in one step, as it would take them one by one.
  if (AddListEntries(memory, m_memory, std::move(found)) == LB_ERR) {
    wait.End();
    ShowError("Cannot add System Tasks to the " + m_strListName + ".");
    return;
  }
  // Memory Files allows several selected entries, so the list turns this request
  // down and the two helpers are left out.
  if (memory->SetCurSel(oldCount) != LB_ERR) {
    ShowCurrentEntry();
    UpdateListButtons();
  }
  wait.End();
  UpdateWindow();
}

void CConfigure::ShowCurrentEntry() {
  CString text = ExistingText(ExistingFiles()->GetCurSel());
  // Each step changes the text and so runs UpdateNameButtons through EN_CHANGE.
  ReplaceEditText(ModuleName(), text);
  UpdateWindow();
}

void CConfigure::UpdateNameButtons() {
  BOOL enable = ReadModuleName().IsEmpty() ? FALSE : TRUE;
  ModuleName()->SetSel(-1, -1);
  GetDlgItem(IDC_CONFIG_ADD)->EnableWindow(enable);
  GetDlgItem(IDC_CONFIG_REPLACE)->EnableWindow(enable);
  GetDlgItem(IDC_CONFIG_REMOVE)->EnableWindow(enable);
}

void CConfigure::UpdateListButtons() {
  BOOL any = ExistingFiles()->GetCount() > 0 ? TRUE : FALSE;
  GetDlgItem(IDC_CONFIG_REMOVE)->EnableWindow(any);
  GetDlgItem(IDC_CONFIG_REPLACE)->EnableWindow(any);
  GetDlgItem(IDC_CONFIG_DELETE_ALL)->EnableWindow(TRUE);
}

CString CConfigure::ExistingText(int index) const {
  if (index < 0 || index >= m_existing.Count()) return CString();
  return CString(m_existing.At(index));
}

void CConfigure::OnSelchangeExisting() { ShowCurrentEntry(); }

void CConfigure::OnChangeModuleName() { UpdateNameButtons(); }

void CConfigure::OnSelchangeFilter() {
  FillMemoryFiles();
  UpdateWindow();
}

CString CConfigure::ReadModuleName() {
  CEdit* edit = ModuleName();
  edit->SetSel(0, -1);
  return edit->GetWindowText();
}

void CConfigure::EmptyModuleName() {
  CEdit* edit = ModuleName();
  edit->SetSel(0, -1);
  edit->Clear();
}

void CConfigure::ShowError(const CString& text) { MessageBox(nullptr, text, kMessageCaption, MB_ICONERROR); }

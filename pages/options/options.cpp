// The Options page. The profile is the only store: the controls are reloaded from it at
// every show-window message, and every change is written back at once.
#include "pages/options/options.h"

#include "model/file_details.h"
#include "model/options.h"
#include "pages/shared.h"
#include "platform/system.h"
#include "res/ids.h"

using namespace vk::res;

namespace keys = vk::model::keys;

COptions::COptions() : CPropertyPage(IDD_OPTIONS, 0) {}
COptions::~COptions() = default;

BEGIN_MESSAGE_MAP(COptions, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_OPTIONS_CONFIRM, OnClickConfirm)
ON_BN_CLICKED(IDC_OPTIONS_DETAILS, OnClickDetails)
ON_BN_CLICKED(IDC_OPTIONS_COMPARE, OnClickCompare)
ON_CBN_SELCHANGE(IDC_OPTIONS_DISPLAY, OnSelchangeDisplay)
ON_CBN_SELCHANGE(IDC_OPTIONS_SAVE_AS, OnSelchangeSaveAs)
ON_CBN_SELCHANGE(IDC_OPTIONS_PRINT_TO, OnSelchangePrintTo)
END_MESSAGE_MAP()

void COptions::DoDataExchange(CDataExchange* dx) { CPropertyPage::DoDataExchange(dx); }

// The details a host adds after the six follow them in the Display list.
BOOL COptions::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (int kind : vk::System().ExtraDetailKinds())
    if (const char* item = vk::model::HostDetailItem(kind)) Combo(IDC_OPTIONS_DISPLAY)->AddString(item);
  return TRUE;
}

// Both showing and hiding reload the controls; the page keeps no show toggle.
void COptions::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  Combo(IDC_OPTIONS_SAVE_AS)->SetCurSel(0);
  Combo(IDC_OPTIONS_PRINT_TO)->SetCurSel(0);
  // A stored value that is no index of its list leaves that list without a selection.
  CComboBox* display = Combo(IDC_OPTIONS_DISPLAY);
  if (display->GetCount() > 0)
    display->SetCurSel(vk::model::DisplayItemOf(GetProfileInt(keys::kDisplay), vk::System().ExtraDetailKinds()));
  Combo(IDC_OPTIONS_SAVE_AS)->SetCurSel(GetProfileInt(keys::kSaveAs));
  Combo(IDC_OPTIONS_PRINT_TO)->SetCurSel(GetProfileInt(keys::kPrintTo));
  m_nConfirm = static_cast<int16_t>(GetProfileInt(keys::kConfirm));
  m_nDetails = static_cast<int16_t>(GetProfileInt(keys::kDetails));
  m_nCompare = static_cast<int16_t>(GetProfileInt(keys::kCompare));
  Check(IDC_OPTIONS_CONFIRM)->SetCheck(vk::model::CheckStateOf(m_nConfirm));
  Check(IDC_OPTIONS_DETAILS)->SetCheck(vk::model::CheckStateOf(m_nDetails));
  Check(IDC_OPTIONS_COMPARE)->SetCheck(vk::model::CheckStateOf(m_nCompare));
  // The Save As list's selection goes back at once, -1 when the stored value had none.
  OnSelchangeSaveAs();
  UpdateWindow();
}

// The framework destroys the page only when it was created, that is shown at least once:
// the three check-box keys are written once more from the boxes.
void COptions::OnDestroy() {
  CPropertyPage::OnDestroy();
  OnClickConfirm();
  OnClickDetails();
  OnClickCompare();
}

int16_t COptions::ReadCheck(int id, const vk::model::IntKey& key) {
  int16_t value = vk::model::ValueOfCheck(Check(id)->GetCheck());
  WriteProfileInt(key, value);
  return value;
}

void COptions::OnClickConfirm() { m_nConfirm = ReadCheck(IDC_OPTIONS_CONFIRM, keys::kConfirm); }

void COptions::OnClickDetails() { m_nDetails = ReadCheck(IDC_OPTIONS_DETAILS, keys::kDetails); }

void COptions::OnClickCompare() { m_nCompare = ReadCheck(IDC_OPTIONS_COMPARE, keys::kCompare); }

void COptions::OnSelchangeDisplay() {
  CComboBox* display = Combo(IDC_OPTIONS_DISPLAY);
  int count = display->GetCount();
  int value = vk::model::DisplayKindOf(vk::model::DisplayValueOf(count, count > 0 ? display->GetCurSel() : CB_ERR),
                                       vk::System().ExtraDetailKinds());
  WriteProfileInt(keys::kDisplay, value);
  UpdateWindow();
}

void COptions::OnSelchangeSaveAs() {
  WriteProfileInt(keys::kSaveAs, Combo(IDC_OPTIONS_SAVE_AS)->GetCurSel());
  UpdateWindow();
}

void COptions::OnSelchangePrintTo() {
  WriteProfileInt(keys::kPrintTo, Combo(IDC_OPTIONS_PRINT_TO)->GetCurSel());
  UpdateWindow();
}

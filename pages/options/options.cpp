// The Options page. The profile is the only store: the controls are reloaded from it at
// every show-window message, and every change is written back at once.
#include "pages/options/options.h"

#include "model/options.h"

COptions::COptions() : CPropertyPage(110, 0) {}
COptions::~COptions() = default;

BEGIN_MESSAGE_MAP(COptions, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_BN_CLICKED(1018, OnClickConfirm)
ON_BN_CLICKED(1019, OnClickDetails)
ON_BN_CLICKED(1024, OnClickCompare)
ON_CBN_SELCHANGE(1026, OnSelchangeDisplay)
ON_CBN_SELCHANGE(1028, OnSelchangeSaveAs)
ON_CBN_SELCHANGE(1029, OnSelchangePrintTo)
END_MESSAGE_MAP()

void COptions::DoDataExchange(CDataExchange* dx) { CPropertyPage::DoDataExchange(dx); }

// Both showing and hiding reload the controls; the page keeps no show toggle.
void COptions::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  CWinApp* app = AfxGetApp();
  Combo(1028)->SetCurSel(0);
  Combo(1029)->SetCurSel(0);
  // A stored value that is no index of its list leaves that list without a selection.
  CComboBox* display = Combo(1026);
  if (display->GetCount() > 0) display->SetCurSel(app->GetProfileInt("Options", "Display", 0));
  Combo(1028)->SetCurSel(app->GetProfileInt("Options", "SaveAs", 0));
  Combo(1029)->SetCurSel(app->GetProfileInt("Options", "PrintTo", 0));
  m_nConfirm = static_cast<int16_t>(app->GetProfileInt("Options", "Confirm", 1));
  m_nDetails = static_cast<int16_t>(app->GetProfileInt("Options", "Details", 0));
  m_nCompare = static_cast<int16_t>(app->GetProfileInt("Options", "Compare", 1));
  Check(1018)->SetCheck(vk::model::CheckStateOf(m_nConfirm));
  Check(1019)->SetCheck(vk::model::CheckStateOf(m_nDetails));
  Check(1024)->SetCheck(vk::model::CheckStateOf(m_nCompare));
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

int16_t COptions::ReadCheck(int id, const char* key) {
  int16_t value = vk::model::ValueOfCheck(Check(id)->GetCheck());
  AfxGetApp()->WriteProfileInt("Options", key, value);
  return value;
}

void COptions::OnClickConfirm() { m_nConfirm = ReadCheck(1018, "Confirm"); }

void COptions::OnClickDetails() { m_nDetails = ReadCheck(1019, "Details"); }

void COptions::OnClickCompare() { m_nCompare = ReadCheck(1024, "Compare"); }

void COptions::OnSelchangeDisplay() {
  CComboBox* display = Combo(1026);
  int count = display->GetCount();
  int value = vk::model::DisplayValueOf(count, count > 0 ? display->GetCurSel() : CB_ERR);
  AfxGetApp()->WriteProfileInt("Options", "Display", value);
  UpdateWindow();
}

void COptions::OnSelchangeSaveAs() {
  AfxGetApp()->WriteProfileInt("Options", "SaveAs", Combo(1028)->GetCurSel());
  UpdateWindow();
}

void COptions::OnSelchangePrintTo() {
  AfxGetApp()->WriteProfileInt("Options", "PrintTo", Combo(1029)->GetCurSel());
  UpdateWindow();
}

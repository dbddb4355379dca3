// The location prompt on dialog 114.
#include "profile/profile_entry_dlg.h"

#include "platform/framework/input.h"
#include "res/ids.h"

using namespace vk::res;

CProfileEntryDlg::CProfileEntryDlg() : CDialog(IDD_PROFILE_ENTRY, nullptr) {}
CProfileEntryDlg::~CProfileEntryDlg() = default;

void CProfileEntryDlg::DoDataExchange(CDataExchange* dx) {
  // The edits have no limit and no validation: their whole texts are the location.
  DDX_Text(dx, IDC_PROFILE_FILE_NAME, m_strFileName);
  DDX_Text(dx, IDC_PROFILE_SECTION, m_strSection);
  DDX_Text(dx, IDC_PROFILE_ENTRY, m_strEntry);
}

BOOL CProfileEntryDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The prompt has no parent of its own; it belongs to the main sheet, so it is centred
  // over that (over the screen when there is no sheet).
  CenterWindow(vk::fw::ActiveSheet());
  SetWindowText(m_strCaption);
  UpdateWindow();
  return TRUE;
}

// The location prompt on dialog 114.
#include "profile/profile_entry_dlg.h"

#include "platform/framework/input.h"

CProfileEntryDlg::CProfileEntryDlg() : CDialog(114, nullptr) {}
CProfileEntryDlg::~CProfileEntryDlg() = default;

void CProfileEntryDlg::DoDataExchange(CDataExchange* dx) {
  // The edits have no limit and no validation: their whole texts are the location.
  DDX_Text(dx, 1027, m_strFileName);
  DDX_Text(dx, 1028, m_strSection);
  DDX_Text(dx, 1029, m_strEntry);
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

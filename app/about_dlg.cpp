#include "app/about_dlg.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(100, parent) {
  m_logo.LoadBitmaps("LOGO");
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 1008, m_strTitle);
  DDV_MaxChars(dx, m_strTitle, 255);
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Centred on the screen, not over the sheet.
  CenterWindow(nullptr);
  m_logo.SubclassDlgItem(129, this);
  m_logo.SizeToContent();
  return TRUE;
}

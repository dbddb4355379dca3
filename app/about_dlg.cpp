/*
 * Shows a modal box with a logo button and a title that the caller sets before DoModal.
 */
#include "app/about_dlg.h"

#include "res/ids.h"

using namespace vk::res;

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {
  m_logo.LoadBitmaps("LOGO");
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_ABOUT_TITLE, m_strTitle);
  DDV_MaxChars(dx, m_strTitle, 255);
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Centred on the screen, not over the sheet.
  CenterWindow(nullptr);
  // Subclassing needs the control's window, which exists only after the base OnInitDialog.
  m_logo.SubclassDlgItem(IDC_ABOUT_LOGO, this);
  m_logo.SizeToContent();
  return TRUE;
}

#include "app/display_sheet.h"

#include "app/about_dlg.h"
#include "pages/shared.h"

CDisplaySheet::CDisplaySheet() : CPropertySheet(0xE000, nullptr, 0) {
  AddPage(&m_pageTask);
  AddPage(&m_pageSystem);
  AddPage(&m_pageConfig);
  AddPage(&m_pageOptions);
  AddPage(&m_pageCompare);
}

BEGIN_MESSAGE_MAP(CDisplaySheet, CPropertySheet)
ON_WM_NCCREATE()
ON_WM_SHOWWINDOW()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_BN_CLICKED(IDCANCEL, OnAbout)
ON_BN_CLICKED(ID_APPLY_NOW, OnHelp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL CDisplaySheet::OnNcCreate(LPCREATESTRUCT cs) {
  if (!CPropertySheet::OnNcCreate(cs)) return FALSE;
  SetWindowLong(GWL_STYLE, GetWindowLong(GWL_STYLE) | static_cast<LONG>(WS_MINIMIZEBOX));
  return TRUE;
}

void CDisplaySheet::OnShowWindow(BOOL show, UINT status) {
  CPropertySheet::OnShowWindow(show, status);
  int left = AfxGetApp()->GetProfileInt("Window", "Left", -1);
  int top = AfxGetApp()->GetProfileInt("Window", "Top", -1);
  if (left == -1 && top == left)
    CenterWindow();
  else
    MoveWindow(left, top, 398, 302, TRUE);

  CString about, help, exitText;
  about.LoadString(0xE003);
  help.LoadString(0xE007);
  exitText.LoadString(0xE008);
  CMenu* menu = GetSystemMenu(FALSE);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, 48, help);
  menu->AppendMenu(MF_STRING, 16, about);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, 32, exitText);

  GetDlgItem(IDOK)->SetWindowText("E&xit");
  GetDlgItem(IDCANCEL)->SetWindowText("&About...");
  GetDlgItem(ID_APPLY_NOW)->SetWindowText("&Help...");
  GetDlgItem(ID_APPLY_NOW)->EnableWindow(TRUE);
  GetDlgItem(ID_HELP)->ShowWindow(SW_HIDE);
}

void CDisplaySheet::OnSysCommand(UINT id, LPARAM lParam) {
  switch (id & 0xFFF0) {
    case 16:
      OnAbout();
      break;
    case 32:
      // The framework's OK processing, as the Exit button runs it.
      SendCommand(BN_CLICKED, IDOK);
      break;
    case 48:
      // The menu's Help item does what the Help button and F1 do.
      OnHelp();
      break;
    default:
      CPropertySheet::OnSysCommand(id, lParam);
      break;
  }
}

void CDisplaySheet::OnDestroy() {
  CPropertySheet::OnDestroy();
  CRect rect;
  GetWindowRect(&rect);
  AfxGetApp()->WriteProfileInt("Window", "Left", rect.left);
  AfxGetApp()->WriteProfileInt("Window", "Top", rect.top);
}

void CDisplaySheet::OnAbout() {
  CAboutDlg about;
  about.m_strTitle = "Vorkane, Version 1.0";
  about.DoModal();
}

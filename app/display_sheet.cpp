/*
 * Builds a tabbed property sheet and reuses its standard buttons: OK exits, Cancel opens the About
 * box and Apply opens help. Buttons, system-menu items and the help command end in the same
 * handlers, OnAbout and OnHelp. The stored position is read when the sheet is shown and written
 * back when it is destroyed.
 */
#include "app/display_sheet.h"

#include "app/about_dlg.h"
#include "pages/shared.h"
#include "res/ids.h"

using namespace vk::res;

namespace keys = vk::model::keys;

CDisplaySheet::CDisplaySheet() : CPropertySheet(IDS_SHEET_CAPTION, nullptr, 0) {
  // Tab order follows these calls, not construction order: m_pageConfig is constructed first but
  // is the third tab.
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
  int left = GetProfileInt(keys::kWindowLeft);
  int top = GetProfileInt(keys::kWindowTop);
  // Both coordinates must equal kNoPosition to centre the sheet; one alone still counts as a
  // stored position.
  if (left == keys::kNoPosition && top == left)
    CenterWindow();
  else
    MoveWindow(left, top, 398, 302, TRUE);

  CString about, help, exitText;
  about.LoadString(IDS_SYSMENU_ABOUT);
  help.LoadString(IDS_SYSMENU_HELP);
  exitText.LoadString(IDS_SYSMENU_EXIT);
  CMenu* menu = GetSystemMenu(FALSE);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, IDM_HELP, help);
  menu->AppendMenu(MF_STRING, IDM_ABOUT, about);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, IDM_EXIT, exitText);

  GetDlgItem(IDOK)->SetWindowText("E&xit");
  GetDlgItem(IDCANCEL)->SetWindowText("&About...");
  GetDlgItem(ID_APPLY_NOW)->SetWindowText("&Help...");
  // A property sheet keeps Apply disabled until a page reports a change, so the relabelled button
  // must be enabled here.
  GetDlgItem(ID_APPLY_NOW)->EnableWindow(TRUE);
  GetDlgItem(ID_HELP)->ShowWindow(SW_HIDE);
}

void CDisplaySheet::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so 0xF012 is matched as 0xF010; the
  // default branch forwards the unmasked id.
  switch (id & 0xFFF0) {
    case IDM_ABOUT:
      OnAbout();
      break;
    case IDM_EXIT:
      // The framework's OK processing, as the Exit button runs it.
      SendCommand(BN_CLICKED, IDOK);
      break;
    case IDM_HELP:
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
  WriteProfileInt(keys::kWindowLeft, rect.left);
  WriteProfileInt(keys::kWindowTop, rect.top);
}

void CDisplaySheet::OnAbout() {
  CAboutDlg about;
  about.m_strTitle = "Vorkane, Version 1.0";
  about.DoModal();
}

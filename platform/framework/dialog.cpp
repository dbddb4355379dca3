// Dialogs, pages and data exchange.
#include <algorithm>

#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"
#include "platform/framework/resources.h"

namespace {
// The control that the latest DDX_Text looked up, or null when the dialog has none with that id.
// DDV_MaxChars takes its control from here and not from an argument, so it has to come directly
// after the DDX_Text of the same field.
CWnd* lastExchanged = nullptr;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  lastExchanged = control;
  if (!control) return;
  if (dx->m_bSaveAndValidate)
    control->GetWindowText(value);
  else
    control->SetWindowText(value);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  CWnd* control = lastExchanged;
  // Returns before the length check, so filling the controls never shows a message.
  if (!dx->m_bSaveAndValidate) {
    // Loading also limits an edit to what validation will accept.
    if (control && control->ControlType() == vk::fw::ControlKind::Edit &&
        control->Kind() == vk::fw::WindowKind::Control)
      static_cast<CEdit*>(control)->LimitText(maxChars);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  CString text = vk::fw::FindString(vk::fw::IDS_FW_MAX_CHARS);
  // The number takes the place of the two characters of "%1", hence at + 2 for the rest; a text
  // without the marker is shown as it is.
  int at = text.Find("%1");
  if (at >= 0) text = text.Left(at) + CString(std::to_string(maxChars)) + text.Mid(at + 2);
  MessageBox(nullptr, text, vk::fw::FindString(vk::fw::IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
  // Fail only sets a flag: DoDataExchange runs on, and UpdateData answers FALSE at its end.
  dx->Fail();
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent) {
  templateId_ = static_cast<int>(templateId);
  kind_ = vk::fw::WindowKind::Dialog;
}

CDialog::~CDialog() = default;

bool CDialog::CreateFromTemplate(CWnd* parent, bool child) {
  const vk::fw::DialogTemplate* tmpl = vk::fw::FindDialog(templateId_);
  // An unknown template leaves the object as it was.
  if (!tmpl) return false;
  // Cleared for each creation, so that the outcome of an earlier run does not end this one.
  ended_ = false;
  result_ = 0;
  text_ = tmpl->caption;
  style_ = tmpl->style | WS_VISIBLE;
  enabled_ = true;
  int w = vk::fw::DluToPixelsX(tmpl->cx), h = vk::fw::DluToPixelsY(tmpl->cy);
  if (child) {
    // A child starts at 0,0 with the template's size; the template's position is not used.
    rect_ = CRect{0, 0, w, h};
  } else {
    // A popup's template position is relative to its owner.
    int ox = 0, oy = 0;
    if (parent) parent->ScreenOrigin(ox, oy);
    int x = ox + vk::fw::DluToPixelsX(tmpl->x), y = oy + vk::fw::DluToPixelsY(tmpl->y);
    rect_ = CRect{x, y, x + w, y + h};
  }
  if (!child && (style_ & WS_SYSMENU)) {
    sysMenu_ = std::make_unique<CMenu>();
    sysMenu_->AppendMenu(MF_STRING, SC_MOVE, vk::fw::FindString(vk::fw::IDS_FW_MOVE));
    sysMenu_->AppendMenu(MF_STRING, SC_CLOSE, vk::fw::FindString(vk::fw::IDS_FW_CLOSE));
  }
  AssignHandle();
  // The controls must exist before WM_INITDIALOG: OnInitDialog fills them through
  // UpdateData(FALSE), and DDX_Text skips an id it does not find.
  CreateControls(*tmpl);
  SendMessage(WM_INITDIALOG);
  return true;
}

void CDialog::DestroyDialogWindow() { DestroyWindowState(); }

int CDialog::DoModal() {
  CWnd* owner = m_pParentWnd ? m_pParentWnd : vk::fw::TopmostWindow();
  if (!CreateFromTemplate(owner, false)) return -1;
  visible_ = true;
  {
    // The inner block ends `modal` as soon as RunModal returns, before WM_DESTROY goes out and the
    // window state is torn down.
    vk::fw::ModalScope modal(*this);
    vk::fw::CurrentFrontEnd().RunModal(*this);
  }
  SendMessage(WM_DESTROY);
  DestroyDialogWindow();
  vk::fw::CurrentFrontEnd().ModalChanged();
  return result_;
}

// Only records the outcome; the window stays until RunModal returns and DoModal destroys it.
void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.failed ? FALSE : TRUE;
}

int CDialog::DefaultButtonId() const {
  // The low four bits of a button's style are its type, a value and not flags, so they are
  // compared as a whole.
  for (CWnd* c : children_)
    if (c->ControlType() == vk::fw::ControlKind::PushButton && (c->GetStyle() & 0x0F) == BS_DEFPUSHBUTTON)
      return c->GetDlgCtrlID();
  return 0;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed validation leaves the dialog open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND: {
      // The high word is the notification and the low word the control: a wParam of 2 is code 0
      // (BN_CLICKED) from id 2 (IDCANCEL).
      UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
      int id = static_cast<int>(wParam & 0xFFFF);
      if (code == BN_CLICKED && id == IDOK) OnOK();
      else if (code == BN_CLICKED && id == IDCANCEL) OnCancel();
      return 0;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // the comparison.
      if ((wParam & 0xFFF0) == SC_CLOSE) OnCancel();
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId, nullptr) {
  kind_ = vk::fw::WindowKind::Page;
}

CString CPropertyPage::TabLabel() const {
  const vk::fw::DialogTemplate* tmpl = vk::fw::FindDialog(templateId_);
  return tmpl ? CString(tmpl->caption) : CString();
}

LRESULT CPropertyPage::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  // Commands stop here, so a button on a page with the id IDOK or IDCANCEL ends nothing.
  if (message == WM_COMMAND || message == WM_SYSCOMMAND) return 0;
  return CWnd::DefWindowProc(message, wParam, lParam);
}

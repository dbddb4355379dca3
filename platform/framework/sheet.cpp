// The property sheet: tabs, page creation on first activation, OK and cancel
// processing, the four buttons, the system menu and the natural size.
#include <algorithm>

#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"
#include "platform/framework/resources.h"

namespace {

// Layout of the sheet around its pages, in pixels.
constexpr int kFrame = 4;       // window frame, each side
constexpr int kCaption = 18;    // caption bar
constexpr int kMargin = 7;      // between frame and tab control, and below the buttons
constexpr int kTabStrip = 21;   // the row of tabs
constexpr int kTabBorder = 3;   // the tab control's border, each side
constexpr int kButtonGap = 5;   // between the tab control and the buttons
constexpr int kButtonHeight = 14;
constexpr int kButtonWidth = 88;
constexpr int kButtonSpacing = 6;

struct SheetButton {
  int id;
  const char* text;
  bool enabled;
  DWORD style;
};

const SheetButton kButtons[] = {
    {IDOK, "OK", true, BS_DEFPUSHBUTTON},
    {IDCANCEL, "Cancel", true, BS_PUSHBUTTON},
    {ID_APPLY_NOW, "&Apply Now", false, BS_PUSHBUTTON},
    {ID_HELP, "Help", true, BS_PUSHBUTTON},
};

}  // namespace

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : selectPage_(selectPage) {
  kind_ = vk::fw::WindowKind::Sheet;
  const char* caption = vk::fw::FindString(captionId);
  text_ = caption ? caption : "";
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  return active_ >= 0 && active_ < GetPageCount() ? pages_[static_cast<size_t>(active_)] : nullptr;
}

void CPropertySheet::NaturalSize(int& width, int& height) const {
  int pw = 0, ph = 0;
  for (const CPropertyPage* page : pages_) {
    if (const auto* tmpl = vk::fw::FindDialog(page->TemplateId())) {
      pw = std::max(pw, vk::fw::DluToPixelsX(tmpl->cx));
      ph = std::max(ph, vk::fw::DluToPixelsY(tmpl->cy));
    }
  }
  width = pw + 2 * (kFrame + kMargin + kTabBorder);
  height = ph + 2 * kFrame + kCaption + kMargin + kTabStrip + 2 * kTabBorder + kButtonGap + kButtonHeight + kMargin;
}

CRect CPropertySheet::PageArea() const {
  int w, h;
  NaturalSize(w, h);
  int left = kFrame + kMargin + kTabBorder;
  int top = kFrame + kCaption + kMargin + kTabStrip + kTabBorder;
  int pw = w - 2 * left;
  int ph = h - top - kTabBorder - kButtonGap - kButtonHeight - kMargin - kFrame;
  return CRect{left, top, left + pw, top + ph};
}

bool CPropertySheet::CreatePageWindow(CPropertyPage* page) {
  if (page->IsCreated()) return true;
  page->parent_ = this;
  if (std::find(children_.begin(), children_.end(), page) == children_.end()) children_.push_back(page);
  if (!page->CreateFromTemplate(this, true)) return false;
  CRect area = PageArea();
  page->rect_ = CRect{area.left, area.top, area.left + page->rect_.Width(), area.top + page->rect_.Height()};
  page->visible_ = false;
  return true;
}

int CPropertySheet::DoModal() {
  ended_ = false;
  result_ = 0;
  style_ = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  enabled_ = true;
  // The framework keeps only Move and Close of the system menu.
  sysMenu_ = std::make_unique<CMenu>();
  sysMenu_->AppendMenu(MF_STRING, SC_MOVE, vk::fw::FindString(vk::fw::IDS_FW_MOVE));
  sysMenu_->AppendMenu(MF_STRING, SC_CLOSE, vk::fw::FindString(vk::fw::IDS_FW_CLOSE));
  AssignHandle();
  if (!SendMessage(WM_NCCREATE)) {
    DestroyWindowState();
    return -1;
  }
  int w, h;
  NaturalSize(w, h);
  rect_ = CRect{0, 0, w, h};
  CenterWindow();

  int x = w - kFrame - kMargin - kButtonWidth;
  int y = h - kFrame - kMargin - kButtonHeight;
  std::vector<CWnd*> buttons;
  for (const auto& b : kButtons) {
    auto button = std::make_unique<CButton>();
    CWnd* raw = button.get();
    raw->kind_ = vk::fw::WindowKind::Control;
    raw->controlKind_ = vk::fw::ControlKind::PushButton;
    raw->id_ = b.id;
    raw->text_ = b.text;
    raw->style_ = WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style | (b.enabled ? 0 : WS_DISABLED);
    raw->enabled_ = b.enabled;
    raw->visible_ = true;
    raw->AssignHandle();
    AddOwnedChild(std::move(button));
    buttons.push_back(raw);
  }
  // Right-aligned in tab order, the last button rightmost.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    (*it)->rect_ = CRect{x, y, x + kButtonWidth, y + kButtonHeight};
    x -= kButtonWidth + kButtonSpacing;
  }

  {
    // On the modal stack before the first page does its work, so a front end can draw the
    // frame and the busy mark meanwhile; the sheet counts as shown once that page is there.
    visible_ = false;
    vk::fw::ModalScope modal(*this);
    int first = static_cast<int>(selectPage_) < GetPageCount() ? static_cast<int>(selectPage_) : 0;
    if (GetPageCount() > 0) {
      CPropertyPage* page = pages_[static_cast<size_t>(first)];
      CreatePageWindow(page);
      active_ = first;
      page->visible_ = true;
      page->SendMessage(WM_SHOWWINDOW, TRUE, 0);
    }
    visible_ = true;
    SendMessage(WM_SHOWWINDOW, TRUE, 0);
    if (!ended_) vk::fw::CurrentFrontEnd().RunModal(*this);
  }

  // The platform destroys parents before children.
  SendMessage(WM_DESTROY);
  for (CPropertyPage* page : pages_) {
    if (!page->IsCreated()) continue;
    page->SendMessage(WM_DESTROY);
    page->DestroyDialogWindow();
    page->parent_ = nullptr;
  }
  DestroyWindowState();
  active_ = -1;
  vk::fw::CurrentFrontEnd().ModalChanged();
  return result_;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == active_) return TRUE;
  if (CPropertyPage* old = GetActivePage()) {
    if (!old->UpdateData(TRUE)) return FALSE;
    old->visible_ = false;
    old->SendMessage(WM_SHOWWINDOW, FALSE, 0);
  }
  CPropertyPage* page = pages_[static_cast<size_t>(index)];
  if (!CreatePageWindow(page)) return FALSE;
  active_ = index;
  page->visible_ = true;
  page->SendMessage(WM_SHOWWINDOW, TRUE, 0);
  return TRUE;
}

void CPropertySheet::EndSheet(int result) {
  ended_ = true;
  result_ = result;
}

void CPropertySheet::OnOK() {
  if (CPropertyPage* page = GetActivePage(); page && !page->UpdateData(TRUE)) return;
  EndSheet(IDOK);
}

void CPropertySheet::OnCancel() { EndSheet(IDCANCEL); }

void CPropertySheet::Minimize() {
  if (Minimized()) return;
  normalRect_ = rect_;
  style_ |= WS_MINIMIZE;
  int sw, sh;
  vk::fw::ScreenSize(sw, sh);
  // An icon at the bottom left of the screen: 12 x 2 terminal cells.
  rect_ = CRect{7, sh - 3 * 14, 7 + 12 * 7, sh - 14};
  UpdateWindow();
}

void CPropertySheet::Restore() {
  if (!Minimized()) return;
  style_ &= ~WS_MINIMIZE;
  rect_ = normalRect_;
  UpdateWindow();
}

const vk::fw::MessageMap* CPropertySheet::GetThisMessageMap() {
  static const vk::fw::MessageMap map{CWnd::GetThisMessageMap(), {}};
  return &map;
}

const vk::fw::MessageMap* CPropertySheet::GetMessageMap() const { return GetThisMessageMap(); }

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
      int id = static_cast<int>(wParam & 0xFFFF);
      if (code == BN_CLICKED && id == IDOK) OnOK();
      else if (code == BN_CLICKED && id == IDCANCEL) OnCancel();
      return 0;
    }
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: OnCancel(); break;
        case SC_MINIMIZE: Minimize(); break;
        case SC_RESTORE: Restore(); break;
        default: break;  // Move is the front end's (it moves the window with the keys)
      }
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

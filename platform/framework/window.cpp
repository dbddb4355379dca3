// CWnd: identity, text, state, geometry and message dispatch.
#include <algorithm>

#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"

namespace {
// Starts at 1 because 0 is the handle DestroyWindowState leaves on a destroyed window.
HWND_ID nextHandle = 1;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  // Null text is stored as empty, since callers such as the sheet pass FindString results, which
  // may be nullptr.
  items_.push_back(Item{flags, id, (flags & MF_SEPARATOR) ? std::string() : std::string(text ? text : "")});
  return TRUE;
}

CWnd::CWnd() = default;
CWnd::~CWnd() = default;

// Looks at direct children only, and the first one added wins, so of several controls sharing
// IDC_STATIC only the first is found.
CWnd* CWnd::GetDlgItem(int id) const {
  for (CWnd* child : children_)
    if (child->id_ == id && child->kind_ == vk::fw::WindowKind::Control) return child;
  return nullptr;
}

void CWnd::SetWindowText(const char* text) {
  if (kind_ == vk::fw::WindowKind::Control && controlKind_ == vk::fw::ControlKind::Edit) {
    // The cast relies on CreateControls having built a CEdit for every control of kind Edit.
    static_cast<CEdit*>(this)->SetText(text ? text : "");
    return;
  }
  text_ = text ? text : "";
}

BOOL CWnd::EnableWindow(BOOL enable) {
  bool wasDisabled = !enabled_;
  enabled_ = enable != FALSE;
  // enabled_ and WS_DISABLED hold the same fact twice and must change together.
  if (enabled_) style_ &= ~WS_DISABLED; else style_ |= WS_DISABLED;
  return wasDisabled;
}

BOOL CWnd::ShowWindow(int cmd) {
  bool was = visible_;
  // Every command except SW_HIDE shows the window; no WM_SHOWWINDOW is sent from here, so whoever
  // needs it sends it, as the sheet does for its pages.
  visible_ = cmd != SW_HIDE;
  if (visible_) style_ |= WS_VISIBLE; else style_ &= ~WS_VISIBLE;
  return was;
}

LONG CWnd::GetWindowLong(int index) const {
  return index == GWL_STYLE ? static_cast<LONG>(style_) : 0;
}

LONG CWnd::SetWindowLong(int index, LONG value) {
  if (index != GWL_STYLE) return 0;
  LONG old = static_cast<LONG>(style_);
  // Replaces the whole style, so a caller changing one bit must pass the others back as well.
  style_ = static_cast<DWORD>(value);
  enabled_ = (style_ & WS_DISABLED) == 0;
  return old;
}

void CWnd::UpdateWindow() {
  ++repaints_;
  vk::fw::CurrentFrontEnd().Repaint(*this);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  rect_ = CRect{x, y, x + width, y + height};
  if (repaint) UpdateWindow();
}

void CWnd::ScreenOrigin(int& x, int& y) const {
  // Top-level windows keep screen coordinates; children are relative to their parent.
  x = rect_.left;
  y = rect_.top;
  // A control at (10, 20) on a page at (14, 53) of a sheet at (100, 50) comes out at (124, 123). A
  // top-level window must have no parent_, or the parent's offset would be added to its screen
  // position.
  for (const CWnd* p = parent_; p; p = p->parent_) {
    x += p->rect_.left;
    y += p->rect_.top;
  }
}

void CWnd::GetWindowRect(CRect* rect) const {
  int x, y;
  ScreenOrigin(x, y);
  *rect = CRect{x, y, x + rect_.Width(), y + rect_.Height()};
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
  vk::fw::ScreenSize(areaW, areaH);
  // Kept apart from the area, which an owner may replace, because the clamp below is against the
  // whole screen.
  int screenW = areaW, screenH = areaH;
  if (alternateOwner && alternateOwner->IsCreated()) {
    CRect r;
    alternateOwner->GetWindowRect(&r);
    areaX = r.left;
    areaY = r.top;
    areaW = r.Width();
    areaH = r.Height();
  }
  int w = rect_.Width(), h = rect_.Height();
  int x = areaX + (areaW - w) / 2;
  int y = areaY + (areaH - h) / 2;
  // Centring keeps the window on the screen where it fits.
  x = std::max(0, std::min(x, screenW - w));
  // The outer max wins when the window is larger than the screen: 500 high on 480 gives min(-10,
  // -20) = -20, then 0, so the top edge stays visible.
  y = std::max(0, std::min(y, screenH - h));
  rect_ = CRect{x, y, x + w, y + h};
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (!sysMenu_) sysMenu_ = std::make_unique<CMenu>();
  return sysMenu_.get();
}

const vk::fw::MessageMap* CWnd::GetThisMessageMap() {
  // The null base ends the walk through the maps in SendMessage.
  static const vk::fw::MessageMap map{nullptr, {}};
  return &map;
}

const vk::fw::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Remembers the message on a stack while its handler runs, so that Default can pass it on, also
// when handlers send further messages to the same window. The pop happens in a destructor and so
// also on an exception; the window must outlive its handler.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  current_.push_back(CurrentMessage{message, wParam, lParam});
  struct Pop {
    std::vector<CurrentMessage>& v;
    ~Pop() { v.pop_back(); }
  } pop{current_};
  UINT code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  int id = static_cast<int>(wParam & 0xFFFF);
  // The first match ends the search, so an entry in a derived class hides the same entry in its
  // bases.
  for (const vk::fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const auto& e : map->entries) {
      if (e.message != message) continue;
      if (message == WM_COMMAND && (e.code != code || e.id != id)) continue;
      return e.thunk(this, wParam, lParam);
    }
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::SendCommand(UINT code, int id) {
  // Code 2 with id 1000 packs to 0x000203E8. Only ids 0 to 65535 survive the trip: -1 comes back
  // as 65535 and matches no entry for -1.
  WPARAM wp = (static_cast<WPARAM>(code & 0xFFFF) << 16) | static_cast<WPARAM>(id & 0xFFFF);
  return SendMessage(WM_COMMAND, wp, 0);
}

LRESULT CWnd::Default() {
  if (current_.empty()) return 0;
  // Copied, because DefWindowProc may send another message to this window and the growing stack
  // would invalidate a reference.
  const CurrentMessage m = current_.back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM) {
  // WM_NCCREATE needs a nonzero answer, as the sheet's DoModal takes 0 as a refusal and returns
  // -1.
  return message == WM_NCCREATE ? TRUE : 0;
}


CWaitCursor::CWaitCursor() { vk::fw::ChangeWaitCursor(+1); }
CWaitCursor::~CWaitCursor() { End(); }

void CWaitCursor::End() {
  // Makes the decrement happen once when End is called early and the destructor calls it again.
  if (!shown_) return;
  shown_ = false;
  vk::fw::ChangeWaitCursor(-1);
}

int CWnd::OwnerTemplateId() const {
  // Starts at the parent, so a window's own template id is not considered.
  for (const CWnd* p = parent_; p; p = p->parent_)
    if (p->templateId_) return p->templateId_;
  return 0;
}

void CWnd::AttachChild(CWnd* child) {
  child->parent_ = this;
  children_.push_back(child);
}

void CWnd::DetachChildren() {
  // Must run before owned_ is cleared, which destroys the owned children these pointers lead to.
  // Children that are only attached, such as a sheet's pages, live on without a parent.
  for (CWnd* c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
  children_.clear();
  owned_.clear();
}

CWnd* CWnd::AddOwnedChild(std::unique_ptr<CWnd> child) {
  // Taken before the move empties `child`; the pointer is good until DetachChildren.
  CWnd* raw = child.get();
  owned_.push_back(std::move(child));
  AttachChild(raw);
  return raw;
}

void CWnd::AssignHandle() { m_hWnd = nextHandle++; }

void CWnd::DestroyWindowState() {
  // Destroys the owned controls, so pointers to them end here, while this object itself remains.
  DetachChildren();
  m_hWnd = 0;
  visible_ = false;
}

void CWnd::CreateControls(const vk::fw::DialogTemplate& tmpl) {
  using vk::fw::ControlKind;
  for (const auto& ct : tmpl.controls) {
    std::unique_ptr<CWnd> w;
    // The class must fit the kind, since later casts go by controlKind_ alone.
    switch (ct.kind) {
      case ControlKind::Static:
      case ControlKind::Frame:
      case ControlKind::GroupBox: w = std::make_unique<CStatic>(); break;
      case ControlKind::PushButton:
      case ControlKind::OwnerDraw:
      case ControlKind::CheckBox: w = std::make_unique<CButton>(); break;
      case ControlKind::Edit: w = std::make_unique<CEdit>(); break;
      case ControlKind::ListBox: w = std::make_unique<CListBox>(); break;
      case ControlKind::ComboBox: w = std::make_unique<CComboBox>(); break;
    }
    w->kind_ = vk::fw::WindowKind::Control;
    w->controlKind_ = ct.kind;
    w->id_ = ct.id;
    w->text_ = ct.text;
    w->style_ = ct.style | WS_CHILD | WS_VISIBLE;
    w->enabled_ = (ct.style & WS_DISABLED) == 0;
    w->visible_ = true;
    int x = vk::fw::DluToPixelsX(ct.x), y = vk::fw::DluToPixelsY(ct.y);
    // Position and size are converted separately, so rounding of the position cannot change the
    // size.
    w->rect_ = CRect{x, y, x + vk::fw::DluToPixelsX(ct.cx), y + vk::fw::DluToPixelsY(ct.cy)};
    w->AssignHandle();
    CWnd* raw = AddOwnedChild(std::move(w));
    int capacity = 0;
    bool errSpace = false;
    if (ct.kind == ControlKind::ListBox) {
      if (vk::fw::ListCapacity(tmpl.id, ct.id, capacity, errSpace))
        static_cast<CListBox*>(raw)->SetCapacity(capacity, errSpace ? LB_ERRSPACE : LB_ERR);
    } else if (ct.kind == ControlKind::ComboBox) {
      if (vk::fw::ListCapacity(tmpl.id, ct.id, capacity, errSpace))
        static_cast<CComboBox*>(raw)->SetCapacity(capacity, errSpace ? CB_ERRSPACE : CB_ERR);
      // The capacity is set before these strings go in.
      for (const auto& item : ct.items) static_cast<CComboBox*>(raw)->AddString(item.c_str());
    }
  }
}

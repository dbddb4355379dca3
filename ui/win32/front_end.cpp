/*
 * Keeps real Win32 windows in step with the framework's own windows, in both directions. An event
 * from the native layer is checked against what the user can reach now, turned into an input layer
 * call, and followed by Sync, in which the mirror brings the native windows up to date through
 * Create, Update and Destroy. While such a pass runs, syncing_ stops a second one from starting
 * and keeps window moves and dialog keys from being taken as the user's. boxOpen_ holds dialog
 * keys back in the same way while a message box is up.
 */
#include "ui/win32/front_end.h"

#include <algorithm>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/input.h"
#include "platform/framework/wnd.h"
#include "platform/frontend_hooks.h"
#include "platform/notice.h"
#include "ui/mirror/list_view.h"

namespace vk::win32ui {
namespace {

using vk::fw::ControlKind;
using vk::mirror::NodeKind;
using vk::mirror::NodeState;

Box BoxOf(const vk::mirror::Rect& r) { return {r.x, r.y, r.w, r.h}; }

// For a sheet, dialog or page the node's kind decides alone; n.control is looked at for a control
// only. The last return catches a control value outside the list and treats it as plain text.
Kind KindOf(const NodeState& n) {
  switch (n.kind) {
    case NodeKind::Sheet: return Kind::Sheet;
    case NodeKind::Dialog: return Kind::Dialog;
    case NodeKind::Page: return Kind::Page;
    case NodeKind::Control: break;
  }
  switch (n.control) {
    case ControlKind::Static: return Kind::Static;
    case ControlKind::Frame: return Kind::Frame;
    case ControlKind::GroupBox: return Kind::GroupBox;
    case ControlKind::PushButton: return Kind::Push;
    case ControlKind::OwnerDraw: return Kind::Logo;
    case ControlKind::CheckBox: return Kind::Check;
    case ControlKind::Edit: return Kind::Edit;
    case ControlKind::ListBox: return Kind::List;
    case ControlKind::ComboBox: return Kind::Combo;
  }
  return Kind::Static;
}

// A drop-down combo box's rectangle is that of its open list; the closed box is one line.
Box ControlBox(const NodeState& n) { return BoxOf(n.rect); }

}  // namespace

// The order matters: native_ takes the handlers, then measures the font, and the mirror needs
// those measurements to be built. The handlers use mirror_, which does not exist until the later
// step, so no event may be delivered between the two.
Win32FrontEnd::Win32FrontEnd() {
  Events events;
  events.click = [this](Id h) {
    if (!Reachable(h)) return;
    std::string error;
    vk::fw::Report(vk::fw::Click(IdOf(h), error), error);
    After();
  };
  events.listPress = [this](Id h, int item, bool ctrl, bool shift) {
    if (!Reachable(h)) return;
    const NodeState* node = mirror_->Find(h);
    std::string error;
    bool ok;
    // Ctrl and Shift have a meaning of their own just in a list with extended selection; elsewhere
    // the press is a plain selection. Ctrl wins when both are held.
    if (ctrl && node->extended) ok = vk::fw::Toggle(IdOf(h), item, error);
    else if (shift && node->extended) ok = vk::fw::ExtendTo(IdOf(h), item, error);
    else ok = vk::fw::Select(IdOf(h), item, error);
    vk::fw::Report(ok, error);
    After();
  };
  events.listDoubleClick = [this](Id h, int item) {
    if (!Reachable(h)) return;
    std::string error;
    vk::fw::Report(vk::fw::SecondClick(IdOf(h), item, error), error);
    After();
  };
  events.comboPick = [this](Id h, int item) {
    const NodeState* node = mirror_->Find(h);
    // Picking the entry that is already current is no change for the program: with curSel 2, a
    // pick of 2 sends no Select, yet still ends in a pass.
    if (!Reachable(h) || !node || item == node->curSel) return After();
    std::string error;
    vk::fw::Report(vk::fw::Select(IdOf(h), item, error), error);
    After();
  };
  events.typed = [this](Id h, const std::string& text) {
    const NodeState* node = mirror_->Find(h);
    // Text equal to the mirrored one is not an edit, so neither Type nor a pass follows.
    if (!Reachable(h) || !node || node->text == text) return;
    std::string error;
    vk::fw::Report(vk::fw::Type(IdOf(h), text, error), error);
    After();
  };
  events.tabChosen = [this](int index) {
    if (!Reachable(sheet_)) return After();
    std::string error;
    vk::fw::Report(vk::fw::ActivateTabIndex(index, error), error);
    After();
  };
  events.close = [this](Id top) {
    if (!Reachable(top)) return;
    std::string error;
    vk::fw::Report(vk::fw::SysCommand(SC_CLOSE, error), error);
    After();
  };
  events.sysCommand = [this](Id top, unsigned command) {
    if (!Reachable(top)) return;
    std::string error;
    vk::fw::Report(vk::fw::SysCommand(command, error), error);
    After();
  };
  events.key = [this](const vk::fw::KeyEvent& key, Id focus) { return Key(key, focus); };
  events.moved = [this](Id top, int x, int y) {
    const NodeState* node = mirror_->Find(top);
    // Only the sheet reports its position to the framework. A move during a pass comes from the
    // pass itself and must not go back as the user's.
    if (top != sheet_ || syncing_ || !node || !Reachable(top)) return;
    if (node->rect.x == x && node->rect.y == y) return;
    std::string error;
    vk::fw::Report(vk::fw::MoveTo(x, y, error), error);
    After();
  };
  native_ = std::make_unique<Native>(std::move(events));

  int lettersWidth = 0, height = 0;
  vk::mirror::SheetMetrics metrics;
  native_->MeasureFont(vk::mirror::kLatinLetters, lettersWidth, height, metrics.tabStripHeight);
  // The status line is the font height plus 6: a height of 16 gives 22. Place adds this below the
  // sheet's own height.
  statusHeight_ = height + 6;
  metrics.tabBorder = 2;
  mirror_ = std::make_unique<vk::mirror::Mirror>(*this, vk::mirror::BaseUnitsFromFont(lettersWidth, height), metrics);
  Box screen;
  native_->ScreenArea(screen);
  // The override takes the right and bottom edges, not the size: an area at 0, 40 of 1920 by 1040
  // gives 1920 and 1080.
  vk::fw::SetScreenOverride(screen.x + screen.w, screen.y + screen.h);
  // What no page shows (a failed write, a refused action) is told in a box of its own; a
  // call that left the simulated machine on the sheet's status line.
  noticeSink_ = vk::AddNoticeSink([this](const vk::Notice& n) {
    // The search from position 0 tests the start of the text, so a notice that already has the
    // prefix does not get it twice.
    if (n.kind == vk::NoticeKind::kSimulatedCall)
      native_->SetStatus(n.text.rfind("simulated: ", 0) == 0 ? n.text : "simulated: " + n.text);
    else
      native_->MessageBox(sheet_, n.text, "Vorkane", MB_ICONINFORMATION);
  });
}

// The sink captures this object and uses native_, so it goes first. The mirror is cleared here in
// the body, while the members its calls come back to are still alive. The screen override outlives
// the object unless it is set back.
Win32FrontEnd::~Win32FrontEnd() {
  vk::RemoveNoticeSink(noticeSink_);
  mirror_->Clear();
  vk::fw::SetScreenOverride(0, 0);
}

// True means the key is used up; false leaves it to the native window that has the focus. The
// decision is made on the framework's windows, with the native focus translated by its handle.
bool Win32FrontEnd::Key(const vk::fw::KeyEvent& key, Id focusId) {
  CWnd* top = vk::fw::TopmostWindow();
  if (!top || syncing_ || boxOpen_) return false;
  CWnd* focus = vk::fw::OpenWindow(focusId);
  if (key.key == vk::fw::KeyCode::F3 && !key.alt && !key.ctrl && !key.shift) {
    if (!focus || focus->ControlType() != ControlKind::ListBox) return false;
    OpenView(focus->m_hWnd);
    return true;
  }
  using Command = vk::fw::DialogCommand;
  Command command = vk::fw::DecideDialogKey(key, *top, focus);
  switch (command.kind) {
    case Command::Press:
    case Command::WindowKey: vk::fw::Dispatch(command); break;
    case Command::PageStep:
    case Command::PageIndex: {
      // The pass must come before the focus is set, because it gives the new page's controls their
      // native windows. The topmost window is asked for again, since the command may have closed
      // the old one.
      vk::fw::Dispatch(command);
      After();
      // The keyboard leaves what the old page took with it for the new page's first control.
      CWnd* now = vk::fw::TopmostWindow();
      if (!now) return true;
      std::vector<CWnd*> order = vk::fw::TabOrder(*now);
      CWnd* focused = vk::fw::OpenWindow(native_->FocusedId());
      // A focus that is still in the tab order stays where it is. Otherwise a step of 1 from no
      // control gives the first one.
      if (std::find(order.begin(), order.end(), focused) == order.end())
        if (CWnd* first = vk::fw::StepFocus(*now, nullptr, 1)) native_->Focus(first->m_hWnd);
      return true;
    }
    case Command::FocusStep:
    case Command::GroupStep: {
      CWnd* next = command.kind == Command::FocusStep ? vk::fw::StepFocus(*top, focus, command.step)
                                                      : vk::fw::StepGroup(*top, focus, command.step);
      // Without a next control the focus stays, but the key still counts as handled.
      if (next) native_->Focus(next->m_hWnd);
      return true;
    }
    case Command::Letter: {
      vk::fw::MnemonicTarget target = vk::fw::FindMnemonic(*top, command.letter);
      // A letter that matches no control goes back to the native window, so it can still be typed.
      if (!target.control) return false;
      native_->Focus(target.control->m_hWnd);
      if (!target.press) return true;
      // The letter of a control to be pressed is turned into the Press command for its id, so it
      // takes the same path as the key that presses a button.
      command.kind = Command::Press;
      command.id = target.control->GetDlgCtrlID();
      vk::fw::Dispatch(command);
      break;
    }
    case Command::SystemMenu:
    case Command::None: return false;  // the window's own
  }
  After();
  return true;
}

void Win32FrontEnd::After() { Sync(); }

// viewed_ is set before RefreshView, which reads it to fill the view with entries. A pick in the
// view is a normal selection in the viewed list and is refused once that list cannot be reached.
void Win32FrontEnd::OpenView(HWND_ID list) {
  CWnd* model = vk::fw::OpenWindow(list);
  if (!model || !mirror_->Find(list)) return;
  std::string title = vk::mirror::ListViewTitle(*model);
  viewed_ = list;
  native_->OpenView(sheet_, title.empty() ? "Vorkane" : title, describeEntry, [this](int index) {
    if (!Reachable(viewed_)) return;
    std::string error;
    vk::fw::Report(vk::fw::Select(IdOf(viewed_), index, error), error);
    After();
  });
  RefreshView();
}

void Win32FrontEnd::RefreshView() {
  if (!native_->ViewOpen()) return;
  const NodeState* node = mirror_->Find(viewed_);
  bool shown = node && vk::fw::Reachable(viewed_);
  // One hidden window on the way up is enough: a visible list on a hidden page ends the loop at
  // the page with shown false.
  for (CWnd* w = vk::fw::OpenWindow(viewed_); shown && w; w = w->GetParent()) shown = w->IsWindowVisible();
  // The list went (its page was left, its window closed or covered): so does its view.
  if (!shown) native_->CloseView();
  else native_->SetViewEntries(node->items, node->curSel);
}

// A call from within a pass is dropped, not queued. The view is refreshed last, as it reads the
// items and selection that the pass has just updated.
void Win32FrontEnd::Sync() {
  if (syncing_) return;
  syncing_ = true;
  native_->Quiet(true);
  mirror_->Sync();
  native_->Quiet(false);
  syncing_ = false;
  RefreshView();
}

bool Win32FrontEnd::Turn(CWnd&) { return native_->Pump(); }

// The pass before the box puts the program's current state on the screen behind it; the one after
// shows what changed meanwhile. With no window open, the box falls back to sheet_ as its owner.
int Win32FrontEnd::MessageBox(const std::string& text, const std::string& caption, UINT style) {
  Sync();
  boxOpen_ = true;
  CWnd* top = vk::fw::TopmostWindow();
  int result = native_->MessageBox(top ? top->m_hWnd : sheet_, text, caption, style);
  boxOpen_ = false;
  Sync();
  return result;
}

void Win32FrontEnd::WaitCursor(int count) {
  native_->WaitCursor(count > 0);
  // The work that follows may not return to the message loop for a while, so the screen is brought
  // up to date before it starts.
  if (count > 0) Sync();
}

// The sheet's window is taller than its node by the status line: 300 with a status line of 22
// makes 322. A dialog is centred over the sheet's present frame, or over the screen when there is
// no sheet.
void Win32FrontEnd::Place(const NodeState& node) {
  Box screen;
  native_->ScreenArea(screen);
  if (node.kind == NodeKind::Sheet) {
    // The stored position is kept on the screen.
    vk::mirror::Rect r = vk::mirror::PlaceOnScreen(node.rect, {screen.x, screen.y, screen.w, screen.h});
    native_->CreateTop(node.handle, Kind::Sheet, node.text, {r.x, r.y, node.rect.w, node.rect.h + statusHeight_},
                       (node.style & WS_MINIMIZEBOX) != 0, 0);
    return;
  }
  Box owner = sheet_ ? native_->Frame(sheet_) : screen;
  vk::mirror::Rect r = vk::mirror::CenterOver(node.rect.w, node.rect.h, {owner.x, owner.y, owner.w, owner.h},
                                              {screen.x, screen.y, screen.w, screen.h});
  native_->CreateTop(node.handle, Kind::Dialog, node.text, {r.x, r.y, node.rect.w, node.rect.h}, false, sheet_);
}

void Win32FrontEnd::Create(const NodeState& node) {
  switch (node.kind) {
    case NodeKind::Sheet:
      sheet_ = node.handle;
      Place(node);
      native_->CreateTabs(node.handle, BoxOf(node.layout.tabBox));
      // The status line begins where the node's height ends, in the strip that Place added.
      native_->CreateStatus(node.handle, {0, node.rect.h, node.rect.w, statusHeight_});
      break;
    case NodeKind::Dialog: Place(node); break;
    case NodeKind::Page:
      native_->CreateChild(node.handle, node.parent, Kind::Page, node.id, "", BoxOf(node.rect), node.style, false);
      break;
    case NodeKind::Control:
      native_->CreateChild(node.handle, node.parent, KindOf(node), node.id, node.text, ControlBox(node), node.style,
                           node.extended);
      break;
  }
  // With all change bits set, a new window gets its first state by the same path as later changes.
  // Top windows are shown after this, already filled.
  Update(node, ~0u);
  if (node.kind == NodeKind::Sheet || node.kind == NodeKind::Dialog) native_->Show(node.handle, node.minimized);
}

// Each bit in changes names a part of the node to carry over; the rest is left alone. Visibility
// and geometry are skipped for top windows, which get their place in Place and are shown by
// Create.
void Win32FrontEnd::Update(const NodeState& node, unsigned changes) {
  using namespace vk::mirror;
  bool top = node.kind == NodeKind::Sheet || node.kind == NodeKind::Dialog;
  if (changes & kText) native_->SetText(node.handle, node.text);
  if (changes & kEnabled) native_->SetEnabled(node.handle, node.enabled);
  if (!top && (changes & kVisible)) native_->SetVisible(node.handle, node.visible);
  if (!top && (changes & kGeometry)) native_->SetBox(node.handle, ControlBox(node));
  if (node.kind == NodeKind::Control) {
    Kind kind = KindOf(node);
    if (kind == Kind::List || kind == Kind::Combo) {
      if (changes & kItems) native_->SetItems(node.handle, node.items, node.tabStops);
      // The selection refers to items by index, so it follows them and is sent again even when
      // just the items changed.
      if (changes & (kItems | kSelection)) {
        if (kind == Kind::List)
          native_->SetListSelection(node.handle, node.selected, node.caret, node.top, node.extended);
        else
          native_->SetComboSelection(node.handle, node.curSel);
      }
    }
    if (kind == Kind::Check && (changes & kCheck)) native_->SetCheck(node.handle, node.check);
    // The same style bit covers different things by kind: the default mark of a push button here,
    // the length limit and read-only state of an edit below.
    if (kind == Kind::Push && (changes & kStyle)) native_->SetDefault(node.handle, node.isDefault);
    if (kind == Kind::Edit && (changes & kStyle)) native_->SetEditLimit(node.handle, node.limit, node.readOnly);
  }
  if (node.kind == NodeKind::Sheet && (changes & (kTabs | kActiveTab))) native_->SetTabs(node.tabs, node.activeTab);
  if (top && (changes & kMenu)) {
    std::vector<MenuEntry> items;
    for (const auto& item : node.menu) items.push_back({item.text, item.command, item.separator});
    native_->SetSystemMenu(node.handle, items);
  }
}

void Win32FrontEnd::Destroy(HWND_ID handle) {
  native_->Destroy(handle);
  // With sheet_ at 0, a dialog created later has no owner and is centred on the screen.
  if (handle == sheet_) sheet_ = 0;
}

int Run(const std::function<void()>& program, vk::mirror::EntryDescriber describe) {
  Win32FrontEnd frontEnd;
  // The describer must be in place before the program runs, since OpenView hands it to the native
  // view.
  frontEnd.describeEntry = std::move(describe);
  vk::fw::RunAsUser(frontEnd, {}, program);
  return 0;
}

}  // namespace vk::win32ui

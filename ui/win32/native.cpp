/*
 * Keeps a table of Win32 windows under the model's ids and translates both ways: setters push
 * text, boxes, items and selections into the controls, and the window procedure turns
 * notifications into the Events callbacks. Pump takes one message at a time and offers keys to the
 * full view or to the key callback before the dialog handling of Windows. Impl holds both maps,
 * the font and the open view; the procedures find it through the window's user data. A parent must
 * be created before its children, and quiet_ mutes notifications while the code itself rebuilds or
 * destroys controls.
 */
#include "ui/win32/native.h"

#include <windows.h>
#include <commctrl.h>
// <windows.h> names MessageBoxW so; ours is meant where Native's is defined.
#undef MessageBox

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/utf16.h"
#include "ui/mirror/list_view.h"
#include "ui/win32/logo_button.h"

namespace vk::win32ui {

using utf16::Narrow;
using utf16::Widen;

namespace {

constexpr wchar_t kTopClass[] = L"VorkaneWindow";
constexpr wchar_t kPageClass[] = L"VorkanePage";
constexpr wchar_t kViewClass[] = L"VorkaneListView";
constexpr UINT kRunCommand = WM_APP + 1;  // a system-menu command of the program, deferred
constexpr DWORD kTopStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

struct Window {
  HWND hwnd = nullptr;
  Kind kind = Kind::Static;
  // The enclosing top-level window; a top window holds its own id here.
  Id top = 0;
  std::unordered_set<unsigned> commands;  // the program's own system-menu items
};

}  // namespace

// The full view of a list and its controls.
struct ListView {
  HWND hwnd = nullptr, list = nullptr, facts = nullptr, search = nullptr, message = nullptr;
  HWND owner = nullptr;
  HFONT font = nullptr;
  // The rows as last written; SetViewEntries compares with them and rebuilds the list only on a
  // difference.
  std::vector<std::string> entries;
  std::function<void(int)> chosen;
  vk::mirror::EntryFactsLine factsLine;
  // True while the code itself changes the list, so that ViewProc does not take LVN_ITEMCHANGED
  // for a choice by the user.
  bool setting = false;
};

struct Native::Impl {
  std::unordered_map<Id, Window> windows;
  // Owned: OpenView allocates it, ViewClose deletes it and leaves null.
  ListView* view = nullptr;
  // The way back from a handle to its id; entries are added to and erased from both maps together.
  std::unordered_map<HWND, Id> ids;
  HFONT font = nullptr;
  HWND tabs = nullptr;
  HWND status = nullptr;
  Id sheet = 0;
  // Read at WM_SETCURSOR, so the wait cursor outlasts mouse moves.
  bool waiting = false;
  Native* self = nullptr;

  // The pointer stays good while other windows are added, but not once this one is erased; null
  // for an unknown id.
  Window* Find(Id id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
  }
  HWND HwndOf(Id id) {
    Window* w = Find(id);
    return w ? w->hwnd : nullptr;
  }
  // 0 means the handle is not in the table; Pump uses that to tell these windows from others.
  Id IdOf(HWND hwnd) {
    auto it = ids.find(hwnd);
    return it == ids.end() ? 0 : it->second;
  }
};

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterClasses() {
  // A class name can be registered once per process, so a second Native skips the whole setup.
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX common{sizeof common, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&common);
  WNDCLASSEXW top{};
  top.cbSize = sizeof top;
  top.lpfnWndProc = WindowProc;
  top.hInstance = GetModuleHandleW(nullptr);
  top.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a brush handle.
  top.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The program's own icon (vorkane.rc), else the system's.
  top.hIcon = LoadIconW(top.hInstance, MAKEINTRESOURCEW(1));
  if (!top.hIcon) top.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  top.lpszClassName = kTopClass;
  RegisterClassExW(&top);
  // Pages keep the procedure of the top windows: a control notifies its direct parent, so clicks
  // on a page must reach the same code.
  WNDCLASSEXW page = top;
  page.hIcon = nullptr;
  page.lpszClassName = kPageClass;
  RegisterClassExW(&page);
  WNDCLASSEXW view = top;
  view.lpfnWndProc = ViewProc;
  view.lpszClassName = kViewClass;
  RegisterClassExW(&view);
}


// A key message as the dialog manager's key; false for one it leaves to the window.
bool KeyOf(const MSG& msg, vk::fw::KeyEvent& k) {
  using vk::fw::KeyCode;
  // A negative GetKeyState means the key is down, as of the message being handled rather than of
  // this instant.
  k.shift = GetKeyState(VK_SHIFT) < 0;
  k.ctrl = GetKeyState(VK_CONTROL) < 0;
  k.alt = GetKeyState(VK_MENU) < 0;
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    // Space is the button's own (it presses on release); control characters are Ctrl's.
    if (msg.wParam <= L' ' || msg.wParam == 0x7F) return false;
    k.key = KeyCode::Char;
    k.ch = static_cast<char32_t>(msg.wParam);
    // The message decides about Alt, not the key state: a character typed with AltGr comes as
    // WM_CHAR and must not pass for a shortcut.
    k.alt = msg.message == WM_SYSCHAR;
    return true;
  }
  // WM_SYSKEYDOWN is left out, so combinations such as Alt+Down still reach a drop-down list.
  if (msg.message != WM_KEYDOWN) return false;
  switch (msg.wParam) {
    case VK_RETURN: k.key = KeyCode::Enter; return true;
    case VK_ESCAPE: k.key = KeyCode::Escape; return true;
    case VK_TAB: k.key = KeyCode::Tab; return true;
    case VK_PRIOR: k.key = KeyCode::PageUp; return true;
    case VK_NEXT: k.key = KeyCode::PageDown; return true;
    case VK_UP: k.key = KeyCode::Up; return true;
    case VK_DOWN: k.key = KeyCode::Down; return true;
    case VK_LEFT: k.key = KeyCode::Left; return true;
    case VK_RIGHT: k.key = KeyCode::Right; return true;
    case VK_F1: k.key = KeyCode::F1; return true;
    case VK_F3: k.key = KeyCode::F3; return true;
    default: return false;
  }
}

// Whether the control `msg` goes to wants the key itself (an open drop-down list takes
// Enter and Escape, an edit or list box the arrows and characters), as a dialog asks it.
bool WantsKey(MSG& msg, const vk::fw::KeyEvent& k) {
  // The message goes along in lParam, so the control can answer for this very key and its present
  // state.
  LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  // Both names are the same bit; when it is set, Pump does not offer the key to the key callback.
  if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return true;
  switch (k.key) {
    // Ctrl+Tab goes to the callback even from a control that takes tabs.
    case vk::fw::KeyCode::Tab: return !k.ctrl && (code & DLGC_WANTTAB);
    case vk::fw::KeyCode::Up:
    case vk::fw::KeyCode::Down:
    case vk::fw::KeyCode::Left:
    case vk::fw::KeyCode::Right: return (code & DLGC_WANTARROWS) != 0;
    // Typed characters stay with an edit box, while Alt with a letter passes on and can serve as a
    // shortcut.
    case vk::fw::KeyCode::Char: return !k.alt && (code & DLGC_WANTCHARS);
    default: return false;
  }
}

// x and y are the corner of the outer frame, w and h the size of the client area. If the frame
// adds 3 on each side and 22 on top, a box of 300 by 200 at 50,50 becomes 306 by 225, still at
// 50,50.
RECT Outer(Box client, DWORD style) {
  RECT r{0, 0, client.w, client.h};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return RECT{client.x, client.y, client.x + (r.right - r.left), client.y + (r.bottom - r.top)};
}

}  // namespace

// The one window procedure of our top-level windows and pages: control notifications go
// to the front end as user actions; nothing changes a control's state but the model.
class NativeDispatch {
 public:
  // A case that returns has dealt with the message; one that breaks goes on to DefWindowProcW at
  // the end.
  static LRESULT Handle(Native& n, Native::Impl& impl, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Events& ev = n.events_;
    // Still 0 while CreateWindowExW runs, since CreateTop and CreateChild fill the maps after it
    // returns.
    Id self = impl.IdOf(hwnd);
    switch (message) {
      case WM_COMMAND: {
        // With quiet_ set, a notification is an echo of the code's own change and must not come
        // back as a user action.
        if (n.quiet_) return 0;
        HWND control = reinterpret_cast<HWND>(lParam);
        UINT code = HIWORD(wParam);
        if (!control) {
          // From the keyboard through IsDialogMessage: Enter and Escape.
          vk::fw::KeyEvent key;
          key.key = LOWORD(wParam) == IDOK ? vk::fw::KeyCode::Enter : vk::fw::KeyCode::Escape;
          if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && ev.key) ev.key(key, 0);
          return 0;
        }
        Id id = impl.IdOf(control);
        Window* w = impl.Find(id);
        if (!w) return 0;
        switch (w->kind) {
          case Kind::Push:
          case Kind::Check:
          case Kind::Logo:
            if (code == BN_CLICKED && ev.click) ev.click(id);
            break;
          case Kind::List: {
            // The caret is the row just pressed, in single and extended selection alike; the
            // modifier keys go along so the receiver can work out the new selection.
            int caret = static_cast<int>(SendMessageW(control, LB_GETCARETINDEX, 0, 0));
            if (code == LBN_SELCHANGE && ev.listPress)
              ev.listPress(id, caret, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
            if (code == LBN_DBLCLK && ev.listDoubleClick) ev.listDoubleClick(id, caret);
            break;
          }
          case Kind::Combo:
            if (code == CBN_SELCHANGE && ev.comboPick)
              ev.comboPick(id, static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
            break;
          case Kind::Edit:
            if (code == EN_CHANGE && ev.typed) {
              // One character more than the text, for the terminator GetWindowTextW writes; the
              // resize below cuts it off again.
              int length = GetWindowTextLengthW(control);
              std::wstring text(static_cast<size_t>(length) + 1, L'\0');
              GetWindowTextW(control, text.data(), length + 1);
              text.resize(static_cast<size_t>(length));
              ev.typed(id, Narrow(text));
            }
            break;
          default: break;
        }
        return 0;
      }
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // TCN_SELCHANGE comes after the strip has changed its tab, so TCM_GETCURSEL gives the new
        // one.
        if (!n.quiet_ && header->hwndFrom == impl.tabs && header->code == TCN_SELCHANGE && ev.tabChosen)
          ev.tabChosen(static_cast<int>(SendMessageW(impl.tabs, TCM_GETCURSEL, 0, 0)));
        return 0;
      }
      case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        Window* w = impl.Find(impl.IdOf(item->hwndItem));
        if (!w || w->kind != Kind::Logo) break;
        DrawLogoButton(*item);
        return TRUE;
      }
      case WM_CLOSE:
        // The window is not destroyed here: DefWindowProcW would do that, so it is not reached,
        // and the callback decides.
        if (ev.close) ev.close(self);
        return 0;
      case WM_SYSCOMMAND: {
        // Windows uses the low four bits itself, so they are masked off before comparing: 0xF063
        // counts as SC_CLOSE, 0xF060.
        unsigned command = static_cast<unsigned>(wParam & 0xFFF0);
        if (command == SC_CLOSE) {
          if (ev.close) ev.close(self);
          return 0;
        }
        Window* w = impl.Find(self);
        // The program's own items are compared unmasked: a command 0x0011 would otherwise turn
        // into 0x0010 and not be found.
        if (w && w->commands.count(static_cast<unsigned>(wParam))) {
          // The menu may still be tracking: the command (which may open a modal dialog)
          // runs once the menu has let go of the keyboard.
          PostMessageW(hwnd, kRunCommand, wParam, 0);
          return 0;
        }
        break;  // Move, Minimize, Restore: the window's own
      }
      case kRunCommand:
        if (ev.sysCommand) ev.sysCommand(self, static_cast<unsigned>(wParam));
        return 0;
      // Comes once, when the user lets go after moving or sizing, so the callback does not run at
      // each step of the drag.
      case WM_EXITSIZEMOVE: {
        RECT r{};
        GetWindowRect(hwnd, &r);
        if (ev.moved) ev.moved(self, r.left, r.top);
        return 0;
      }
      case WM_SETCURSOR:
        // Without this, the next mouse move would bring back the arrow of the window class; TRUE
        // ends the handling.
        if (impl.waiting) {
          SetCursor(LoadCursorW(nullptr, IDC_WAIT));
          return TRUE;
        }
        break;
      default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // The last argument of CreateWindowExW, saved here so that the messages that follow during
    // creation find it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* impl = reinterpret_cast<Native::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when the user data is still
  // empty.
  if (!impl) return DefWindowProcW(hwnd, message, wParam, lParam);
  return NativeDispatch::Handle(*impl->self, *impl, hwnd, message, wParam, lParam);
}

}  // namespace

namespace {

constexpr wchar_t kViewHint[] = L"/ or the box searches: Enter (or n) the next, Shift+Enter (or N) the one before; "
                                 L"Escape closes";

// The search from -1 begins at the first row; the list allows one selected row, so the hit is the
// selection, or -1 for none.
int ViewCurrent(const ListView& v) {
  return static_cast<int>(SendMessageW(v.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// An index outside the rows, such as -1, just clears the selection. The setting flag spans the
// whole change; without it ViewProc would hand the new row to ViewChoose as if the user had picked
// it.
void ViewSelect(ListView& v, int index) {
  v.setting = true;
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 applies the state to every row at once.
  SendMessageW(v.list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  if (index >= 0 && index < static_cast<int>(v.entries.size())) {
    LVITEMW one{};
    one.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    one.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(v.list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&one));
    SendMessageW(v.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  }
  v.setting = false;
}

// With a callback the choice is only reported; SetViewEntries is what later moves the selection to
// the row it is given.
void ViewChoose(ListView& v, int index) {
  if (v.chosen) v.chosen(index);
  else ViewSelect(v, index);
}

void ViewSearch(ListView& v, int direction) {
  int length = GetWindowTextLengthW(v.search);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(v.search, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  std::string want = Narrow(text);
  if (want.empty()) {
    SetWindowTextW(v.message, L"No search yet: / searches");
    return;
  }
  // The search sets out from the selected row, or from -1 when there is none; a negative result
  // means no entry matched.
  int found = vk::mirror::FindEntry(v.entries, want, ViewCurrent(v), direction);
  if (found < 0) {
    SetWindowTextW(v.message, Widen("Not found: " + want).c_str());
    return;
  }
  // Replaces an earlier "Not found". It comes before ViewChoose, which may run the callback.
  SetWindowTextW(v.message, kViewHint);
  ViewChoose(v, found);
}

// Rows are placed from the bottom up. In a client height of 400 the message lies at 370, the
// search box at 340 and the facts at 310, so the list runs from 6 to 304; without facts it runs to
// 334.
void ViewLayout(ListView& v) {
  RECT r{};
  GetClientRect(v.hwnd, &r);
  int w = r.right, h = r.bottom;
  int row = 24, gap = 6;
  int bottom = h - gap - row;  // the message line
  int controls = bottom - gap - row;
  // The chosen entry's facts, under the list, when there are any.
  int facts = v.factsLine.Text().empty() ? controls : controls - gap - row;
  // The maximum with 0 keeps a very small window from giving negative sizes.
  MoveWindow(v.list, gap, gap, std::max(0, w - 2 * gap), std::max(0, facts - 2 * gap), TRUE);
  MoveWindow(v.facts, gap, facts, std::max(0, w - 2 * gap), row, TRUE);
  // SW_SHOWNA shows the line without activating it, so the keyboard stays where it is.
  ShowWindow(v.facts, v.factsLine.Text().empty() ? SW_HIDE : SW_SHOWNA);
  MoveWindow(v.search, gap, controls, std::max(0, w - 2 * gap), row, TRUE);
  MoveWindow(v.message, gap, bottom, std::max(0, w - 2 * gap), row, TRUE);
}

void ViewClose(Native::Impl& impl) {
  ListView* v = impl.view;
  if (!v) return;
  // Cleared before anything else, so messages sent during DestroyWindow find no view and a nested
  // ViewClose returns at once.
  impl.view = nullptr;
  // Must come before DestroyWindow: with its owner still disabled, Windows would look for another
  // window to activate, perhaps one of another program.
  if (v->owner) EnableWindow(v->owner, TRUE);
  SetWindowLongPtrW(v->hwnd, GWLP_USERDATA, 0);
  DestroyWindow(v->hwnd);
  if (v->owner) SetActiveWindow(v->owner);
  delete v;
}

// The view's own keys, before the controls: Escape and F3 close it, "/" goes to the search
// box, n and N search on and back from the list, Enter and Shift+Enter from the box.
bool ViewKey(Native::Impl& impl, const MSG& msg) {
  ListView* v = impl.view;
  if (!v) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_F3)) {
    // Escape in the search box only leads back to the list, and a second one closes the view; F3
    // closes it from either.
    if (msg.wParam == VK_ESCAPE && msg.hwnd == v->search) {
      SetFocus(v->list);
      return true;
    }
    ViewClose(impl);
    return true;
  }
  // Enter searches from the box and closes from the list; with the focus elsewhere the key is left
  // to Pump.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    if (msg.hwnd == v->search) ViewSearch(*v, shift ? -1 : 1);
    else if (msg.hwnd == v->list) ViewClose(impl);
    else return false;
    return true;
  }
  if (msg.message == WM_CHAR && msg.hwnd == v->list) {
    if (msg.wParam == L'/') {
      SetFocus(v->search);
      // The old text is selected whole, so typing replaces it; returning true keeps the slash
      // itself out of the box.
      SendMessageW(v->search, EM_SETSEL, 0, -1);
      return true;
    }
    // The character decides the direction, not the Shift key, so Caps Lock also turns n into a
    // search backwards.
    if (msg.wParam == L'n' || msg.wParam == L'N') {
      ViewSearch(*v, msg.wParam == L'n' ? 1 : -1);
      return true;
    }
  }
  // A single-line edit would answer a carriage return with a beep.
  if (msg.message == WM_CHAR && msg.hwnd == v->search && msg.wParam == L'\r') return true;
  return false;
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* impl = reinterpret_cast<Native::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  ListView* v = impl ? impl->view : nullptr;
  // While CreateWindowExW runs, v->hwnd is still null, so an early WM_SIZE takes the default path
  // and ViewLayout does not meet missing controls.
  if (!v || v->hwnd != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE: ViewLayout(*v); return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{360, 200};
      return 0;
    }
    case WM_COMMAND: return 0;  // Enter and Escape come through the keys
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == v->list && header->code == LVN_ITEMCHANGED && !v->setting) {
        auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
        // Only a row that becomes selected counts: going from row 2 to row 5, the notice that 2
        // lost its selection is ignored and the one for 5 is passed on. A change to all rows at
        // once has iItem -1 and is left out.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED) && change->iItem >= 0)
          ViewChoose(*v, change->iItem);
        return 0;
      }
      break;
    }
    // ViewClose deletes the view, so v must not be used after it.
    case WM_CLOSE: ViewClose(*impl); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void Native::OpenView(Id owner, const std::string& title, vk::mirror::EntryDescriber describe,
                      std::function<void(int)> chosen) {
  // There is one view at a time; closing the old one also enables its owner again before the new
  // owner is disabled below.
  CloseView();
  auto* v = new ListView;
  v->factsLine = vk::mirror::EntryFactsLine(std::move(describe));
  v->owner = impl_->HwndOf(owner);
  v->font = impl_->font;
  v->chosen = std::move(chosen);
  impl_->view = v;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Used without an owner: the view then opens at 124,124. Right and bottom are not read.
  RECT place{100, 100, 0, 0};
  if (v->owner) GetWindowRect(v->owner, &place);
  v->hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kViewClass, Widen(title).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left + 24, place.top + 24, 640, 420, v->owner,
                            nullptr, instance, impl_);
  v->list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER,
                            0, 0, 0, 0, v->hwnd, nullptr, instance, nullptr);
  SendMessageW(v->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  v->search = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                              0, 0, v->hwnd, nullptr, instance, nullptr);
  v->message = CreateWindowExW(0, L"STATIC", kViewHint, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 0, 0,
                               0, v->hwnd, nullptr, instance, nullptr);
  v->facts = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, 0, 0, 0, 0,
                             v->hwnd, nullptr, instance, nullptr);
  for (HWND c : {v->list, v->facts, v->search, v->message})
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(v->font), FALSE);
  // The controls were created with no size; this gives them their places before the window is
  // shown.
  ViewLayout(*v);
  // Makes the view modal without a loop of its own: Pump goes on running, and ViewClose enables
  // the owner again.
  if (v->owner) EnableWindow(v->owner, FALSE);
  ShowWindow(v->hwnd, SW_SHOW);
  SetFocus(v->list);
}

void Native::SetViewEntries(const std::vector<std::string>& entries, int current) {
  ListView* v = impl_->view;
  if (!v) return;
  // When just the current row changes, the rows, their widths and the scroll position are kept.
  if (entries != v->entries) {
    v->setting = true;
    v->entries = entries;
    SendMessageW(v->list, LVM_DELETEALLITEMS, 0, 0);
    // Removes column 0 again and again until the message fails because none is left.
    while (SendMessageW(v->list, LVM_DELETECOLUMN, 0, 0)) {
    }
    int columns = vk::mirror::ListColumnCount(entries);
    for (int c = 0; c < columns; ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_WIDTH;
      // A width for the time being: the autosize after the rows are in replaces it.
      col.cx = 80;
      SendMessageW(v->list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    for (size_t r = 0; r < entries.size(); ++r) {
      std::vector<std::string> cells = vk::mirror::ListColumns(entries[r]);
      for (size_t c = 0; c < cells.size(); ++c) {
        // item.pszText points into this string, so it must live until the message below has
        // returned.
        std::wstring text = Widen(cells[c]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        item.iSubItem = static_cast<int>(c);
        item.pszText = text.data();
        // The first cell inserts the row and the others fill it in, so cell 0 must come first.
        // LVM_SETITEMTEXTW takes the row in wParam, while LVM_INSERTITEMW wants 0 there.
        SendMessageW(v->list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, c == 0 ? 0 : r,
                     reinterpret_cast<LPARAM>(&item));
      }
    }
    // Every column as wide as its widest text: the lines are whole, the list scrolls sideways.
    for (int c = 0; c < columns; ++c) SendMessageW(v->list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE);
    v->setting = false;
  }
  ViewSelect(*v, current);
  // When Follow reports a change the layout runs again too, since an empty line gives its space to
  // the list.
  if (v->factsLine.Follow(entries, current)) {
    SetWindowTextW(v->facts, Widen(v->factsLine.Text()).c_str());
    ViewLayout(*v);
  }
}

void Native::CloseView() { ViewClose(*impl_); }

bool Native::ViewOpen() const { return impl_->view != nullptr; }

Native::Native(Events events) : events_(std::move(events)), impl_(new Impl) {
  // The window procedures are handed the Impl alone and reach the callbacks through this pointer.
  impl_->self = this;
  RegisterClasses();
  HDC screen = GetDC(nullptr);
  // 8 points in pixels: at 96 dots per inch, 8 * 96 / 72 rounds to 11. The minus sign asks for the
  // height of the characters, not of the whole cell.
  int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  impl_->font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

Native::~Native() {
  CloseView();
  // Destroy erases from the map, so the ids are gathered first. Children go with their top window.
  std::vector<Id> tops;
  for (auto& [id, w] : impl_->windows) {
    if (w.kind == Kind::Sheet || w.kind == Kind::Dialog) tops.push_back(id);
  }
  for (Id id : tops) Destroy(id);
  // Deleted after the windows, whose controls draw with it.
  if (impl_->font) DeleteObject(impl_->font);
  delete impl_;
}

void Native::MeasureFont(const std::string& letters, int& lettersWidth, int& height, int& tabStripHeight) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, impl_->font);
  std::wstring wide = Widen(letters);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The old font goes back in before the release, as the screen's DC is shared and our font must
  // not stay selected in it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  lettersWidth = size.cx;
  height = metrics.tmHeight;
  tabStripHeight = metrics.tmHeight + 8;
}

// The work area of the primary monitor, which leaves out the taskbar.
void Native::ScreenArea(Box& box) const {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  box = {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// The window stays hidden until Show, so its children can be added before it appears.
void Native::CreateTop(Id id, Kind kind, const std::string& caption, Box client, bool minimizeBox, Id owner) {
  DWORD style = kTopStyle | (minimizeBox ? WS_MINIMIZEBOX : 0);
  RECT r = Outer(client, style);
  HWND parent = owner ? impl_->HwndOf(owner) : nullptr;
  HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT | (kind == Kind::Dialog ? WS_EX_DLGMODALFRAME : 0), kTopClass,
                              Widen(caption).c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              parent, nullptr, GetModuleHandleW(nullptr), impl_);
  impl_->windows[id] = Window{hwnd, kind, id, {}};
  impl_->ids[hwnd] = id;
  if (kind == Kind::Sheet) impl_->sheet = id;
  // A dialog is modal: its owner takes no input while it is open.
  if (parent && kind == Kind::Dialog) EnableWindow(parent, FALSE);
}

// The tab strip gets no id: it is reached through impl_->tabs alone, which Destroy must therefore
// clear by hand. The same goes for the status line.
void Native::CreateTabs(Id sheet, Box box) {
  HWND parent = impl_->HwndOf(sheet);
  impl_->tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, box.x, box.y,
                                box.w, box.h, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(impl_->tabs, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), FALSE);
}

void Native::CreateStatus(Id sheet, Box box) {
  HWND parent = impl_->HwndOf(sheet);
  impl_->status = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_NOPREFIX |
                                  SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, box.x, box.y, box.w, box.h, parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  SendMessageW(impl_->status, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), FALSE);
}

void Native::SetStatus(const std::string& text) {
  // Does nothing before CreateStatus or once the sheet is gone.
  if (impl_->status) SetWindowTextW(impl_->status, Widen(text).c_str());
}

void Native::CreateChild(Id id, Id parentId, Kind kind, int controlId, const std::string& text, Box box,
                         uint32_t style, bool extended) {
  Window* parentWindow = impl_->Find(parentId);
  // Without its parent the control is not made, and later setters for its id find nothing and
  // return.
  if (!parentWindow) return;
  HWND parent = parentWindow->hwnd;
  const wchar_t* cls = L"STATIC";
  // No WS_VISIBLE here: a child stays hidden until SetVisible shows it.
  DWORD ws = WS_CHILD;
  DWORD ex = 0;
  switch (kind) {
    case Kind::Page:
      cls = kPageClass;
      ex = WS_EX_CONTROLPARENT;
      ws |= WS_CLIPSIBLINGS;
      break;
    case Kind::Push: cls = L"BUTTON"; ws |= BS_PUSHBUTTON | WS_TABSTOP; break;
    case Kind::Check: cls = L"BUTTON"; ws |= BS_CHECKBOX | WS_TABSTOP; break;  // the model toggles it
    case Kind::GroupBox: cls = L"BUTTON"; ws |= BS_GROUPBOX; break;
    case Kind::Edit:
      cls = L"EDIT";
      ws |= ES_AUTOHSCROLL | WS_TABSTOP;
      ex = WS_EX_CLIENTEDGE;
      break;
    case Kind::List:
      cls = L"LISTBOX";
      // LBS_USETABSTOPS lets tabs in an item line up at the stops SetItems sends;
      // LBS_NOINTEGRALHEIGHT keeps the exact height of the box instead of rounding to whole rows.
      ws |= LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP |
            (extended ? LBS_EXTENDEDSEL : 0);
      ex = WS_EX_CLIENTEDGE;
      break;
    case Kind::Combo: cls = L"COMBOBOX"; ws |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP; break;
    // Of the model's style only the alignment is taken: low bits of 2 give SS_RIGHT, others
    // SS_LEFT.
    case Kind::Static: ws |= (style & 0x0F) == SS_RIGHT ? SS_RIGHT : SS_LEFT; break;
    case Kind::Frame: ws |= SS_ETCHEDFRAME; break;
    case Kind::Logo: cls = L"BUTTON"; ws |= BS_OWNERDRAW; break;
    default: break;
  }
  // For a child the menu argument carries the control's number. Only a page gets impl_, because it
  // alone runs WindowProc; the other classes have their own procedures.
  HWND hwnd = CreateWindowExW(ex, cls, Widen(text).c_str(), ws, box.x, box.y, box.w, box.h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                              GetModuleHandleW(nullptr), kind == Kind::Page ? impl_ : nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), FALSE);
  // Pages lie above the tab control.
  if (kind == Kind::Page) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  impl_->windows[id] = Window{hwnd, kind, parentWindow->top, {}};
  impl_->ids[hwnd] = id;
}

void Native::Destroy(Id id) {
  Window* w = impl_->Find(id);
  if (!w) return;
  // Copied, since the sweep below erases the entry w points to.
  HWND hwnd = w->hwnd;
  if (w->kind == Kind::Dialog) {
    // As in ViewClose, the owner takes input again before its dialog goes, so that the activation
    // falls to it.
    if (HWND owner = GetWindow(hwnd, GW_OWNER)) EnableWindow(owner, TRUE);
  }
  if (w->kind == Kind::Sheet) {
    impl_->tabs = nullptr;
    impl_->status = nullptr;
  }
  // The system destroys the children with their parent; forget them all.
  for (auto it = impl_->ids.begin(); it != impl_->ids.end();) {
    // IsChild needs living windows, so the sweep must run before DestroyWindow. It also finds
    // controls that lie deeper, on a page.
    if (it->first == hwnd || IsChild(hwnd, it->first)) {
      impl_->windows.erase(it->second);
      it = impl_->ids.erase(it);
    } else {
      ++it;
    }
  }
  // The former value is put back rather than false, so a caller that was already quiet stays so.
  bool quiet = quiet_;
  quiet_ = true;
  DestroyWindow(hwnd);
  quiet_ = quiet;
}

void Native::SetText(Id id, const std::string& text) {
  if (HWND h = impl_->HwndOf(id)) SetWindowTextW(h, Widen(text).c_str());
}

void Native::SetEnabled(Id id, bool enabled) {
  if (HWND h = impl_->HwndOf(id)) EnableWindow(h, enabled);
}

void Native::SetVisible(Id id, bool visible) {
  Window* w = impl_->Find(id);
  // Top windows are shown by Show alone.
  if (!w || w->kind == Kind::Sheet || w->kind == Kind::Dialog) return;
  ShowWindow(w->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

void Native::SetBox(Id id, Box box) {
  Window* w = impl_->Find(id);
  // Top windows stay where CreateTop or the user put them.
  if (!w || w->kind == Kind::Sheet || w->kind == Kind::Dialog) return;
  SetWindowPos(w->hwnd, nullptr, box.x, box.y, box.w, box.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Native::SetItems(Id id, const std::vector<std::string>& items, const std::vector<int>& tabStops) {
  Window* w = impl_->Find(id);
  if (!w) return;
  bool list = w->kind == Kind::List;
  // Drawing is off while the rows are refilled, against flicker. Turning it on again does not
  // repaint by itself, hence the InvalidateRect at the end.
  SendMessageW(w->hwnd, WM_SETREDRAW, FALSE, 0);
  // Whatever is not a List is treated as a combo box. The reset also drops selection and scroll
  // position, so these must be set again afterwards.
  SendMessageW(w->hwnd, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
  if (list && !tabStops.empty()) {
    std::vector<INT> stops(tabStops.begin(), tabStops.end());
    SendMessageW(w->hwnd, LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
  }
  for (const std::string& item : items) {
    std::wstring wide = Widen(item);
    SendMessageW(w->hwnd, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  SendMessageW(w->hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(w->hwnd, nullptr, TRUE);
}

void Native::SetListSelection(Id id, const std::vector<char>& selected, int caret, int top, bool extended) {
  HWND h = impl_->HwndOf(id);
  if (!h) return;
  if (extended) {
    // An index of -1 means all rows.
    SendMessageW(h, LB_SETSEL, FALSE, -1);
    for (size_t i = 0; i < selected.size(); ++i) {
      if (selected[i]) SendMessageW(h, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    }
    SendMessageW(h, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
  } else {
    // The last marked row wins: marks of 0, 1, 0, 1 give row 3, and none at all gives -1, which
    // clears the selection.
    int current = -1;
    for (size_t i = 0; i < selected.size(); ++i) {
      if (selected[i]) current = static_cast<int>(i);
    }
    SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  }
  // Last, because setting the selection and the caret can scroll the list.
  SendMessageW(h, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

void Native::SetComboSelection(Id id, int current) {
  // -1 leaves the combo box with nothing chosen.
  if (HWND h = impl_->HwndOf(id)) SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void Native::SetCheck(Id id, int check) {
  if (HWND h = impl_->HwndOf(id)) SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void Native::SetDefault(Id id, bool isDefault) {
  if (HWND h = impl_->HwndOf(id)) SendMessageW(h, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void Native::SetEditLimit(Id id, int limit, bool readOnly) {
  HWND h = impl_->HwndOf(id);
  if (!h) return;
  // The limit holds for typing and does not cut text already there; 0 stands for the control's own
  // maximum.
  SendMessageW(h, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
  SendMessageW(h, EM_SETREADONLY, readOnly, 0);
}

void Native::SetTabs(const std::vector<std::string>& labels, int active) {
  HWND tabs = impl_->tabs;
  if (!tabs) return;
  // Keeps the refill from being reported as a tab the user chose.
  bool quiet = quiet_;
  quiet_ = true;
  SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < labels.size(); ++i) {
    std::wstring text = Widen(labels[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(active), 0);
  quiet_ = quiet;
}

void Native::SetSystemMenu(Id top, const std::vector<MenuEntry>& items) {
  Window* w = impl_->Find(top);
  if (!w) return;
  GetSystemMenu(w->hwnd, TRUE);  // back to the system's own
  // The call with TRUE dropped the changed menu; this one makes a fresh copy that may be altered.
  HMENU menu = GetSystemMenu(w->hwnd, FALSE);
  // Commands of the former menu must not go on counting as the program's in WM_SYSCOMMAND.
  w->commands.clear();
  // The model's first two items are the system's Move and Close; the program's follow.
  for (size_t i = 2; i < items.size(); ++i) {
    if (items[i].separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    AppendMenuW(menu, MF_STRING, items[i].command, Widen(items[i].text).c_str());
    w->commands.insert(items[i].command);
  }
}

void Native::Show(Id top, bool minimized) {
  if (HWND h = impl_->HwndOf(top)) {
    ShowWindow(h, minimized ? SW_SHOWMINIMIZED : SW_SHOW);
    SetForegroundWindow(h);
    // The keyboard goes to the new window's first control, also where a menu that opened
    // it would give the focus back to the window below.
    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    // A window without a tab stop takes the focus itself, so keys still arrive here.
    SetFocus(first ? first : h);
  }
}

// 0 when the focus lies on something without an id, such as the tab strip.
Id Native::FocusedId() const { return impl_->IdOf(GetFocus()); }

void Native::Focus(Id id) {
  Window* w = impl_->Find(id);
  if (!w) return;
  SetFocus(w->hwnd);
  // The whole text is selected, as a dialog does on tabbing into an edit box.
  if (w->kind == Kind::Edit) SendMessageW(w->hwnd, EM_SETSEL, 0, -1);
}

// Screen coordinates of the outer frame; zeros for an unknown id.
Box Native::Frame(Id top) const {
  RECT r{};
  if (HWND h = impl_->HwndOf(top)) GetWindowRect(h, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool Native::Pump() {
  MSG msg;
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  // 0 is WM_QUIT and -1 an error; both end the caller's loop.
  if (got == 0 || got == -1) return false;
  // The dialog manager has the keys first; what it leaves, the window's own dialog keys.
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  // The view's window is not in the table of ids, so it needs a path of its own. After ViewKey
  // returns true the view may be gone.
  if (impl_->view && top == impl_->view->hwnd) {
    if (ViewKey(*impl_, msg)) return true;
    if (IsDialogMessageW(top, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
  }
  vk::fw::KeyEvent key;
  // The order of the tests matters: KeyOf fills in the key that WantsKey reads, and the callback
  // comes last because it acts on it.
  if (top && impl_->IdOf(top) && events_.key && KeyOf(msg, key) && !WantsKey(msg, key) &&
      events_.key(key, impl_->IdOf(GetFocus())))
    return true;
  // Windows not in the table skip the dialog handling and get plain dispatch.
  if (top && impl_->IdOf(top) && IsDialogMessageW(top, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

int Native::MessageBox(Id owner, const std::string& text, const std::string& caption, unsigned style) {
  HWND h = owner ? impl_->HwndOf(owner) : nullptr;
  // MB_TASKMODAL blocks this thread's top-level windows even when there is no owner to disable.
  return ::MessageBoxW(h, Widen(text).c_str(), Widen(caption).c_str(), style | MB_TASKMODAL);
}

void Native::WaitCursor(bool on) {
  impl_->waiting = on;
  // The flag takes effect at the next mouse move; this changes the cursor at once.
  SetCursor(LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

uint64_t Native::Handle(Id id) const { return reinterpret_cast<uint64_t>(impl_->HwndOf(id)); }

}  // namespace vk::win32ui

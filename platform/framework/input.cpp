/*
 * Turns user input, given as control ids, entry indexes and keys, into calls on the topmost modal
 * window and its controls. Most functions find the target, put a reason in `error` and return
 * false if it cannot take the input, and only then open a UserAction around the call. A refused
 * call therefore begins no action on the machine. True means that the input was delivered, not
 * that the program did anything with it.
 */
#include "platform/framework/input.h"

#include "platform/framework/dialog_manager.h"
#include "platform/framework/frontend.h"
#include "platform/framework/host_access.h"
#include "platform/framework/wnd.h"

namespace vk::fw {

namespace {
// Number of StepsAsOneAction objects alive. While it is above zero, a UserAction neither begins
// nor ends anything on the machine.
int g_stepScopes = 0;
}  // namespace

// UserActions do not count themselves: one inside another calls BeginAction again, as when Click
// runs during RunAsUser's program. The machine then sees nested pairs.
UserAction::UserAction() {
  if (g_stepScopes == 0) Machine().BeginAction();
}
UserAction::~UserAction() {
  if (g_stepScopes == 0) Machine().EndAction();
}

StepsAsOneAction::StepsAsOneAction() {
  // Only the outermost scope reports: the count going from 0 to 1 begins the action, and going
  // back from 1 to 0 ends it. Three clicks inside one scope give a single begin and end.
  if (g_stepScopes++ == 0) Machine().BeginAction();
}
StepsAsOneAction::~StepsAsOneAction() {
  if (--g_stepScopes == 0) Machine().EndAction();
}

namespace {

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// The kind check has to come before the static_cast, which verifies nothing itself. `what`
// completes the refusal, as in "control 5 is not a list".
template <class T>
T* ControlOf(int id, ControlKind kind, const char* what, std::string& error) {
  CWnd* w = FindControl(id);
  if (!w) {
    Fail(error, "no control " + std::to_string(id));
    return nullptr;
  }
  if (w->ControlType() != kind) {
    Fail(error, "control " + std::to_string(id) + " is not " + what);
    return nullptr;
  }
  if (!w->IsWindowEnabled() || !w->IsWindowVisible()) {
    Fail(error, "control " + std::to_string(id) + " is disabled");
    return nullptr;
  }
  return static_cast<T*>(w);
}

CListBox* ListItem(int id, int item, std::string& error) {
  CListBox* list = ControlOf<CListBox>(id, ControlKind::ListBox, "a list", error);
  // Valid items run from 0 to the count less one, so an empty list refuses every item.
  if (list && (item < 0 || item >= list->GetCount())) {
    Fail(error, "list " + std::to_string(id) + " has no item " + std::to_string(item));
    return nullptr;
  }
  return list;
}

}  // namespace

// Finds the sheet even while dialogs are open above it. Callers that need it to take input also
// compare it with TopmostWindow().
CPropertySheet* ActiveSheet() {
  for (CWnd* w : ModalStack())
    if (w->Kind() == WindowKind::Sheet) return static_cast<CPropertySheet*>(w);
  return nullptr;
}

CWnd* InputWindow() {
  CWnd* top = TopmostWindow();
  if (!top) return nullptr;
  if (top->Kind() == WindowKind::Sheet) {
    CWnd* page = static_cast<CPropertySheet*>(top)->GetActivePage();
    return page ? page : top;
  }
  return top;
}

// The active page is searched before the sheet's own controls, so an id present in both leads to
// the page's control.
CWnd* FindControl(int id) {
  CWnd* w = InputWindow();
  if (!w) return nullptr;
  if (CWnd* c = w->GetDlgItem(id)) return c;
  CWnd* top = TopmostWindow();
  if (top && top->Kind() == WindowKind::Sheet) return top->GetDlgItem(id);
  return nullptr;
}

bool ActivateTabIndex(int index, std::string& error) {
  CPropertySheet* sheet = ActiveSheet();
  if (!sheet || TopmostWindow() != sheet) return Fail(error, "no sheet to switch tabs on");
  if (index < 0 || index >= sheet->GetPageCount()) return Fail(error, "no tab " + std::to_string(index));
  UserAction action;
  sheet->SetActivePage(index);
  return true;
}

// The first label that starts with the prefix wins, case included: with tabs "Files" and
// "Filters", "Fil" switches to index 0. An empty prefix matches no tab, although it would compare
// equal to every label.
bool ActivateTab(const std::string& labelPrefix, std::string& error) {
  CPropertySheet* sheet = ActiveSheet();
  if (!sheet || TopmostWindow() != sheet) return Fail(error, "no sheet to switch tabs on");
  for (int i = 0; i < sheet->GetPageCount(); ++i) {
    std::string label = sheet->GetPage(i)->TabLabel().str();
    if (!labelPrefix.empty() && label.compare(0, labelPrefix.size(), labelPrefix) == 0)
      return ActivateTabIndex(i, error);
  }
  return Fail(error, "no tab " + labelPrefix);
}

bool Click(int id, std::string& error) {
  CWnd* w = FindControl(id);
  if (!w) return Fail(error, "no control " + std::to_string(id));
  auto kind = w->ControlType();
  if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::OwnerDraw)
    return Fail(error, "control " + std::to_string(id) + " is not a button");
  if (!w->IsWindowEnabled() || !w->IsWindowVisible())
    return Fail(error, "control " + std::to_string(id) + " is disabled");
  UserAction action;
  static_cast<CButton*>(w)->Click();
  return true;
}

bool Select(int id, int item, std::string& error) {
  CWnd* w = FindControl(id);
  // Anything but a combo box, a missing control included, goes on to ListItem, which supplies the
  // refusal.
  if (w && w->ControlType() == ControlKind::ComboBox) {
    auto* combo = ControlOf<CComboBox>(id, ControlKind::ComboBox, "a combo box", error);
    if (!combo) return false;
    if (item < 0 || item >= combo->GetCount())
      return Fail(error, "combo " + std::to_string(id) + " has no item " + std::to_string(item));
    UserAction action;
    combo->UserSelect(item);
    return true;
  }
  CListBox* list = ListItem(id, item, error);
  if (!list) return false;
  UserAction action;
  list->UserSelect(item);
  return true;
}

bool Toggle(int id, int item, std::string& error) {
  CListBox* list = ListItem(id, item, error);
  if (!list) return false;
  UserAction action;
  list->UserToggle(item);
  return true;
}

bool ExtendTo(int id, int item, std::string& error) {
  CListBox* list = ListItem(id, item, error);
  if (!list) return false;
  UserAction action;
  list->UserExtendTo(item);
  return true;
}

bool DoubleClick(int id, int item, std::string& error) {
  CListBox* list = ListItem(id, item, error);
  if (!list) return false;
  UserAction action;
  list->UserDoubleClick(item);
  return true;
}

bool SecondClick(int id, int item, std::string& error) {
  CListBox* list = ListItem(id, item, error);
  if (!list) return false;
  UserAction action;
  list->UserSecondClick(item);
  return true;
}

bool Type(int id, const std::string& text, std::string& error) {
  auto* edit = ControlOf<CEdit>(id, ControlKind::Edit, "an edit", error);
  if (!edit) return false;
  // ControlOf accepts a read-only edit, since it is still enabled, so typing needs this check of
  // its own.
  if (edit->GetStyle() & ES_READONLY) return Fail(error, "edit " + std::to_string(id) + " is read-only");
  UserAction action;
  edit->Type(text);
  return true;
}

bool Key(DialogKey key, std::string& error) {
  CWnd* top = TopmostWindow();
  if (!top) return Fail(error, "no window");
  UserAction action;
  switch (key) {
    case DialogKey::Enter: {
      int id = DefaultButtonId(*top);
      CWnd* button = top->GetDlgItem(id);
      // An enabled, visible button is clicked. One that is disabled or hidden swallows the key,
      // and the call still returns true. With no such control the command goes straight to the
      // window, so a dialog without the button can still handle its id.
      if (button && button->IsWindowEnabled() && button->IsWindowVisible())
        static_cast<CButton*>(button)->Click();
      else if (!button)
        top->SendCommand(BN_CLICKED, id);
      return true;
    }
    case DialogKey::Escape: top->SendCommand(BN_CLICKED, IDCANCEL); return true;
    case DialogKey::F1: top->SendCommand(0, ID_HELP); return true;
    case DialogKey::AltF4: top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); return true;
  }
  return true;
}

bool Key(const std::string& name, std::string& error) {
  static const struct {
    const char* name;
    DialogKey key;
  } kNames[] = {{"Enter", DialogKey::Enter}, {"Escape", DialogKey::Escape}, {"F1", DialogKey::F1},
                {"Alt+F4", DialogKey::AltF4}};
  for (const auto& entry : kNames)
    if (name == entry.name) return Key(entry.key, error);
  // With no window open, that is the reason given, even for an unknown key name.
  if (!TopmostWindow()) return Fail(error, "no window");
  return Fail(error, "unknown key " + name);
}

void RunAsUser(FrontEnd& frontEnd, const vk::FrontEndHooks& hooks, const std::function<void()>& program,
               const std::function<void()>& cleanUp) {
  SetFrontEnd(&frontEnd);
  vk::SetFrontEndHooks(hooks);
  auto restore = [&] {
    vk::SetFrontEndHooks({});
    SetFrontEnd(nullptr);
    if (cleanUp) cleanUp();
  };
  try {
    // Lives inside the try block so that the action ends before restore() on both paths, while the
    // front end and hooks are still in place.
    UserAction action;
    program();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Anything that is not a sheet is cast to CDialog, so pass only sheets and dialogs.
bool ModalEnded(const CWnd& window) {
  if (window.Kind() == WindowKind::Sheet) return static_cast<const CPropertySheet&>(window).Ended();
  return static_cast<const CDialog&>(window).Ended();
}

// Asks first, as a user would, so the program's own cancel handling gets its chance; if the window
// has still not ended, it is ended with IDCANCEL. The request goes to the topmost window, so
// `window` should be that one. A refusal in `error` is dropped, because the forced end follows
// anyway.
void CloseAsUser(CWnd& window) {
  std::string error;
  if (window.Kind() == WindowKind::Sheet) {
    SysCommand(SC_CLOSE, error);
    if (!ModalEnded(window)) static_cast<CPropertySheet&>(window).EndSheet(IDCANCEL);
  } else {
    Key(DialogKey::Escape, error);
    if (!ModalEnded(window)) static_cast<CDialog&>(window).EndDialog(IDCANCEL);
  }
}

std::string PlainMenuText(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  // The size test keeps the subtraction from wrapping on texts shorter than three characters.
  // "&About..." becomes "About".
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
  return out;
}

bool SysCommand(unsigned command, std::string& error) {
  CWnd* top = TopmostWindow();
  if (!top) return Fail(error, "no window");
  UserAction action;
  top->SendMessage(WM_SYSCOMMAND, command, 0);
  return true;
}

// Keeps the window's size and changes only its position. No UserAction is opened, so a move is not
// an action to the machine.
bool MoveTo(int x, int y, std::string& error) {
  CWnd* top = TopmostWindow();
  if (!top) return Fail(error, "no window");
  CRect r;
  top->GetWindowRect(&r);
  // Dragging is no repaint request of the program's: the window is drawn where it goes.
  top->MoveWindow(x, y, r.Width(), r.Height(), FALSE);
  return true;
}

// `item` must equal the whole entry text without its marks and trailing dots, case included. The
// first match sends its id as a system command, the same path that CloseAsUser takes for a sheet.
bool SysMenu(const std::string& item, std::string& error) {
  CWnd* top = TopmostWindow();
  if (!top) return Fail(error, "no window");
  CMenu* menu = top->GetSystemMenu(FALSE);
  for (const auto& entry : menu->Items()) {
    if (entry.flags & MF_SEPARATOR) continue;
    if (PlainMenuText(entry.text) == item) return SysCommand(entry.id, error);
  }
  return Fail(error, "no system-menu item " + item);
}

}  // namespace vk::fw

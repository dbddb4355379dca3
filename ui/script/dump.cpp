// The text form of windows and controls for the script driver's inspection commands.
#include <sstream>

#include "platform/framework/wnd.h"
#include "platform/quote.h"
#include "ui/script/script_driver.h"

namespace vk::script {
namespace {

const char* State(const CWnd& w) { return w.IsWindowEnabled() ? "enabled" : "disabled"; }

// The text comes through a callback because list and combo boxes are reached by separate casts. A
// count of 0 prints nothing.
void Items(std::ostream& out, int count, const std::function<std::string(int)>& text) {
  for (int i = 0; i < count; ++i) out << "  " << vk::Quote(text(i)) << '\n';
}

}  // namespace

// Builds the line from a shared prefix and then what the kind adds; lists and combo boxes put
// their entries below it. The casts are unchecked, so ControlType() must agree with the object's
// real class. A disabled, hidden, unticked check box 12 starts with `check 12 disabled hidden
// unchecked`.
void DumpControl(std::ostream& out, const CWnd& w) {
  using vk::fw::ControlKind;
  std::string head;
  auto prefix = [&](const char* kind, bool withId) {
    out << kind;
    if (withId) out << ' ' << w.GetDlgCtrlID();
    out << ' ' << State(w);
    if (!w.IsWindowVisible()) out << " hidden";
  };
  // Statics, frames and group boxes leave out the id when it is IDC_STATIC, which several can
  // share; the other kinds print theirs regardless.
  bool hasId = w.GetDlgCtrlID() != vk::fw::IDC_STATIC;
  switch (w.ControlType()) {
    case ControlKind::Static:
      prefix("static", hasId);
      out << ' ' << vk::Quote(w.GetWindowText().str()) << '\n';
      break;
    case ControlKind::Frame:
      prefix("frame", hasId);
      out << '\n';
      break;
    case ControlKind::GroupBox:
      prefix("group", hasId);
      out << ' ' << vk::Quote(w.GetWindowText().str()) << '\n';
      break;
    case ControlKind::PushButton:
    case ControlKind::OwnerDraw:
      prefix("button", true);
      out << ' ' << vk::Quote(w.GetWindowText().str()) << '\n';
      break;
    case ControlKind::CheckBox:
      prefix("check", true);
      // Any nonzero check state prints as checked, so a third state would not show apart.
      out << (static_cast<const CButton&>(w).GetCheck() ? " checked " : " unchecked ")
          << vk::Quote(w.GetWindowText().str()) << '\n';
      break;
    case ControlKind::Edit: {
      const auto& e = static_cast<const CEdit&>(w);
      prefix("edit", true);
      if (e.GetLimitText() > 0) out << " limit=" << e.GetLimitText();
      out << " text=" << vk::Quote(w.GetWindowText().str()) << '\n';
      break;
    }
    case ControlKind::ListBox: {
      const auto& l = static_cast<const CListBox&>(w);
      prefix("list", true);
      int cur = l.GetCurSel();
      // Items 0 and 2 selected give `sel=0,2`; with none selected the empty string prints as `-`.
      std::string sel;
      for (int i = 0; i < l.GetCount(); ++i)
        if (l.ItemSelected(i)) {
          if (!sel.empty()) sel += ',';
          sel += std::to_string(i);
        }
      out << " cur=" << (cur < 0 ? -1 : cur) << " sel=" << (sel.empty() ? "-" : sel) << " count=" << l.GetCount()
          << '\n';
      Items(out, l.GetCount(), [&](int i) { return l.ItemText(i); });
      break;
    }
    case ControlKind::ComboBox: {
      const auto& c = static_cast<const CComboBox&>(w);
      prefix("combo", true);
      out << " sel=" << c.GetCurSel() << " count=" << c.GetCount() << '\n';
      Items(out, c.GetCount(), [&](int i) { return c.ItemText(i); });
      break;
    }
  }
}

// The heading line is for dialogs only; any other window goes straight to its controls. The walk
// covers direct children and skips those that are not controls.
void DumpWindow(std::ostream& out, const CWnd& window) {
  if (window.Kind() == vk::fw::WindowKind::Dialog) {
    CRect r;
    window.GetWindowRect(&r);
    out << "dialog " << static_cast<const CDialog&>(window).TemplateId() << ' '
        << vk::Quote(window.GetWindowText().str()) << ' ' << r.left << ',' << r.top << ' ' << r.Width() << 'x'
        << r.Height() << '\n';
  }
  for (const CWnd* child : window.Children())
    if (child->Kind() == vk::fw::WindowKind::Control) DumpControl(out, *child);
}

void DumpSheet(std::ostream& out, const CWnd& window) {
  const auto& sheet = static_cast<const CPropertySheet&>(window);
  CRect r;
  sheet.GetWindowRect(&r);
  std::string style;
  if (sheet.GetStyle() & WS_MINIMIZEBOX) style += "minimizebox";
  // The comma is added only after a first word: both bits give `minimizebox,minimized`, neither
  // gives `-`.
  if (sheet.GetStyle() & WS_MINIMIZE) style += std::string(style.empty() ? "" : ",") + "minimized";
  CPropertyPage* active = sheet.GetActivePage();
  out << "sheet " << vk::Quote(sheet.GetWindowText().str()) << ' ' << r.left << ',' << r.top << ' ' << r.Width()
      << 'x' << r.Height() << " active=" << (active ? vk::Quote(active->TabLabel().str()) : std::string("-"))
      << " style=" << (style.empty() ? "-" : style) << '\n';
  for (int i = 0; i < sheet.GetPageCount(); ++i) out << "tab " << vk::Quote(sheet.GetPage(i)->TabLabel().str()) << '\n';
  // The fixed order keeps the output independent of the order of the children; a button the sheet
  // lacks is skipped.
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP})
    if (const CWnd* b = sheet.GetDlgItem(id)) DumpControl(out, *b);
  // GetSystemMenu is not const, hence the cast; FALSE asks for the menu as it stands, where TRUE
  // would reset it.
  CMenu* menu = const_cast<CPropertySheet&>(sheet).GetSystemMenu(FALSE);
  for (const auto& item : menu->Items()) {
    if (item.flags & MF_SEPARATOR)
      out << "menu -\n";
    else
      out << "menu " << vk::Quote(item.text) << ' ' << item.id << '\n';
  }
}

}  // namespace vk::script

/*
 * Keeps a toolkit's windows in step with the window model. Sync walks the visible windows of the
 * modal stack; Visit captures each window's state, compares it with the one stored in nodes_ and
 * tells the adapter to create or update, and whatever was not met is destroyed. order_ holds the
 * handles in creation order, parents before children, which both destruction and TabOrder build
 * on. Parents must be stored before their children are captured, because pages and sheet buttons
 * take their rectangles from the sheet's stored layout.
 */
#include "ui/mirror/mirror.h"

#include <algorithm>
#include <unordered_set>

#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "platform/framework/wnd.h"

namespace vk::mirror {
namespace {

using vk::fw::ControlKind;
using vk::fw::WindowKind;

// The template of the dialog or page that holds `control`, and the control's entry in it.
const vk::fw::ControlTemplate* ControlTemplateOf(const CWnd& control, int index) {
  // The index is only a position among the owner's controls, so the id and kind are checked too. A
  // control that does not match its entry gets nullptr, and ControlRect then scales its model
  // pixels.
  const CWnd* owner = control.GetParent();
  if (!owner || (owner->Kind() != WindowKind::Page && owner->Kind() != WindowKind::Dialog)) return nullptr;
  const auto* tmpl = vk::fw::FindDialog(static_cast<const CDialog*>(owner)->TemplateId());
  if (!tmpl || index < 0 || index >= static_cast<int>(tmpl->controls.size())) return nullptr;
  const auto& ct = tmpl->controls[static_cast<size_t>(index)];
  return ct.id == control.GetDlgCtrlID() && ct.kind == control.ControlType() ? &ct : nullptr;
}

// A control where its template puts it, in the real base units; one that the program
// moved or sized keeps its model pixels, scaled to those units.
Rect ControlRect(const CWnd& control, int index, BaseUnits units) {
  CRect r = control.Rect();
  if (const auto* ct = ControlTemplateOf(control, index)) {
    // The template's place in model pixels shows whether the control was moved or sized. If not,
    // its dialog units are converted directly, which avoids rounding twice: at units.x = 6, 3
    // units give 5 pixels, but by way of 5 model pixels they would give 4.
    int x = vk::fw::DluToPixelsX(ct->x), y = vk::fw::DluToPixelsY(ct->y);
    if (r.left == x && r.top == y && r.Width() == vk::fw::DluToPixelsX(ct->cx) &&
        r.Height() == vk::fw::DluToPixelsY(ct->cy))
      return DluRect(ct->x, ct->y, ct->cx, ct->cy, units);
  }
  // As in DluRect, the edges are converted and the size follows from them.
  int left = ModelToX(r.left, units), top = ModelToY(r.top, units);
  return Rect{left, top, ModelToX(r.right, units) - left, ModelToY(r.bottom, units) - top};
}

std::vector<MenuItem> MenuOf(const CWnd& window) {
  std::vector<MenuItem> out;
  CMenu* menu = const_cast<CWnd&>(window).GetSystemMenu(FALSE);
  for (const auto& item : menu->Items()) {
    // A separator's text is dropped, so a difference in it never counts as a menu change.
    bool separator = (item.flags & MF_SEPARATOR) != 0;
    out.push_back(MenuItem{separator ? std::string() : item.text, item.id, separator});
  }
  return out;
}

}  // namespace

Mirror::Mirror(Adapter& adapter, BaseUnits units, SheetMetrics metrics)
    : adapter_(adapter), units_(units), metrics_(metrics) {}

// The pointer leads into nodes_, so it must not be kept past a Sync or Clear that removes the
// window.
const NodeState* Mirror::Find(HWND_ID handle) const {
  auto it = nodes_.find(handle);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Takes a full snapshot of one window without storing it. Find still returns the state from the
// previous Sync for this window, but the current one for its parent, which Visit has already
// stored.
NodeState Mirror::Capture(const CWnd& w, HWND_ID parent, int index) const {
  NodeState s;
  s.handle = w.m_hWnd;
  s.parent = parent;
  s.id = w.GetDlgCtrlID();
  s.style = w.GetStyle();
  s.text = w.GetWindowText().str();
  s.enabled = w.IsWindowEnabled() != FALSE;
  s.visible = w.IsWindowVisible() != FALSE;
  s.index = index;
  CRect model = w.Rect();
  switch (w.Kind()) {
    case WindowKind::Sheet: {
      const auto& sheet = static_cast<const CPropertySheet&>(w);
      s.kind = NodeKind::Sheet;
      std::vector<const vk::fw::DialogTemplate*> pages;
      // Labels and templates are gathered in page order, so a position in tabs is also the page's
      // index. A page without a template is passed on as null, which LayoutSheet skips.
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        s.tabs.push_back(sheet.GetPage(i)->TabLabel().str());
        pages.push_back(vk::fw::FindDialog(sheet.GetPage(i)->TemplateId()));
      }
      s.activeTab = sheet.GetActiveIndex();
      s.minimized = sheet.Minimized();
      s.layout = LayoutSheet(pages, units_, metrics_);
      // While minimised the model holds the icon's place; the window's own place is kept.
      s.rect = Rect{model.left, model.top, s.layout.width, s.layout.height};
      // The stored state is replaced only after this capture, so it still has the earlier
      // rectangle. A sheet first seen minimised has none and keeps the model's position.
      if (s.minimized)
        if (const NodeState* before = Find(s.handle)) s.rect = before->rect;
      s.menu = MenuOf(w);
      break;
    }
    case WindowKind::Dialog: {
      s.kind = NodeKind::Dialog;
      const auto* tmpl = vk::fw::FindDialog(static_cast<const CDialog&>(w).TemplateId());
      // The position comes from the model, but the size is worked out again from the template in
      // the real base units.
      Rect size = tmpl ? DluRect(0, 0, tmpl->cx, tmpl->cy, units_) : Rect{};
      s.rect = Rect{model.left, model.top, size.w, size.h};
      s.menu = MenuOf(w);
      break;
    }
    case WindowKind::Page: {
      s.kind = NodeKind::Page;
      const CWnd* sheet = w.GetParent();
      // Every page of a sheet gets the same area; without a stored sheet the rectangle stays
      // empty.
      if (const NodeState* sheetNode = sheet ? Find(sheet->m_hWnd) : nullptr) s.rect = sheetNode->layout.page;
      break;
    }
    case WindowKind::Control:
    case WindowKind::Window: {
      s.kind = NodeKind::Control;
      s.control = w.ControlType();
      const CWnd* owner = w.GetParent();
      if (owner && owner->Kind() == WindowKind::Sheet) {
        // The sheet's own buttons sit in the layout's button row.
        static const int kIds[4] = {IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP};
        const NodeState* sheetNode = Find(owner->m_hWnd);
        for (int i = 0; i < 4; ++i)
          if (kIds[i] == s.id && sheetNode) s.rect = sheetNode->layout.buttons[i];
      } else {
        s.rect = ControlRect(w, index, units_);
      }
      switch (s.control) {
        case ControlKind::PushButton:
          // The low four bits of a button's style hold its type; the other flags must be masked
          // off before comparing.
          s.isDefault = (s.style & 0x0F) == BS_DEFPUSHBUTTON;
          break;
        case ControlKind::CheckBox:
          s.check = static_cast<const CButton&>(w).GetCheck();
          break;
        case ControlKind::Edit: {
          const auto& edit = static_cast<const CEdit&>(w);
          s.limit = edit.GetLimitText();
          s.readOnly = (s.style & ES_READONLY) != 0;
          break;
        }
        case ControlKind::ListBox: {
          const auto& list = static_cast<const CListBox&>(w);
          int n = list.GetCount();
          s.items.reserve(static_cast<size_t>(n));
          s.selected.reserve(static_cast<size_t>(n));
          // Text and selection are added together, so one index serves both vectors.
          for (int i = 0; i < n; ++i) {
            s.items.push_back(list.ItemText(i));
            s.selected.push_back(list.ItemSelected(i) ? 1 : 0);
          }
          s.curSel = list.GetCurSel();
          s.caret = list.Caret();
          s.top = list.GetTopIndex();
          s.extended = list.Extended();
          s.tabStops = list.TabStops();
          break;
        }
        case ControlKind::ComboBox: {
          const auto& combo = static_cast<const CComboBox&>(w);
          for (int i = 0; i < combo.GetCount(); ++i) s.items.push_back(combo.ItemText(i));
          s.curSel = combo.GetCurSel();
          break;
        }
        default:
          break;
      }
      break;
    }
  }
  return s;
}

// Returns one bit for each group of fields that differs, 0 for none. A field added to NodeState
// has to be compared here: otherwise a change in it alone neither reaches the adapter nor replaces
// the stored state.
unsigned Diff(const NodeState& a, const NodeState& b) {
  unsigned c = 0;
  if (a.text != b.text) c |= kText;
  if (a.enabled != b.enabled) c |= kEnabled;
  if (a.visible != b.visible) c |= kVisible;
  if (!(a.rect == b.rect)) c |= kGeometry;
  if (a.items != b.items) c |= kItems;
  // Selected entries, current entry, caret and scroll position share one bit, so the adapter sets
  // them together.
  if (a.selected != b.selected || a.curSel != b.curSel || a.caret != b.caret || a.top != b.top) c |= kSelection;
  if (a.check != b.check) c |= kCheck;
  if (a.style != b.style || a.isDefault != b.isDefault || a.limit != b.limit || a.readOnly != b.readOnly ||
      a.extended != b.extended || a.tabStops != b.tabStops)
    c |= kStyle;
  if (a.tabs != b.tabs) c |= kTabs;
  if (a.activeTab != b.activeTab) c |= kActiveTab;
  if (a.minimized != b.minimized) c |= kMinimized;
  if (a.menu != b.menu) c |= kMenu;
  return c;
}

// Handles a window before its children, so the adapter has the parent when a child is created. A
// window that is not created is left out with all below it, and Sync then destroys what was stored
// for them.
void Mirror::Visit(const CWnd& w, HWND_ID parent, int index, std::vector<HWND_ID>& seen) {
  if (!w.IsCreated()) return;
  NodeState state = Capture(w, parent, index);
  HWND_ID handle = state.handle;
  // Recorded even when nothing changed, because Sync destroys each stored window missing from this
  // list.
  seen.push_back(handle);
  auto it = nodes_.find(handle);
  if (it == nodes_.end()) {
    auto& stored = nodes_.emplace(handle, std::move(state)).first->second;
    order_.push_back(handle);
    adapter_.Create(stored);
  } else if (unsigned changes = Diff(it->second, state)) {
    // Stored before the adapter is told, so a lookup made during Update finds the new state.
    it->second = std::move(state);
    adapter_.Update(it->second, changes);
  }
  // Controls count in template order among the controls; pages among the pages.
  int controls = 0, pages = 0;
  // The counter goes up even when Visit turns an uncreated child away, so the siblings after it
  // keep their index.
  for (const CWnd* child : w.Children()) {
    if (child->Kind() == WindowKind::Control) Visit(*child, handle, controls++, seen);
    else if (child->Kind() == WindowKind::Page) Visit(*child, handle, pages++, seen);
  }
}

// Brings the adapter up to date in two passes, first creating and updating, then destroying. A
// top-level window that is hidden or has left the stack is not visited, so its whole tree goes; a
// hidden child stays, with visible false.
void Mirror::Sync() {
  std::vector<HWND_ID> seen;
  // A sheet is on the stack while its first page is made: its window waits for the page.
  for (const CWnd* top : vk::fw::ModalStack())
    if (top->IsWindowVisible()) Visit(*top, 0, 0, seen);
  std::unordered_set<HWND_ID> alive(seen.begin(), seen.end());
  // Children were created after their parents: going backwards destroys them first.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    if (alive.count(*it)) continue;
    // The node is erased after the call, so it can still be found while the adapter destroys its
    // widget.
    adapter_.Destroy(*it);
    nodes_.erase(*it);
  }
  // The order list is trimmed only after the loop, since erasing from it inside would upset the
  // iterators in use.
  order_.erase(std::remove_if(order_.begin(), order_.end(), [&](HWND_ID h) { return !alive.count(h); }),
               order_.end());
}

// Destroys everything, children first. The next Sync finds no stored nodes and creates the visible
// windows anew.
void Mirror::Clear() {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) adapter_.Destroy(*it);
  order_.clear();
  nodes_.clear();
}

// Lists the controls in the order Tab walks them: for a sheet, those of the active page and then
// its own buttons; for a dialog, its controls. Hidden and disabled ones are included. An unknown
// window gives an empty list.
std::vector<HWND_ID> Mirror::TabOrder(HWND_ID topWindow) const {
  std::vector<HWND_ID> out;
  const NodeState* top = Find(topWindow);
  if (!top) return out;
  HWND_ID client = topWindow;
  if (top->kind == NodeKind::Sheet) {
    for (HWND_ID h : order_) {
      const NodeState& n = nodes_.at(h);
      // A page's index is its place among the sheet's pages, which is what activeTab counts. If
      // the active page has no node, client stays the sheet itself.
      if (n.parent == topWindow && n.kind == NodeKind::Page && n.index == top->activeTab) client = h;
    }
  }
  auto add = [&](HWND_ID parent) {
    std::vector<const NodeState*> kids;
    for (HWND_ID h : order_) {
      const NodeState& n = nodes_.at(h);
      if (n.parent == parent && n.kind == NodeKind::Control) kids.push_back(&n);
    }
    // Creation order may differ from template order when a control appears later, so the index
    // decides.
    std::stable_sort(kids.begin(), kids.end(), [](const NodeState* a, const NodeState* b) { return a->index < b->index; });
    for (const NodeState* n : kids) out.push_back(n->handle);
  };
  // Without this test a dialog's controls would be listed twice.
  if (client != topWindow) add(client);
  add(topWindow);
  return out;
}

}  // namespace vk::mirror

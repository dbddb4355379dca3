// The mirror: native windows that follow the window model. The window model stays the
// one truth (contents, selection, focus order, enabling, visibility, texts); a native
// front end keeps a widget for each of its windows, and this layer tells it which ones
// to create, change or destroy. It is toolkit-neutral (no toolkit and no system header)
// so that every native front end shares it.
//
// The adapter interface
// ---------------------
// A front end implements `Adapter` and calls `Mirror::Sync()` whenever the model may have
// changed: after each user action it fed to the input layer (platform/framework/input.h),
// when a modal window opens or closes (FrontEnd::ModalChanged) and on repaint requests
// (FrontEnd::Repaint). Sync walks the open windows (the modal stack: the sheet, then the
// dialogs above it) and their children, and calls, in this order:
//   - Create(node) for each window that has no native window yet, parents before their
//     children, siblings in template order (which is the tab order);
//   - Update(node, changes) for each known window whose mirrored state changed, with the
//     `Change` bits that say what changed (never 0);
//   - Destroy(handle) for each window that is gone, children before their parents.
// A node is identified by the model's window handle, which is never reused. The adapter
// must not keep CWnd pointers: dialogs live on their caller's stack and vanish after
// their modal run; everything it needs is in `NodeState`.
//
// Geometry in NodeState::rect, in native pixels for the font the mirror was given:
//   - the sheet: x, y = the model's window position on the screen (frame included, as
//     the stored [Window] position means it); w, h = the client area the layout needs
//     (the window manager adds frame and caption). `layout` places its parts.
//   - a dialog: w, h = its client size; x, y = the model's position. Native front ends
//     centre dialogs over the sheet themselves (CenterOver in geometry.h).
//   - a page: the sheet's page area; a control: relative to its page or dialog, from its
//     template's dialog units, or the model's pixels scaled to the real base units when
//     the program moved or sized it. A drop-down combo box's height is that of its open
//     list: the adapter gives the closed box its own height.
//
// User input never changes a native control by itself: the adapter turns it into an
// input-layer call and lets the next Sync show the outcome (a refused action, a page
// that validation keeps, a list that the handler refilled).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/framework/templates.h"
#include "platform/types.h"
#include "ui/mirror/geometry.h"

class CWnd;

namespace vk::mirror {

enum class NodeKind { Sheet, Page, Dialog, Control };

// What changed since the last Sync.
enum Change : unsigned {
  kText = 1u << 0,       // text or caption
  kEnabled = 1u << 1,
  kVisible = 1u << 2,
  kGeometry = 1u << 3,
  kItems = 1u << 4,      // list or combo entries (selection comes with kSelection)
  kSelection = 1u << 5,  // selection, current item, caret or top index
  kCheck = 1u << 6,
  kStyle = 1u << 7,      // style bits, the default button, the edit's limit or read-only state
  kTabs = 1u << 8,       // the sheet's tab labels
  kActiveTab = 1u << 9,
  kMinimized = 1u << 10,
  kMenu = 1u << 11,      // the system menu's items
};

struct MenuItem {
  std::string text;  // with its "&" mark; empty for a separator
  unsigned command = 0;
  bool separator = false;
  bool operator==(const MenuItem&) const = default;
};

struct NodeState {
  HWND_ID handle = 0;
  HWND_ID parent = 0;  // 0 for the sheet and dialogs
  NodeKind kind = NodeKind::Control;
  vk::fw::ControlKind control = vk::fw::ControlKind::Static;  // controls only
  int id = 0;
  DWORD style = 0;
  std::string text;  // UTF-8, with "&" marks as the model holds them
  bool enabled = true;
  bool visible = false;
  Rect rect;
  int index = 0;  // position among the parent's children of its kind (template order)

  // Buttons and check boxes.
  int check = 0;
  bool isDefault = false;  // a default push button
  // Lists and combo boxes.
  std::vector<std::string> items;
  std::vector<char> selected;  // lists: one flag an item
  int curSel = -1;             // GetCurSel's answer (the caret in an extended list)
  int caret = 0;
  int top = 0;
  bool extended = false;
  std::vector<int> tabStops;  // dialog units, as the program set them
  // Edits.
  int limit = 0;  // 0: none
  bool readOnly = false;
  // The sheet.
  std::vector<std::string> tabs;
  int activeTab = -1;
  bool minimized = false;
  std::vector<MenuItem> menu;  // the system menu (sheet and dialogs)
  SheetLayout layout;          // the sheet only
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual void Create(const NodeState& node) = 0;
  virtual void Update(const NodeState& node, unsigned changes) = 0;
  virtual void Destroy(HWND_ID handle) = 0;
};

class Mirror {
 public:
  Mirror(Adapter& adapter, BaseUnits units, SheetMetrics metrics);

  void Sync();
  // Forgets every node, destroying their native windows (children first).
  void Clear();

  BaseUnits Units() const { return units_; }
  const SheetMetrics& Metrics() const { return metrics_; }
  // The state last mirrored for `handle`, or nullptr.
  const NodeState* Find(HWND_ID handle) const;
  // The handles of a top-level window's controls in the order Tab visits them: the page's
  // (or dialog's) controls in template order, then the sheet's own buttons. Statics and
  // controls without WS_TABSTOP are included; the adapter decides what takes focus.
  std::vector<HWND_ID> TabOrder(HWND_ID topWindow) const;

  // The state of a model window as it would be mirrored (for tests and adapters that
  // need a value before the next Sync).
  NodeState Capture(const CWnd& window, HWND_ID parent, int index) const;

 private:
  void Visit(const CWnd& window, HWND_ID parent, int index, std::vector<HWND_ID>& seen);

  Adapter& adapter_;
  BaseUnits units_;
  SheetMetrics metrics_;
  std::unordered_map<HWND_ID, NodeState> nodes_;
  std::vector<HWND_ID> order_;  // creation order: parents before children
};

// Which bits differ between two states of one window.
unsigned Diff(const NodeState& before, const NodeState& after);

}  // namespace vk::mirror

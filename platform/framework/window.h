// Windows of the window model: identity, family, text, state, style, geometry, message
// dispatch; the system menu and the wait cursor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/framework/message_map.h"
#include "platform/framework/templates.h"
#include "platform/types.h"

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

using LPCREATESTRUCT = void*;

namespace vk::fw {

enum class WindowKind { Window, Control, Dialog, Page, Sheet };

}  // namespace vk::fw

// A system menu: (text, command id) items; an id of 0 with MF_SEPARATOR is a separator.
class CMenu {
 public:
  struct Item {
    UINT flags;
    UINT id;
    std::string text;
  };
  BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Identity and family.
  int GetDlgCtrlID() const { return id_; }
  CWnd* GetParent() const { return parent_; }
  CWnd* GetDlgItem(int id) const;
  const std::vector<CWnd*>& Children() const { return children_; }
  HWND_ID m_hWnd = 0;  // nonzero while the window exists

  // Text, state and style.
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const { text = text_; }
  CString GetWindowText() const { return CString(text_); }
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const { return enabled_; }
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const { return visible_; }
  LONG GetWindowLong(int index) const;
  LONG SetWindowLong(int index, LONG value);
  DWORD GetStyle() const { return style_; }

  // Repainting is a request to the front end: counted, never blocking.
  void UpdateWindow();
  int RepaintCount() const { return repaints_; }

  // Geometry in pixels: top-level windows in screen coordinates, children relative to
  // their parent's client area.
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void GetWindowRect(CRect* rect) const;
  CRect Rect() const { return rect_; }
  void CenterWindow(CWnd* alternateOwner = nullptr);
  // Screen coordinates of this window's top-left corner.
  void ScreenOrigin(int& x, int& y) const;

  CMenu* GetSystemMenu(BOOL revert);

  // Message dispatch: the class's map chain, then the default processing.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // WM_COMMAND with a notification code and control id.
  LRESULT SendCommand(UINT code, int id);

  vk::fw::WindowKind Kind() const { return kind_; }
  // The window's control kind when it is a control.
  vk::fw::ControlKind ControlType() const { return controlKind_; }
  // Template id of the dialog or page that owns this control (0 otherwise).
  int OwnerTemplateId() const;
  bool IsCreated() const { return m_hWnd != 0; }

  // For front ends: the default-processing command of the window (for the sheet,
  // the pages and dialogs; the base class does nothing).
  virtual const vk::fw::MessageMap* GetMessageMap() const;

 protected:
  static const vk::fw::MessageMap* GetThisMessageMap();

  // Default processing of the message being handled.
  LRESULT Default();
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Handlers whose base versions give the default processing.
  void OnShowWindow(BOOL show, UINT status) { Default(); }
  void OnDestroy() { Default(); }
  BOOL OnNcCreate(LPCREATESTRUCT cs) { return static_cast<BOOL>(Default()); }
  void OnSysCommand(UINT id, LPARAM lParam) { Default(); }

  // Creation helpers for the framework classes.
  void AttachChild(CWnd* child);
  void DetachChildren();
  CWnd* AddOwnedChild(std::unique_ptr<CWnd> child);
  void CreateControls(const vk::fw::DialogTemplate& tmpl);
  void DestroyWindowState();
  void AssignHandle();

  friend class CDialog;
  friend class CPropertySheet;
  friend class CPropertyPage;

  int id_ = 0;
  CWnd* parent_ = nullptr;
  std::vector<CWnd*> children_;
  std::vector<std::unique_ptr<CWnd>> owned_;
  std::string text_;
  DWORD style_ = 0;
  bool enabled_ = true;
  bool visible_ = false;
  CRect rect_;
  vk::fw::WindowKind kind_ = vk::fw::WindowKind::Window;
  vk::fw::ControlKind controlKind_ = vk::fw::ControlKind::Static;
  int templateId_ = 0;  // dialogs and pages
  int repaints_ = 0;
  std::unique_ptr<CMenu> sysMenu_;

  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<CurrentMessage> current_;
};

// Shows the wait cursor from construction to destruction, or to End when the work stops
// early (before a failure message, which the user sees with the normal cursor). The
// count stays balanced however the scope is left.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void End();

 private:
  bool shown_ = true;
};

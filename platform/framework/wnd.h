// The window model: a small framework of our own with the outward behaviour of the
// classic dialog framework and no display attached. Everything is plain data and
// synchronous calls, so every page can be driven and inspected in a test; a front end
// (ui/) presents it and feeds it input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/framework/templates.h"
#include "platform/types.h"

class CWnd;

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

using LPCREATESTRUCT = void*;

namespace vk::fw {

// A message-map entry: a window message, or a notification from a control id (the
// command of WM_COMMAND), bound to a member handler through a thunk.
struct MessageMapEntry {
  UINT message;
  UINT code;  // notification code for WM_COMMAND entries
  int id;     // control or command id for WM_COMMAND entries
  LRESULT (*thunk)(CWnd* wnd, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
  const MessageMap* base;
  std::vector<MessageMapEntry> entries;
};

enum class WindowKind { Window, Control, Dialog, Page, Sheet };

}  // namespace vk::fw

// The handler table of a class, searched from the most derived class to its bases;
// what none of them binds gets the default processing (DefWindowProc).
#define DECLARE_MESSAGE_MAP()                                    \
 protected:                                                     \
  static const ::vk::fw::MessageMap* GetThisMessageMap();       \
  const ::vk::fw::MessageMap* GetMessageMap() const override;  \
                                                                \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
  const ::vk::fw::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::vk::fw::MessageMap* theClass::GetThisMessageMap() {                          \
    using ThisClass = theClass;                                                        \
    static const ::vk::fw::MessageMap map{baseClass::GetThisMessageMap(), {

#define END_MESSAGE_MAP() \
  }};                     \
  return &map;            \
  }

#define VK_COMMAND_ENTRY(code, id, memberFn)                                          \
  ::vk::fw::MessageMapEntry{WM_COMMAND, static_cast<UINT>(code), static_cast<int>(id), \
                            [](CWnd* w, WPARAM, LPARAM) -> LRESULT {                   \
                              static_cast<ThisClass*>(w)->memberFn();                  \
                              return 0;                                                \
                            }},

#define ON_COMMAND(id, memberFn) VK_COMMAND_ENTRY(0, id, memberFn)
#define ON_BN_CLICKED(id, memberFn) VK_COMMAND_ENTRY(BN_CLICKED, id, memberFn)
#define ON_LBN_SELCHANGE(id, memberFn) VK_COMMAND_ENTRY(LBN_SELCHANGE, id, memberFn)
#define ON_LBN_DBLCLK(id, memberFn) VK_COMMAND_ENTRY(LBN_DBLCLK, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) VK_COMMAND_ENTRY(CBN_SELCHANGE, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) VK_COMMAND_ENTRY(EN_CHANGE, id, memberFn)

#define ON_WM_SHOWWINDOW()                                                        \
  ::vk::fw::MessageMapEntry{WM_SHOWWINDOW, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { \
    static_cast<ThisClass*>(w)->OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp));      \
    return 0;                                                                                    \
  }},
#define ON_WM_DESTROY()                                                                     \
  ::vk::fw::MessageMapEntry{WM_DESTROY, 0, 0, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {      \
    static_cast<ThisClass*>(w)->OnDestroy();                                                \
    return 0;                                                                               \
  }},
#define ON_WM_NCCREATE()                                                                    \
  ::vk::fw::MessageMapEntry{WM_NCCREATE, 0, 0, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT {  \
    return static_cast<ThisClass*>(w)->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lp));   \
  }},
#define ON_WM_SYSCOMMAND()                                                                  \
  ::vk::fw::MessageMapEntry{WM_SYSCOMMAND, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { \
    static_cast<ThisClass*>(w)->OnSysCommand(static_cast<UINT>(wp), lp);                    \
    return 0;                                                                               \
  }},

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
  int GetWindowTextLength() const { return static_cast<int>(text_.size()); }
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

  // Wait cursor (counted program-wide).
  void BeginWaitCursor();
  void EndWaitCursor();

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

// Controls -----------------------------------------------------------------

class CButton : public CWnd {
 public:
  void SetCheck(int check);
  int GetCheck() const { return check_; }
  // A user click: automatic check boxes toggle first, then BN_CLICKED goes to the parent.
  void Click();

 private:
  int check_ = 0;
};

class CStatic : public CWnd {};

class CEdit : public CWnd {
 public:
  // Selection from start to end; end -1 (or past the text) means the end of the text,
  // start -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
  }
  void Clear();
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  void LimitText(int chars = 0);
  int GetLimitText() const { return limit_; }
  // Replaces the whole text as typing would (the limit applies).
  void Type(const std::string& text);
  // Text replaced through SetWindowText also notifies (EN_CHANGE).
  void SetText(const std::string& text);

 private:
  void Changed(const std::string& before);
  int selStart_ = 0, selEnd_ = 0;
  int limit_ = 0;  // 0: no limit
};

class CListBox : public CWnd {
 public:
  int AddString(const char* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  BOOL SetTabStops(int count, const int* stops);
  const std::vector<int>& TabStops() const { return tabStops_; }
  int GetTopIndex() const { return top_; }
  void SetTopIndex(int index) { top_ = index; }

  bool Extended() const { return (style_ & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
  bool Sorted() const { return (style_ & LBS_SORT) != 0; }
  // A capacity from the machine: past it an add answers `refusal` (LB_ERR or LB_ERRSPACE).
  void SetCapacity(int capacity, int refusal) {
    capacity_ = capacity;
    refusal_ = refusal;
  }
  const std::string& ItemText(int index) const { return items_[static_cast<size_t>(index)].text; }
  bool ItemSelected(int index) const { return items_[static_cast<size_t>(index)].selected; }
  int Caret() const { return caret_; }

  // User actions (they notify the parent).
  void UserSelect(int index);       // click: the only selection and the caret
  void UserToggle(int index);       // control-click in an extended list
  void UserExtendTo(int index);     // shift-click in an extended list
  void UserDoubleClick(int index);  // click, then double-click
  void UserSecondClick(int index);  // the second press of a double-click: LBN_DBLCLK only

 private:
  struct Item {
    std::string text;
    bool selected = false;
  };
  int InsertAt(size_t pos, const char* text);
  std::vector<Item> items_;
  std::vector<int> tabStops_;
  int caret_ = 0;
  int anchor_ = 0;
  int top_ = 0;
  int capacity_ = -1;
  int refusal_ = LB_ERR;
};

class CComboBox : public CWnd {
 public:
  int AddString(const char* text);
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return sel_; }
  int SetCurSel(int index);
  void ResetContent();
  const std::string& ItemText(int index) const { return items_[static_cast<size_t>(index)]; }
  void SetCapacity(int capacity, int refusal) {
    capacity_ = capacity;
    refusal_ = refusal;
  }
  // A user selection (notifies the parent).
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  int sel_ = CB_ERR;
  int capacity_ = -1;
  int refusal_ = CB_ERR;
};

class CBitmapButton : public CButton {
 public:
  BOOL LoadBitmaps(const char* name);
  BOOL SubclassDlgItem(int id, CWnd* parent);
  void SizeToContent();
  const std::string& BitmapName() const { return bitmap_; }

 private:
  std::string bitmap_;
  CButton* target_ = nullptr;
};

// Data exchange -----------------------------------------------------------

class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  bool failed = false;
  void Fail() { failed = true; }
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

// Dialogs, pages and the sheet ---------------------------------------------

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;
  virtual int DoModal();
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  int TemplateId() const { return templateId_; }
  // The default push button of the dialog, 0 when none.
  int DefaultButtonId() const;

 protected:
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx) {}
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Creates the window from the template (controls, then WM_INITDIALOG).
  bool CreateFromTemplate(CWnd* parent, bool child);
  void DestroyDialogWindow();

  CWnd* m_pParentWnd = nullptr;
  bool ended_ = false;
  int result_ = 0;
  friend class CPropertySheet;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  CPropertyPage(UINT templateId, UINT captionId = 0);
  CString TabLabel() const;
  CPropertySheet* Sheet() const { return sheet_; }

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CPropertySheet* sheet_ = nullptr;
  friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
 public:
  CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const { return pages_[static_cast<size_t>(index)]; }
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  // Switches tabs as a user does: validation of the old page, hide, create, show.
  BOOL SetActivePage(int index);
  virtual int DoModal();
  void EndSheet(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  bool Minimized() const { return (style_ & WS_MINIMIZE) != 0; }
  void Minimize();
  void Restore();
  // The natural size of the sheet in pixels.
  void NaturalSize(int& width, int& height) const;
  // The page area inside the sheet, relative to the sheet's top-left corner.
  CRect PageArea() const;

 protected:
  static const vk::fw::MessageMap* GetThisMessageMap();
  const vk::fw::MessageMap* GetMessageMap() const override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // OK processing: the active page's data exchange, then the sheet ends with IDOK.
  void OnOK();
  void OnCancel();
  bool CreatePageWindow(CPropertyPage* page);

  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  UINT selectPage_ = 0;
  bool ended_ = false;
  int result_ = 0;
  CRect normalRect_;
};

// The application -----------------------------------------------------------

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  virtual BOOL InitInstance() { return FALSE; }

  void SetDialogBkColor(DWORD background, DWORD text);
  void LoadStdProfileSettings(UINT maxMru = 4);
  void BeginWaitCursor();
  void EndWaitCursor();

  int GetProfileInt(const char* section, const char* key, int defaultValue);
  BOOL WriteProfileInt(const char* section, const char* key, int value);
  CString GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr);
  BOOL WriteProfileString(const char* section, const char* key, const char* value);

  // Fills m_pszProfileName from the program's path: extension cut, folder dropped,
  // ".INI" appended.
  void InitProfileName();

  std::string m_pszProfileName;
  DWORD dialogBackground = 0;
  DWORD dialogText = 0;
};

CWinApp* AfxGetApp();
void AfxSetApp(CWinApp* app);

constexpr DWORD RGB(int r, int g, int b) {
  return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}

// Message boxes go to the front end; owner windows are not used.
int MessageBox(CWnd* owner, const char* text, const char* caption, UINT style);

// The private-profile functions on the program's file names.
CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const char* fileName);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

namespace vk::fw {

// A profile file exactly as stored, found as the profile functions find `fileName` (a
// bare name lives in the profile folder); nothing when there is no such file.
std::optional<std::string> ReadProfileFile(const char* fileName);
// Replaces the whole file that `fileName` names for writing with `text`.
bool WriteProfileFile(const char* fileName, const std::string& text);

}  // namespace vk::fw

// Case mapping of the host, in place and as a copy.
void AnsiUpper(CString& text);
void AnsiLower(CString& text);

// The Win32 side of the native window: real top-level windows and controls (BUTTON,
// EDIT, LISTBOX, COMBOBOX, STATIC, the common controls' tab control), the real system
// menu, MessageBoxW and the wait cursor, behind plain types. Only native.cpp includes
// <windows.h>, whose names collide with the window model's; the front end sees this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/keys.h"
#include "ui/mirror/list_view.h"

namespace vk::win32ui {

using Id = uint64_t;  // the window model's handle of a window

enum class Kind { Sheet, Dialog, Page, Push, Check, Edit, List, Combo, Static, Frame, GroupBox, Logo };

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

struct MenuEntry {
  std::string text;  // "&" marks kept; empty with separator
  unsigned command = 0;
  bool separator = false;
};

// What the user did, for the front end to turn into the input layer's calls.
struct Events {
  std::function<void(Id)> click;
  std::function<void(Id, int item, bool ctrl, bool shift)> listPress;
  std::function<void(Id, int item)> listDoubleClick;
  std::function<void(Id, int item)> comboPick;
  std::function<void(Id, const std::string& text)> typed;
  std::function<void(int index)> tabChosen;
  std::function<void(Id top)> close;
  std::function<void(Id top, unsigned command)> sysCommand;
  // A key for the dialog manager, with the control that has the focus (0 for none);
  // true when it took the key, else the window's own dialog keys and the control get it.
  std::function<bool(const vk::fw::KeyEvent& key, Id focus)> key;
  std::function<void(Id top, int x, int y)> moved;  // the window's frame moved to x, y
};

class Native {
 public:
  explicit Native(Events events);
  ~Native();

  // Measures the dialog font: the width of `letters` set in one line and the font height.
  void MeasureFont(const std::string& letters, int& lettersWidth, int& height, int& tabStripHeight);
  void ScreenArea(Box& box) const;

  // A top-level window (sheet or dialog) with client size `client`, its frame at (x, y).
  void CreateTop(Id id, Kind kind, const std::string& caption, Box client, bool minimizeBox, Id owner);
  // The sheet's tab control, covering `box` of the sheet's client area.
  void CreateTabs(Id sheet, Box box);
  // The sheet's status line, covering `box` of its client area, and its text.
  void CreateStatus(Id sheet, Box box);
  void SetStatus(const std::string& text);
  void CreateChild(Id id, Id parent, Kind kind, int controlId, const std::string& text, Box box,
                   uint32_t style, bool extended);
  void Destroy(Id id);

  void SetText(Id id, const std::string& text);
  void SetEnabled(Id id, bool enabled);
  void SetVisible(Id id, bool visible);
  void SetBox(Id id, Box box);
  void SetItems(Id id, const std::vector<std::string>& items, const std::vector<int>& tabStops);
  void SetListSelection(Id id, const std::vector<char>& selected, int caret, int top, bool extended);
  void SetComboSelection(Id id, int current);
  void SetCheck(Id id, int check);
  void SetDefault(Id id, bool isDefault);
  void SetEditLimit(Id id, int limit, bool readOnly);
  void SetTabs(const std::vector<std::string>& labels, int active);
  // The system menu: the system's own, with the program's items after Move and Close.
  void SetSystemMenu(Id top, const std::vector<MenuEntry>& items);
  void Show(Id top, bool minimized);
  // Gives the keyboard to a control; an edit's text is selected, as Tab selects it.
  void Focus(Id id);
  // The window with the keyboard, 0 when it is none of the model's (the tab control).
  Id FocusedId() const;
  Box Frame(Id top) const;

  // One turn of the message loop: waits for a message and dispatches it.
  // False once the thread's message queue got WM_QUIT.
  bool Pump();
  int MessageBox(Id owner, const std::string& text, const std::string& caption, unsigned style);
  void WaitCursor(bool on);
  // Where the program asks for the text of its model, native changes are not reported.
  void Quiet(bool quiet) { quiet_ = quiet; }

  // The full view of a list: a resizable window over `owner` (which takes no input while
  // it is open) with the entries in columns, a search box and a line for its hint and
  // answers, and under the list a line of what `describe` says of the chosen entry (none
  // when it says nothing); `chosen` hears the entry the user chose in it. One at a time:
  // opening another closes the first.
  void OpenView(Id owner, const std::string& title, vk::mirror::EntryDescriber describe,
                std::function<void(int)> chosen);
  // Its entries (when they changed) and the chosen one.
  void SetViewEntries(const std::vector<std::string>& entries, int current);
  void CloseView();
  bool ViewOpen() const;

  // The native window of a model window (for tests), as an integer.
  uint64_t Handle(Id id) const;

  struct Impl;

 private:
  friend class NativeDispatch;
  Events events_;
  Impl* impl_;
  bool quiet_ = false;
};

}  // namespace vk::win32ui

// The Windows front end: the window model mirrored into real Win32 windows and controls.
// It runs the modal loops, shows message boxes with MessageBoxW, owns the system menu and
// the wait cursor, and turns every user action on a control into the input layer's call
// (platform/framework/input.h), as the other front ends do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/mirror/list_view.h"
#include "ui/mirror/native_front_end.h"
#include "ui/win32/native.h"

namespace vk::win32ui {

class Win32FrontEnd : public vk::mirror::NativeFrontEnd {
 public:
  Win32FrontEnd();
  ~Win32FrontEnd() override;

  void Sync() override;
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override;
  void WaitCursor(int count) override;
  void Create(const vk::mirror::NodeState& node) override;
  void Update(const vk::mirror::NodeState& node, unsigned changes) override;
  void Destroy(HWND_ID handle) override;

  // What the host knows of the module a list entry names, for the line under the full
  // view's list; unset or empty: no line.
  vk::mirror::EntryDescriber describeEntry;

 private:
  // A turn ends the loop when the session ends (WM_QUIT).
  bool Turn(CWnd& window) override;
  // A key for the dialog manager with the control `focus` focused; true when it took it.
  bool Key(const vk::fw::KeyEvent& key, Id focus);
  void After();
  void Place(const vk::mirror::NodeState& node);
  // The full view of a list (F3): follows the list while open, closes when it goes.
  void OpenView(HWND_ID list);
  void RefreshView();

  std::unique_ptr<Native> native_;
  HWND_ID sheet_ = 0;
  int statusHeight_ = 0;  // the status line below the sheet's layout
  int noticeSink_ = 0;
  HWND_ID viewed_ = 0;
};

// Runs `program` (the application) in native windows; returns the exit status.
// `describe`: the full view's line of facts for the chosen entry.
int Run(const std::function<void()>& program, vk::mirror::EntryDescriber describe = {});

}  // namespace vk::win32ui

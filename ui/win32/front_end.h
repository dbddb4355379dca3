// The Windows front end: the window model mirrored into real Win32 windows and controls.
// It runs the modal loops, shows message boxes with MessageBoxW, owns the system menu and
// the wait cursor, and turns every user action on a control into the input layer's call
// (platform/framework/input.h), as the other front ends do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/framework/frontend.h"
#include "ui/mirror/mirror.h"
#include "ui/win32/native.h"

namespace vk::win32ui {

class Win32FrontEnd : public vk::fw::FrontEnd, public vk::mirror::Adapter {
 public:
  Win32FrontEnd();
  ~Win32FrontEnd() override;

  // FrontEnd
  void RunModal(CWnd& window) override;
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override;
  void Repaint(CWnd& window) override;
  void WaitCursor(int count) override;
  void ModalChanged() override;

  // Adapter
  void Create(const vk::mirror::NodeState& node) override;
  void Update(const vk::mirror::NodeState& node, unsigned changes) override;
  void Destroy(HWND_ID handle) override;

  void Sync();
  // How the last sheet ended (IDOK, IDCANCEL), 0 before one has.
  int SheetResult() const { return sheetResult_; }

 private:
  bool Reachable(HWND_ID handle) const;
  int IdOf(HWND_ID handle) const;
  void After();
  void Place(const vk::mirror::NodeState& node);

  std::unique_ptr<Native> native_;
  std::unique_ptr<vk::mirror::Mirror> mirror_;
  HWND_ID sheet_ = 0;
  bool syncing_ = false;
  bool boxOpen_ = false;
  int sheetResult_ = 0;
  int noticeSink_ = 0;
};

// Runs `program` (the application) in native windows; returns the exit status.
int Run(const std::function<void()>& program);

}  // namespace vk::win32ui

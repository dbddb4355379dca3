// What the native front ends (the desktop window, the Windows window) share over the
// mirror: the frame of a modal loop, which native windows may act now, and the model's
// ids of mirrored windows. Each adds its toolkit's loop turn, windows and keys.
#pragma once

#include <memory>

#include "platform/framework/frontend.h"
#include "ui/mirror/mirror.h"

namespace vk::mirror {

class NativeFrontEnd : public vk::fw::FrontEnd, public Adapter {
 public:
  // Runs turns of the toolkit's loop until `window` has ended; a window that will get no
  // more input (a test out of steps, the session ending) closes as its user closes it.
  void RunModal(CWnd& window) override;
  void Repaint(CWnd&) override { Sync(); }
  void ModalChanged() override { Sync(); }

  // Brings the native windows up to the model.
  virtual void Sync() = 0;
  Mirror& MirrorLayer() { return *mirror_; }
  // How the last sheet ended (IDOK, IDCANCEL), 0 before one has.
  int SheetResult() const { return sheetResult_; }

 protected:
  // One turn of the toolkit's loop for `window`; false when no more input will come.
  virtual bool Turn(CWnd& window) = 0;
  // Whether the native window of model window `handle` may act now: no message box is
  // open, no Sync runs, and the window lies in the topmost one.
  bool Reachable(HWND_ID handle) const;
  int IdOf(HWND_ID handle) const;

  std::unique_ptr<Mirror> mirror_;
  bool syncing_ = false;
  bool boxOpen_ = false;

 private:
  int sheetResult_ = 0;
};

}  // namespace vk::mirror

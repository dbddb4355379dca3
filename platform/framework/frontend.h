// The seam between the window model and whatever presents it: a front end runs the
// modal loops, answers message boxes and draws.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class CWnd;

namespace vk::fw {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Blocks until `window` has ended (a dialog's EndDialog or the sheet's EndSheet),
  // feeding it input meanwhile (a nested loop, script lines, a test's queue).
  virtual void RunModal(CWnd& window) = 0;
  // A message box: returns IDOK, IDYES, IDNO or IDCANCEL.
  virtual int MessageBox(const std::string& text, const std::string& caption, UINT style) = 0;
  // A repaint request for `window` (UpdateWindow); never blocks.
  virtual void Repaint(CWnd& window) {}
  // The wait-cursor count changed.
  virtual void WaitCursor(int count) {}
  // A modal window opened or closed.
  virtual void ModalChanged() {}
};

FrontEnd& CurrentFrontEnd();
void SetFrontEnd(FrontEnd* frontEnd);

// The stack of open modal windows (the sheet first, then dialogs above it).
const std::vector<CWnd*>& ModalStack();

// Keeps `window` on the modal stack while it runs: pushed (and the front end told) at
// construction, taken off at destruction, also when the run ends by an exception.
class ModalScope {
 public:
  explicit ModalScope(CWnd& window);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  CWnd& window_;
};
CWnd* TopmostWindow();

// The counted wait cursor.
int WaitCursorCount();
void ResetWaitCursor();
void ChangeWaitCursor(int delta);

// Screen size in pixels for centring; the front end may set it (the terminal does).
void ScreenSize(int& width, int& height);
void SetScreenOverride(int width, int height);

// Capacities of list controls by (dialog template, control id), from the machine.
using ListCapacityFn = std::function<bool(int dialogId, int controlId, int& capacity, bool& errSpace)>;
void SetListCapacityProvider(ListCapacityFn fn);
bool ListCapacity(int dialogId, int controlId, int& capacity, bool& errSpace);

// Conversions: dialog units with base units of 7 x 14 pixels.
inline int DluToPixelsX(int x) { return (x * 7 + 3) / 4; }
inline int DluToPixelsY(int y) { return (y * 14 + 7) / 8; }

}  // namespace vk::fw

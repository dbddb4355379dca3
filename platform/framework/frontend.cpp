#include "platform/framework/frontend.h"

#include <algorithm>
#include <stdexcept>

#include "platform/framework/host_access.h"

namespace vk::fw {
namespace {

// Without a front end a message box has no one to ask: it answers as a dismissed box.
class NoFrontEnd : public FrontEnd {
 public:
  void RunModal(CWnd&) override { throw std::logic_error("no front end to run a modal window"); }
  int MessageBox(const std::string&, const std::string&, UINT style) override {
    return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  }
};

NoFrontEnd noFrontEnd;
FrontEnd* current = &noFrontEnd;
std::vector<CWnd*> modalStack;
int waitCount = 0;
int screenW = 0, screenH = 0;
ListCapacityFn capacityFn;

}  // namespace

FrontEnd& CurrentFrontEnd() { return *current; }
void SetFrontEnd(FrontEnd* frontEnd) { current = frontEnd ? frontEnd : &noFrontEnd; }

const std::vector<CWnd*>& ModalStack() { return modalStack; }

ModalScope::ModalScope(CWnd& window) : window_(window) {
  modalStack.push_back(&window);
  current->ModalChanged();
}

// Erases by address instead of popping the last entry, so the window leaves the stack even if it
// is not on top.
ModalScope::~ModalScope() { modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), &window_), modalStack.end()); }
CWnd* TopmostWindow() { return modalStack.empty() ? nullptr : modalStack.back(); }

int WaitCursorCount() { return waitCount; }
void ResetWaitCursor() { waitCount = 0; }

void ChangeWaitCursor(int delta) {
  waitCount += delta;
  // An extra decrement at zero stays at zero, so the next increment still gives 1.
  if (waitCount < 0) waitCount = 0;
  current->WaitCursor(waitCount);
}

void ScreenSize(int& width, int& height) {
  // The override counts only when both sides are positive; setting 0 by 0 returns to the machine's
  // size.
  if (screenW > 0 && screenH > 0) {
    width = screenW;
    height = screenH;
    return;
  }
  Machine().ScreenSize(width, height);
}

void SetScreenOverride(int width, int height) {
  screenW = width;
  screenH = height;
}

void SetListCapacityProvider(ListCapacityFn fn) { capacityFn = std::move(fn); }

bool ListCapacity(int dialogId, int controlId, int& capacity, bool& errSpace) {
  return capacityFn && capacityFn(dialogId, controlId, capacity, errSpace);
}

}  // namespace vk::fw

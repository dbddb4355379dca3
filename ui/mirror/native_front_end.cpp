/*
 * Runs a modal window by syncing, turning the toolkit's loop until the model reports the end, and
 * syncing again; its lookups go through the mirror's nodes.
 */
#include "ui/mirror/native_front_end.h"

#include "platform/framework/dialog_manager.h"
#include "platform/framework/input.h"
#include "platform/framework/wnd.h"

namespace vk::mirror {

void NativeFrontEnd::RunModal(CWnd& window) {
  Sync();
  while (!vk::fw::ModalEnded(window))
    if (!Turn(window) && !vk::fw::ModalEnded(window)) vk::fw::CloseAsUser(window);
  // A dialog leaves the last sheet's result as it was.
  if (window.Kind() == vk::fw::WindowKind::Sheet) sheetResult_ = static_cast<CPropertySheet&>(window).Result();
  Sync();
}

bool NativeFrontEnd::Reachable(HWND_ID handle) const {
  return !boxOpen_ && !syncing_ && mirror_->Find(handle) && vk::fw::Reachable(handle);
}

int NativeFrontEnd::IdOf(HWND_ID handle) const {
  const NodeState* node = mirror_->Find(handle);
  return node ? node->id : 0;
}

}  // namespace vk::mirror

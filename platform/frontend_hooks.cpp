/*
 * Keeps one program-wide hook set; references handed out earlier see replacements.
 */
#include "platform/frontend_hooks.h"

namespace vk {
namespace {
FrontEndHooks current;
}

const FrontEndHooks& CurrentFrontEndHooks() { return current; }
void SetFrontEndHooks(FrontEndHooks hooks) { current = std::move(hooks); }

}  // namespace vk

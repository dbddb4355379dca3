/*
 * Keeps the key bindings in one constant table, handed out whole as a view or searched in order,
 * where the first matching name wins.
 */
#include "res/accelerators.h"

#include "platform/types.h"
#include "res/resource_name.h"

namespace vk::res {
namespace {

constexpr Accelerator kAccelerators[] = {
    {"F1", ID_HELP},
};

}  // namespace

std::span<const Accelerator> Accelerators() { return kAccelerators; }

int FindAccelerator(const char* key) {
  for (const Accelerator& accelerator : kAccelerators) {
    if (SameResourceName(accelerator.key, key)) return accelerator.command;
  }
  return 0;
}

}  // namespace vk::res

#include "platform/system.h"

#include <stdexcept>

namespace vk {
namespace {
SystemServices* host = nullptr;
}

SystemServices& System() {
  if (!host) throw std::logic_error("no host machine has been set");
  return *host;
}

void SetSystem(SystemServices* machine) { host = machine; }

}  // namespace vk

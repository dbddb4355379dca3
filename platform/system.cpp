/*
 * Keeps the one host pointer that System() hands out, without owning it, and supplies the default
 * module search by name.
 */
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

std::vector<MODULEENTRY> SystemServices::ModulesNamed(const std::string& upperName) {
  std::vector<MODULEENTRY> found;
  MODULEENTRY me;
  for (bool more = ModuleFirst(me); more; more = ModuleNext(me)) {
    // Capitalised in a copy, so the record keeps its own spelling.
    std::string name = me.szModule;
    AnsiUpper(name);
    if (name == upperName) found.push_back(me);
  }
  return found;
}

}  // namespace vk

/*
 * Keeps two borrowed host pointers, which are never deleted here. A getter throws while its
 * pointer is null; a setter hands back the previous pointer, so a caller can restore it
 * afterwards.
 */
#include "platform/framework/host_access.h"

#include <stdexcept>
#include <utility>

namespace vk::fw {
namespace {
MachineAccess* machineAccess = nullptr;
ProfileAccess* profileAccess = nullptr;
}  // namespace

MachineAccess& Machine() {
  if (!machineAccess) throw std::logic_error("no host machine has been set");
  return *machineAccess;
}

MachineAccess* SetMachineAccess(MachineAccess* machine) { return std::exchange(machineAccess, machine); }

ProfileAccess& Profiles() {
  if (!profileAccess) throw std::logic_error("no host machine has been set");
  return *profileAccess;
}

ProfileAccess* SetProfileAccess(ProfileAccess* profiles) { return std::exchange(profileAccess, profiles); }

}  // namespace vk::fw

// Connects the window model to the machine it runs on: its machine calls go to the host
// of the system services seam (System(), whichever host is set at the time of the call),
// and its profile functions to the profile engine on the paths that host resolves (or to
// the text it composes for a name). The run session holds one for its whole run; code
// that sets the host itself (a benchmark, say) holds one while it drives the window model.
// Bindings nest: the end of one puts back what was bound before it.
#pragma once

#include <memory>

namespace vk::fw {

class MachineAccess;
class ProfileAccess;

class HostBinding {
 public:
  HostBinding();
  ~HostBinding();
  HostBinding(const HostBinding&) = delete;
  HostBinding& operator=(const HostBinding&) = delete;

 private:
  std::unique_ptr<MachineAccess> machine_;
  std::unique_ptr<ProfileAccess> profiles_;
  MachineAccess* previousMachine_;
  ProfileAccess* previousProfiles_;
};

}  // namespace vk::fw

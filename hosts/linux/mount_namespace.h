// The container a process runs in, as far as its control group's path tells: container
// engines put each container's processes into a group named after the engine and the
// container. Used to label a mount namespace other than ours.
#pragma once

#include <string>
#include <string_view>

namespace vk::linuxhost {

// "docker 3f2a1b2c3d4e", "podman ...", "lxc NAME", ... from the text of /proc/PID/cgroup;
// empty when no engine is named. Long ids are cut to their first twelve digits.
std::string ContainerOfCgroup(std::string_view cgroup);

}  // namespace vk::linuxhost

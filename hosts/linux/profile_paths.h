// Where the live host keeps profile files, and how a profile name becomes a path.
#pragma once

#include <string>

#include "hosts/linux/environment.h"

namespace vk::linuxhost {

// $XDG_CONFIG_HOME/vorkane (an absolute setting only), else $HOME/.config/vorkane, else
// .config/vorkane in the home from the password database; empty when there is no home.
std::string ProfileFolder(const Environment& env);

// A bare name inside `folder`: an existing entry whose name matches ignoring ASCII case
// (the exact spelling first, else the first such name in byte order), otherwise the name
// in lower case.
std::string ResolveBareName(const std::string& folder, const std::string& name);

// mkdir -p: creates the missing folders of `path` with `mode`; true when it exists after.
bool MakeFolders(const std::string& path, unsigned mode);

}  // namespace vk::linuxhost

// The program's resources as the framework reaches them: its templates, its string table
// and its bitmap (the logo), registered at start-up.
#pragma once

#include "platform/framework/resources.h"

namespace vk::res {

vk::fw::Resources ProgramResources();

}  // namespace vk::res

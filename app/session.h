// A run of Vorkane: the framework's run session with the program's resources, and the
// pages' shared state as it is when the program starts.
#pragma once

#include "platform/session/session.h"

namespace vk {

class VorkaneSession : public fw::RunSession {
 public:
  VorkaneSession();
};

}  // namespace vk

// Resource names (bitmaps, accelerator keys) are matched without regard to case, as the
// resource loader of the classic platform did; only ASCII letters are folded.
#pragma once

#include "platform/util.h"

namespace vk::res {

inline bool SameResourceName(const char* a, const char* b) { return a && b && vk::util::EqualsNoCaseAscii(a, b); }

}  // namespace vk::res

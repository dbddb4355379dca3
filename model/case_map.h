// The case mapping the rules use, handed in by the caller: the host's mapping on the
// program's machine, a fixed one in tests. The rules never reach the machine themselves.
#pragma once

#include <string>

namespace vk::model {

struct CaseMap {
  void (*upper)(std::string& text);
  void (*lower)(std::string& text);
};

// ASCII letters only, other bytes unchanged.
CaseMap AsciiCase();

}  // namespace vk::model

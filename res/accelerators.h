// The accelerator table: keys that send a command to the main sheet from anywhere in it.
#pragma once

#include <span>

namespace vk::res {

struct Accelerator {
  const char* key;  // key name as the front ends spell it ("F1")
  int command;      // command id sent with WM_COMMAND
};

// The whole table.
std::span<const Accelerator> Accelerators();

// The command bound to key (names compared without regard to case), or 0 for none.
int FindAccelerator(const char* key);

}  // namespace vk::res

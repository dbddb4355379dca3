#include <cstdio>

#include "ui/tui/tui.h"

namespace vk::tui {

int Run(const std::function<void()>&) {
  std::fprintf(stderr, "vorkane: the terminal interface is not available yet; use --script FILE\n");
  return 2;
}

}  // namespace vk::tui

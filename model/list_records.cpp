#include "model/list_records.h"

#include <algorithm>
#include <cstring>

namespace vk::model {

int CompareListOrder(std::string_view a, std::string_view b) {
  // Equal bytes are equal in any case: skip them eight at a time, and fold only where
  // the texts first differ.
  const char* pa = a.data();
  const char* pb = b.data();
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    while (i + 8 <= n && std::memcmp(pa + i, pb + i, 8) == 0) i += 8;
    if (i >= n) break;
    unsigned char ca = static_cast<unsigned char>(pa[i]), cb = static_cast<unsigned char>(pb[i]);
    if (ca == cb) continue;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace vk::model

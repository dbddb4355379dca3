// Resource names (bitmaps, accelerator keys) are matched without regard to case, as the
// resource loader of the classic platform did; only ASCII letters are folded.
#pragma once

namespace vk::res {

inline bool SameResourceName(const char* a, const char* b) {
  if (!a || !b) return false;
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (; *a && *b; ++a, ++b) {
    if (fold(*a) != fold(*b)) return false;
  }
  return *a == *b;
}

}  // namespace vk::res

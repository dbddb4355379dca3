// A table of movable memory blocks behind handles, shared by the hosts' GlobalAlloc.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/types.h"

namespace vk {

class GlobalMemory {
 public:
  // A zero-filled block of `bytes` (at least one byte); 0 when `fail` is set.
  HGLOBAL Alloc(size_t bytes, bool fail = false);
  void* Lock(HGLOBAL mem);
  bool Unlock(HGLOBAL mem);
  // Frees the block; answers 0 on success, the handle when it was unknown.
  HGLOBAL Free(HGLOBAL mem);
  size_t Size(HGLOBAL mem) const;
  const std::vector<char>* Block(HGLOBAL mem) const;

 private:
  struct Entry {
    std::vector<char> bytes;
    int locks = 0;
  };
  std::map<HGLOBAL, Entry> blocks_;
  HGLOBAL next_ = 1;
};

}  // namespace vk

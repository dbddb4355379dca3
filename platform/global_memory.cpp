/*
 * Maps handles, counted up from 1, to zero-filled byte blocks. Lock counts are kept but do not
 * hold back Free, which leaves pointers from Lock dangling.
 */
#include "platform/global_memory.h"

namespace vk {

HGLOBAL GlobalMemory::Alloc(size_t bytes, bool fail) {
  if (fail) return 0;
  HGLOBAL h = next_++;
  // A request for 0 bytes gets one, so Size answers 1 for it.
  blocks_[h].bytes.assign(bytes ? bytes : 1, '\0');
  return h;
}

void* GlobalMemory::Lock(HGLOBAL mem) {
  auto it = blocks_.find(mem);
  if (it == blocks_.end()) return nullptr;
  ++it->second.locks;
  return it->second.bytes.data();
}

bool GlobalMemory::Unlock(HGLOBAL mem) {
  auto it = blocks_.find(mem);
  if (it == blocks_.end() || it->second.locks == 0) return false;
  --it->second.locks;
  // False also means the last lock went: after two Locks, Unlock answers true, then false.
  return it->second.locks > 0;
}

HGLOBAL GlobalMemory::Free(HGLOBAL mem) {
  return blocks_.erase(mem) ? 0 : mem;
}

size_t GlobalMemory::Size(HGLOBAL mem) const {
  auto it = blocks_.find(mem);
  return it == blocks_.end() ? 0 : it->second.bytes.size();
}

const std::vector<char>* GlobalMemory::Block(HGLOBAL mem) const {
  auto it = blocks_.find(mem);
  return it == blocks_.end() ? nullptr : &it->second.bytes;
}

}  // namespace vk

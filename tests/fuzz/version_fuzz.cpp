// Executable images and version blocks on any bytes: a version resource that is found
// lies inside the image and claims no more than its own bytes, and the block readers
// never read outside what they were given.
#include <cstring>
#include <span>
#include <vector>

#include "hosts/linux/exe_version.h"
#include "platform/version.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

size_t StatedLength(const uint8_t* p) { return static_cast<size_t>(p[0] | (p[1] << 8)); }

// The block as a caller holds it: a buffer of exactly its bytes, so any read past them is
// a fault the sanitizer reports.
void ReadBlock(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(data, data + size);
  VS_FIXEDFILEINFO info;
  bool parsed = vk::ParseFixedFileInfo(block.data(), block.size(), info);
  // VerQueryValue knows only the length the block states; a caller hands it a block of
  // at least that size (GetFileVersionInfo fills GetFileVersionInfoSize bytes).
  if (size < 2 || StatedLength(block.data()) > size) return;
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValue(block.data(), "\\", &value, &length)) {
    auto* v = static_cast<uint8_t*>(value);
    FUZZ_CHECK(v >= block.data() && length <= size && v + length <= block.data() + size);
    FUZZ_CHECK(parsed);
    VS_FIXEDFILEINFO copy;
    std::memcpy(&copy.dwSignature, v, 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::span<const uint8_t> image(bytes.data(), bytes.size());
  (void)vk::linuxhost::MayCarryVersionResource(image);
  if (auto range = vk::linuxhost::FindVersionResource(image)) {
    FUZZ_CHECK(range->offset <= size && range->size <= size - range->offset);
    FUZZ_CHECK(range->size >= 4 && StatedLength(bytes.data() + range->offset) <= range->size);
    ReadBlock(bytes.data() + range->offset, range->size);
  }
  // The same bytes taken as a version block themselves.
  ReadBlock(bytes.data(), bytes.size());
  return 0;
}

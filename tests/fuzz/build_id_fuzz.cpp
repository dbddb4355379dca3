// The ELF build id reader on any bytes: every range it asks for lies inside the image,
// and an id it finds is lower-case hex of whole bytes.
#include <cstring>
#include <vector>

#include "hosts/linux/elf_build_id.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  auto id = vk::linuxhost::ElfBuildId([&](uint64_t offset, size_t n, uint8_t* out) {
    if (offset > bytes.size() || n > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  });
  if (id) {
    FUZZ_CHECK(!id->empty() && id->size() % 2 == 0);
    FUZZ_CHECK(id->find_first_not_of("0123456789abcdef") == std::string::npos);
  }
  return 0;
}

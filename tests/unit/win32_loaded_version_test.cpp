// The version resource of a loaded image, read from memory as the Windows host reads a
// process's: a tiny mapped image made here (RVAs are offsets), whole, cut short, and with
// offsets bent outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hosts/win32/loaded_version.h"

namespace vk::win32 {
namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// MZ, PE32+ headers with the resource directory at 0x200, type 16 -> name 1 -> language
// 0x409 -> a 0x30-byte block at 0x300.
std::vector<uint8_t> Image() {
  std::vector<uint8_t> b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, 0x40);
  std::memcpy(&b[0x40], "PE\0\0", 4);
  size_t opt = 0x40 + 24;
  Put16(b, opt, 0x20B);
  Put32(b, opt + 108, 16);
  Put32(b, opt + 112 + 16, 0x200);  // resources
  Put32(b, opt + 112 + 20, 0x100);
  auto dir = [&](size_t at, uint32_t id, uint32_t offset) {
    Put16(b, at + 14, 1);
    Put32(b, at + 16, id);
    Put32(b, at + 20, offset);
  };
  dir(0x200, 16, 0x80000000u | 0x18);
  dir(0x218, 1, 0x80000000u | 0x30);
  dir(0x230, 0x409, 0x48);
  Put32(b, 0x248, 0x300);
  Put32(b, 0x24C, 0x40);
  Put16(b, 0x300, 0x30);  // the block's own length
  b[0x302] = 0x34;
  return b;
}

ReadMemory Over(const std::vector<uint8_t>& image, uint64_t base, size_t readable) {
  return [&image, base, readable](uint64_t address, size_t size, uint8_t* out) {
    if (address < base) return false;
    uint64_t at = address - base;
    if (at > readable || size > readable - at || at + size > image.size()) return false;
    std::memcpy(out, image.data() + at, size);
    return true;
  };
}

TEST(LoadedVersion, FromAMappedImage) {
  std::vector<uint8_t> image = Image();
  const uint64_t base = 0x180000000ull;
  auto block = LoadedVersionBlock(Over(image, base, image.size()), base);
  ASSERT_TRUE(block);
  EXPECT_EQ(0x30u, block->size());
  EXPECT_EQ(0x34, (*block)[2]);
  // Cut short anywhere before the block's end: nothing, never a read outside.
  for (size_t readable : {0x0, 0x3C, 0x100, 0x220, 0x24C, 0x310})
    EXPECT_FALSE(LoadedVersionBlock(Over(image, base, readable), base)) << readable;
  auto bent = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = image;
    Put32(b, at, value);
    return b;
  };
  for (auto [at, value] : std::vector<std::pair<size_t, uint32_t>>{
           {0x3C, 0xFFFFFFF0u},               // the PE header far away
           {0x40 + 24 + 112 + 16, 0},         // no resources
           {0x210, 17},                       // no version type
           {0x248, 0xFFFFFF00u},              // the block outside the image
           {0x24C, 1u << 24},                 // a block too large
       }) {
    std::vector<uint8_t> b = bent(at, value);
    EXPECT_FALSE(LoadedVersionBlock(Over(b, base, b.size()), base)) << std::hex << at;
  }
  std::vector<uint8_t> longer = image;
  Put16(longer, 0x300, 0x41);  // states more than the entry gives
  EXPECT_FALSE(LoadedVersionBlock(Over(longer, base, longer.size()), base));
}

}  // namespace
}  // namespace vk::win32

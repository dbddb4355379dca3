#include "hosts/win32/loaded_version.h"

namespace vk::win32 {

namespace {

constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kMaxBlock = 1u << 20;

struct Reader {
  const ReadMemory& read;
  uint64_t base;
  bool ok = true;
  uint32_t U32(uint64_t rva) {
    uint8_t b[4] = {};
    if (!read(base + rva, 4, b)) ok = false;
    return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  }
  uint16_t U16(uint64_t rva) {
    uint8_t b[2] = {};
    if (!read(base + rva, 2, b)) ok = false;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
};

// The entry of a resource directory: with `id` the one of that numeric id, else the
// first; its offset from the resource root (the high bit says "a directory").
std::optional<uint32_t> Entry(Reader& r, uint64_t root, uint32_t dirOffset, std::optional<uint32_t> id) {
  uint64_t dir = root + dirOffset;
  uint32_t named = r.U16(dir + 12), ids = r.U16(dir + 14);
  if (!r.ok) return std::nullopt;
  uint32_t count = named + ids;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t e = dir + 16 + 8ull * i;
    uint32_t name = r.U32(e), offset = r.U32(e + 4);
    if (!r.ok) return std::nullopt;
    if (!id || (i >= named && name == *id)) return offset;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> LoadedVersionBlock(const ReadMemory& read, uint64_t base) {
  Reader r{read, base};
  if (r.U16(0) != 0x5A4D || !r.ok) return std::nullopt;  // "MZ"
  uint32_t pe = r.U32(0x3C);
  if (!r.ok || pe > 0x10000 || r.U32(pe) != 0x00004550 || !r.ok) return std::nullopt;  // "PE\0\0"
  uint64_t optional = pe + 24;
  uint16_t magic = r.U16(optional);
  uint64_t dirs;
  uint32_t dirCount;
  if (magic == 0x10B) {
    dirCount = r.U32(optional + 92);
    dirs = optional + 96;
  } else if (magic == 0x20B) {
    dirCount = r.U32(optional + 108);
    dirs = optional + 112;
  } else {
    return std::nullopt;
  }
  if (!r.ok || dirCount < 3) return std::nullopt;
  uint32_t resources = r.U32(dirs + 16), resourcesSize = r.U32(dirs + 20);
  if (!r.ok || resources == 0 || resourcesSize == 0) return std::nullopt;
  // Type, then name, then language: each level a directory, the last an entry with data.
  auto type = Entry(r, resources, 0, kRtVersion);
  if (!type || !(*type & 0x80000000u)) return std::nullopt;
  auto name = Entry(r, resources, *type & 0x7FFFFFFFu, std::nullopt);
  if (!name || !(*name & 0x80000000u)) return std::nullopt;
  auto language = Entry(r, resources, *name & 0x7FFFFFFFu, std::nullopt);
  if (!language || (*language & 0x80000000u) || *language >= resourcesSize) return std::nullopt;
  uint32_t dataRva = r.U32(resources + *language), dataSize = r.U32(resources + *language + 4);
  if (!r.ok || dataSize < 4 || dataSize > kMaxBlock) return std::nullopt;
  std::vector<uint8_t> block(dataSize);
  if (!read(base + dataRva, block.size(), block.data())) return std::nullopt;
  // The block states its own length; it must lie within what the entry gives.
  uint32_t stated = static_cast<uint32_t>(block[0] | (block[1] << 8));
  if (stated < 4 || stated > block.size()) return std::nullopt;
  block.resize(stated);
  return block;
}

}  // namespace vk::win32

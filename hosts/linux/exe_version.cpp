#include "hosts/linux/exe_version.h"

namespace vk::linuxhost {

namespace {

// Bounds-checked little-endian reads: false when [offset, offset + width) is not inside.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : b_(bytes) {}

  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= b_.size() && length <= b_.size() - offset;
  }
  bool U16(uint64_t offset, uint32_t& value) const {
    if (!Has(offset, 2)) return false;
    value = b_[offset] | (b_[offset + 1] << 8);
    return true;
  }
  bool U32(uint64_t offset, uint32_t& value) const {
    if (!Has(offset, 4)) return false;
    value = static_cast<uint32_t>(b_[offset]) | (static_cast<uint32_t>(b_[offset + 1]) << 8) |
            (static_cast<uint32_t>(b_[offset + 2]) << 16) | (static_cast<uint32_t>(b_[offset + 3]) << 24);
    return true;
  }
  size_t size() const { return b_.size(); }

 private:
  std::span<const uint8_t> b_;
};

constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kNeRtVersion = 0x8010;
constexpr uint32_t kSubdirectory = 0x80000000u;

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// Maps an address of the loaded image to a file offset through the section table; only
// bytes that are really stored in the file count.
std::optional<uint64_t> RvaToOffset(const Reader& r, uint64_t table, uint32_t count, uint32_t rva,
                                    uint32_t length) {
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t at = table + uint64_t{i} * 40;
    Section s;
    if (!r.U32(at + 8, s.virtualSize) || !r.U32(at + 12, s.virtualAddress) || !r.U32(at + 16, s.rawSize) ||
        !r.U32(at + 20, s.rawOffset))
      return std::nullopt;
    uint64_t extent = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
    if (rva < s.virtualAddress || rva >= uint64_t{s.virtualAddress} + extent) continue;
    uint64_t delta = rva - s.virtualAddress;
    if (delta + length > s.rawSize) return std::nullopt;
    return uint64_t{s.rawOffset} + delta;
  }
  return std::nullopt;
}

}  // namespace

bool MayCarryVersionResource(std::span<const uint8_t> head) {
  return head.size() >= 2 && head[0] == 'M' && head[1] == 'Z';
}

std::optional<ByteRange> FindVersionResource(std::span<const uint8_t> image) {
  Reader r(image);
  if (!MayCarryVersionResource(image)) return std::nullopt;
  uint32_t header;
  if (!r.U32(0x3C, header)) return std::nullopt;
  uint32_t sig;
  std::optional<ByteRange> found;
  if (r.U32(header, sig) && sig == 0x00004550) found = FindPeVersionResource(image, header);  // "PE\0\0"
  else if (r.U16(header, sig) && sig == 0x454E) found = FindNeVersionResource(image, header);  // "NE"
  if (!found) return std::nullopt;
  // The block is walked by the length it states; one that claims more than the bytes
  // handed over would send a reader past them, so it counts as no version resource.
  uint32_t stated;
  if (!r.U16(found->offset, stated) || stated < 4 || stated > found->size) return std::nullopt;
  return found;
}

std::optional<ByteRange> FindPeVersionResource(std::span<const uint8_t> image, size_t pe) {
  Reader r(image);
  uint32_t sections, optionalSize, magic;
  const uint64_t coff = uint64_t{pe} + 4;
  const uint64_t opt = coff + 20;
  if (!r.U16(coff + 2, sections) || !r.U16(coff + 16, optionalSize) || !r.U16(opt, magic)) return std::nullopt;
  uint64_t countAt, dirsAt;
  if (magic == 0x10B) {
    countAt = 92, dirsAt = 96;
  } else if (magic == 0x20B) {
    countAt = 108, dirsAt = 112;
  } else {
    return std::nullopt;
  }
  uint32_t dirCount, resRva, resSize;
  if (!r.U32(opt + countAt, dirCount) || dirCount < 3) return std::nullopt;
  const uint64_t resDir = dirsAt + 2 * 8;
  if (resDir + 8 > optionalSize) return std::nullopt;
  if (!r.U32(opt + resDir, resRva) || !r.U32(opt + resDir + 4, resSize) || resRva == 0) return std::nullopt;
  const uint64_t table = opt + optionalSize;
  if (!r.Has(table, uint64_t{sections} * 40)) return std::nullopt;
  // The directory tree must at least hold its root header where the section says.
  auto root = RvaToOffset(r, table, sections, resRva, 16);
  if (!root) return std::nullopt;

  // One directory level: the entry to follow, as an offset from the root.
  auto pick = [&](uint64_t dir, bool byId, uint32_t id, bool wantSubdirectory) -> std::optional<uint32_t> {
    uint32_t named, ids;
    if (!r.U16(*root + dir + 12, named) || !r.U16(*root + dir + 14, ids)) return std::nullopt;
    uint64_t first = *root + dir + 16;
    uint32_t total = named + ids;
    for (uint32_t i = 0; i < total; ++i) {
      uint32_t name, target;
      if (!r.U32(first + uint64_t{i} * 8, name) || !r.U32(first + uint64_t{i} * 8 + 4, target)) return std::nullopt;
      if (byId && ((name & kSubdirectory) || name != id)) continue;
      if (((target & kSubdirectory) != 0) != wantSubdirectory) return std::nullopt;
      return target & ~kSubdirectory;
    }
    return std::nullopt;
  };

  auto names = pick(0, true, kRtVersion, true);  // type 16
  if (!names) return std::nullopt;
  auto languages = pick(*names, false, 0, true);  // the first name
  if (!languages) return std::nullopt;
  auto data = pick(*languages, false, 0, false);  // the first language
  if (!data) return std::nullopt;
  uint32_t dataRva, dataSize;
  if (!r.U32(*root + *data, dataRva) || !r.U32(*root + *data + 4, dataSize) || dataSize == 0) return std::nullopt;
  auto at = RvaToOffset(r, table, sections, dataRva, dataSize);
  if (!at || !r.Has(*at, dataSize)) return std::nullopt;
  return ByteRange{static_cast<size_t>(*at), dataSize};
}

std::optional<ByteRange> FindNeVersionResource(std::span<const uint8_t> image, size_t ne) {
  Reader r(image);
  uint32_t tableOffset, resident;
  if (!r.U16(uint64_t{ne} + 0x24, tableOffset) || !r.U16(uint64_t{ne} + 0x26, resident)) return std::nullopt;
  // The resource table ends where the resident-name table begins; an empty one has none.
  if (tableOffset == 0 || resident <= tableOffset) return std::nullopt;
  uint64_t at = uint64_t{ne} + tableOffset;
  const uint64_t end = uint64_t{ne} + resident;
  uint32_t shift;
  if (!r.U16(at, shift) || shift > 24) return std::nullopt;
  at += 2;
  for (;;) {
    uint32_t type, count;
    if (at + 2 > end || !r.U16(at, type)) return std::nullopt;
    if (type == 0) return std::nullopt;  // end of the table
    if (!r.U16(at + 2, count)) return std::nullopt;
    const uint64_t names = at + 8;
    if (type == kNeRtVersion) {
      if (count == 0) return std::nullopt;
      uint32_t offset, length;
      if (names + 12 > end || !r.U16(names, offset) || !r.U16(names + 2, length)) return std::nullopt;
      uint64_t start = uint64_t{offset} << shift;
      uint64_t size = uint64_t{length} << shift;
      // The length is in alignment units; the block's own length says how much is used,
      // and the padding after it need not be in the file.
      uint32_t used;
      if (size < 4 || !r.U16(start, used)) return std::nullopt;
      if (used >= 4 && used < size) size = used;
      if (!r.Has(start, size)) return std::nullopt;
      return ByteRange{static_cast<size_t>(start), static_cast<size_t>(size)};
    }
    at = names + uint64_t{count} * 12;
  }
}

}  // namespace vk::linuxhost

#include "hosts/linux/elf_build_id.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vk::linuxhost {

namespace {

constexpr uint32_t kPtNote = 4;
constexpr uint32_t kShtNote = 7;
constexpr uint32_t kNtGnuBuildId = 3;
// A note area larger than this is not looked into (real ones are a few hundred bytes).
constexpr uint64_t kMaxNotes = 64 * 1024;
constexpr size_t kMaxHeaders = 4096;
constexpr uint32_t kMaxIdBytes = 128;

struct Layout {
  bool is64 = false;
  bool little = true;
  uint64_t U(const uint8_t* p, int bytes) const {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      int shift = little ? 8 * i : 8 * (bytes - 1 - i);
      v |= static_cast<uint64_t>(p[i]) << shift;
    }
    return v;
  }
  uint64_t Word(const uint8_t* p) const { return U(p, is64 ? 8 : 4); }
};

struct Area {
  uint64_t offset, size, align;
};

// Walks a note area: name size, description size and type, then the name and the
// description, each padded to the area's alignment.
std::optional<std::string> FindInNotes(const Layout& l, const std::vector<uint8_t>& notes, uint64_t align) {
  uint64_t pad = align == 8 ? 8 : 4;
  auto up = [&](uint64_t v) { return (v + pad - 1) / pad * pad; };
  uint64_t at = 0;
  const uint64_t n = notes.size();
  while (at <= n && n - at >= 12) {
    const uint8_t* h = notes.data() + at;
    uint64_t nameSize = l.U(h, 4), descSize = l.U(h + 4, 4), type = l.U(h + 8, 4);
    at += 12;
    if (nameSize > n - at) return std::nullopt;
    // The name and the description each end at the area's alignment, counted from the
    // start of the area (with 8, "GNU\0" after the 12-byte header needs no padding).
    uint64_t nameAt = at;
    at = up(at + nameSize);
    if (at > n || descSize > n - at) return std::nullopt;
    uint64_t descAt = at;
    at = up(at + descSize);
    if (type == kNtGnuBuildId && nameSize == 4 && std::memcmp(notes.data() + nameAt, "GNU\0", 4) == 0 &&
        descSize > 0 && descSize <= kMaxIdBytes) {
      static const char kHex[] = "0123456789abcdef";
      std::string hex;
      for (uint64_t i = 0; i < descSize; ++i) {
        uint8_t b = notes[descAt + i];
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
      }
      return hex;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ElfBuildId(const ReadAt& read) {
  uint8_t ident[64];
  if (!read(0, 16, ident)) return std::nullopt;
  if (std::memcmp(ident, "\x7f" "ELF", 4) != 0) return std::nullopt;
  Layout l;
  if (ident[4] != 1 && ident[4] != 2) return std::nullopt;
  if (ident[5] != 1 && ident[5] != 2) return std::nullopt;
  l.is64 = ident[4] == 2;
  l.little = ident[5] == 1;
  size_t headerSize = l.is64 ? 64 : 52;
  if (!read(0, headerSize, ident)) return std::nullopt;
  const uint8_t* e = ident;
  uint64_t phoff = l.is64 ? l.U(e + 32, 8) : l.U(e + 28, 4);
  uint64_t shoff = l.is64 ? l.U(e + 40, 8) : l.U(e + 32, 4);
  uint64_t phentsize = l.U(e + (l.is64 ? 54 : 42), 2), phnum = l.U(e + (l.is64 ? 56 : 44), 2);
  uint64_t shentsize = l.U(e + (l.is64 ? 58 : 46), 2), shnum = l.U(e + (l.is64 ? 60 : 48), 2);

  // Program headers first (what the loader maps), then section headers (a file that
  // was stripped of its program headers, such as a separate debug file).
  std::vector<Area> areas;
  auto collect = [&](uint64_t tableAt, uint64_t entrySize, uint64_t count, bool program) {
    size_t need = program ? (l.is64 ? 56 : 32) : (l.is64 ? 64 : 40);
    if (tableAt == 0 || count == 0 || entrySize < need || count > kMaxHeaders) return;
    std::vector<uint8_t> entry(need);
    // At most 4096 entries of at most 65535 bytes: the offsets below cannot wrap.
    if (tableAt > UINT64_MAX - (uint64_t{1} << 29)) return;
    for (uint64_t i = 0; i < count; ++i) {
      if (!read(tableAt + i * entrySize, need, entry.data())) return;
      const uint8_t* p = entry.data();
      uint64_t type = l.U(p + 4 * !program, 4);
      if (program && type == kPtNote) {
        if (l.is64) areas.push_back({l.U(p + 8, 8), l.U(p + 32, 8), l.U(p + 48, 8)});
        else areas.push_back({l.U(p + 4, 4), l.U(p + 16, 4), l.U(p + 28, 4)});
      } else if (!program && type == kShtNote) {
        if (l.is64) areas.push_back({l.U(p + 24, 8), l.U(p + 32, 8), l.U(p + 48, 8)});
        else areas.push_back({l.U(p + 16, 4), l.U(p + 20, 4), l.U(p + 32, 4)});
      }
    }
  };
  collect(phoff, phentsize, phnum, true);
  collect(shoff, shentsize, shnum, false);
  std::vector<uint8_t> notes;
  for (const Area& a : areas) {
    if (a.size == 0 || a.size > kMaxNotes) continue;
    notes.resize(static_cast<size_t>(a.size));
    if (!read(a.offset, notes.size(), notes.data())) continue;
    if (auto id = FindInNotes(l, notes, a.align)) return id;
  }
  return std::nullopt;
}

std::optional<std::string> ElfBuildId(std::span<const uint8_t> image) {
  return ElfBuildId([image](uint64_t offset, size_t size, uint8_t* out) {
    if (offset > image.size() || size > image.size() - offset) return false;
    std::memcpy(out, image.data() + offset, size);
    return true;
  });
}

std::optional<std::string> ElfBuildIdOfFile(int fd) {
  return ElfBuildId([fd](uint64_t offset, size_t size, uint8_t* out) {
    size_t done = 0;
    while (done < size) {
      if (offset + done > static_cast<uint64_t>(INT64_MAX)) return false;
      ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  });
}

}  // namespace vk::linuxhost

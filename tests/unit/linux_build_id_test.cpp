// The ELF build id reader on tiny images made here: 32 and 64-bit, both byte orders,
// the note in a segment or only in a section, and images cut or bent so that an offset
// points outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "hosts/linux/elf_build_id.h"

namespace vk::linuxhost {
namespace {

struct Bytes {
  bool little = true;
  std::vector<uint8_t> b;
  void Put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * (little ? i : n - 1 - i))));
  }
  void Set(size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (little ? i : n - 1 - i)));
  }
  void Pad(size_t align) {
    while (b.size() % align) b.push_back(0);
  }
};

// One note: name, type and description, padded to `align`.
void Note(Bytes& out, const std::string& name, uint32_t type, const std::vector<uint8_t>& desc, size_t align) {
  out.Put(name.size() + 1, 4);
  out.Put(desc.size(), 4);
  out.Put(type, 4);
  for (char c : name) out.b.push_back(static_cast<uint8_t>(c));
  out.b.push_back(0);
  out.Pad(align);
  out.b.insert(out.b.end(), desc.begin(), desc.end());
  out.Pad(align);
}

struct Elf {
  bool is64 = true;
  bool little = true;
  bool asSection = false;  // the notes only in a section (no program headers)
  size_t align = 4;
  bool otherNoteFirst = false;
};

const std::vector<uint8_t> kId = {0xde, 0xad, 0xbe, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab,
                                  0xcd, 0xef, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
constexpr const char* kHexId = "deadbeef0123456789abcdef0011223344556677";

// ELF header, one header table entry, then the note area.
std::vector<uint8_t> MakeElf(const Elf& e, size_t* headerTableAt = nullptr) {
  Bytes o{e.little, {}};
  size_t eh = e.is64 ? 64 : 52;
  size_t ph = e.is64 ? 56 : 32, sh = e.is64 ? 64 : 40;
  size_t entry = e.asSection ? sh : ph;
  size_t notesAt = eh + entry;
  Bytes notes{e.little, {}};
  if (e.otherNoteFirst) Note(notes, "GNU", 5, {1, 2, 3, 4, 5, 6, 7, 8}, e.align);
  Note(notes, "XYZ", 3, {9, 9, 9, 9}, e.align);  // right type, wrong owner
  Note(notes, "GNU", 3, kId, e.align);
  o.b = {0x7f, 'E', 'L', 'F', static_cast<uint8_t>(e.is64 ? 2 : 1), static_cast<uint8_t>(e.little ? 1 : 2), 1};
  o.b.resize(16, 0);
  o.Put(3, 2);   // e_type: shared object
  o.Put(62, 2);  // e_machine
  o.Put(1, 4);   // e_version
  int w = e.is64 ? 8 : 4;
  o.Put(0, w);                           // e_entry
  o.Put(e.asSection ? 0 : eh, w);        // e_phoff
  o.Put(e.asSection ? eh : 0, w);        // e_shoff
  o.Put(0, 4);                           // e_flags
  o.Put(eh, 2);                          // e_ehsize
  o.Put(ph, 2);                          // e_phentsize
  o.Put(e.asSection ? 0 : 1, 2);         // e_phnum
  o.Put(sh, 2);                          // e_shentsize
  o.Put(e.asSection ? 1 : 0, 2);         // e_shnum
  o.Put(0, 2);                           // e_shstrndx
  if (headerTableAt) *headerTableAt = o.b.size();
  if (!e.asSection) {
    o.Put(4, 4);  // PT_NOTE
    if (e.is64) {
      o.Put(4, 4);  // flags
      o.Put(notesAt, 8);
      o.Put(0, 8);
      o.Put(0, 8);
      o.Put(notes.b.size(), 8);
      o.Put(notes.b.size(), 8);
      o.Put(e.align, 8);
    } else {
      o.Put(notesAt, 4);
      o.Put(0, 4);
      o.Put(0, 4);
      o.Put(notes.b.size(), 4);
      o.Put(notes.b.size(), 4);
      o.Put(4, 4);
      o.Put(e.align, 4);
    }
  } else {
    o.Put(0, 4);  // sh_name
    o.Put(7, 4);  // SHT_NOTE
    o.Put(2, w);  // flags
    o.Put(0, w);  // addr
    o.Put(notesAt, w);
    o.Put(notes.b.size(), w);
    o.Put(0, 4);
    o.Put(0, 4);
    o.Put(e.align, w);
    o.Put(0, w);
  }
  o.b.insert(o.b.end(), notes.b.begin(), notes.b.end());
  return o.b;
}

TEST(ElfBuildId, FoundInEveryLayout) {
  const Elf layouts[] = {
      {true, true, false, 4, false},  {false, true, false, 4, false}, {true, false, false, 4, false},
      {false, false, true, 4, false}, {true, true, true, 4, false},   {true, true, false, 8, true},
  };
  for (const Elf& e : layouts) {
    auto id = ElfBuildId(MakeElf(e));
    EXPECT_EQ(kHexId, id.value_or("none")) << e.is64 << e.little << e.asSection << e.align;
  }
}

TEST(ElfBuildId, MalformedImagesHaveNone) {
  std::vector<uint8_t> good = MakeElf({});
  size_t table = 0;
  MakeElf({}, &table);
  auto bent = [&](size_t at, uint64_t value, int n) {
    std::vector<uint8_t> b = good;
    Bytes w{true, std::move(b)};
    w.Set(at, value, n);
    return w.b;
  };
  EXPECT_FALSE(ElfBuildId(std::vector<uint8_t>{}));
  EXPECT_FALSE(ElfBuildId(std::vector<uint8_t>{0x7f, 'E', 'L', 'F'}));
  // Every cut of the image ends before the id is complete.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(ElfBuildId(std::span<const uint8_t>(good.data(), cut))) << cut;
  }
  EXPECT_FALSE(ElfBuildId(bent(4, 3, 1)));                      // no such class
  EXPECT_FALSE(ElfBuildId(bent(32, UINT64_MAX - 8, 8)));        // program headers beyond the end
  EXPECT_FALSE(ElfBuildId(bent(table + 8, UINT64_MAX, 8)));     // notes beyond the end
  EXPECT_FALSE(ElfBuildId(bent(table + 32, 1u << 30, 8)));      // a huge note area
  EXPECT_FALSE(ElfBuildId(bent(54, 8, 2)));                     // entries shorter than a header
  // A note whose sizes run past its area.
  size_t notes = table + 56;
  EXPECT_FALSE(ElfBuildId(bent(notes, 0xFFFFFFF0u, 4)));
  EXPECT_FALSE(ElfBuildId(bent(notes + 4, 0xFFFFFFF0u, 4)));
}

TEST(ElfBuildId, ReadFromAFileAndFromThisProgram) {
  std::vector<uint8_t> image = MakeElf({});
  char path[] = "/tmp/vk-elf-XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(image.size()), ::write(fd, image.data(), image.size()));
  EXPECT_EQ(kHexId, ElfBuildIdOfFile(fd).value_or("none"));
  ::close(fd);
  ::unlink(path);
  // The compiler on this machine gives its programs a build id.
  int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(self, 0);
  auto id = ElfBuildIdOfFile(self);
  ::close(self);
  ASSERT_TRUE(id);
  EXPECT_GE(id->size(), 16u);
  EXPECT_EQ(std::string::npos, id->find_first_not_of("0123456789abcdef"));
}

}  // namespace
}  // namespace vk::linuxhost

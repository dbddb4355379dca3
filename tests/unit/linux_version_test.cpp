// Version resources read from PE32, PE32+ and NE images built byte by byte.
#include <cstring>

#include "hosts/linux/exe_version.h"
#include "platform/version.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void PutBytes(Bytes& b, size_t at, const Bytes& src) {
  if (b.size() < at + src.size()) b.resize(at + src.size());
  std::memcpy(b.data() + at, src.data(), src.size());
}

VS_FIXEDFILEINFO Info() {
  VS_FIXEDFILEINFO info;
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  info.dwFileVersionMS = 0x0003000A;
  info.dwFileVersionLS = 0x00000067;
  info.dwProductVersionMS = 0x00040001;
  info.dwProductVersionLS = 0x00020003;
  return info;
}

// A PE image with one section (.rsrc at RVA 0x3000, file offset 0x400) whose resource
// tree has an icon type before the version type, and the version block last in the file.
Bytes BuildPe(bool plus, const Bytes& block) {
  Bytes b(0x40, 0);
  b[0] = 'M', b[1] = 'Z';
  const size_t pe = 0x80;
  Put32(b, 0x3C, pe);
  PutBytes(b, pe, {'P', 'E', 0, 0});
  const size_t coff = pe + 4;
  const uint32_t optionalSize = plus ? 240 : 224;
  Put16(b, coff, plus ? 0x8664 : 0x14C);
  Put16(b, coff + 2, 1);  // sections
  Put16(b, coff + 16, optionalSize);
  const size_t opt = coff + 20;
  Put16(b, opt, plus ? 0x20B : 0x10B);
  const size_t countAt = opt + (plus ? 108 : 92);
  const size_t dirs = opt + (plus ? 112 : 96);
  Put32(b, countAt, 16);
  const uint32_t rva = 0x3000, raw = 0x400;

  // Resource tree, offsets from its root.
  Bytes r;
  Put16(r, 14, 2);  // root: two id entries
  Put32(r, 16, 3), Put32(r, 20, 0x80000000 | 0x28);     // RT_ICON
  Put32(r, 24, 16), Put32(r, 28, 0x80000000 | 0x40);    // RT_VERSION
  Put16(r, 0x28 + 14, 0);                               // icon: empty directory
  Put16(r, 0x40 + 14, 1);                               // names: one
  Put32(r, 0x50, 1), Put32(r, 0x54, 0x80000000 | 0x58);
  Put16(r, 0x58 + 12, 0), Put16(r, 0x58 + 14, 2);       // languages: two, the first wins
  Put32(r, 0x68, 0x409), Put32(r, 0x6C, 0x78);
  Put32(r, 0x70, 0x407), Put32(r, 0x74, 0x88);
  Put32(r, 0x78, rva + 0xA0), Put32(r, 0x7C, static_cast<uint32_t>(block.size()));
  Put32(r, 0x88, rva + 0x10), Put32(r, 0x8C, 4);        // the second language: not used
  PutBytes(r, 0xA0, block);

  Put32(b, dirs + 16, rva);
  Put32(b, dirs + 20, static_cast<uint32_t>(r.size()));
  const size_t section = opt + optionalSize;
  PutBytes(b, section, {'.', 'r', 's', 'r', 'c', 0, 0, 0});
  Put32(b, section + 8, static_cast<uint32_t>(r.size()));  // virtual size
  Put32(b, section + 12, rva);
  Put32(b, section + 16, static_cast<uint32_t>(r.size()));  // raw size
  Put32(b, section + 20, raw);
  PutBytes(b, raw, r);
  return b;
}

// The 16-bit VS_VERSIONINFO: wLength, wValueLength, the ASCII key, the value at 20.
Bytes NeVersionBlock(const VS_FIXEDFILEINFO& info) {
  Bytes v;
  Put16(v, 0, 72);
  Put16(v, 2, 52);
  const char key[] = "VS_VERSION_INFO";
  PutBytes(v, 4, Bytes(key, key + sizeof key));
  uint32_t fields[] = {info.dwSignature,        info.dwStrucVersion,     info.dwFileVersionMS,
                       info.dwFileVersionLS,    info.dwProductVersionMS, info.dwProductVersionLS,
                       info.dwFileFlagsMask,    info.dwFileFlags,        info.dwFileOS,
                       info.dwFileType,         info.dwFileSubtype,      info.dwFileDateMS,
                       info.dwFileDateLS};
  for (size_t i = 0; i < 13; ++i) Put32(v, 20 + 4 * i, fields[i]);
  return v;
}

// An NE image with 16-byte alignment units, an icon type before the version type, and the
// version block (72 bytes in a 5-unit slot, its padding left out) last in the file.
Bytes BuildNe(const Bytes& block) {
  Bytes b(0x40, 0);
  b[0] = 'M', b[1] = 'Z';
  const size_t ne = 0x80;
  Put32(b, 0x3C, ne);
  PutBytes(b, ne, {'N', 'E'});
  const size_t table = 0x40;  // from the NE header
  Put16(b, ne + 0x24, table);
  size_t at = ne + table;
  Put16(b, at, 4);  // shift: 16-byte units
  at += 2;
  Put16(b, at, 0x8003), Put16(b, at + 2, 1), at += 8;                     // RT_ICON
  Put16(b, at, 0x0F), Put16(b, at + 2, 1), Put16(b, at + 6, 0x8001), at += 12;
  Put16(b, at, 0x8010), Put16(b, at + 2, 1), at += 8;                     // RT_VERSION
  Put16(b, at, 0x20), Put16(b, at + 2, 5), Put16(b, at + 6, 0x8001), at += 12;
  Put16(b, at, 0), at += 2;  // end of types
  b.push_back(0), ++at;      // no resource names
  Put16(b, ne + 0x26, static_cast<uint32_t>(at - ne));  // resident names follow
  b.resize(0x200, 0);
  PutBytes(b, 0x200, block);
  return b;
}

TEST(LinuxVersion, PeImagesOfBothWidths) {
  Bytes block = BuildVersionBlock(Info());
  for (bool plus : {false, true}) {
    Bytes image = BuildPe(plus, block);
    auto range = FindVersionResource(image);
    ASSERT_TRUE(range) << plus;
    ASSERT_EQ(range->size, block.size());
    EXPECT_EQ(Bytes(image.begin() + range->offset, image.begin() + range->offset + range->size), block);
    VS_FIXEDFILEINFO got;
    ASSERT_TRUE(ParseFixedFileInfo(image.data() + range->offset, range->size, got));
    EXPECT_EQ(got.dwFileVersionMS, 0x0003000Au);
    EXPECT_EQ(got.dwProductVersionLS, 0x00020003u);
  }
}

TEST(LinuxVersion, NeImage) {
  Bytes block = NeVersionBlock(Info());
  Bytes image = BuildNe(block);
  auto range = FindVersionResource(image);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->offset, 0x200u);
  EXPECT_EQ(range->size, 72u);
  VS_FIXEDFILEINFO got;
  ASSERT_TRUE(ParseFixedFileInfo(image.data() + range->offset, range->size, got));
  EXPECT_EQ(got.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(got.dwFileVersionLS, 0x67u);
}

// Every prefix of an image ends before its version block, so none may find one, and none
// may read outside the buffer (the sanitizer build checks the second half).
TEST(LinuxVersion, EveryTruncationGivesNone) {
  std::vector<Bytes> images = {BuildPe(false, BuildVersionBlock(Info())), BuildPe(true, BuildVersionBlock(Info())),
                               BuildNe(NeVersionBlock(Info()))};
  for (const Bytes& image : images) {
    for (size_t n = 0; n < image.size(); ++n) {
      // A copy of exactly n bytes, so reading past it is caught.
      std::unique_ptr<uint8_t[]> cut(new uint8_t[n ? n : 1]);
      std::memcpy(cut.get(), image.data(), n);
      EXPECT_FALSE(FindVersionResource(std::span<const uint8_t>(cut.get(), n))) << n;
    }
  }
}

TEST(LinuxVersion, MalformedImagesGiveNone) {
  Bytes good = BuildPe(false, BuildVersionBlock(Info()));
  const size_t opt = 0x80 + 24, section = opt + 224;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool wide;
  } cases[] = {
      {"header beyond the file", 0x3C, 0xFFFFFFF0, true},
      {"unknown optional magic", opt, 0x107, false},
      {"two data directories", opt + 92, 2, true},
      {"optional header too small for the directory", 0x80 + 20, 100, false},
      {"no resource directory", opt + 96 + 16, 0, true},
      {"resource RVA outside every section", opt + 96 + 16, 0x9000, true},
      {"section raw data beyond the file", section + 20, 0xFFFFFF00, true},
      // The version block lies at 0xA0 of the tree, still in the file but past the bytes
      // the section stores: that tail is zeros when loaded, not the file's next bytes.
      {"version data in the section's unstored tail", section + 16, 0xA0, true},
      {"huge section count", 0x80 + 6, 0xFFFF, false},
      {"version type missing", 0x400 + 24, 17, true},
      {"type entry points at data, not a directory", 0x400 + 28, 0x40, true},
      {"name directory beyond the file", 0x400 + 28, 0x8FFFFFF0, true},
      {"data entry RVA outside the section", 0x400 + 0x78, 0x7FFFFFF0, true},
      {"data size beyond the section", 0x400 + 0x7C, 0x10000, true},
      {"data size of zero", 0x400 + 0x7C, 0, true},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.wide) {
      Put32(bad, c.at, c.value);
    } else {
      Put16(bad, c.at, c.value);
    }
    EXPECT_FALSE(FindVersionResource(bad)) << c.what;
  }
  // A root that claims more entries than the file holds, none of them the version type.
  Bytes overCount = good;
  Put32(overCount, 0x400 + 24, 17);
  Put16(overCount, 0x400 + 14, 0xFFFF);
  EXPECT_FALSE(FindVersionResource(overCount));

  Bytes ne = BuildNe(NeVersionBlock(Info()));
  struct NeCase {
    const char* what;
    size_t at;
    uint32_t value;
  } neCases[] = {
      {"no resource table", 0x80 + 0x24, 0},
      {"resource table beyond the file", 0x80 + 0x24, 0xFFF0},
      {"shift too large", 0xC0, 40},
      {"version slot beyond the file", 0xC0 + 2 + 8 + 12 + 8, 0xFFFF},
      {"version type missing", 0xC0 + 2 + 8 + 12, 0x8011},
      {"zero-length slot", 0xC0 + 2 + 8 + 12 + 8 + 2, 0},
      {"icon count runs past the table", 0xC0 + 2 + 2, 0x7FFF},
  };
  for (const NeCase& c : neCases) {
    Bytes bad = ne;
    Put16(bad, c.at, c.value);
    EXPECT_FALSE(FindVersionResource(bad)) << c.what;
  }
  EXPECT_FALSE(FindVersionResource(Bytes{'M', 'Z'}));
  EXPECT_FALSE(FindVersionResource(Bytes{}));
  EXPECT_FALSE(FindVersionResource(Bytes{0x7F, 'E', 'L', 'F', 2, 1, 1, 0}));
}

TEST(LinuxVersion, HostReadsFiles) {
  testing::TempDir dir;
  Bytes block = BuildVersionBlock(Info());
  Bytes pe = BuildPe(true, block);
  dir.Write("app.exe", std::string(pe.begin(), pe.end()));
  dir.Write("plain.txt", "MZ but nothing more");
  LinuxMachineOptions o;
  o.processControl = std::make_shared<testing::FakeProcessControl>();
  LinuxMachine m(o);

  DWORD size = m.GetFileVersionInfoSize(dir / "app.exe");
  ASSERT_EQ(size, block.size());
  Bytes got(size);
  ASSERT_TRUE(m.GetFileVersionInfo(dir / "app.exe", size, got.data()));
  EXPECT_EQ(got, block);
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(got.data(), "\\", &value, &length));
  EXPECT_EQ(length, 52u);

  EXPECT_EQ(m.GetFileVersionInfoSize(dir / "plain.txt"), 0u);
  EXPECT_EQ(m.GetFileVersionInfoSize(dir / "missing.exe"), 0u);
  EXPECT_EQ(m.GetFileVersionInfoSize(dir.path()), 0u);  // a folder
  EXPECT_FALSE(m.GetFileVersionInfo(dir / "plain.txt", 100, got.data()));
  // An ELF program: this test itself.
  EXPECT_EQ(m.GetFileVersionInfoSize(m.ProgramPath()), 0u);

  // The file changes between the calls: the new content counts.
  Bytes ne = BuildNe(NeVersionBlock(Info()));
  dir.Write("app.exe", std::string(ne.begin(), ne.end()));
  EXPECT_EQ(m.GetFileVersionInfoSize(dir / "app.exe"), 72u);
}

// A block that states a greater length than its resource holds would be walked past its
// end by the block parser, so the image counts as having no version resource.
TEST(LinuxVersion, BlockLongerThanItsResourceGivesNone) {
  for (bool plus : {false, true}) {
    Bytes block = BuildVersionBlock(Info());
    uint16_t stated = static_cast<uint16_t>(block.size() + 32);
    block[0] = static_cast<uint8_t>(stated & 0xFF);
    block[1] = static_cast<uint8_t>(stated >> 8);
    EXPECT_FALSE(FindVersionResource(BuildPe(plus, block))) << plus;
  }
  Bytes ne = NeVersionBlock(Info());
  uint16_t stated = static_cast<uint16_t>(ne.size() + 64);
  ne[0] = static_cast<uint8_t>(stated & 0xFF);
  ne[1] = static_cast<uint8_t>(stated >> 8);
  EXPECT_FALSE(FindVersionResource(BuildNe(ne)));
}

}  // namespace
}  // namespace vk::linuxhost

// Version resources read from PE32, PE32+ and NE images built byte by byte.
#include <cstring>

#include "hosts/linux/exe_version.h"
#include "platform/version.h"
#include "tests/fixtures/exe_images.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using namespace vk::fixtures;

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

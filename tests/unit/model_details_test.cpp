// File details: the texts made from a packed DOS stamp and from a version resource's
// fixed block.
#include <gtest/gtest.h>

#include <vector>

#include "model/file_details.h"
#include "model/options.h"

namespace vk::model {
namespace {

constexpr WORD Date(int year, int month, int day) {
  return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr WORD Time(int hours, int minutes, int seconds) {
  return static_cast<WORD>((hours << 11) | (minutes << 5) | (seconds / 2));
}

TEST(FileDetails, StampForms) {
  struct Case {
    int kind;
    WORD date, time;
    const char* text;
  } cases[] = {
      {kDetailDate, Date(1995, 3, 15), 0, "03/15/95"},
      {kDetailDate, Date(1980, 1, 1), 0, "01/01/80"},
      // The year counts from 1900, so it takes three digits from 2000 on.
      {kDetailDate, Date(2024, 12, 31), 0, "12/31/124"},
      {kDetailTime, 0, Time(13, 4, 10), "13:04:10\t"},
      {kDetailTime, 0, Time(23, 59, 59), "23:59:58\t"},
      // Kinds outside date and time (negative ones) give no stamp detail.
      {-1, Date(1995, 3, 15), Time(1, 2, 4), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStampDetail(c.kind, c.date, c.time), c.text) << c.text;
}

TEST(FileDetails, VersionForms) {
  VS_FIXEDFILEINFO info;
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  info.dwFileVersionMS = 0x0003000A;
  info.dwFileVersionLS = 0x00000067;
  info.dwProductVersionMS = 0xFFFF0001;
  info.dwProductVersionLS = 0x00020003;
  EXPECT_EQ(FormatVersionInfo(kDetailSignature, info), "0xFEEF04BD");
  EXPECT_EQ(FormatVersionInfo(kDetailStructure, info), "0x00010000");
  EXPECT_EQ(FormatVersionInfo(kDetailFileVersion, info), "3.10.0.103\t");
  EXPECT_EQ(FormatVersionInfo(kDetailProductVersion, info), "65535.1.2.3\t");
  EXPECT_EQ(FormatVersionInfo(6, info), "");
}

TEST(FileDetails, VersionBlockMustFitWhatWasRead) {
  const unsigned char block[8] = {8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(VersionBlockFits(block, 8));
  EXPECT_FALSE(VersionBlockFits(block, 7));  // the block claims more than was read
  EXPECT_FALSE(VersionBlockFits(block, 3));  // too short to hold its own length
}

}  // namespace
}  // namespace vk::model

namespace vk::model {
namespace {

// The Options Display list with a host's kinds after the six: stored numbers and items
// map both ways; a list without them maps each to itself, as the classic list does.
TEST(HostDetailKinds, DisplayItemsAndStoredNumbers) {
  const std::vector<int> hostKinds = {kDetailPackageVersion, kDetailPackage, kDetailBuildId};
  const std::vector<int> none;
  struct Case {
    int stored;
    int item;  // with the host's kinds
    int classicItem;
  } cases[] = {{0, 0, 0}, {5, 5, 5}, {100, 6, 100}, {101, 7, 101}, {102, 8, 102}, {6, -1, 6}, {7, -1, 7}, {-1, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item, DisplayItemOf(c.stored, hostKinds)) << c.stored;
    EXPECT_EQ(c.classicItem, DisplayItemOf(c.stored, none)) << c.stored;
    if (c.item >= 0) EXPECT_EQ(c.stored, DisplayKindOf(c.item, hostKinds)) << c.stored;
  }
  EXPECT_EQ(6, DisplayKindOf(6, none));
  EXPECT_STREQ("Package Version", HostDetailItem(kDetailPackageVersion));
  EXPECT_STREQ("build-id", HostDetailName(kDetailBuildId));
  EXPECT_EQ(nullptr, HostDetailItem(6));
}

}  // namespace
}  // namespace vk::model

/*
 * Turns one sample structure into version blocks of two layouts and checks that parsing gives the
 * same bytes back. The 32-bit block comes from vk::BuildVersionBlock, while the 16-bit one is
 * assembled here byte by byte, so the parser also meets input the library did not write. Shortened
 * and altered blocks must be refused by both the parser and VerQueryValue, and a successful query
 * must point into the caller's own block.
 */
#include "platform/version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The values set here all differ, so a parser that swapped or shifted two of them would fail in
// ExpectSame.
VS_FIXEDFILEINFO Sample() {
  VS_FIXEDFILEINFO info;
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  info.dwFileVersionMS = 0x0003000A;
  info.dwFileVersionLS = 0x00000067;
  info.dwProductVersionMS = 0x00030001;
  info.dwProductVersionLS = 0x00020003;
  info.dwFileFlagsMask = 0x3F;
  info.dwFileOS = 0x00010001;
  info.dwFileType = 1;
  info.dwFileDateLS = 0xDEADBEEF;
  return info;
}

// Comparing raw memory works because the structure is thirteen DWORDs with no padding between
// them.
void ExpectSame(const VS_FIXEDFILEINFO& a, const VS_FIXEDFILEINFO& b) {
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// Lowest byte first: 0xFEEF04BD becomes BD 04 EF FE.
void PutDword(std::vector<uint8_t>& out, uint32_t d) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(d >> (8 * i)));
}

// The 16-bit layout as an NE resource carries it: lengths, ASCII key, value at 20.
std::vector<uint8_t> Block16(const VS_FIXEDFILEINFO& info, uint16_t valueLength = 52) {
  // The total 72 is 4 bytes of lengths, 16 of key with its terminator and 52 of value. Only the
  // low byte of valueLength is stored, so it must stay below 256.
  std::vector<uint8_t> out = {72, 0, static_cast<uint8_t>(valueLength), 0};
  for (char c : std::string("VS_VERSION_INFO")) out.push_back(static_cast<uint8_t>(c));
  out.push_back(0);
  const DWORD* fields = &info.dwSignature;
  for (int i = 0; i < 13; ++i) PutDword(out, fields[i]);
  return out;
}

TEST(VersionBlock, RoundTripInTheThirtyTwoBitLayout) {
  auto block = vk::BuildVersionBlock(Sample());
  // 6 bytes of header and 32 of two-byte key characters make 38, padded to 40, and the value adds
  // 52.
  ASSERT_EQ(92u, block.size());
  EXPECT_EQ(92, block[0] | block[1] << 8);                   // wLength
  EXPECT_EQ(52, block[2] | block[3] << 8);                   // wValueLength
  EXPECT_EQ(0, block[4] | block[5] << 8);                    // wType
  EXPECT_EQ('V', block[6]);
  EXPECT_EQ(0, block[7]);
  EXPECT_EQ(0xBD, block[40]);                                 // signature, little-endian
  VS_FIXEDFILEINFO parsed;
  ASSERT_TRUE(vk::ParseFixedFileInfo(block.data(), block.size(), parsed));
  ExpectSame(Sample(), parsed);
}

TEST(VersionBlock, ParsesTheSixteenBitLayout) {
  auto block = Block16(Sample());
  VS_FIXEDFILEINFO parsed;
  ASSERT_TRUE(vk::ParseFixedFileInfo(block.data(), block.size(), parsed));
  ExpectSame(Sample(), parsed);
}

TEST(VersionBlock, RejectsTruncatedAndMalformedBlocks) {
  auto wide = vk::BuildVersionBlock(Sample());
  auto narrow = Block16(Sample());
  VS_FIXEDFILEINFO parsed;
  // Every cut short of the value's end, in both layouts.
  for (size_t size = 0; size < wide.size(); ++size) {
    EXPECT_FALSE(vk::ParseFixedFileInfo(wide.data(), size, parsed)) << "32-bit, size " << size;
  }
  for (size_t size = 0; size < narrow.size(); ++size) {
    EXPECT_FALSE(vk::ParseFixedFileInfo(narrow.data(), size, parsed)) << "16-bit, size " << size;
  }
  auto shortValue = Block16(Sample(), 51);
  EXPECT_FALSE(vk::ParseFixedFileInfo(shortValue.data(), shortValue.size(), parsed));
  auto shortLength = wide;
  shortLength[0] = 91;  // the block claims to end inside its value
  EXPECT_FALSE(vk::ParseFixedFileInfo(shortLength.data(), shortLength.size(), parsed));
  auto wrongKey = wide;
  // Byte 8 is the low half of the key's second character, so the key now starts "VX".
  wrongKey[8] = 'X';
  EXPECT_FALSE(vk::ParseFixedFileInfo(wrongKey.data(), wrongKey.size(), parsed));
  EXPECT_FALSE(vk::ParseFixedFileInfo(nullptr, 92, parsed));
}

TEST(VersionBlock, VerQueryValueFindsTheRootBlockOnly) {
  auto wide = vk::BuildVersionBlock(Sample());
  auto narrow = Block16(Sample());
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(wide.data(), "\\", &value, &length));
  EXPECT_EQ(wide.data() + 40, value);
  EXPECT_EQ(52u, length);
  ASSERT_TRUE(VerQueryValue(narrow.data(), "\\", &value, &length));
  // In this layout the value follows 4 bytes of lengths and 16 of key.
  EXPECT_EQ(narrow.data() + 20, value);
  EXPECT_EQ(0xFEEF04BDu, static_cast<VS_FIXEDFILEINFO*>(value)->dwSignature);
  EXPECT_FALSE(VerQueryValue(wide.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value,
                             &length));
  wide[2] = 10;  // wValueLength too small for a fixed block
  EXPECT_FALSE(VerQueryValue(wide.data(), "\\", &value, &length));
}

}  // namespace

// Profiles in UTF-16 with a byte-order mark, as the classic system's wide profile calls
// write them: read as UTF-16 and rewritten as UTF-16, never as a mix of two encodings.
// Built for both systems (the Windows build runs it under Wine).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ini/engine.h"

namespace vk::ini {
namespace {

// UTF-16 of ASCII text, in either byte order, with the mark.
std::string Utf16(const std::string& ascii, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += big ? '\0' : c;
    out += big ? c : '\0';
  }
  return out;
}

class IniUtf16Test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() / ("vk-utf16-" + std::to_string(stamp));
    std::filesystem::create_directory(dir_);
    path_ = (dir_ / "utf16.ini").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Bytes() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(IniUtf16Test, ReadAndRewrittenInTheirOwnEncoding) {
  for (bool big : {false, true}) {
    // "café" holds a character past ASCII: é is U+00E9.
    std::string file = Utf16("[Options]\r\nConfirm=0\r\nName=caf", big) + (big ? std::string("\0\xE9", 2) : std::string("\xE9\0", 2)) +
                       Utf16("\r\n", big).substr(2);
    Put(file);
    EXPECT_EQ(GetInt(path_, "Options", "Confirm", 1), 0) << big;
    EXPECT_EQ(GetString(path_, "Options", "Name", ""), "caf\xC3\xA9") << big;

    ASSERT_TRUE(WriteString(path_, "Master", "List", "a;b;", "\n")) << big;
    ASSERT_TRUE(WriteString(path_, "Options", "Confirm", "1", "\n")) << big;
    std::string expected = Utf16("[Options]\r\nConfirm=1\r\nName=caf", big) +
                           (big ? std::string("\0\xE9", 2) : std::string("\xE9\0", 2)) +
                           Utf16("\r\n[Master]\r\nList=a;b;\r\n", big).substr(2);
    EXPECT_EQ(Bytes(), expected) << big;
    EXPECT_EQ(GetString(path_, "Master", "List", ""), "a;b;") << big;
  }
}

TEST_F(IniUtf16Test, DamagedUtf16IsReadButNotWrittenInto) {
  // An odd number of bytes: the last character is cut short.
  std::string file = Utf16("[S]\r\nk=v\r\n", false) + "x";
  Put(file);
  EXPECT_EQ(GetString(path_, "S", "k", ""), "v");
  std::string error;
  EXPECT_FALSE(WriteString(path_, "S", "k", "w", "\n", &error));
  EXPECT_EQ(error, "the file is not valid UTF-16 text; it is read but never written into");
  EXPECT_EQ(Bytes(), file);
}

}  // namespace
}  // namespace vk::ini

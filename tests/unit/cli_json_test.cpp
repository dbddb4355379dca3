// The compare command's JSON lines: every entry gives one valid JSON object, whatever
// bytes its file name holds.
#include <gtest/gtest.h>

#include "ui/cli/json.h"

namespace {

TEST(CliJson, StringsAreEscapedAndStayValidUtf8) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"GDI.EXE", "\"GDI.EXE\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\r\n", "\"tab\\there\\r\\n\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"\x1b[2J\x07\x7f", "\"\\u001b[2J\\u0007\\u007f\""},                       // ESC, BEL, DEL
      {"\xc2\x80 \xc2\x9b" "1m \xc2\x9f \xc2\xa0", "\"\\u0080 \\u009b1m \\u009f \xc2\xa0\""},  // C1; U+00A0 prints
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xff", "\"\\ufffd\""},                  // no UTF-8 lead byte
      {"\xc3", "\"\\ufffd\""},                  // a sequence cut off at the end
      {"\xc3(", "\"\\ufffd(\""},                // a lead byte without its continuation
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},       // an overlong form
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(vk::cli::JsonString(c.text), c.json) << testing::PrintToString(c.text);
}

TEST(CliJson, EntriesSplitAtTheFirstComma) {
  EXPECT_EQ(vk::cli::EntryJson("01/31/9, NOTEPAD.EXE"),
            "{\"entry\": \"01/31/9, NOTEPAD.EXE\", \"detail\": \"01/31/9\", \"name\": \"NOTEPAD.EXE\"}");
  EXPECT_EQ(vk::cli::EntryJson("No Info., a,b.dll"),
            "{\"entry\": \"No Info., a,b.dll\", \"detail\": \"No Info.\", \"name\": \"a,b.dll\"}");
  EXPECT_EQ(vk::cli::EntryJson("GDI.EXE"), "{\"entry\": \"GDI.EXE\", \"detail\": \"\", \"name\": \"GDI.EXE\"}");
  // A long name stored escaped is named as the file is.
  EXPECT_EQ(vk::cli::EntryJson("No Info, SEMI\\x3bCOLON.SO"),
            "{\"entry\": \"No Info, SEMI\\\\x3bCOLON.SO\", \"detail\": \"No Info\", \"name\": \"SEMI;COLON.SO\"}");
}

}  // namespace

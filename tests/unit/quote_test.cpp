// Texts from outside, made safe to print in messages.
#include <gtest/gtest.h>

#include "platform/quote.h"

namespace {

TEST(Printable, EscapesControlBytesAndInvalidUtf8Only) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"C:\\WINDOWS\\VORKANE.INI", "C:\\WINDOWS\\VORKANE.INI"},
      {"tab\there\nnew\rline\x7F", "tab\\x09here\\x0Anew\\x0Dline\\x7F"},
      {"\x1B[2J", "\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // two to four bytes
      {"\xC2\x9B" "1m", "\\xC2\\x9B1m"},                                                   // C1 control U+009B
      {"\xC2\xA0", "\xC2\xA0"},                                                             // U+00A0 is printable
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC3", "\\xC3"},                  // cut short
      {"\xC3" "A", "\\xC3" "A"},          // no continuation byte
      {"\xC0\xAF", "\\xC0\\xAF"},         // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(vk::Printable(c.in), c.out) << vk::Quote(c.in);
}

TEST(Printable, TextsKeepTheirLineEnds) {
  EXPECT_EQ(vk::PrintableText("[S]\r\nList=a\x1B[2J;\n\nb\rc\tx"), "[S]\r\nList=a\\x1B[2J;\n\nb\\x0Dc\tx");
  EXPECT_EQ(vk::PrintableText("end\n"), "end\n");
}

TEST(Printable, LinesKeepTheirTabs) {
  EXPECT_EQ(vk::PrintableLine("01/31/9\tNOTEPAD.EXE\x1B]0;x\x07\xC2\x9B"), "01/31/9\tNOTEPAD.EXE\\x1B]0;x\\x07\\xC2\\x9B");
}

}  // namespace

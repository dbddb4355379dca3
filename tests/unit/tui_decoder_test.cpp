// The terminal's bytes for keys and mouse reports, decoded into events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/tui/decoder.h"
#include "ui/tui/terminal.h"

namespace vk::tui {
namespace {

// Feeds each chunk as one read, then lets the escape delay pass (Flush); the events are
// described and joined with " | ".
std::string Decode(const std::vector<std::string>& chunks, bool flush = true) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  for (const std::string& chunk : chunks) decoder.Feed(chunk, events);
  if (flush) decoder.Flush(events);
  std::string out;
  for (const InputEvent& e : events) out += (out.empty() ? "" : " | ") + Describe(e);
  return out;
}

struct Case {
  const char* bytes;
  const char* events;
};

TEST(TuiDecoder, KeySequencesFromTheTable) {
  const Case cases[] = {
      {"a", "a"},
      {"A1 ", "A | 1 | Space"},
      {"\r", "Enter"},
      {"\n", "Enter"},
      {"\t", "Tab"},
      {"\x1b[Z", "BackTab"},
      {"\x7f", "Backspace"},
      {"\x08", "Backspace"},
      {"\x1b", "Escape"},
      {"\x1b\x1b", "Escape | Escape"},
      {"\x1bx", "Alt+x"},
      {"\x1bX", "Alt+X"},
      {"\x1b ", "Alt+Space"},
      {"\x1b[", "Alt+["},
      {"\x1bO", "Alt+O"},
      {"\x01", "Ctrl+a"},
      {"\x1a", "Ctrl+z"},
      {"\x00", "Ctrl+Space"},
      // Cursor keys, normal and application mode, with modifiers.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "Up | Down | Right | Left"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "Up | Down | Right | Left"},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "Home | End | Home | End"},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "Home | End | Home | End"},
      {"\x1b[1;2A", "Shift+Up"},
      {"\x1b[1;5B", "Ctrl+Down"},
      {"\x1b[1;3C", "Alt+Right"},
      {"\x1b[1;6D", "Ctrl+Shift+Left"},
      {"\x1b\x1b[A", "Alt+Up"},
      {"\x1b[2~\x1b[3~", "Insert | Delete"},
      {"\x1b[5~\x1b[6~", "PageUp | PageDown"},
      {"\x1b[5;5~\x1b[6;5~", "Ctrl+PageUp | Ctrl+PageDown"},
      // Meta (modifiers 9 to 16) counts as Alt.
      {"\x1b[1;9A", "Alt+Up"},
      {"\x1b[5;10~", "Alt+Shift+PageUp"},
      {"\x1b[1;16D", "Ctrl+Alt+Shift+Left"},
      // Function keys in the xterm, vt220 and Linux console spellings.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 | F2 | F3 | F4"},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[24~", "F1 | F5 | F6 | F12"},
      {"\x1b[[A\x1b[[E", "F1 | F5"},
      {"\x1b[1;3S", "Alt+F4"},
      {"\x1b\x1bOS", "Alt+F4"},
      {"\x1bOM", "Enter"},
      // Modified keys without a sequence of their own, in xterm's and the "u" spelling.
      {"\x1b[27;5;9~\x1b[27;6;9~", "Ctrl+Tab | Ctrl+Shift+Tab"},
      {"\x1b[9;5u\x1b[9;6u\x1b[1;5Z", "Ctrl+Tab | Ctrl+Shift+Tab | Ctrl+BackTab"},
      {"\x1b[97;5u\x1b[27;3;13~", "Ctrl+a | Alt+Enter"},
      {"\x1b[21~\x1b" "1", "F10 | Alt+1"},
      // UTF-8 text, and bytes that are no character.
      {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9 | \xe2\x82\xac"},
      {"\xff", "\xef\xbf\xbd"},
      {"\x1b\xc3\xa9", "Alt+\xc3\xa9"},
      // Reports we do not use are swallowed whole.
      {"\x1b[I\x1b[O\x1b[?1;2cq", "q"},
      {"\x1b[99~x", "x"},
      // Numbers of any length are capped, never overflowed.
      {"\x1bO99999999999A", "Ctrl+Alt+Shift+Up"},
      {"\x1b\x1bO99999999999999999999B", "Ctrl+Alt+Shift+Down"},
      {"\x1b[99999999999;99999999999A", "Ctrl+Alt+Shift+Up"},
      {"\x1b[99999999999999~x", "x"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes[0] == '\0' ? std::string(1, '\0') : std::string(c.bytes);
    EXPECT_EQ(Decode({bytes}), c.events) << "bytes: " << testing::PrintToString(bytes);
  }
}

TEST(TuiDecoder, MouseReports) {
  const Case cases[] = {
      {"\x1b[<0;1;1M", "press 0 at 0,0"},
      {"\x1b[<0;12;7m", "release 0 at 11,6"},
      {"\x1b[<2;5;5M", "press 2 at 4,4"},
      {"\x1b[<16;3;4M", "Ctrl+press 0 at 2,3"},
      {"\x1b[<4;3;4M", "Shift+press 0 at 2,3"},
      {"\x1b[<32;9;9M", "drag 0 at 8,8"},
      {"\x1b[<64;10;3M", "wheel up at 9,2"},
      {"\x1b[<65;10;3M", "wheel down at 9,2"},
      {"\x1b[<0;150;40M", "press 0 at 149,39"},
      // The classic three-byte report: button, column and row, each plus 32.
      {"\x1b[M !!", "press 0 at 0,0"},
      {"\x1b[M#*+", "release 0 at 9,10"},
      {"\x1b[M`!!", "wheel up at 0,0"},
      {"\x1b[<0;99999999999;99999999999M", "press 0 at 99999,99999"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode({c.bytes}), c.events) << testing::PrintToString(std::string(c.bytes));
}

TEST(TuiDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
  // Nothing comes out while a sequence is incomplete, unless the delay passes.
  EXPECT_EQ(Decode({"\x1b"}, false), "");
  EXPECT_EQ(Decode({"\x1b[6;"}, false), "");
  EXPECT_EQ(Decode({"\x1b[<0;10"}, false), "");
  EXPECT_EQ(Decode({"\xe2\x82"}, false), "");
  EXPECT_EQ(Decode({"\x1b", "[6;5~"}), "Ctrl+PageDown");
  EXPECT_EQ(Decode({"\x1b[<0;1", "0;3", "M"}), "press 0 at 9,2");
  EXPECT_EQ(Decode({"\xe2", "\x82\xac"}), "\xe2\x82\xac");
  // Esc, then a letter in the next read before the delay: the letter's mnemonic.
  EXPECT_EQ(Decode({"\x1b", "x"}), "Alt+x");
  // An unfinished sequence at the delay is dropped; what follows decodes normally.
  EXPECT_EQ(Decode({"\x1b[<0;1"}), "");
  InputDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", events);
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush(events);
  decoder.Feed("x", events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Describe(events[0]), "Escape");
  EXPECT_EQ(Describe(events[1]), "x");
  EXPECT_FALSE(decoder.Pending());
}

TEST(TuiClipboard, Osc52CarriesBase64) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("GDI.EXE\t\tc:\\x\r\n"), "R0RJLkVYRQkJYzpceA0K");
  EXPECT_EQ(Base64(std::string("\xff\x00\x80", 3)), "/wCA");
  EXPECT_EQ(Osc52("hi"), "\x1b]52;c;aGk=\a");
}

}  // namespace
}  // namespace vk::tui

// The full list view's columns and search, as the native windows share them.
#include <gtest/gtest.h>

#include "ui/mirror/list_view.h"

namespace vk::mirror {
namespace {

TEST(ListView, ColumnsAreTheTextCutAtRunsOfTabs) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ListColumns("KRNL386.EXE"), V{"KRNL386.EXE"});
  // A short version takes two tabs to the name's stop, a long one one: the same columns.
  EXPECT_EQ(ListColumns("3.10.0.103\tNOTEPAD.EXE"), (V{"3.10.0.103", "NOTEPAD.EXE"}));
  EXPECT_EQ(ListColumns("No Info.\t\tCLOCK.EXE"), (V{"No Info.", "CLOCK.EXE"}));
  EXPECT_EQ(ListColumns("a\tb\t\t"), (V{"a", "b"}));
  EXPECT_EQ(ListColumns("\tb"), (V{"", "b"}));
  EXPECT_EQ(ListColumns(""), V{""});
  EXPECT_EQ(ListColumnCount({}), 1);
  EXPECT_EQ(ListColumnCount({"a", "b\t\tc\td", "e\tf"}), 3);
}

TEST(ListView, SearchGoesRoundInEitherDirectionInAnyCase) {
  std::vector<std::string> entries = {"USER.EXE", "gdi.exe", "KRNL386.EXE", "Vorkane.exe"};
  struct Case {
    const char* text;
    int from, direction, found;
  } cases[] = {
      {"exe", 0, 1, 1},     {"exe", 3, 1, 0},    {"EXE", 0, -1, 3},    {"gdi", 1, 1, 1},  // only itself
      {"gdi", -1, 1, 1},    {"user", 9, -1, 0},  {"vorkane", -1, -1, 3}, {"none", 0, 1, -1},
      {"", 0, 1, -1},       {"Ex", 2, -1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindEntry(entries, c.text, c.from, c.direction), c.found) << c.text << " from " << c.from;
  EXPECT_EQ(FindEntry({}, "x", 0, 1), -1);
}

TEST(ListView, TheFactsLineFollowsTheChosenEntryAskingOncePerEntry) {
  std::vector<std::string> asked;
  EntryFactsLine line([&asked](const std::string& entry) {
    asked.push_back(entry);
    return entry == "b" ? std::string() : "of " + entry;
  });
  std::vector<std::string> entries = {"a", "b", "a"};
  EXPECT_TRUE(line.Follow(entries, 0));
  EXPECT_EQ(line.Text(), "of a");
  // The same entry text (the list followed again, or another row with the same text): not asked.
  EXPECT_FALSE(line.Follow(entries, 0));
  EXPECT_FALSE(line.Follow(entries, 2));
  // An entry the host knows nothing of: empty.
  EXPECT_TRUE(line.Follow(entries, 1));
  EXPECT_EQ(line.Text(), "");
  // No chosen entry: empty, and the next one is asked again.
  EXPECT_TRUE(line.Follow(entries, 0));
  EXPECT_TRUE(line.Follow(entries, -1));
  EXPECT_EQ(line.Text(), "");
  EXPECT_FALSE(line.Follow(entries, 3));
  EXPECT_TRUE(line.Follow(entries, 0));
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "a", "a"}));
  // Without a describer: never a line.
  EntryFactsLine none;
  EXPECT_FALSE(none.Follow(entries, 0));
  EXPECT_EQ(none.Text(), "");
}

}  // namespace
}  // namespace vk::mirror

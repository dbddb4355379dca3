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

}  // namespace
}  // namespace vk::mirror

// Snapshot values and the forms of their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/snapshot_entries.h"

namespace vk::model {
namespace {

TEST(SnapshotJoin, EveryEntryIsFollowedBySeparator) {
  struct Case {
    std::vector<std::string> entries;
    const char* value;
  } cases[] = {
      {{}, ""},
      {{"alpha", "beta"}, "alpha;beta;"},
      {{""}, ";"},                // an empty entry is a lone separator
      {{"a;b", "c"}, "a;b;c;"},   // nothing is escaped
      {{"x,\t y"}, "x,\t y;"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinSnapshot(c.entries), c.value) << c.value;
}

TEST(SnapshotEntries, OnlyTextsEndedBySeparator) {
  struct Case {
    const char* value;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {"b", {}},
      {"a;b", {"a"}},
      {";;a;;", {"a"}},
      {"alpha;beta;", {"alpha", "beta"}},
      {"a,b; c ;", {"a,b", " c "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapshotEntries(c.value), c.entries) << c.value;
    std::vector<std::string_view> first = FirstSnapshotEntries(c.value, 1);
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.end()),
              std::vector<std::string>(c.entries.begin(), c.entries.begin() + std::min<size_t>(1, c.entries.size())))
        << c.value;
  }
}

TEST(SnapshotEntryForms, DisplayAndBack) {
  struct Case {
    const char* stored;
    const char* display;
    const char* savedBack;
  } cases[] = {
      {"abc,def", "abc\t\tdef", "abc,def"},
      {"abcdefgh,x", "abcdefgh\t\tx", "abcdefgh,x"},   // comma at position 8
      {"abcdefghi,x", "abcdefghi\tx", "abcdefghi,x"},  // comma at position 9
      {"01/31/9, NOTEPAD.EXE", "01/31/9\t\t NOTEPAD.EXE", "01/31/9, NOTEPAD.EXE"},
      {"a,b,c", "a\t\tb\t\tc", "a,bc"},  // a second comma does not survive
      {",x", "\t\tx", ",x"},
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  std::vector<std::string_view> stored;
  for (const Case& c : cases) {
    EXPECT_EQ(EntryToDisplay(c.stored), c.display) << c.stored;
    EXPECT_EQ(EntryFromDisplay(EntryToDisplay(c.stored)), c.savedBack) << c.stored;
    stored.push_back(c.stored);
  }
  // All at once into one text, the same forms.
  std::string text = "left over";
  std::vector<std::string_view> shown = EntriesToDisplay(stored, text);
  ASSERT_EQ(shown.size(), stored.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].display) << cases[i].stored;
  // Tabs already in a text: the first becomes the comma, the rest go.
  EXPECT_EQ(EntryFromDisplay("a\tb\t\tc"), "a,bc");
}

TEST(SnapshotEntryForms, DetailedAndTaskLines) {
  struct Case {
    const char* details;
    const char* stored;    // the Master and Slave form
    const char* taskLine;  // the Task page's line
  } cases[] = {
      // A date loses its last digit in the stored form; short details take a tab.
      {"03/15/95", "03/15/9, NOTEPAD.EXE", "03/15/95\tNOTEPAD.EXE"},
      // The time and version forms end in a tab, which is what the stored form drops.
      {"13:04:10\t", "13:04:10, NOTEPAD.EXE", "13:04:10\t\tNOTEPAD.EXE"},
      {"3.10.0.103\t", "3.10.0.103, NOTEPAD.EXE", "3.10.0.103\tNOTEPAD.EXE"},
      // Ten characters or more without a tab of their own still get one.
      {"0xFEEF04BD", "0xFEEF04B, NOTEPAD.EXE", "0xFEEF04BD\tNOTEPAD.EXE"},
      {"No Info.", "No Info, NOTEPAD.EXE", "No Info.\t\tNOTEPAD.EXE"},
      // No detail, or one of a single character: the name alone.
      {"", "NOTEPAD.EXE", "NOTEPAD.EXE"},
      {"x", "NOTEPAD.EXE", "x\tNOTEPAD.EXE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDetailedEntry(c.details, "NOTEPAD.EXE"), c.stored) << c.details;
    EXPECT_EQ(MakeTaskDetailEntry(c.details, "NOTEPAD.EXE"), c.taskLine) << c.details;
  }
  EXPECT_EQ(MakeUnloadedEntry("gone.dll"), "No Info., gone.dll");
}

}  // namespace
}  // namespace vk::model

// The records the pages keep of their lists: their order is the sorted list control's,
// the order itself, and the escape that long names get in stored entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_records.h"
#include "model/snapshot_entries.h"
#include "platform/framework/wnd.h"
#include "tests/unit/list_order_reference.h"

namespace {

using vk::model::EscapeListName;
using vk::model::ListRecords;
using vk::model::UnescapeListName;

// Texts that sort the tricky ways: letters of both cases, punctuation between the two
// cases' ranges, bytes above 0x7F, prefixes of each other, and many equal ones.
std::vector<std::string> TrickyTexts(size_t count) {
  const std::string alphabet = "aAbB_~[`\x7f\xe9\x80 ";
  std::mt19937 random(7);
  std::vector<std::string> texts;
  for (size_t i = 0; i < count; ++i) {
    std::string text;
    for (size_t n = random() % 4; n > 0; --n) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  return texts;
}

TEST(ListRecords, KeepTheOrderOfTheSortedListThatShowsThem) {
  CListBox list;
  list.SetWindowLong(GWL_STYLE, LBS_SORT);
  ListRecords<std::string> records;
  // Equal texts differing in case must stay in the order they came, as in the list.
  for (const std::string& text : TrickyTexts(3000)) {
    ASSERT_GE(list.AddString(text.c_str()), 0);
    records.Add(text);
  }
  auto same = [&] {
    ASSERT_EQ(records.Count(), list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) ASSERT_EQ(records.At(i), list.ItemText(i)) << "at " << i;
  };
  same();
  // Removing by position and adding again keeps the two in step.
  for (int at : {1500, 0, -1}) {
    if (at < 0) at = records.Count() - 1;
    ASSERT_NE(list.DeleteString(static_cast<UINT>(at)), LB_ERR);
    ASSERT_TRUE(records.Erase(at));
  }
  EXPECT_FALSE(records.Erase(records.Count()));
  for (const char* text : {"A", "a", "\xe9", ""}) {
    list.AddString(text);
    records.Add(text);
  }
  same();
}

// Longer texts of one alphabet, with shared prefixes of every length, so that the first
// difference (in case only or not) falls at every position of an eight-byte stretch.
std::vector<std::string> LongTexts(size_t count) {
  const std::string alphabet = "aAbB_~[`\x7f\xe9,\t";
  std::mt19937 random(11);
  std::vector<std::string> texts;
  std::string previous = "03/15/94, LIB00042.DLL";
  for (size_t i = 0; i < count; ++i) {
    std::string text = previous.substr(0, random() % (previous.size() + 1));
    for (size_t n = random() % 20; n > 0; --n) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
    previous = text.size() > 4 ? text : "03/15/94, LIB00042.DLL";
  }
  return texts;
}

TEST(CompareListOrder, FoldsAsciiLettersAndComparesOtherBytesUnsigned) {
  auto reference = ReferenceListOrder;
  std::vector<std::string> texts = LongTexts(400);
  for (const char* t : {"", "a", "A", "LIB00042.DLL", "lib00042.dll", "lib00042.dlm"}) texts.push_back(t);
  for (const std::string& a : texts)
    for (const std::string& b : texts) ASSERT_EQ(reference(a, b), vk::CompareListOrder(a, b)) << a << " | " << b;
}

TEST(ListTexts, KeepTheOrderOfTheSortedListThatShowsThem) {
  CListBox list;
  list.SetWindowLong(GWL_STYLE, LBS_SORT);
  vk::model::ListTexts texts;
  std::vector<std::string> all = TrickyTexts(2000), more = LongTexts(1000);
  all.insert(all.end(), more.begin(), more.end());
  // A text longer than the blocks the texts are kept in, and one that takes what a block
  // has left.
  all.push_back(std::string(40000, 'x'));
  all.push_back(std::string(3000, 'y'));
  for (int round = 0; round < 2; ++round) {
    // Emptied and filled again: the views stay those of the texts added since.
    list.ResetContent();
    texts.Clear();
    for (const std::string& text : all) {
      ASSERT_GE(list.AddString(text.c_str()), 0);
      texts.Add(text);
    }
    ASSERT_EQ(texts.Count(), list.GetCount());
    // The first in list order is known before the texts are sorted.
    std::string_view first = texts.First();
    for (int i = 0; i < list.GetCount(); ++i) ASSERT_EQ(texts.At(i), list.ItemText(i)) << "at " << i;
    EXPECT_EQ(first.data(), texts.At(0).data());
    std::reverse(all.begin(), all.end());
  }
  // Added all at once, from one buffer that holds them (or from views of other texts),
  // they stand as when added one by one.
  std::string buffer;
  std::vector<size_t> starts;
  for (const std::string& text : all) {
    starts.push_back(buffer.size());
    buffer += text + ";";
  }
  std::vector<std::string_view> views;
  for (size_t i = 0; i < all.size(); ++i) views.push_back(std::string_view(buffer).substr(starts[i], all[i].size()));
  const std::vector<std::string_view> elsewhere(all.begin(), all.end());
  for (std::string_view within : {std::string_view(buffer), std::string_view(), std::string_view(buffer).substr(1)}) {
    const std::vector<std::string_view>* sources[] = {&views, &elsewhere};
    for (const std::vector<std::string_view>* from : sources) {
      vk::model::ListTexts bulk;
      bulk.Add("first");
      bulk.Add(*from, from->size() - 5, within);
      texts.Clear();
      texts.Add("first");
      for (size_t i = 0; i + 5 < all.size(); ++i) texts.Add(all[i]);
      ASSERT_EQ(bulk.All(), texts.All());
    }
  }
  vk::model::ListTexts unsorted(false);
  for (const char* text : {"b", "a", "B"}) unsorted.Add(text);
  EXPECT_EQ(unsorted.All(), (std::vector<std::string_view>{"b", "a", "B"}));
}

TEST(ListRecords, UnsortedListKeepsArrivalOrder) {
  ListRecords<std::string> records(false);
  for (const char* text : {"b", "a", "B"}) records.Add(text);
  EXPECT_EQ(records.All(), (std::vector<std::string>{"b", "a", "B"}));
}

TEST(ListNameEscape, OnlyNamesWithTheValuesSeparatorsChange) {
  struct Case {
    const char* name;
    const char* stored;
  } cases[] = {
      {"GDI.EXE", "GDI.EXE"},  // every classic name stays as it is
      {"libc.so.6", "libc.so.6"},
      {"", ""},
      {"semi;colon", "semi\\x3bcolon"},
      {"com,ma", "com\\x2cma"},
      {"back\\slash", "back\\x5cslash"},
      {"a\\x3bb", "a\\x5cx3bb"},  // a name that looks escaped already comes back as itself
      {";,\\", "\\x3b\\x2c\\x5c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeListName(c.name), c.stored) << c.name;
    EXPECT_EQ(UnescapeListName(c.stored), c.name) << c.stored;
  }
  // A case mapping may have changed the escape's letters.
  EXPECT_EQ(UnescapeListName("SEMI\\X3BCOLON"), "SEMI;COLON");
  // Cut-off or other escapes are kept as they are.
  EXPECT_EQ(UnescapeListName("a\\x3"), "a\\x3");
  EXPECT_EQ(UnescapeListName("a\\x41"), "a\\x41");
}

TEST(ListNameEscape, StoredEntriesReadBackAsWritten) {
  std::vector<std::string> entries;
  for (const char* name : {"SEMI;COLON", "COM,MA", "GDI.EXE"})
    entries.push_back(vk::model::MakeDetailedEntry("03/15/95", EscapeListName(name)));
  std::vector<std::string> back = vk::model::SnapshotEntries(vk::model::JoinSnapshot(entries));
  EXPECT_EQ(back, entries);
  // One comma each: the detail and the name stay apart on display and Save.
  for (const std::string& entry : back) {
    EXPECT_EQ(vk::model::EntryFromDisplay(vk::model::EntryToDisplay(entry)), entry);
    EXPECT_EQ(UnescapeListName(entry.substr(entry.find(", ") + 2)).find_first_of(";,") != std::string::npos,
              entry.find("GDI") == std::string::npos);
  }
}

}  // namespace

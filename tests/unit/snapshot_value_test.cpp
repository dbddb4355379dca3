// Snapshot values split into lists (plain and display), and the list kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/snapshot_entries.h"
#include "platform/framework/frontend.h"
#include "platform/session/session.h"
#include "profile/snapshot.h"

namespace {

// Copies the rows out in list order, so a test can compare the whole content, count included, with
// one EXPECT_EQ.
std::vector<std::string> Items(const CListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.ItemText(i));
  return items;
}

// Same shape as the list box overload, so a list and the texts kept beside it can be compared
// directly.
std::vector<std::string> Items(const vk::model::ListTexts& texts) {
  return std::vector<std::string>(texts.All().begin(), texts.All().end());
}

// Records message boxes and answers OK.
class BoxRecorder : public vk::fw::FrontEnd {
 public:
  // FAIL() returns from the function it stands in, which works here only because RunModal returns
  // void.
  void RunModal(CWnd&) override { FAIL() << "no modal window expected"; }
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
    // The caption goes first, unlike the parameter order, and the style is written in decimal;
    // expected strings must be built the same way.
    boxes.push_back(caption + "|" + text + "|" + std::to_string(style));
    return IDOK;
  }
  std::vector<std::string> boxes;
};

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.SetFrontEnd(recorder_); }
  vk::fw::RunSession session_;
  BoxRecorder recorder_;
};

// An entry counts only once its separator is reached: "a;b" gives just "a", and "b" gives nothing.
// Empty entries are dropped, so ";;a;;" also gives one item. Plain mode leaves commas alone, while
// Display mode turns a comma into tabs: two at position 8 or earlier ("ab,c" has it at 2), one at
// position 9 ("abcdefghi,x").
TEST_F(SnapshotTest, SplitKeepsOnlyEntriesEndedBySeparator) {
  struct Case {
    const char* value;
    SnapshotMode mode;
    std::vector<std::string> items;
  } cases[] = {
      {"a;b", SnapshotMode::Plain, {"a"}},
      {";;a;;", SnapshotMode::Plain, {"a"}},
      {"", SnapshotMode::Plain, {}},
      {"b", SnapshotMode::Plain, {}},
      {"alpha;beta;", SnapshotMode::Plain, {"alpha", "beta"}},
      {"a,b;", SnapshotMode::Plain, {"a,b"}},
      // Display mode: the comma's position is counted within each entry, so the second
      // entry's comma at position 8 still gets two tabs after a long first entry.
      {"abcdefgh,x;abcdefgh,y;", SnapshotMode::Display, {"abcdefgh\t\tx", "abcdefgh\t\ty"}},
      {"abcdefghi,x;ab,c;", SnapshotMode::Display, {"abcdefghi\tx", "ab\t\tc"}},
      {"a\tb;", SnapshotMode::Display, {"a\tb"}},
  };
  for (const Case& c : cases) {
    CListBox list;
    // A row from before the split must be gone afterwards, even for the empty value, where the
    // expected list is empty.
    list.AddString("left over");
    // TRUE means that no entry stopped the split, not that something was added: "" and "b" return
    // it too.
    EXPECT_EQ(SplitSnapshot(c.value, &list, c.mode), TRUE) << c.value;
    EXPECT_EQ(Items(list), c.items) << c.value;
  }
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_EQ(vk::fw::WaitCursorCount(), 0);
}

TEST_F(SnapshotTest, SeparatorInsideEntryComesBackAsTwoEntries) {
  // Joining ends each entry with a separator and does not escape one inside the text, so two
  // entries go in and three come out.
  CString value(vk::model::JoinSnapshot({"first;second", "third"}));
  EXPECT_EQ(value, "first;second;third;");
  CListBox list;
  SplitSnapshot(value, &list, SnapshotMode::Plain);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(SnapshotTest, RefusedEntryStopsSplitWithMessage) {
  CListBox list;
  // The third AddString gets LB_ERR, so "a" and "b" fit and "c" is the entry that ends the split.
  list.SetCapacity(2, LB_ERR);
  vk::model::ListTexts kept;
  // Seeded so that the comparison below also proves that old texts are dropped, not added to.
  kept.Add("left over");
  EXPECT_EQ(SplitSnapshot("a;b;c;d;", &list, SnapshotMode::Plain, &kept), FALSE);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
  // What is kept is what the list took.
  EXPECT_EQ(Items(kept), Items(list));
  ASSERT_EQ(recorder_.boxes.size(), 1u);
  EXPECT_EQ(recorder_.boxes[0],
            "Vorkane Manager|Cannot add Task to Comparison list.|" + std::to_string(MB_ICONERROR));
  EXPECT_EQ(vk::fw::WaitCursorCount(), 0);
}

TEST_F(SnapshotTest, ListOutOfSpaceMissesEntryAndGoesOn) {
  CListBox list;
  // LB_ERRSPACE is handled differently from LB_ERR: "b" and "c" are left out, yet the split
  // returns TRUE and shows no message.
  list.SetCapacity(1, LB_ERRSPACE);
  vk::model::ListTexts kept;
  EXPECT_EQ(SplitSnapshot("a;b;c;", &list, SnapshotMode::Plain, &kept), TRUE);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Items(kept), Items(list));
  EXPECT_TRUE(recorder_.boxes.empty());
}

TEST(SnapshotKinds, SectionsAndCaptions) {
  EXPECT_STREQ(SnapshotSection(0), "Compared");
  EXPECT_STREQ(SnapshotSection(1), "Master");
  EXPECT_STREQ(SnapshotSection(2), "Slave");
  // Kinds other than 0 and 1 fall through to Slave, shown here with -1 and below with 7.
  EXPECT_STREQ(SnapshotSection(-1), "Slave");
  EXPECT_EQ(SnapshotCaption(0, SnapshotDirection::Load), "Load Compared File");
  EXPECT_EQ(SnapshotCaption(1, SnapshotDirection::Save), "Save Master File");
  EXPECT_EQ(SnapshotCaption(7, SnapshotDirection::Load), "Load Slave File");
}

}  // namespace

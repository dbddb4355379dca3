// The comparison of the Master list with the Slave list.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/compare.h"

namespace vk::model {
namespace {

using Entries = std::vector<std::string>;

TEST(CompareSnapshots, RulesFilterAndOrder) {
  const Entries master = {"01/31/9, NOTEPAD.EXE", "02/01/9, GDI.EXE", "02/01/9, GDI.EXE", "03/03/9, MAIN.CPL",
                          "04/04/9, TOOLHELP.DLL"};
  const Entries slave = {"01/31/9, NOTEPAD.EXE", "01/31/9, NOTEPAD.EXE", "02/01/9, gdi.exe",
                         "03/03/9, MAIN.CPL", "04/04/9, TOOLHELP.DLL"};
  struct Case {
    int rule, filter;
    Entries compared;
  } cases[] = {
      // Rule 0: a master entry once for every identical slave entry.
      {0, 0, {"01/31/9, NOTEPAD.EXE", "01/31/9, NOTEPAD.EXE", "03/03/9, MAIN.CPL", "04/04/9, TOOLHELP.DLL"}},
      // Rule 1: master entries without an identical slave entry, case counting, once each
      // time they occur in the master list.
      {1, 0, {"02/01/9, GDI.EXE", "02/01/9, GDI.EXE"}},
      // The filter narrows either rule by file type.
      {0, 1, {"03/03/9, MAIN.CPL"}},
      {0, 2, {"04/04/9, TOOLHELP.DLL"}},
      {1, 2, {}},
      {1, 4, {"02/01/9, GDI.EXE", "02/01/9, GDI.EXE"}},
      // Another rule keeps nothing.
      {2, 0, {}},
      {-1, 0, {}},
  };
  const std::vector<std::string_view> masterViews(master.begin(), master.end()), slaveViews(slave.begin(), slave.end());
  for (const Case& c : cases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule) + " filter " + std::to_string(c.filter));
    EXPECT_EQ(CompareSnapshots(master, slave, c.rule, c.filter, AsciiCase()), c.compared);
    std::vector<std::string_view> views = CompareSnapshots(masterViews, slaveViews, c.rule, c.filter, AsciiCase());
    EXPECT_EQ(Entries(views.begin(), views.end()), c.compared);
  }
  EXPECT_EQ(CompareSnapshots({}, slave, 1, 0, AsciiCase()), Entries{});
  EXPECT_EQ(CompareSnapshots(master, {}, 1, 0, AsciiCase()), master);
}

// Thousands of entries, many of them equal or differing in case only, against the plain
// nested loop over the two lists.
TEST(CompareSnapshots, LargeListsGiveTheNestedLoopsAnswer) {
  std::mt19937 random(3);
  auto make = [&](size_t count) {
    Entries entries;
    for (size_t i = 0; i < count; ++i)
      entries.push_back((random() % 2 ? "03/15/94, LIB" : "03/15/94, lib") + std::to_string(random() % 900) +
                        (random() % 3 ? ".DLL" : ".EXE"));
    return entries;
  };
  const Entries master = make(3000), slave = make(2000);
  for (int rule : {0, 1}) {
    Entries expected;
    for (const std::string& a : master) {
      bool found = false;
      for (const std::string& b : slave) {
        if (a != b) continue;
        found = true;
        if (rule == 0) expected.push_back(a);
      }
      if (!found && rule == 1) expected.push_back(a);
    }
    EXPECT_EQ(CompareSnapshots(master, slave, rule, 0, AsciiCase()), expected) << "rule " << rule;
  }
}

}  // namespace
}  // namespace vk::model

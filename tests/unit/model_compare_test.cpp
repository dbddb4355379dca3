// The comparison of the Master list with the Slave list.
#include <gtest/gtest.h>

#include <string>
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
  for (const Case& c : cases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule) + " filter " + std::to_string(c.filter));
    EXPECT_EQ(CompareSnapshots(master, slave, c.rule, c.filter, AsciiCase()), c.compared);
  }
  EXPECT_EQ(CompareSnapshots({}, slave, 1, 0, AsciiCase()), Entries{});
  EXPECT_EQ(CompareSnapshots(master, {}, 1, 0, AsciiCase()), master);
}

}  // namespace
}  // namespace vk::model

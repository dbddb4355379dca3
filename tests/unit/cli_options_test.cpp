#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/cli/commands.h"

namespace {

// Usage errors are found before any machine is made: the hooks record that none was.
struct UsageCase {
  std::vector<std::string> args;
  const char* error;  // the first line of standard error
};

TEST(CliOptions, UsageErrorsAreToldBeforeAnythingRuns) {
  const UsageCase cases[] = {
      // An option given last without its value.
      {{"snapshot", "--filter"}, "vorkane: missing argument for: --filter"},
      {{"snapshot", "--details", "date", "-o"}, "vorkane: missing argument for: -o"},
      {{"compare", "a.ini", "b.ini", "--rule"}, "vorkane: missing argument for: --rule"},
      // A value one past the table, and one before it.
      {{"snapshot", "--filter", "10"}, "vorkane: unknown file type: 10"},
      {{"snapshot", "--details", "6"}, "vorkane: unknown detail kind: 6"},
      {{"snapshot", "--details", "-1"}, "vorkane: unknown detail kind: -1"},
      {{"compare", "a.ini", "b.ini", "--filter", "10"}, "vorkane: unknown file type: 10"},
      {{"compare", "a.ini", "b.ini", "--filter=*.vbx;*.dll"}, "vorkane: unknown file type: *.vbx;*.dll"},
      // A repeated option whose last value is bad: the last one counts.
      {{"snapshot", "--details", "time", "--details", "weekday"}, "vorkane: unknown detail kind: weekday"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    bool madeHost = false;
    vk::cli::CommandHooks hooks;
    hooks.makeHost = [&](const std::string&, std::string& error) {
      madeHost = true;
      error = "no machine in this test";
      return false;
    };
    std::ostringstream out, err;
    EXPECT_EQ(2, vk::cli::RunCommand(c.args, hooks, out, err));
    EXPECT_EQ(std::string(c.error) + "\nTry 'vorkane " + c.args[0] + " --help'.\n", err.str());
    EXPECT_EQ("", out.str());
    EXPECT_FALSE(madeHost);
  }
}

}  // namespace

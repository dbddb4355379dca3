// Help's manual page: the installed one beside an installed program, else the source
// tree's, else the name for the manual system.
#include "hosts/linux/manual_page.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost::testing {
namespace {

TEST(ManualPage, InstalledBesideTheProgramThenSourceTreeThenName) {
  TempDir dir;
  dir.Write("prefix/share/man/man1/vorkane.1", ".TH VORKANE 1\n");
  dir.Write("src/docs/vorkane.1", ".TH VORKANE 1\n");
  dir.Write("prefix/bin/vorkane", "");
  std::filesystem::create_directories(dir / "src/docs/folder.1");
  const std::string rel = "../share/man/man1/vorkane.1";
  const std::string installed = dir / "prefix/bin/../share/man/man1/vorkane.1";
  const std::string source = dir / "src/docs/vorkane.1";
  struct Case {
    std::string program, sourcePage, want;
  } cases[] = {
      {dir / "prefix/bin/vorkane", source, installed},
      {dir / "build/vorkane", source, source},
      {dir / "build/vorkane", dir / "src/docs/missing.1", "vorkane"},
      {dir / "build/vorkane", dir / "src/docs/folder.1", "vorkane"},
      {"", "", "vorkane"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindManualPage(c.program, rel, c.sourcePage), c.want) << c.program;
}

}  // namespace
}  // namespace vk::linuxhost::testing

// Profile names and the composed odbc.ini view of the live host.
#include <sys/stat.h>

#include "hosts/linux/odbc_view.h"
#include "platform/ini/engine.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using testing::FakeEnvironment;
using testing::FakeProcessControl;
using testing::TempDir;

// These tests pin down how a bare profile name becomes a path on the live host, and how the
// odbc.ini the program sees is put together from a user file and a system file. The fixture gives
// each test a temporary folder and a fake environment, so the variables and the password database
// entry are set by the test. Machine() builds a host over that environment; variables changed
// afterwards are still expected to show in its answers. The composed view is checked twice: as
// plain text through ComposeOdbcView, and through a machine reading real files, where BeginAction
// and EndAction bound how long one view is kept.
class LinuxProfile : public ::testing::Test {
 protected:
  std::unique_ptr<LinuxMachine> Machine() {
    LinuxMachineOptions o;
    o.processControl = std::make_shared<FakeProcessControl>();
    o.environment = env.Make();
    return std::make_unique<LinuxMachine>(o);
  }
  TempDir dir;
  FakeEnvironment env;
};

TEST_F(LinuxProfile, FolderFromXdgThenHomeThenPasswordDatabase) {
  env.account = UserAccount{"ann", dir / "pwhome", "/bin/sh"};
  env.vars["HOME"] = dir / "home";
  env.vars["XDG_CONFIG_HOME"] = dir / "xdg";
  auto m = Machine();
  EXPECT_EQ(m->ResolveProfilePath("vorkane.ini", false), dir / "xdg/vorkane/vorkane.ini");
  env.vars["XDG_CONFIG_HOME"] = "relative/config";  // not a usable setting
  EXPECT_EQ(m->ResolveProfilePath("vorkane.ini", false), dir / "home/.config/vorkane/vorkane.ini");
  env.vars.erase("XDG_CONFIG_HOME");
  // An empty HOME counts as unset, so the lookup falls through to the home folder in the account
  // entry.
  env.vars["HOME"] = "";
  EXPECT_EQ(m->ResolveProfilePath("vorkane.ini", false), dir / "pwhome/.config/vorkane/vorkane.ini");
}

TEST_F(LinuxProfile, BareNamesMatchCaseInsensitivelyAndAreCreatedInLowerCase) {
  env.vars["XDG_CONFIG_HOME"] = dir / "cfg";
  auto m = Machine();
  const std::string folder = dir / "cfg/vorkane";
  // Reading creates nothing.
  EXPECT_EQ(m->ResolveProfilePath("VORKANE.INI", false), folder + "/vorkane.ini");
  struct stat st;
  // A non-zero stat result means the folder is absent, which proves that the lookup above left the
  // disk alone.
  EXPECT_NE(stat(folder.c_str(), &st), 0);
  // Writing creates the profile folder, private to the user, and nothing else.
  EXPECT_EQ(m->ResolveProfilePath("VORKANE.INI", true), folder + "/vorkane.ini");
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode, leaving just the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(stat((folder + "/vorkane.ini").c_str(), &st), 0);

  dir.Write("cfg/vorkane/Snap.INI", "");
  // A near miss: the whole name has to match, so this file must not be picked for snap.ini.
  dir.Write("cfg/vorkane/snap.ini.bak", "");
  EXPECT_EQ(m->ResolveProfilePath("snap.ini", false), folder + "/Snap.INI");
  // Even when writing, the spelling already on disk beats the lower-case form; otherwise a second
  // file would appear beside the first.
  EXPECT_EQ(m->ResolveProfilePath("SNAP.ini", true), folder + "/Snap.INI");
  // Two spellings on disk: the exact one wins, else the first in byte order.
  dir.Write("cfg/vorkane/sNaP.ini", "");
  EXPECT_EQ(m->ResolveProfilePath("sNaP.ini", false), folder + "/sNaP.ini");
  // "snap.INI" equals neither file exactly, so byte order decides: 'S' (0x53) sorts before 's'
  // (0x73), giving Snap.INI.
  EXPECT_EQ(m->ResolveProfilePath("snap.INI", false), folder + "/Snap.INI");
}

TEST_F(LinuxProfile, PathsWithAFolderAreTakenAsGiven) {
  auto m = Machine();
  std::string cwd;
  ASSERT_TRUE(m->GetCurrentDirectory(cwd));
  EXPECT_EQ(m->ResolveProfilePath("/etc/x/Some.INI", true), "/etc/x/Some.INI");
  EXPECT_EQ(m->ResolveProfilePath("sub/Snap.INI", false), cwd + "/sub/Snap.INI");
  // The current folder is put in front without tidying the path, so the "./" survives in the
  // middle.
  EXPECT_EQ(m->ResolveProfilePath("./a.ini", false), cwd + "/./a.ini");
}

TEST(LinuxOdbc, ComposedView) {
  struct Case {
    const char* what;
    // nullopt stands for a file that does not exist.
    std::optional<std::string> user, system;
    std::string view;
  } cases[] = {
      {"no files", std::nullopt, std::nullopt, "[ODBC Data Sources]\n"},
      {"sections without a list, Driver as the description",
       "[ODBC]\nTrace=No\n\n[Sales]\nDriver=SQLite3\nDatabase=/srv/sales.db\n",
       "[Stock]\nDescription=x\n",
       "[ODBC Data Sources]\nSales=SQLite3\nStock=\n\n[Sales]\nDriver=SQLite3\nDatabase=/srv/sales.db\n"
       "\n[Stock]\nDescription=x\n"},
      {"the user's copy wins a name found in both; system names follow in file order",
       "[sales]\nDriver=Mine\n",
       "[Zeta]\nDriver=Z\n[SALES]\nDriver=Theirs\n[Alpha]\nDriver=A\n",
       "[ODBC Data Sources]\nsales=Mine\nZeta=Z\nAlpha=A\n\n[sales]\nDriver=Mine\n\n[Zeta]\nDriver=Z\n"
       "\n[Alpha]\nDriver=A\n"},
      {"a list section is taken as written, values kept",
       "[ODBC Data Sources]\nB=dBase Files\nA=\"Quoted\"\n[A]\nDriver=ignored here\n[C]\nDriver=c\n",
       std::nullopt,
       "[ODBC Data Sources]\nB=dBase Files\nA=\"Quoted\"\n\n[A]\nDriver=ignored here\n"},
      {"a name listed by the user with its section only in the system's file",
       "[odbc data sources]\nShared=Shared driver\n",
       "[ODBC Data Sources]\nShared=sys\nOther=o\n[Shared]\nServer=db\n",
       "[ODBC Data Sources]\nShared=Shared driver\nOther=o\n\n[Shared]\nServer=db\n"},
      {"the first of duplicate sections counts",
       "[A]\nDriver=1\n[A]\nDriver=2\n", std::nullopt,
       "[ODBC Data Sources]\nA=1\n\n[A]\nDriver=1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeOdbcView(c.user, c.system), c.view) << c.what;
}

TEST_F(LinuxProfile, OdbcIniIsComposedFromTheDriverManagersFiles) {
  env.vars["ODBCINI"] = dir / "user.ini";
  env.vars["ODBCSYSINI"] = dir / "etc";
  dir.Write("user.ini", "[Mine]\nDriver=SQLite3\n");
  dir.Write("etc/odbc.ini", "[Theirs]\nDriver=PG\n");
  auto m = Machine();
  auto text = m->ComposedProfile("ODBC.INI");
  ASSERT_TRUE(text);
  auto keys = text->KeyNames("ODBC Data Sources");
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, (std::vector<std::string>{"Mine", "Theirs"}));
  // Just the bare name odbc.ini is composed; other profiles, and the same name behind a folder,
  // yield nothing.
  EXPECT_FALSE(m->ComposedProfile("vorkane.ini"));
  EXPECT_FALSE(m->ComposedProfile("sub/odbc.ini"));
  // One action composes the view once; the next one sees the files as they are then.
  m->BeginAction();
  auto first = m->ComposedProfile("odbc.ini");
  // The file changes in mid-action, yet the next call must still equal the first result, without
  // the New section.
  dir.Write("user.ini", "[Mine]\nDriver=SQLite3\n[New]\nDriver=x\n");
  EXPECT_EQ(first, m->ComposedProfile("odbc.ini"));
  m->EndAction();
  m->BeginAction();
  EXPECT_EQ(m->ComposedProfile("odbc.ini")->Get("ODBC Data Sources", "New"), "x");
  m->EndAction();

  // Without $ODBCINI: .odbc.ini in the home of the password database, then $HOME.
  env.vars.erase("ODBCINI");
  // No account entry is set yet, so HOME supplies the user's file; ODBCSYSINI still stands, which
  // keeps Theirs in the list.
  env.vars["HOME"] = dir / "home";
  dir.Write("home/.odbc.ini", "[FromHome]\nDriver=h\n");
  m = Machine();
  text = m->ComposedProfile("odbc.ini");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text->KeyNames("ODBC Data Sources"),
            (std::vector<std::string>{"FromHome", "Theirs"}));
  // HOME is still set here, but the account's home now wins. This is the reverse of the profile
  // folder's order, where HOME comes before the password database.
  env.account = UserAccount{"ann", dir / "pw", "/bin/sh"};
  dir.Write("pw/.odbc.ini", "[FromPasswd]\nDriver=p\n");
  m = Machine();
  text = m->ComposedProfile("odbc.ini");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text->KeyNames("ODBC Data Sources"),
            (std::vector<std::string>{"FromPasswd", "Theirs"}));
  // Never created.
  struct stat st;
  EXPECT_NE(stat((dir / "xdg").c_str(), &st), 0);
}

TEST(LinuxOdbc, FilePaths) {
  FakeEnvironment env;
  OdbcFiles f = OdbcFilePaths(env.Make());
  // With no ODBCINI, HOME or account there is no user file to name, so the path is empty, while
  // the system path has a fixed default.
  EXPECT_EQ(f.user, "");
  EXPECT_EQ(f.system, "/etc/odbc.ini");
  env.vars["HOME"] = "/home/x";
  env.vars["ODBCSYSINI"] = "/opt/odbc";
  // The paths are worked out anew from the changed variables. ODBCSYSINI names a folder, to which
  // odbc.ini is added, whereas ODBCINI in the test above names the file itself.
  f = OdbcFilePaths(env.Make());
  EXPECT_EQ(f.user, "/home/x/.odbc.ini");
  EXPECT_EQ(f.system, "/opt/odbc/odbc.ini");
}

}  // namespace
}  // namespace vk::linuxhost

// The package index over a canned dpkg database: merged-/usr aliases, multi-arch names,
// diversions and paths no package owns.
#include <gtest/gtest.h>

#include "hosts/linux/package_index.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using testing::TempDir;

constexpr const char* kStatus =
    "Package: libfoo1\n"
    "Status: install ok installed\n"
    "Architecture: amd64\n"
    "Multi-Arch: same\n"
    "Version: 1.2-3+deb12u1\n"
    "Description: a library\n"
    " continued: Version: 9\n"
    "\n"
    "Package: libfoo1\n"
    "Status: install ok installed\n"
    "Architecture: i386\n"
    "Version: 1.2-3\n"
    "\n"
    "Package: shell-a\n"
    "Status: install ok installed\n"
    "Architecture: amd64\n"
    "Version: 5.2\n"
    "\n"
    "Package: shell-b\n"
    "Version: 0.5.12-2\n"
    "Architecture: amd64\n"
    "Status: install ok installed\n"
    "\n"
    "Package: gone\n"
    "Status: deinstall ok config-files\n"
    "Architecture: amd64\n"
    "Version: 7\n";

class PackageIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Write("status", kStatus);
    db_.Write("info/libfoo1:amd64.list", "/.\n/lib\n/lib/x86_64-linux-gnu\n/lib/x86_64-linux-gnu/libfoo.so.1\n");
    db_.Write("info/libfoo1:i386.list", "/usr/lib/i386-linux-gnu/libfoo.so.1\n/usr/share/doc/libfoo1\n");
    db_.Write("info/shell-a.list", "/bin/sh\n/usr/share/doc/libfoo1\n/etc/shell.conf\n");
    // No line end after the last line.
    db_.Write("info/shell-b.list", "/bin/sh\n/usr/bin/shell-b");
    db_.Write("info/libfoo1:amd64.md5sums", "0123 lib/x86_64-linux-gnu/libfoo.so.1\n");
    db_.Write("diversions",
              "/bin/sh\n/bin/sh.distrib\nshell-b\n"
              "/etc/shell.conf\n/etc/shell.conf.orig\n:\n");
  }
  std::unique_ptr<PackageIndex> Read(bool merged) {
    return ReadDpkgIndex(DpkgDatabase{db_.path(), merged});
  }
  static std::string OwnerOf(const PackageIndex& index, const std::string& path) {
    const PackageOwner* o = index.Owner(path);
    return o ? o->package + " " + o->version : "none";
  }
  TempDir db_;
};

TEST_F(PackageIndexTest, OwnersWithAliasesMultiArchAndDiversions) {
  auto index = Read(true);
  struct Case {
    const char* path;
    const char* owner;
  } cases[] = {
      // Listed under /lib, asked for under /usr/lib (and the other way round).
      {"/lib/x86_64-linux-gnu/libfoo.so.1", "libfoo1:amd64 1.2-3+deb12u1"},
      {"/usr/lib/x86_64-linux-gnu/libfoo.so.1", "libfoo1:amd64 1.2-3+deb12u1"},
      {"/lib/i386-linux-gnu/libfoo.so.1", "libfoo1:i386 1.2-3"},
      // A folder listed by several packages keeps the first list's owner.
      {"/usr/share/doc/libfoo1", "libfoo1:i386 1.2-3"},
      // The diverting package owns the path; the diverted package's file moved away.
      {"/bin/sh", "shell-b:amd64 0.5.12-2"},
      {"/usr/bin/sh", "shell-b:amd64 0.5.12-2"},
      {"/usr/bin/sh.distrib", "shell-a:amd64 5.2"},
      // A list without a final line end still counts its last line.
      {"/usr/bin/shell-b", "shell-b:amd64 0.5.12-2"},
      // A local diversion moves every package's file.
      {"/etc/shell.conf.orig", "shell-a:amd64 5.2"},
      {"/etc/shell.conf", "none"},
      // Unowned, or only close to an owned path.
      {"/usr/local/lib/libfoo.so.1", "none"},
      {"/lib/x86_64-linux-gnu/libfoo.so", "none"},
      {"/usr/lib64/x86_64-linux-gnu/libfoo.so.1", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.owner, OwnerOf(*index, c.path)) << c.path;
}

// An index of a few paths answers for them as the whole one does, diverted ones included,
// and knows nothing else.
TEST_F(PackageIndexTest, OnlyTheWantedPaths) {
  std::vector<std::string> wanted = {"/usr/bin/sh.distrib", "/usr/lib/x86_64-linux-gnu/libfoo.so.1", "/bin/sh", ""};
  auto index = ReadDpkgIndex(DpkgDatabase{db_.path(), true, &wanted});
  EXPECT_EQ("shell-a:amd64 5.2", OwnerOf(*index, "/usr/bin/sh.distrib"));
  EXPECT_EQ("libfoo1:amd64 1.2-3+deb12u1", OwnerOf(*index, "/lib/x86_64-linux-gnu/libfoo.so.1"));
  EXPECT_EQ("shell-b:amd64 0.5.12-2", OwnerOf(*index, "/bin/sh"));
  EXPECT_EQ("none", OwnerOf(*index, "/usr/bin/shell-b"));
  EXPECT_EQ(3u, index->size());
}

TEST_F(PackageIndexTest, WithoutMergedUsrTheTwoFoldersAreDifferentFiles) {
  auto index = Read(false);
  EXPECT_EQ("libfoo1:amd64 1.2-3+deb12u1", OwnerOf(*index, "/lib/x86_64-linux-gnu/libfoo.so.1"));
  EXPECT_EQ("none", OwnerOf(*index, "/usr/lib/x86_64-linux-gnu/libfoo.so.1"));
  EXPECT_EQ("none", OwnerOf(*index, "/lib/i386-linux-gnu/libfoo.so.1"));
}

TEST_F(PackageIndexTest, MissingDatabaseOrListWithoutStatus) {
  TempDir empty;
  auto none = ReadDpkgIndex(DpkgDatabase{empty / "nothing", true});
  EXPECT_EQ(0u, none->size());
  EXPECT_EQ(nullptr, none->Owner("/bin/sh"));
  // A list whose package the status file does not know still names its owner.
  empty.Write("db/info/stray.list", "/opt/stray\n");
  auto stray = ReadDpkgIndex(DpkgDatabase{empty / "db", true});
  EXPECT_EQ("stray ", OwnerOf(*stray, "/opt/stray"));
}

TEST(PackageRoot, MergedUsrAndDatabaseOfARoot) {
  TempDir root;
  EXPECT_FALSE(HasMergedUsr(root.path()));
  EXPECT_EQ(nullptr, OpenPackageIndex(root.path()));
  ASSERT_EQ(0, ::symlink("usr/lib", (root / "lib").c_str()));
  EXPECT_TRUE(HasMergedUsr(root.path()));
  root.Write("var/lib/dpkg/status", "Package: p\nStatus: install ok installed\nArchitecture: all\nVersion: 1\n");
  root.Write("var/lib/dpkg/info/p.list", "/lib/p.so\n");
  auto index = OpenPackageIndex(root.path());
  ASSERT_NE(nullptr, index);
  ASSERT_NE(nullptr, index->Owner("/usr/lib/p.so"));
  EXPECT_EQ("p:all", index->Owner("/usr/lib/p.so")->package);
}

}  // namespace
}  // namespace vk::linuxhost

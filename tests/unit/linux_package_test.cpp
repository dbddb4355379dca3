// The package index over a canned dpkg database: merged-/usr aliases, multi-arch names,
// diversions and paths no package owns.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "hosts/linux/package_index.h"
#include "hosts/linux/package_memo.h"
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

// The memo of earlier answers: a hit reads nothing of the lists, any change of the
// database's files is a miss, and a damaged memo is only a miss.
class PackageMemoTest : public PackageIndexTest {
 protected:
  std::unique_ptr<PackageIndex> Remembered() {
    DpkgDatabase db{db_.path(), true, &wanted_};
    return ReadDpkgIndexRemembered(db, memo_);
  }
  std::string Answers(const PackageIndex& index) {
    std::string out;
    for (const std::string& p : wanted_) out += p + "=" + OwnerOf(index, p) + "\n";
    return out;
  }
  std::string Uncached() {
    DpkgDatabase db{db_.path(), true, &wanted_};
    return Answers(*ReadDpkgIndex(db));
  }
  // Sets a file's or folder's modification time to one no earlier run saw (the clock
  // that stamps files may not move between two quick writes).
  void Touch(const std::string& name, long seconds) {
    struct timespec times[2] = {{seconds, 5}, {seconds, 5}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (db_ / name).c_str(), times, 0));
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> wanted_ = {"/usr/lib/x86_64-linux-gnu/libfoo.so.1", "/bin/sh", "/usr/bin/sh.distrib",
                                      "/etc/shell.conf", "/usr/local/lib/libfoo.so.1", ""};
  TempDir cache_;
  std::string memo_ = cache_ / "vorkane/packages";
};

TEST_F(PackageMemoTest, AHitAnswersWithoutTheListsAndEqualsTheIndex) {
  std::string uncached = Uncached();
  EXPECT_EQ(uncached, Answers(*Remembered()));
  struct stat st;
  ASSERT_EQ(0, ::stat(memo_.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, ::stat((cache_ / "vorkane").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // The lists emptied in place (info/ itself unchanged): only the memo still knows.
  for (const char* list : {"info/libfoo1:amd64.list", "info/shell-a.list", "info/shell-b.list"})
    std::ofstream(db_ / list, std::ios::binary | std::ios::trunc).flush();
  auto hit = Remembered();
  EXPECT_EQ(uncached, Answers(*hit));
  EXPECT_EQ(wanted_.size() - 1, hit->size());  // all but the empty path
  // A path the memo does not know is asked of the database itself.
  EXPECT_EQ("none", OwnerOf(*hit, "/lib/x86_64-linux-gnu/libfoo.so.1"));
}

TEST_F(PackageMemoTest, AChangedStatusOrInfoFolderIsAMiss) {
  EXPECT_EQ("libfoo1:amd64 1.2-3+deb12u1", OwnerOf(*Remembered(), wanted_[0]));
  // An upgrade: the status file names another version (of the same length).
  std::string status = kStatus;
  status.replace(status.find("1.2-3+deb12u1"), 13, "1.2-3+deb12u2");
  db_.Write("status", status);
  Touch("status", 3000000);
  EXPECT_EQ("libfoo1:amd64 1.2-3+deb12u2", OwnerOf(*Remembered(), wanted_[0]));
  EXPECT_EQ(Uncached(), Answers(*Remembered()));
  // A package removed: its list leaves info/.
  ASSERT_EQ(0, ::unlink((db_ / "info/shell-b.list").c_str()));
  Touch("info", 4000000);
  EXPECT_EQ("none", OwnerOf(*Remembered(), "/bin/sh"));  // still diverted away from shell-a
  EXPECT_EQ(Uncached(), Answers(*Remembered()));
}

TEST_F(PackageMemoTest, ADamagedForeignOrLinkedMemoIsIgnored) {
  std::string uncached = Uncached();
  (void)Remembered();
  std::string text = Contents(memo_);
  ASSERT_NE(std::string::npos, text.find("libfoo1:amd64\t1.2-3+deb12u1"));
  std::string lie = text;
  lie.replace(lie.find("1.2-3+deb12u1"), 13, "6.6.6");
  struct Case {
    std::string text;
    mode_t mode;
  } cases[] = {
      {text.substr(0, text.size() / 2), 0600}, {"garbage\n", 0600}, {text + "no tabs\n", 0600},
      {text + "/x\t\tversion-without-package\n", 0600}, {"", 0600},
      {lie, 0666},  // writable by others: not to be trusted
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, ::unlink(memo_.c_str()));
    cache_.Write("vorkane/packages", c.text);
    ASSERT_EQ(0, ::chmod(memo_.c_str(), c.mode));
    EXPECT_EQ(uncached, Answers(*Remembered())) << c.text;
  }
  // A link in the memo's place is neither read nor written through.
  TempDir elsewhere;
  elsewhere.Write("target", lie);
  ASSERT_EQ(0, ::unlink(memo_.c_str()));
  ASSERT_EQ(0, ::symlink((elsewhere / "target").c_str(), memo_.c_str()));
  EXPECT_EQ(uncached, Answers(*Remembered()));
  EXPECT_EQ(lie, Contents(elsewhere / "target"));
}

TEST(PackageMemoPath, FromTheCacheFolderOrHome) {
  testing::FakeEnvironment env;
  EXPECT_EQ("", PackageMemoPath(env.Make()));
  env.vars["HOME"] = "/home/u/";
  EXPECT_EQ("/home/u/.cache/vorkane/packages", PackageMemoPath(env.Make()));
  env.vars["XDG_CACHE_HOME"] = "relative";
  EXPECT_EQ("/home/u/.cache/vorkane/packages", PackageMemoPath(env.Make()));
  env.vars["XDG_CACHE_HOME"] = "/c";
  EXPECT_EQ("/c/vorkane/packages", PackageMemoPath(env.Make()));
}

}  // namespace
}  // namespace vk::linuxhost

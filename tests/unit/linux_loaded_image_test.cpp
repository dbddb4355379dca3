// Which file a mapping holds: judged by device and inode against the file at the path
// (never by the kernel's " (deleted)" text), and the container a control group names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "hosts/linux/loaded_image.h"
#include "hosts/linux/mount_namespace.h"
#include "hosts/linux/package_index.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

struct World {
  std::map<std::string, FileIdentity> files;
  std::optional<FileIdentity> image;  // what map_files shows
  std::optional<int64_t> start = 1000;
  ImageProbe Probe() {
    ImageProbe p;
    p.statPath = [this](const std::string& path) -> std::optional<FileIdentity> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    p.statImage = [this] { return image; };
    p.processStart = [this] { return start; };
    p.earliestStart = 500;
    return p;
  }
};

TEST(LoadedImage, JudgedByDeviceAndInode) {
  const MappingFields mapped{"7f00-7f10", 8, 1, 42};
  const FileIdentity same{8, 1, 42, 400}, other{8, 1, 43, 400}, rewritten{8, 1, 42, 2000};
  struct Case {
    const char* what;
    std::string mapsPath;
    std::map<std::string, FileIdentity> files;
    std::optional<FileIdentity> image;
    const char* path;
    ImageMark mark;
  } cases[] = {
      {"unchanged", "/lib/a.so", {{"/lib/a.so", same}}, {}, "/lib/a.so", ImageMark::kNone},
      {"renamed over", "/lib/a.so (deleted)", {{"/lib/a.so", other}}, {}, "/lib/a.so", ImageMark::kReplaced},
      {"removed", "/lib/a.so (deleted)", {}, {}, "/lib/a.so", ImageMark::kDeleted},
      {"written after the start", "/lib/a.so", {{"/lib/a.so", rewritten}}, {}, "/lib/a.so", ImageMark::kRewritten},
      // A file whose own name ends in the mark and is the mapped one keeps its name.
      {"named like the mark", "/lib/x (deleted)", {{"/lib/x (deleted)", same}, {"/lib/x", other}}, {},
       "/lib/x (deleted)", ImageMark::kNone},
      // A mark in the name but another file under it: the kernel's mark after all.
      {"mark over another file", "/lib/x (deleted) (deleted)", {{"/lib/x (deleted)", other}}, {}, "/lib/x (deleted)",
       ImageMark::kReplaced},
      // No mark, yet another file at the path (a mount over the folder).
      {"covered", "/lib/a.so", {{"/lib/a.so", other}}, {}, "/lib/a.so", ImageMark::kReplaced},
      // A file system that reports another device to stat: the mapped file settles it.
      {"overlay device", "/lib/a.so", {{"/lib/a.so", {0, 77, 42, 400}}}, FileIdentity{0, 77, 42, 400}, "/lib/a.so",
       ImageMark::kNone},
      {"line break in the name", "/lib/a\\012b.so", {{"/lib/a\nb.so", same}}, {}, "/lib/a\\012b.so", ImageMark::kNone},
  };
  for (const Case& c : cases) {
    World w;
    w.files = c.files;
    w.image = c.image;
    ImageJudgement j = JudgeMapping(c.mapsPath, mapped, w.Probe());
    EXPECT_EQ(c.path, j.path) << c.what;
    EXPECT_EQ(ImageMarkName(c.mark), std::string(ImageMarkName(j.mark))) << c.what;
  }
}

TEST(LoadedImage, MapsFieldsAndDevices) {
  uint32_t major = 0, minor = 0;
  EXPECT_TRUE(ParseMapsDevice("fd:01", major, minor));
  EXPECT_EQ(253u, major);
  EXPECT_EQ(1u, minor);
  for (const char* bad : {"", ":", "fd:", ":01", "fd01", "xz:01", "123456789:0"})
    EXPECT_FALSE(ParseMapsDevice(bad, major, minor)) << bad;
}

// Another namespace's files are read as its processes see them: links resolve inside its
// root, and none leads out of it.
TEST(LoadedImage, ReadThroughARootStaysInside) {
  testing::TempDir outside;
  outside.Write("secret", "outside");
  testing::TempDir root;
  root.Write("lib/real.so", "inside");
  ASSERT_EQ(0, ::symlink("/lib/real.so", (root / "lib/absolute.so").c_str()));
  ASSERT_EQ(0, ::symlink((outside / "secret").c_str(), (root / "lib/escape.so").c_str()));
  ASSERT_EQ(0, ::symlink("../../../../../../..", (root / "lib/up").c_str()));
  auto read = [&](const std::string& path) {
    int fd = OpenInRoot(root.path(), path, O_RDONLY);
    if (fd < 0) return std::string("none");
    char buffer[32] = {};
    ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  };
  EXPECT_EQ("inside", read("/lib/real.so"));
  EXPECT_EQ("inside", read("/lib/absolute.so"));
  EXPECT_EQ("none", read("/lib/escape.so"));  // its target, inside the root, is no file
  EXPECT_EQ("inside", read("/lib/up/lib/real.so"));
  EXPECT_EQ("none", read("/../../.." + outside.path() + "/secret"));
  EXPECT_TRUE(StatInRoot(root.path(), "/lib/absolute.so"));
  // A package database whose list folder is a link is no database.
  root.Write("var/lib/dpkg/status", "Package: p\nStatus: install ok installed\nArchitecture: all\nVersion: 1\n");
  outside.Write("info/p.list", "/lib/real.so\n");
  ASSERT_EQ(0, ::symlink((outside / "info").c_str(), (root / "var/lib/dpkg/info").c_str()));
  auto index = OpenPackageIndex(root.path());
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(nullptr, index->Owner("/lib/real.so"));
}

TEST(MountNamespace, ContainerOfCgroup) {
  const std::string id = "3f2a1b2c3d4e5f60718293a4b5c6d7e8f90112233445566778899aabbccddeeff";
  struct Case {
    std::string cgroup;
    std::string label;
  } cases[] = {
      {"0::/system.slice/docker-" + id + ".scope\n", "docker 3f2a1b2c3d4e"},
      {"12:pids:/docker/" + id + "\n0::/docker/" + id + "\n", "docker 3f2a1b2c3d4e"},
      {"0::/machine.slice/libpod-" + id + ".scope/container\n", "podman 3f2a1b2c3d4e"},
      {"0::/machine.slice/libpod-conmon-" + id + ".scope\n", ""},
      {"0::/kubepods.slice/kubepods-burstable.slice/cri-containerd-" + id + ".scope\n", "containerd 3f2a1b2c3d4e"},
      {"0::/kubepods/besteffort/pod1234/" + id + "\n", "kubernetes 3f2a1b2c3d4e"},
      {"0::/lxc.payload.web1/init.scope\n", "lxc web1"},
      {"0::/machine.slice/machine-build\\x2dbox.scope/payload\n", "nspawn build-box"},
      {"0::/user.slice/user-1000.slice/session-2.scope\n", ""},
      {"0::/\n", ""},
      {"garbage", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, ContainerOfCgroup(c.cgroup)) << c.cgroup;
}

}  // namespace
}  // namespace vk::linuxhost

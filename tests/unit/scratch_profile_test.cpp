// Which profile writes skip the flushes to disk: only those in the throwaway folders (the
// commands' private profile, a simulated machine's own drives), never the user's files;
// and the commands' private profile, which is kept in memory.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "hosts/sim/sim_machine.h"
#include "platform/ini/engine.h"
#include "platform/os_paths.h"
#include "platform/private_profile_host.h"

namespace {

TEST(ScratchFolders, AFolderAndWhatIsBelowItNothingBeside) {
  const std::string folder = "/tmp/vorkane-scratch-test";
  vk::ini::MarkScratchFolder(folder + "/");  // a trailing separator names the same folder
  struct Case {
    const char* path;
    bool scratch;
  } cases[] = {
      {"/tmp/vorkane-scratch-test/vorkane.ini", true},
      {"/tmp/vorkane-scratch-test/C/WINDOWS/VORKANE.INI", true},
      {"/tmp/vorkane-scratch-test2/vorkane.ini", false},  // a sibling whose name starts alike
      {"/tmp/vorkane-scratch-test", false},               // the folder itself is no file in it
      {"/tmp/vorkane.ini", false},
      {"vorkane.ini", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vk::ini::IsScratch(c.path), c.scratch) << c.path;

  // Marks count: the folder stays scratch until every mark is taken back.
  vk::ini::MarkScratchFolder(folder);
  vk::ini::UnmarkScratchFolder(folder);
  EXPECT_TRUE(vk::ini::IsScratch(folder + "/vorkane.ini"));
  vk::ini::UnmarkScratchFolder(folder);
  EXPECT_FALSE(vk::ini::IsScratch(folder + "/vorkane.ini"));
}

TEST(ScratchFolders, PrivateProfileOfTheCommandsAndTheMachinesOwnDrives) {
  std::string error;
  auto machine = vk::sim::SimMachine::FromText("", error);
  ASSERT_TRUE(machine) << error;
  const std::string machineProfile = machine->ResolveProfilePath(machine->ProfileName(), true);
  EXPECT_TRUE(vk::ini::IsScratch(machineProfile)) << machineProfile;

  const std::string userFile = "/tmp/vorkane-scratch-test-user/master.ini";
  std::string privateProfile;
  {
    vk::PrivateProfileHost host(*machine);
    privateProfile = host.ResolveProfilePath("vorkane.ini", true);
    // Its files are kept in memory: they need no flushes, and nothing of them is on disk.
    EXPECT_TRUE(vk::ini::InMemory(privateProfile)) << privateProfile;
    ASSERT_TRUE(vk::ini::WriteString(privateProfile, "Options", "Confirm", "1", "\n"));
    EXPECT_EQ(vk::ini::GetInt(privateProfile, "Options", "Confirm", 0), 1);
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(vk::os::PathOf(privateProfile).parent_path(), ec)) << privateProfile;
    // Another host's private folder is another folder.
    vk::PrivateProfileHost other(*machine);
    EXPECT_EQ(vk::ini::GetInt(other.ResolveProfilePath("VORKANE.INI", false), "Options", "Confirm", 0), 0);
    // A file the user named lies outside the private folder: it keeps its flushes.
    EXPECT_FALSE(vk::ini::IsScratch(userFile));
    EXPECT_FALSE(vk::ini::InMemory(userFile));
  }
  EXPECT_FALSE(vk::ini::InMemory(privateProfile));
  EXPECT_EQ(vk::ini::GetInt(privateProfile, "Options", "Confirm", 0), 0);
  machine.reset();
  EXPECT_FALSE(vk::ini::IsScratch(machineProfile));

  // A machine on a Root of the scenario's keeps its files: they are written durably.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vorkane-scratch-test-root";
  auto kept = vk::sim::SimMachine::FromText("[Machine]\nRoot=" + vk::os::Utf8Of(root) + "\n", error);
  ASSERT_TRUE(kept) << error;
  EXPECT_FALSE(vk::ini::IsScratch(kept->ResolveProfilePath(kept->ProfileName(), true)));
  kept.reset();
  std::filesystem::remove_all(root);
}

}  // namespace

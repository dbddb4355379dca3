#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ini/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// A replace whose last step, the rename over the profile, fails (a folder holds the
// profile's name) reports the failure and leaves no temporary file beside the profile.
TEST(IniReplace, AFailedRenameLeavesNoTemporary) {
  fs::path dir = fs::temp_directory_path() /
                 ("vk-replace-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::remove_all(dir);
  fs::create_directories(dir / "vorkane.ini");
  std::ofstream(dir / "vorkane.ini" / "kept.txt") << "a folder that is not empty";
  std::string target = (dir / "vorkane.ini").string();

  EXPECT_FALSE(vk::ini::detail::ReplaceFile(target, "[Task]\nList=a.exe;\n"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"vorkane.ini"}, names);
  EXPECT_TRUE(fs::is_directory(dir / "vorkane.ini"));
  fs::remove_all(dir);
}

}  // namespace

// Version resources two ways on every DLL of the system folder: our own parser, which
// reads the file's bytes (the other hosts' way), against the system's GetFileVersionInfoW
// and VerQueryValueW; and the Windows host's block read by our block parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/linux/exe_version.h"
#include "hosts/win32/win32_machine.h"
#include "hosts/win32/win_api.h"
#include "platform/version.h"

namespace {

// Puts the thirteen members in declaration order, so one EXPECT_EQ compares the whole structure;
// the order must match the values QueryFixedFileInfo returns.
std::vector<uint32_t> Fields(const VS_FIXEDFILEINFO& f) {
  return {f.dwSignature,       f.dwStrucVersion,     f.dwFileVersionMS, f.dwFileVersionLS,
          f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags,
          f.dwFileOS,          f.dwFileType,         f.dwFileSubtype,   f.dwFileDateMS,
          f.dwFileDateLS};
}

TEST(Win32Versions, OurParserAgreesWithTheSystemOnEverySystemDll) {
  vk::win32::Win32Machine machine;
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(vk::win32::SystemFolder())) {
    std::string path = entry.path().string();
    // The extension match is case-sensitive: a file named X.DLL is skipped and not counted.
    if (entry.path().extension() != ".dll" || !entry.is_regular_file()) continue;
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto range = vk::linuxhost::FindVersionResource(image);
    auto system = vk::win32::FileVersionBlock(path);
    auto systemInfo = system ? vk::win32::QueryFixedFileInfo(*system) : std::nullopt;
    // Both ways must also agree that a DLL has no version; a mismatch ends the whole test, since
    // the code below dereferences both results.
    ASSERT_EQ(range.has_value(), systemInfo.has_value());
    if (!range) continue;
    VS_FIXEDFILEINFO ours;
    ASSERT_TRUE(vk::ParseFixedFileInfo(image.data() + range->offset, range->size, ours));
    EXPECT_EQ(Fields(ours), *systemInfo);

    // The same parser now reads the block the host returns, whole, instead of a slice of the
    // file's bytes.
    DWORD size = machine.GetFileVersionInfoSize(path);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(machine.GetFileVersionInfo(path, size, block.data()));
    VS_FIXEDFILEINFO host;
    ASSERT_TRUE(vk::ParseFixedFileInfo(block.data(), block.size(), host));
    EXPECT_EQ(Fields(host), *systemInfo);
    ++compared;
  }
  // Without this floor the test would pass with nothing compared, for instance if every DLL were
  // skipped above.
  EXPECT_GT(compared, 100) << "the system folder should hold many DLLs with versions";
}

}  // namespace

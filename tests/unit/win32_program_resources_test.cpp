// The resources linked into vorkane.exe: the icon is the one made from our logo, image by
// image, and one the system takes as an icon; the version resource carries the project's
// version.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "res/icon_file.h"

namespace {

// vorkane.exe, beside the test program.
std::wstring ProgramPath() {
  // The test programs and vorkane.exe must sit in one folder. For C:\b\t.exe the last separator is
  // at index 4, so the first 5 characters, C:\b\, are kept.
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"vorkane.exe";
}

// Copies the bytes out, so the result stays valid after the module is freed. A missing resource
// gives an empty vector.
std::vector<uint8_t> Resource(HMODULE module, const wchar_t* type, int id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  return bytes ? std::vector<uint8_t>(bytes, bytes + SizeofResource(module, found)) : std::vector<uint8_t>{};
}

TEST(ProgramResources, TheIconIsTheLogosAndTheVersionTheProjects) {
  std::wstring path = ProgramPath();
  // Mapped as data, so none of the program's code runs and its imports are not resolved.
  HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  // The group: a 6-byte header, then 14 bytes an image, the last two its RT_ICON id.
  std::vector<uint8_t> group = Resource(program, RT_GROUP_ICON, 1);
  const std::vector<int>& sizes = vk::res::IconSizes();
  // This must hold before the loop, since it keeps each entry index inside the group: 3 sizes need
  // 6 + 42 = 48 bytes.
  ASSERT_EQ(group.size(), 6 + 14 * sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const uint8_t* entry = &group[6 + 14 * i];
    // The width is one byte, so 256 is stored as 0, which the remainder gives too.
    EXPECT_EQ(entry[0], sizes[i] % 256);
    std::vector<uint8_t> image = Resource(program, RT_ICON, entry[12] | (entry[13] << 8));
    EXPECT_TRUE(image == vk::res::LogoIconImage(sizes[i]));
    // The system parses the image here, so matching bytes that form no usable icon still fail.
    HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                          sizes[i], sizes[i], LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr);
    if (icon) DestroyIcon(icon);
  }
  FreeLibrary(program);

  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The pointer returned leads into block, which must outlive its uses.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  char text[64];
  // Each half packs two 16-bit parts: 0x00010002 and 0x00030000 print as 1.2.3, and the fourth
  // part must be 0.
  snprintf(text, sizeof text, "%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
           HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(std::string(text), VORKANE_VERSION);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  wchar_t* name = nullptr;
  // The table's key is the language 0409 and code page 04b0 in hex, and must match the resource
  // exactly.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductName", reinterpret_cast<void**>(&name),
                             &length));
  EXPECT_EQ(std::wstring(name), L"Vorkane");
}

}  // namespace

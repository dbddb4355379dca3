// The Windows console's command line and the host's case mapping, which skip loading the
// shell's and the window system's libraries for plain text, against those libraries.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/win32/win_api.h"
#include "platform/os_console.h"
#include "platform/utf16.h"

namespace {

std::vector<std::string> SystemSplit(const std::wstring& line) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(vk::utf16::Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

TEST(Win32Console, CommandLinesSplitAsTheShellSplitsThem) {
  const wchar_t* const lines[] = {
      L"vorkane.exe snapshot -o out.ini",
      L"Z:\\tmp\\vorkane.exe   snapshot\t--details  date ",
      L"\"C:\\Program Files\\Vorkane\\vorkane.exe\" compare a.ini b.ini",
      L"\"C:\\Program Files\\Vorkane\\vorkane.exe\"",
      L"vorkane.exe C:\\dir\\ \\\\server\\share\\x.ini a\\\\b",
      L"vorkane.exe \u00e9t\u00e9.ini",
      // Lines with quotes among the arguments take the shell's own rules.
      L"vorkane.exe \"a b\" c",
      L"vorkane.exe a\\\"b \"c\\\\\" \"\"",
      L"\"vorkane.exe\"x y",
      L"vor\"kane.exe\" y",
      L"  vorkane.exe leading",
      L"",
  };
  for (const wchar_t* line : lines) {
    std::vector<std::string> args;
    ASSERT_TRUE(vk::os::ArgumentsOfLine(line, args)) << vk::utf16::Narrow(line);
    EXPECT_EQ(SystemSplit(line), args) << vk::utf16::Narrow(line);
  }
}

TEST(Win32Console, AsciiCaseMapsAsTheWindowSystemMapsIt) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  for (bool upper : {true, false}) {
    std::wstring wide = vk::utf16::Widen(ascii);
    if (upper) {
      CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    } else {
      CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    }
    EXPECT_EQ(vk::utf16::Narrow(wide), upper ? vk::win32::UpperCase(ascii) : vk::win32::LowerCase(ascii));
  }
  // Other text still goes through the window system.
  EXPECT_EQ("\xc3\x89T\xc3\x89.DLL", vk::win32::UpperCase("\xc3\xa9t\xc3\xa9.dll"));
}

}  // namespace

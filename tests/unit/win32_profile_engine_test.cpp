// Our profile engine against the system's own private-profile calls (Wine's, under the
// tests): the same files read both ways. Where the answers differ, the case says why:
// each such difference is a rule our engine keeps on purpose.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ini/engine.h"
#include "platform/utf16.h"

namespace {

using vk::utf16::Narrow;
using vk::utf16::Widen;

class Win32ProfileEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    dir_ = Narrow(base) + "vk-engine-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(Widen(dir_).c_str(), nullptr);
    path_ = dir_ + "\\test.ini";
  }
  void TearDown() override {
    DeleteFileW(Widen(path_).c_str());
    RemoveDirectoryW(Widen(dir_).c_str());
  }
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

  // A null name is the listing, as for both engines.
  static const wchar_t* Name(const char* name, std::wstring& store) {
    if (!name) return nullptr;
    store = Widen(name);
    return store.c_str();
  }
  std::string System(const char* section, const char* key, const char* def) {
    std::wstring s, k, d;
    std::vector<wchar_t> out(300000);
    DWORD n = GetPrivateProfileStringW(Name(section, s), Name(key, k), Name(def, d), out.data(),
                                       static_cast<DWORD>(out.size()), Widen(path_).c_str());
    return Narrow(std::wstring(out.data(), n));
  }
  int System(const char* section, const char* key, int def) {
    std::wstring s, k;
    return static_cast<int>(GetPrivateProfileIntW(Name(section, s), Name(key, k), def, Widen(path_).c_str()));
  }

  std::string dir_, path_;
};

struct ReadCase {
  const char* name;
  const char* file;  // nullptr: no file
  const char* section;
  const char* key;
  const char* def;
  const char* difference;  // why our answer differs from the system's; nullptr: it must not
};

TEST_F(Win32ProfileEngine, StringReadsAnswerAsTheSystemDoes) {
  const std::string longValue(100000, 'x');
  const std::string longFile = "[S]\r\nk=" + longValue + "\r\n";
  const ReadCase cases[] = {
      {"plain", "[S]\r\nk=v\r\n", "S", "k", "d", nullptr},
      {"names in any case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "d", nullptr},
      {"blanks around names and value", "[ S ]\r\n  k  =  v w  \r\n", "S", "k", "d", nullptr},
      {"blanks around the caller's names", "[S]\r\nk=v\r\n", " S ", " k ", "d", nullptr},
      {"double quotes", "[S]\r\nk=\"v w\"\r\n", "S", "k", "d", nullptr},
      {"single quotes", "[S]\r\nk='v'\r\n", "S", "k", "d", nullptr},
      {"a lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", "d", nullptr},
      {"unbalanced quotes stay", "[S]\r\nk=\"v'\r\n", "S", "k", "d", nullptr},
      {"first of duplicate keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "d", nullptr},
      {"first of duplicate sections", "[S]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n", "S", "k", "d", nullptr},
      {"a key of a duplicate section only", "[S]\r\nk=1\r\n[S]\r\nj=3\r\n", "S", "j", "d", nullptr},
      {"comment line", "[S]\r\n;k=v\r\n", "S", ";k", "d",
       "a line starting with ';' is a comment, never the key \";k\""},
      {"empty value is no default", "[S]\r\nk=\r\n", "S", "k", "d", nullptr},
      {"missing key", "[S]\r\nk=v\r\n", "S", "x", "d", nullptr},
      {"missing section", "[S]\r\nk=v\r\n", "T", "k", "d", nullptr},
      {"missing file", nullptr, "S", "k", "d", nullptr},
      {"default's trailing blanks", "[S]\r\n", "S", "k", "d  ", nullptr},
      {"null default", "[S]\r\n", "S", "k", nullptr, nullptr},
      {"line without =", "[S]\r\nk\r\n", "S", "k", "d", nullptr},
      {"value with =", "[S]\r\nk=a=b\r\n", "S", "k", "d", nullptr},
      {"LF line ends", "[S]\nk=v\n", "S", "k", "d", nullptr},
      {"last line without end", "[S]\r\nk=v", "S", "k", "d", nullptr},
      {"key listing", "[S]\r\na=1\r\n; c\r\nb=2\r\n[T]\r\nc=3\r\n", "S", nullptr, "d", nullptr},
      {"key listing of a missing section", "[S]\r\na=1\r\n", "T", nullptr, "d",
       "a listing never answers the default, which is no key name"},
      {"section listing", "[A]\r\n[B]\r\nk=v\r\n[C]\r\n", nullptr, nullptr, "d", nullptr},
      {"section listing of a missing file", nullptr, nullptr, nullptr, "d", nullptr},
      {"long value whole", longFile.c_str(), "S", "k", "d", nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(Widen(path_).c_str());
    if (c.file) Put(c.file);
    std::string ours = vk::ini::GetString(path_, c.section, c.key, c.def);
    std::string theirs = System(c.section, c.key, c.def);
    if (c.difference) {
      EXPECT_NE(ours, theirs) << "no longer differs: " << c.difference;
    } else {
      EXPECT_EQ(ours, theirs);
    }
  }
}

struct IntCase {
  const char* name;
  const char* value;  // the line "k=<value>" of section S; nullptr: no such key
  int def;
  const char* difference;
};

TEST_F(Win32ProfileEngine, IntegerReadsAnswerAsTheSystemDoes) {
  const IntCase cases[] = {
      {"plain", "42", 7, nullptr},
      {"blanks before", "   42", 7, nullptr},
      {"sign", "-42", 7, nullptr},
      {"digits up to a non-digit", "12ab", 7, nullptr},
      {"no digits", "abc", 7, nullptr},
      {"empty value", "", 7, nullptr},
      {"missing key", nullptr, 7, nullptr},
      {"quoted", "\"5\"", 7, nullptr},
      {"wraps past 32 bits", "4294967297", 7, nullptr},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.value ? std::string("[S]\r\nk=") + c.value + "\r\n" : "[S]\r\n");
    int ours = vk::ini::GetInt(path_, "S", "k", c.def);
    int theirs = System("S", "k", c.def);
    if (c.difference) {
      EXPECT_NE(ours, theirs) << "no longer differs: " << c.difference;
    } else {
      EXPECT_EQ(ours, theirs);
    }
  }
}

// Our writer's file reads back through the system's reader, and the other way round.
TEST_F(Win32ProfileEngine, WrittenFilesReadTheSameBothWays) {
  DeleteFileW(Widen(path_).c_str());
  std::string error;
  ASSERT_TRUE(vk::ini::WriteString(path_, "Task", "List", "notepad.exe;", "\r\n", &error)) << error;
  ASSERT_TRUE(vk::ini::WriteString(path_, "Options", "Confirm", "1", "\r\n", &error)) << error;
  EXPECT_EQ("notepad.exe;", System("Task", "List", "d"));
  EXPECT_EQ(1, System("Options", "Confirm", 0));
  EXPECT_EQ(*vk::ini::ReadFile(path_), "[Task]\r\nList=notepad.exe;\r\n[Options]\r\nConfirm=1\r\n");

  ASSERT_TRUE(WritePrivateProfileStringW(L"Task", L"List", L"a;b;", Widen(path_).c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"New", L"k", L"v", Widen(path_).c_str()));
  EXPECT_EQ("a;b;", vk::ini::GetString(path_, "Task", "List", "d"));
  EXPECT_EQ("v", vk::ini::GetString(path_, "New", "k", "d"));
  EXPECT_EQ(1, vk::ini::GetInt(path_, "Options", "Confirm", 0));
}

// A UTF-16 profile (with its mark), as the system's wide calls keep one: our writes keep
// it UTF-16, so the system reads what we wrote, and we read what it wrote.
TEST_F(Win32ProfileEngine, Utf16ProfilesStayUtf16BothWays) {
  std::wstring text = L"\xFEFF[Options]\r\nName=caf\x00E9\r\n";
  Put(std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
  std::string error;
  ASSERT_TRUE(vk::ini::WriteString(path_, "Master", "List", "a;\xC3\xA9;", "\r\n", &error)) << error;
  EXPECT_EQ("a;\xC3\xA9;", System("Master", "List", "d"));
  EXPECT_EQ("caf\xC3\xA9", System("Options", "Name", "d"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Options", L"Confirm", L"0", Widen(path_).c_str()));
  EXPECT_EQ(0, vk::ini::GetInt(path_, "Options", "Confirm", 1));
  EXPECT_EQ("caf\xC3\xA9", vk::ini::GetString(path_, "Options", "Name", "d"));
  std::string bytes = *vk::ini::ReadFile(path_);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.size() % 2, 0u);
  EXPECT_NE(bytes.find(std::string("L\0i\0s\0t\0=\0a\0;\0\xE9\0", 16)), std::string::npos);
}

// The engine keeps a parse while the file's stamp (its index, size, write and change
// times) stays: a file changed in place or replaced by another is read again.
TEST_F(Win32ProfileEngine, OnlyAChangedFileIsReadAgain) {
  Put("[S]\r\nk=aaaa\r\n");
  EXPECT_EQ(vk::ini::GetString(path_, "S", "k", ""), "aaaa");
  auto writeTime = [](const std::string& path, FILETIME* get, const FILETIME* set) {
    HANDLE h = CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    if (get) {
      EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, get));
    }
    if (set) {
      EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, set));
    }
    CloseHandle(h);
  };
  FILETIME was{};
  writeTime(path_, &was, nullptr);
  // Rewritten in place with the same size and a write time 100 ns later.
  {
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(7);
    f << "bbbb";
  }
  FILETIME later = was;
  if (++later.dwLowDateTime == 0) ++later.dwHighDateTime;
  writeTime(path_, nullptr, &later);
  EXPECT_EQ(vk::ini::GetString(path_, "S", "k", ""), "bbbb");
  // Replaced by another file of the same size and write time.
  std::string other = dir_ + "\\other.ini";
  std::ofstream(other, std::ios::binary) << "[S]\r\nk=cccc\r\n";
  writeTime(other, nullptr, &later);
  ASSERT_TRUE(MoveFileExW(Widen(other).c_str(), Widen(path_).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(vk::ini::GetString(path_, "S", "k", ""), "cccc");
  // Unchanged: the parse answers.
  EXPECT_EQ(vk::ini::GetString(path_, "S", "k", ""), "cccc");
  DeleteFileW(Widen(path_).c_str());
  EXPECT_EQ(vk::ini::GetString(path_, "S", "k", "gone"), "gone");
}

}  // namespace

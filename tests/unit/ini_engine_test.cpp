// The private-profile engine: reading, writing and file handling, on files made here.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini/engine.h"

namespace vk::ini {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Drives the profile engine with files of known bytes in a fresh temporary folder, then compares
// values, file bytes, folder entries, modes and error texts with what is expected. A typical test
// lays down bytes with Put, calls an engine function by path, and looks at the outcome through
// Bytes, DirEntries or Leftovers. Tables of cases reuse one path, so each case has to replace or
// remove what the case before left there. Later tests hold the folder in memory through
// MemoryFolder, and the last few work on a Document with no file at all. Umask, current directory
// and lock wait belong to the whole process, so tests that change them set them again before they
// end.
class IniEngineTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body but still run TearDown. dir_ is then
  // empty, and the command there becomes rm -rf '' which removes nothing.
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal. The folder is made with mode 0700, which matters to the tests that
    // check the mode of new files.
    char tmpl[] = "/tmp/vk_ini_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/test.ini";
  }
  void TearDown() override {
    // The quotes hold because dir_ comes from the template above and has no quote in it. Folders
    // that tests make below it may have an apostrophe in their name, as they are not spelled out
    // in the command.
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

  void Put(const std::string& bytes) { PutAt(path_, bytes); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and the
  // engine can read it at once. An existing file is truncated in place and keeps its inode and
  // mode; binary mode keeps CR and LF as given. A failed write goes unreported here and shows up
  // in the checks that follow.
  static void PutAt(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The marker keeps a missing file apart from an empty one, which would both be "" otherwise.
  std::string Bytes() const { return ReadFile(path_).value_or("<missing>"); }

  // Names come in the order readdir gives, which is unspecified. Callers therefore sort them,
  // count a name, or compare with a list of at most one entry. Hidden names are included, so the
  // lock file and temporaries show up.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir_.c_str());
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
  }
  // Temporary files of ours that outlived a write.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> temps;
    for (const std::string& n : DirEntries()) {
      // Searching anywhere in the name finds the temporaries of every profile in the folder, while
      // the lock file, which lacks this part, is not counted.
      if (n.find(".tmp-") != std::string::npos) temps.push_back(n);
    }
    return temps;
  }

  std::string dir_;
  // Only a name at first: no file exists here until a test puts or writes one.
  std::string path_;
};

// ---------------------------------------------------------------- reading values

struct ReadCase {
  const char* name;
  // The whole content of the file as bytes. It is a std::string so that a case can build a long
  // one.
  std::string file;
  const char* section;
  const char* key;
  // May be nullptr, which reads as an empty default.
  const char* def;
  std::string expected;
};

// All cases go through the same path, so a parse kept from the case before would show up as a
// wrong value.
TEST_F(IniEngineTest, ReadsValues) {
  // Some results are less obvious. With [S] x=1 followed by [s] k=second, asking for k gives the
  // default, because the search ends with the first section of that name. One pair of quotes is
  // removed, so ""x"" gives "x" with its inner quotes. A line [k=v has no closing bracket and so
  // is a key named [k. The bytes C4 and E4 stay different names, although they are one letter in
  // two cases in Latin-1.
  const ReadCase cases[] = {
      {"plain", "[S]\nk=v\n", "S", "k", "d", "v"},
      {"blanks around names and value", " \t[ S \t] \n \t k \t=  v w \t\n", "S", "k", "d", "v w"},
      {"caller's names trimmed", "[S]\nk=v\n", " \tS ", "\tk  ", "d", "v"},
      {"case of names", "[OpTions]\nConFirm=1\n", "oPTIONS", "CONFIRM", "d", "1"},
      {"split at first '='", "[S]\nk = a=b = c\n", "S", "k", "d", "a=b = c"},
      {"text up to the last ']'", "[a]b] junk\nk=v\n", "a]b", "k", "d", "v"},
      {"first section wins", "[S]\nx=1\n[s]\nk=second\n", "S", "k", "d", "d"},
      {"first key wins", "[S]\nk=first\nK=second\n", "S", "k", "d", "first"},
      {"empty value is not the default", "[S]\nk=\n", "S", "k", "d", ""},
      {"blank-only value is empty", "[S]\nk=  \t\n", "S", "k", "d", ""},
      {"double quotes stripped", "[S]\nk=\" a b \"\n", "S", "k", "d", " a b "},
      {"single quotes stripped", "[S]\nk='x'\n", "S", "k", "d", "x"},
      {"only the outer pair", "[S]\nk=\"\"x\"\"\n", "S", "k", "d", "\"x\""},
      {"empty quoted value", "[S]\nk=\"\"\n", "S", "k", "d", ""},
      {"lone quote kept", "[S]\nk=\"\n", "S", "k", "d", "\""},
      {"mismatched quotes kept", "[S]\nk=\"x'\n", "S", "k", "d", "\"x'"},
      {"quote inside kept", "[S]\nk=a\"b\"\n", "S", "k", "d", "a\"b\""},
      {"comment is no key", "[S]\n;k=v\n  ; k=w\n", "S", "k", "d", "d"},
      {"comment does not open a section", ";[S]\nk=v\n[S]\n", "S", "k", "d", "d"},
      {"line without '=' is no key", "[S]\nk\nk=v\n", "S", "k", "d", "v"},
      {"key before any section", "k=v\n[S]\n", "S", "k", "d", "d"},
      {"'[' without ']' is a key line", "[S]\n[k=v\n", "S", "[k", "d", "v"},
      {"'#' is not a comment", "[S]\n#k=v\n", "S", "#k", "d", "v"},
      {"missing section", "[S]\nk=v\n", "T", "k", "d", "d"},
      {"missing key", "[S]\nk=v\n", "S", "x", "d", "d"},
      {"key of the next section", "[S]\n[T]\nk=v\n", "S", "k", "d", "d"},
      {"default's trailing blanks trimmed", "", "S", "k", "  d \t ", "  d"},
      {"null default", "", "S", "k", nullptr, ""},
      {"CR line ends", "[S]\rk=v\rj=w", "S", "j", "d", "w"},
      {"CR LF line ends", "[S]\r\nk=v\r\n", "S", "k", "d", "v"},
      {"mixed line ends", "[S]\r\na=1\rb=2\nc=3", "S", "c", "d", "3"},
      {"BOM skipped", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "d", "v"},
      {"last line without line end", "[S]\nk=v", "S", "k", "d", "v"},
      {"long value whole", "[S]\nk=" + std::string(100000, 'x') + "\n", "S", "k", "d",
       std::string(100000, 'x')},
      {"bytes above 127 compared exactly", "[\xC4]\nk=v\n", "\xE4", "k", "d", "d"},
  };
  for (const ReadCase& c : cases) {
    Put(c.file);
    EXPECT_EQ(GetString(path_, c.section, c.key, c.def), c.expected) << c.name;
  }
}

TEST_F(IniEngineTest, MissingOrUnreadableFileGivesDefaults) {
  EXPECT_EQ(GetString(path_, "S", "k", "def "), "def");
  // With a null section or key the call lists names, and the default plays no part: no file means
  // an empty list, not "def".
  EXPECT_EQ(GetString(path_, nullptr, nullptr, "def"), "");
  EXPECT_EQ(GetString(path_, "S", nullptr, "def"), "");
  EXPECT_EQ(GetInt(path_, "S", "k", 42), 42);
  // A directory in the file's place reads as no file.
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  EXPECT_EQ(GetString(path_, "S", "k", "def"), "def");
  // ReadFile reports the directory as absent, which is the same answer as for a missing file.
  // Writing tells the two apart, see UnreadableFileIsNotOverwritten.
  EXPECT_FALSE(ReadFile(path_).has_value());
}

// Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does here,
// so an engine that waited would hang the test instead of failing it.
TEST_F(IniEngineTest, ReadsFifoWithoutBlocking) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(GetString(path_, "S", "k", "def"), "def");
}

TEST_F(IniEngineTest, ListsSectionsAndKeys) {
  // Holds one of each thing a listing has to decide on: a key before any section, a commented key,
  // a line without "=", a repeated key, an empty key name, a commented header, a second section of
  // the same name and an empty section name.
  Put("\xEF\xBB\xBF"
      "top=ignored\n"
      "[One]\n"
      "a=1\n"
      ";hidden=1\n"
      "  B = 2\n"
      "no equals sign\n"
      "a=dup\n"
      "=empty name\n"
      "[ Two ]\n"
      "; [Three]\n"
      "[one]\n"
      "c=3\n"
      "[]\n");
  // A list is each name followed by a NUL. The s suffix keeps those NULs in the expected string,
  // which would otherwise end after One. The section [] is left out of this list, though
  // SectionNames below reports it as an empty name.
  EXPECT_EQ(GetString(path_, nullptr, nullptr, "d"), "One\0Two\0one\0"s);
  // A null section asks for the section names even when a key is given.
  EXPECT_EQ(GetString(path_, nullptr, "ignored", "d"), "One\0Two\0one\0"s);
  // The keys come from the first [One] alone, so c of the later [one] is absent. The repeated a is
  // listed twice and the empty key name is dropped.
  EXPECT_EQ(GetString(path_, " ONE ", nullptr, "d"), "a\0B\0a\0"s);
  EXPECT_EQ(GetString(path_, "Two", nullptr, "d"), ""s);
  // An empty section and a missing one look the same in this form. KeyNames below tells them
  // apart, with no value for the missing one.
  EXPECT_EQ(GetString(path_, "Four", nullptr, "d"), ""s);

  Document doc = Document::Parse(Bytes());
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"One", "Two", "one", ""}));
  EXPECT_EQ(doc.KeyNames("one"), (std::vector<std::string>{"a", "B", "a", ""}));
  EXPECT_FALSE(doc.KeyNames("Four").has_value());
}

TEST_F(IniEngineTest, AllReportsLineNumbers) {
  Document doc = Document::Parse("\xEF\xBB\xBF; head\r\nk=out\r\n[A]\r\nx = \"1\" \r\n\r\ny=2\r\n[B]\r\n");
  auto all = doc.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first.name, "A");
  EXPECT_EQ(all[0].first.line, 3);
  ASSERT_EQ(all[0].second.size(), 2u);
  EXPECT_EQ(all[0].second[0].key, "x");
  // The blanks around the value are gone but its quotes remain. GetString is what strips the
  // quotes, so callers of All see them.
  EXPECT_EQ(all[0].second[0].value, "\"1\"");
  EXPECT_EQ(all[0].second[0].line, 4);
  EXPECT_EQ(all[0].second[1].line, 6);
  EXPECT_EQ(all[1].first.name, "B");
  EXPECT_EQ(all[1].first.line, 7);
  EXPECT_TRUE(all[1].second.empty());
}

// One text placed after "k=" and the number it reads as when the default is 99.
struct IntCase {
  const char* value;  // nullptr: the key is missing
  int32_t expected;
};

TEST_F(IniEngineTest, ReadsIntegers) {
  // Reading skips leading blanks, takes one sign and then digits up to the first other character,
  // so 0x10 stops at x and gives 0, and "- 5" finds no digit after its sign. The result wraps
  // modulo 2^32: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 becomes the lowest int32_t.
  // Text without digits gives 0, while an empty value, quoted or not, gives the default.
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-1", -1},
      {"+7", 7},
      {" \t 12", 12},
      {"12abc", 12},
      {"12 34", 12},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {"- 5", 0},
      {"--5", 0},
      {"0x10", 0},
      {"\"15\"", 15},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-2147483648", INT32_MIN},
      {"-4294967297", -1},
      {"99999999999999999999", static_cast<int32_t>(1661992959u)},  // 10^20 - 1 mod 2^32
      {"", 99},
      {"\"\"", 99},
      {nullptr, 99},
  };
  for (const IntCase& c : cases) {
    // For nullptr the section is there without the key, which differs from the missing section
    // tried after the loop.
    Put(c.value ? "[S]\nk=" + std::string(c.value) + "\n" : "[S]\n");
    EXPECT_EQ(GetInt(path_, "S", "k", 99), c.expected) << (c.value ? c.value : "(missing)");
  }
  Put("[T]\nk=5\n");
  EXPECT_EQ(GetInt(path_, "S", "k", -3), -3);
}

// ---------------------------------------------------------------- writing

struct WriteCase {
  // One write and the exact bytes before and after it. A null value deletes the key, and a null
  // key deletes the section.
  const char* name;
  std::string before;  // "<none>": no file
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(IniEngineTest, WritesInPlace) {
  const std::string none = "<none>";
  // The CR LF passed to WriteString is used just where the file has no line end to copy. In
  // "[A]\nx=1\r\n" the first line end is LF, so y=2 gets LF while the x line keeps its CR LF. A
  // new key goes right after the section's last key, before blank lines and comments that follow
  // it. Replacing a line keeps the file's spelling of the key but drops its blanks: "  Key = old "
  // becomes "Key=new". Deleting a section takes its comments and blank lines along, up to the next
  // header.
  const WriteCase cases[] = {
      {"new file", none, "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"new section at the end", "[A]\nx=1\n", "S", "k", "v", "[A]\nx=1\n[S]\nk=v\n"},
      {"new section after unterminated line", "[A]\nx=1", "S", "k", "v", "[A]\nx=1\n[S]\nk=v\n"},
      {"new section after blank line and comment", "[A]\nx=1\n\n; end\n", "S", "k", "v",
       "[A]\nx=1\n\n; end\n[S]\nk=v\n"},
      {"section name written trimmed", "", "  S\t", " k ", "v", "[S]\r\nk=v\r\n"},
      {"replace keeps the file's spelling", "[S]\n  Key = old \n", "s", "KEY", "new", "[S]\nKey=new\n"},
      {"replace only the first key", "[S]\nk=1\nk=2\n", "S", "k", "x", "[S]\nk=x\nk=2\n"},
      {"replace only in the first section", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "x",
       "[S]\nk=x\n[S]\nk=2\n"},
      {"new key after the last key", "[S]\na=1\n\n; c\nb=2\n\n;tail\n[T]\n", "S", "k", "v",
       "[S]\na=1\n\n; c\nb=2\nk=v\n\n;tail\n[T]\n"},
      {"new key after a lone header", "[S]\n\n;c\n[T]\nz=1\n", "S", "k", "v",
       "[S]\nk=v\n\n;c\n[T]\nz=1\n"},
      {"no line end to copy", "[S]", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"new key at an unterminated end", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
      {"new key into the first of two sections", "[S]\na=1\n[S]\nb=2\n", "S", "b", "v",
       "[S]\na=1\nb=v\n[S]\nb=2\n"},
      {"comments and order kept", "; top\n[S]\n; mid\nk=1\n  ;k=2\n", "S", "k", "3",
       "; top\n[S]\n; mid\nk=3\n  ;k=2\n"},
      {"empty value", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
      {"value written as given", "", "S", "k", " v ", "[S]\r\nk= v \r\n"},
      {"CR, LF and NUL become blanks", "", "S\rT", "k\ny", "a\r\nb", "[S T]\r\nk y=a  b\r\n"},
      {"CR LF style copied", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
      {"CR style copied", "[A]\rx=1\r", "B", "y", "2", "[A]\rx=1\r[B]\ry=2\r"},
      {"first line end decides", "[A]\nx=1\r\n", "A", "y", "2", "[A]\nx=1\r\ny=2\n"},
      {"BOM kept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
      {"BOM-only file", "\xEF\xBB\xBF", "A", "x", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
      {"delete key", "[S]\na=1\nk=2\nb=3\n", "S", "K", nullptr, "[S]\na=1\nb=3\n"},
      {"delete only the first key", "[S]\nk=1\nk=2\n", "S", "k", nullptr, "[S]\nk=2\n"},
      {"delete missing key", "[S]\na=1\n", "S", "k", nullptr, "[S]\na=1\n"},
      {"delete section", "[A]\na=1\n[S]\n; c\nk=1\n\n[B]\nb=2\n[S]\nk=3\n", " s ", nullptr, nullptr,
       "[A]\na=1\n[B]\nb=2\n[S]\nk=3\n"},
      {"delete last section", "[A]\na=1\n[S]\nk=1", "S", nullptr, nullptr, "[A]\na=1\n"},
      {"delete missing section", "[A]\na=1\n", "S", nullptr, nullptr, "[A]\na=1\n"},
      {"delete from no file creates none", none, "S", "k", nullptr, none},
  };
  for (const WriteCase& c : cases) {
    ::unlink(path_.c_str());
    if (c.before != none) Put(c.before);
    // Success is expected in every case, also where there is nothing to delete.
    EXPECT_TRUE(WriteString(path_, c.section, c.key, c.value, "\r\n")) << c.name;
    // A missing file turns into the same marker the table uses, so "creates none" is checked by
    // the same comparison as the rest.
    std::string after = ReadFile(path_).value_or(none);
    EXPECT_EQ(after, c.after) << c.name;
  }
  EXPECT_TRUE(Leftovers().empty());
}

// Several values in one write leave the file as the same writes one at a time would; a
// name that cannot be written stops them all before anything is written.
TEST_F(IniEngineTest, WritesSeveralValuesAsOneWriteEach) {
  // The order matters, since later values meet what earlier ones made. With no file, the last
  // value finds List from the first and replaces it under that spelling, and DISPLAY joins the
  // section Options, which gives [Task] List=b.dll; and then [Options] Details=1, DISPLAY=4.
  const std::vector<Value> values = {
      {"Task", "List", "a.exe;"}, {"Options", "Details", "1"}, {"options", "DISPLAY", "4"}, {"Task", "list", "b.dll;"}};
  const std::string none = "<none>";
  // The three starts are no file, a file that already has one of the keys in another spelling, and
  // a file with CR line ends whose only section is not among the values.
  for (const std::string& before : {none, std::string("; mine\n[Options]\nDisplay=2\n"), std::string("[A]\rx=1\r")}) {
    ::unlink(path_.c_str());
    if (before != none) Put(before);
    for (const Value& v : values) ASSERT_TRUE(WriteString(path_, v.section.c_str(), v.key.c_str(), v.value.c_str(), "\r\n"));
    // Kept before the file is removed, since the second half starts again from the same bytes and
    // has to arrive at this result.
    const std::string oneByOne = Bytes();
    ::unlink(path_.c_str());
    if (before != none) Put(before);
    ASSERT_TRUE(WriteStrings(path_, values, "\r\n"));
    EXPECT_EQ(oneByOne, Bytes()) << before;
  }
  EXPECT_TRUE(Leftovers().empty());
  Put("[S]\nk=1\n");
  std::string error;
  // The first value is fine and the second is not. As k still reads 1 afterwards, all names are
  // checked before the file is touched.
  EXPECT_FALSE(WriteStrings(path_, {{"S", "k", "2"}, {"S", "a=b", "3"}}, "\n", &error));
  EXPECT_EQ(error, "the key name holds \"=\"");
  EXPECT_EQ(Bytes(), "[S]\nk=1\n");
  // An empty list is a success that leaves the file as it is.
  EXPECT_TRUE(WriteStrings(path_, {}, "\n"));
  EXPECT_TRUE(WriteStrings(path_, {{"S", "k", "1"}}, "\n"));
  EXPECT_EQ(Bytes(), "[S]\nk=1\n");
}

TEST_F(IniEngineTest, WrittenValuesReadBack) {
  ASSERT_TRUE(WriteString(path_, "Window", "Left", "-1", "\n"));
  ASSERT_TRUE(WriteString(path_, "Window", "Top", "20", "\n"));
  ASSERT_TRUE(WriteString(path_, "Task", "List", "a.exe;b.dll;", "\n"));
  // Matches the first write despite the other case, so Left is replaced where it stands and keeps
  // the spelling of its first write.
  ASSERT_TRUE(WriteString(path_, "window", "LEFT", "5", "\n"));
  EXPECT_EQ(GetInt(path_, "Window", "Left", 0), 5);
  EXPECT_EQ(GetInt(path_, "Window", "Top", 0), 20);
  EXPECT_EQ(GetString(path_, "TASK", "list", ""), "a.exe;b.dll;");
  EXPECT_EQ(Bytes(), "[Window]\nLeft=5\nTop=20\n[Task]\nList=a.exe;b.dll;\n");
}

TEST_F(IniEngineTest, NullSectionWritesNothing) {
  // The call fails and does not create the file either.
  EXPECT_FALSE(WriteString(path_, nullptr, "k", "v", "\n"));
  EXPECT_FALSE(ReadFile(path_).has_value());
}

TEST_F(IniEngineTest, MissingFolderFails) {
  std::string path = dir_ + "/no/such/folder/test.ini";
  std::string error;
  EXPECT_FALSE(WriteString(path, "S", "k", "v", "\n", &error));
  EXPECT_EQ(error, "No such file or directory");
  // The engine makes no folders on the way, and nothing else is left behind in the folder that
  // does exist.
  EXPECT_EQ(DirEntries(), std::vector<std::string>{});
}

TEST_F(IniEngineTest, UnreadableFileIsNotOverwritten) {
  // A directory stands in for a file that exists but cannot be read.
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  std::string error;
  // Taking an unreadable file for an empty one would replace its settings with the single new key.
  // The write has to fail instead, with its reason in error.
  EXPECT_FALSE(WriteString(path_, "S", "k", "v", "\n", &error));
  EXPECT_EQ(error, "not a regular file");
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(IniEngineTest, FailedWriteLeavesOldFileAndNoTemporary) {
  Put("[S]\nk=old\n");
  // A child with a tiny file-size limit: writing the temporary file fails part-way.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege. The child leaves through _exit, so it does not run
  // the exit handlers it shares with the test program.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Writing beyond 4096 bytes normally ends the process with SIGXFSZ. With that signal ignored,
    // write fails with an error the engine can handle.
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The value alone is 100000 bytes, far over the limit. The exit code is turned round: 0 means
    // the write failed, as it should.
    bool ok = WriteString(path_, "S", "k", std::string(100000, 'x').c_str(), "\n");
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(Bytes(), "[S]\nk=old\n");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(IniEngineTest, KeepsModeOfExistingFile) {
  Put("[S]\nk=1\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  // A write puts a new file in the old one's place, so the mode has to be carried over or 0640
  // would be lost.
  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniEngineTest, NewFileTakesUmaskMode) {
  // mkdtemp made the folder 0700, and in such a folder a new file is private. It has to be opened
  // to others before the umask can decide.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  mode_t old = ::umask(027);
  // The result is checked after the umask is back, because a failing ASSERT returns at once and
  // would leave the changed umask to later tests.
  bool ok = WriteString(path_, "S", "k", "v", "\n");
  ::umask(old);
  ASSERT_TRUE(ok);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // In a folder no one else may enter, a new file is private whatever the umask.
  ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
  // With umask 0 an ordinary new file would be 0666, so 0600 below can come from nothing but the
  // folder's mode.
  old = ::umask(0);
  ok = WriteString(dir_ + "/private.ini", "S", "k", "v", "\n");
  ::umask(old);
  ASSERT_TRUE(ok);
  ASSERT_EQ(::stat((dir_ + "/private.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(IniEngineTest, SymlinkStaysALink) {
  ASSERT_EQ(::mkdir((dir_ + "/real").c_str(), 0755), 0);
  std::string target = dir_ + "/real/profile.ini";
  PutAt(target, "[S]\nk=1\n");
  // A chain of two links, the first relative.
  ASSERT_EQ(::symlink((dir_ + "/real/profile.ini").c_str(), (dir_ + "/abs.ini").c_str()), 0);
  ASSERT_EQ(::symlink("abs.ini", path_.c_str()), 0);

  // The new file has to replace the end of the chain. Renaming it over path_ would turn the link
  // into a plain file and leave the target with its old value.
  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report the regular file.
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat((dir_ + "/abs.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(target).value_or(""), "[S]\nk=2\n");
  EXPECT_EQ(GetString(path_, "S", "k", ""), "2");
}

TEST_F(IniEngineTest, DanglingSymlinkCreatesItsTarget) {
  // A relative target counts from the folder of the link, not from the current directory, so the
  // file has to appear next to the link.
  ASSERT_EQ(::symlink("made.ini", path_.c_str()), 0);
  ASSERT_TRUE(WriteString(path_, "S", "k", "v", "\n"));
  EXPECT_EQ(ReadFile(dir_ + "/made.ini").value_or(""), "[S]\nk=v\n");
  struct stat st {};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(IniEngineTest, SymlinkLoopFails) {
  ASSERT_EQ(::symlink("b.ini", (dir_ + "/a.ini").c_str()), 0);
  ASSERT_EQ(::symlink("a.ini", (dir_ + "/b.ini").c_str()), 0);
  // The two links point at each other, so following them leads to no file. The write has to stop
  // and fail rather than go round for ever.
  EXPECT_FALSE(WriteString(dir_ + "/a.ini", "S", "k", "v", "\n"));
}

TEST_F(IniEngineTest, LockFileIsHiddenCompanion) {
  ASSERT_TRUE(WriteString(path_, "S", "k", "v", "\n"));
  auto names = DirEntries();
  // Sorting gives a fixed order to compare: the dot comes before the letter t. The lock file stays
  // after the write, while no temporary does.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".test.ini.lock", "test.ini"}));
}

TEST_F(IniEngineTest, RelativePathIsTakenFromCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  bool ok = WriteString("rel.ini", "S", "k", "v", "\n");
  std::string value = GetString("rel.ini", "S", "k", "");
  // Back in the old directory before the results are checked, so that a failed check cannot leave
  // later tests running in a folder that TearDown removes.
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "v");
  EXPECT_EQ(ReadFile(dir_ + "/rel.ini").value_or(""), "[S]\nk=v\n");
}

// ---------------------------------------------------------------- names that cannot be written

TEST_F(IniEngineTest, RefusesNamesThatWouldNotReadBack) {
  // One name pair and the text the engine should refuse it with. The same text is expected from
  // WriteString and from WhyUnwritable.
  struct Case {
    const char* section;
    const char* key;
    const char* reason;  // nullptr: written
  };
  // Names are judged after blanking line breaks and trimming, so "  [x" counts as starting with a
  // bracket. Written as they are, the refused keys would read back as something else: a=b gives a
  // key a with the value b=None.; while [Options] gives a section header and ;note a comment.
  const Case cases[] = {
      {"Master", "[Options]", "the key name starts with \"[\""},
      {"Master", "  [x", "the key name starts with \"[\""},
      {"Master", ";note", "the key name starts with \";\""},
      {"Master", " \t;note", "the key name starts with \";\""},
      {"Master", "a=b", "the key name holds \"=\""},
      {"Master", "=", "the key name holds \"=\""},
      {"Master", "", "the key name is empty"},
      {"Master", " \t ", "the key name is empty"},
      {"Master", "\r\n", "the key name is empty"},  // blanked, then empty
      {"Opt]ions", "k", "the section name holds \"]\""},
      {"Options]", "k", "the section name holds \"]\""},
      // These read back as themselves and are written.
      {"Master", "a[b]", nullptr},
      {"Master", "a;b", nullptr},
      {"[Master", "k", nullptr},
      {"", "k", nullptr},
      {"Master", "k\nx", nullptr},  // the line break becomes a blank
  };
  // Confirm in [Options] is the witness: it must still read 0 after the accepted writes to other
  // sections.
  const std::string before = "[Options]\nConfirm=0\n[Master]\nList=a;\n";
  for (const Case& c : cases) {
    Put(before);
    std::string error;
    bool ok = WriteString(path_, c.section, c.key, "None.;", "\n", &error);
    if (c.reason) {
      EXPECT_FALSE(ok) << c.section << "/" << c.key;
      EXPECT_EQ(error, c.reason) << c.section << "/" << c.key;
      EXPECT_EQ(Bytes(), before) << c.section << "/" << c.key;
      EXPECT_STREQ(WhyUnwritable(c.section, c.key), c.reason);
    } else {
      ASSERT_TRUE(ok) << c.section << "/" << c.key << ": " << error;
      std::string key(c.key);
      // Applies the engine's blanking to the key, since "k\nx" is stored as "k x" and has to be
      // looked up that way.
      for (char& ch : key) ch = ch == '\n' || ch == '\r' ? ' ' : ch;
      EXPECT_EQ(GetString(path_, c.section, key.c_str(), "<missing>"), "None.;") << c.key;
      EXPECT_EQ(GetInt(path_, "Options", "Confirm", 1), 0) << c.section << "/" << c.key;
    }
  }
  // Deleting under such a name finds nothing and changes nothing.
  Put(before);
  // A null value makes this a deletion, which the rules for written names do not hold back.
  EXPECT_TRUE(WriteString(path_, "Master", "[Options]", nullptr, "\n"));
  EXPECT_EQ(Bytes(), before);
  // Values are written as they are, whatever they hold.
  EXPECT_TRUE(WriteString(path_, "Master", "List", "[Options]=x ;y", "\n"));
  // The line starts with List= and splits at its first "=", so brackets, semicolons and further
  // equal signs in the value do no harm.
  EXPECT_EQ(GetString(path_, "Master", "List", ""), "[Options]=x ;y");
}

// ---------------------------------------------------------------- temporaries and the lock

TEST_F(IniEngineTest, WriterRemovesStaleTemporaries) {
  Put("[S]\nk=1\n");
  // What writers killed before their rename leave: full copies under temporary names.
  const std::string stale[] = {".test.ini.tmp-0123456789abcdef", ".test.ini.tmp-fedcba9876543210"};
  // These names follow the full pattern: a dot, the profile's name, .tmp- and 16 hexadecimal
  // digits.
  for (const std::string& name : stale) PutAt(dir_ + "/" + name, "[S]\nk=1\n");
  // Not ours: another file's temporary, a name that only starts like ours, a folder.
  const std::string others[] = {".test.ini.tmp-x.tmp-0123456789abcdef", ".test.ini.tmp-0123",
                                ".other.ini.tmp-0123456789abcdef", "test.ini.tmp-0123456789abcdef"};
  // The first of these belongs to a profile named test.ini.tmp-x, the second has too few digits,
  // the third is for another profile and the last lacks the leading dot. A looser match would
  // delete some of them.
  for (const std::string& name : others) PutAt(dir_ + "/" + name, "x");
  // Its name fits the pattern completely, so what keeps it is that it is a folder.
  ASSERT_EQ(::mkdir((dir_ + "/.test.ini.tmp-aaaaaaaaaaaaaaaa").c_str(), 0755), 0);

  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  auto names = DirEntries();
  for (const std::string& name : stale) {
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
  }
  for (const std::string& name : others) {
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), ".test.ini.tmp-aaaaaaaaaaaaaaaa"), 1);
  EXPECT_EQ(Bytes(), "[S]\nk=2\n");
}

TEST_F(IniEngineTest, HeldLockFailsTheWriteAfterABoundedWait) {
  Put("[S]\nk=1\n");
  // Another process holds the lock and keeps it (as a writer stopped with Ctrl+Z would).
  int ready[2], release[2];
  // The child uses ready to report that it has the lock and then waits on release, so the test
  // decides how long the lock is held.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Opened after the fork, so the parent has no copy of this descriptor and the lock ends when
    // the child exits.
    int fd = ::open((dir_ + "/.test.ini.lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ::flock(fd, LOCK_EX);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c;
  // Without waiting for this byte the write below could run before the child has the lock, and
  // would succeed.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  SetLockWait(std::chrono::milliseconds(300));
  // The clock starts before the call, so the time measured covers the whole wait and cannot come
  // out shorter than it.
  auto start = std::chrono::steady_clock::now();
  std::string error;
  bool ok = WriteString(path_, "S", "k", "2", "\n", &error);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "locked by another writer (gave up after 300 ms)");
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_EQ(Bytes(), "[S]\nk=1\n");

  // Released within the wait: the write goes through.
  SetLockWait(std::chrono::seconds(20));
  // Lets the child go about 100 ms from now, well within the 20 seconds, while the write in this
  // thread is already due to wait. The lambda uses c by reference, so the thread is joined before
  // the function returns.
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)!::write(release[1], &c, 1);
  });
  EXPECT_TRUE(WriteString(path_, "S", "k", "3", "\n", &error)) << error;
  late.join();
  // The wait holds for the whole process, so later tests would inherit the 20 seconds.
  SetLockWait(std::chrono::seconds(5));
  int status = 0;
  ::waitpid(holder, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(Bytes(), "[S]\nk=3\n");
}

TEST_F(IniEngineTest, LockFileThatCannotBeOpenedFailsTheWrite) {
  Put("[S]\nk=1\n");
  // A folder under the lock's name: it can be neither created nor opened as a file.
  ASSERT_EQ(::mkdir((dir_ + "/.test.ini.lock").c_str(), 0755), 0);
  std::string error;
  EXPECT_FALSE(WriteString(path_, "S", "k", "2", "\n", &error));
  // The message carries the path of the lock file and the system's reason, as the profile itself
  // is in order here and would mislead.
  EXPECT_EQ(error, "cannot open the lock file " + dir_ + "/.test.ini.lock for writing: Is a directory");
  EXPECT_EQ(Bytes(), "[S]\nk=1\n");
}

TEST_F(IniEngineTest, LockFileTakesTheProfilesModeAndIsOpenedForWriting) {
  // Whoever may open the lock file may hold the lock and so block the owner's writes: it
  // is as private as the profile, whatever the umask.
  struct Case {
    const char* name;
    int profileMode;  // -1: no profile yet
    mode_t folderMode;
    mode_t umask;
    mode_t lockMode;
  };
  // The last case is the usual rule, 0666 without 022, which is 0644. In the private folder umask
  // 0 takes nothing away, and still the lock is 0600 like the profile made there.
  const Case cases[] = {
      {"private profile", 0600, 0755, 0, 0600},
      {"group-readable profile", 0640, 0755, 0, 0640},
      {"new profile in a private folder", -1, 0700, 0, 0600},
      {"new profile in an open folder", -1, 0755, 022, 0644},
  };
  for (const Case& c : cases) {
    std::string folder = dir_ + "/" + c.name;
    ASSERT_EQ(::mkdir(folder.c_str(), c.folderMode), 0);
    // mkdir takes the umask of the test run off the mode it is given, so the exact mode has to be
    // set again.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    std::string profile = folder + "/p.ini";
    if (c.profileMode >= 0) {
      PutAt(profile, "[S]\nk=1\n");
      ASSERT_EQ(::chmod(profile.c_str(), static_cast<mode_t>(c.profileMode)), 0);
    }
    // Changed around the write alone, and put back before the ASSERT that may return.
    mode_t old = ::umask(c.umask);
    bool ok = WriteString(profile, "S", "k", "2", "\n");
    ::umask(old);
    ASSERT_TRUE(ok) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/.p.ini.lock").c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.lockMode) << c.name;
  }
  // A lock file an older writer left readable by everyone is narrowed at the next write.
  Put("[S]\nk=1\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  int fd = ::open((dir_ + "/.test.ini.lock").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // open also applies the umask, so 0644 is forced here to be sure there is something to narrow.
  ASSERT_EQ(::fchmod(fd, 0644), 0);
  ::close(fd);
  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/.test.ini.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A lock file that cannot be opened for writing is not locked through a read-only one.
  if (::geteuid() != 0) {
    // The owner may now read the file but not write to it. Root is left out because it can open
    // the file regardless of its mode.
    ASSERT_EQ(::chmod((dir_ + "/.test.ini.lock").c_str(), 0400), 0);
    std::string error;
    EXPECT_FALSE(WriteString(path_, "S", "k", "3", "\n", &error));
    EXPECT_EQ(error, "cannot open the lock file " + dir_ + "/.test.ini.lock for writing: Permission denied");
  }
}

TEST_F(IniEngineTest, LinksOfOtherUsersInStickyFoldersAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
  // The kernel's rule for shared folders (protected_symlinks), which a chain followed by
  // hand must apply itself: in a sticky folder everyone may write to, only links of the
  // writer or of the folder's owner are followed.
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  // 01777 is sticky and writable by everyone, and only there does the link's owner count. 0777
  // lacks the sticky bit and 01775 lacks write permission for others, so in both a link of another
  // user is followed. In the third case the link belongs neither to root nor to the writer but to
  // the folder's owner, which is enough.
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, 0, kOther, false},
      {"own link in a shared folder", 01777, 0, 0, true},
      {"the folder owner's link", 01777, kOther, kOther, true},
      {"another user's link, folder not sticky", 0777, 0, kOther, true},
      {"another user's link, sticky folder not world-writable", 01775, 0, kOther, true},
  };
  for (const Case& c : cases) {
    std::string folder = dir_ + "/" + c.name;
    std::string secret = dir_ + "/secret-" + c.name;
    PutAt(secret, "[S]\nk=secret\n");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    std::string link = folder + "/now.ini";
    ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it and change the target.
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    std::string error;
    bool ok = WriteString(link, "S", "k", "written", "\n", &error);
    EXPECT_EQ(ok, c.followed) << c.name << ": " << error;
    // The target tells whether the link was followed: it holds the new value or still has its old
    // bytes.
    EXPECT_EQ(ReadFile(secret).value_or(""), c.followed ? "[S]\nk=written\n" : "[S]\nk=secret\n") << c.name;
    if (!c.followed) {
      EXPECT_EQ(error, "not following a symbolic link that another user owns in a sticky folder that everyone "
                       "may write to") << c.name;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name;
  }
  // Further down a chain, too: the reason names the link.
  std::string shared = dir_ + "/another user's link in a shared folder/now.ini";
  // This first link lies in the test's own folder and is followed. The second link is the refused
  // one, so the check has to be made at each step and not just for the path given.
  ASSERT_EQ(::symlink(shared.c_str(), path_.c_str()), 0);
  std::string error;
  EXPECT_FALSE(WriteString(path_, "S", "k", "written", "\n", &error));
  EXPECT_EQ(error, "not following a symbolic link that another user owns in a sticky folder that everyone may "
                   "write to: " + shared);
}

TEST_F(IniEngineTest, OnlyOwnTemporariesAreRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
  Put("[S]\nk=1\n");
  const std::string own = ".test.ini.tmp-0123456789abcdef", other = ".test.ini.tmp-fedcba9876543210";
  PutAt(dir_ + "/" + own, "x");
  PutAt(dir_ + "/" + other, "x");
  // Both names fit the pattern and root could delete either file, so nothing but the engine's look
  // at the owner keeps this one.
  ASSERT_EQ(::chown((dir_ + "/" + other).c_str(), 65534, 65534), 0);
  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  auto names = DirEntries();
  EXPECT_EQ(std::count(names.begin(), names.end(), own), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), other), 1);
}

// ---------------------------------------------------------------- reading an unchanged file once

TEST_F(IniEngineTest, RereadsOnlyAChangedFile) {
  Put("[S]\nk=aaaa\n");
  // Reads the file once so that its parse is kept; the steps below then try to make that copy go
  // stale.
  EXPECT_EQ(GetString(path_, "S", "k", ""), "aaaa");
  // Rewritten in place with the same size: the modification time tells.
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  {
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    // Offset 6 is just past "[S]\n" with 4 bytes and "k=" with 2, so exactly the four letters of
    // the value are overwritten and size and inode stay the same.
    f.seekp(6);
    f << "bbbb";
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // The remainder keeps the field below one second's worth of nanoseconds, as utimensat demands:
  // 999999999 becomes 0, which is still a different time.
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;  // one nanosecond apart
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  EXPECT_EQ(GetString(path_, "S", "k", ""), "bbbb");
  // Replaced by another file (a new inode) of the same size and time.
  PutAt(dir_ + "/other.ini", "[S]\nk=cccc\n");
  // Same size and same modification time as the file it replaces. Both files exist together before
  // the rename, so their inodes differ, and that is the only sign left.
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ + "/other.ini").c_str(), times, 0), 0);
  ASSERT_EQ(::rename((dir_ + "/other.ini").c_str(), path_.c_str()), 0);
  EXPECT_EQ(GetString(path_, "S", "k", ""), "cccc");
  // Our own write, then the file removed.
  ASSERT_TRUE(WriteString(path_, "S", "k", "dddd", "\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "dddd");
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  // A file that is gone must give the default, not the last value that was kept.
  EXPECT_EQ(GetString(path_, "S", "k", "gone"), "gone");
  EXPECT_EQ(GetInt(path_, "S", "k", 7), 7);
}

TEST_F(IniEngineTest, RewritingTheSameValueWritesNothing) {
  Put("[S]\nk=v\n ind = x\n");
  // A write that goes through replaces the file and so gives it a new inode. An unchanged inode
  // shows that nothing was written.
  auto inode = [this] {
    struct stat st {};
    ::stat(path_.c_str(), &st);
    return st.st_ino;
  };
  EXPECT_EQ(GetString(path_, "S", "k", ""), "v");  // parsed and kept
  const auto before = inode();
  EXPECT_TRUE(WriteString(path_, "S", "k", "v", "\n"));
  // Other case and blanks in the names still find the same line, so this counts as the same value
  // too.
  EXPECT_TRUE(WriteString(path_, "s", " K ", "v", "\n"));
  EXPECT_EQ(inode(), before);
  // The same value in another spelling of the line is written in the writer's form.
  EXPECT_TRUE(WriteString(path_, "S", "ind", "x", "\n"));
  EXPECT_EQ(Bytes(), "[S]\nk=v\nind=x\n");
  // Changed behind the cache's back (same size, another time): the write is not skipped.
  EXPECT_EQ(GetString(path_, "S", "k", ""), "v");
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // Put truncates the file in place, so the inode stays and the size is equal as well. The time
  // set below is what gives the change away.
  Put("[S]\nk=w\nind=x\n");
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  // Compared with the kept parse, v would look unchanged and the write would be dropped, leaving w
  // in the file.
  EXPECT_TRUE(WriteString(path_, "S", "k", "v", "\n"));
  EXPECT_EQ(Bytes(), "[S]\nk=v\nind=x\n");
}

// ---------------------------------------------------------------- a folder kept in memory

TEST_F(IniEngineTest, MemoryFolderReadsAndWritesAsOnDiskButKeepsNothingThere) {
  // A file on disk in the folder's place stays unseen while the folder lives.
  Put("[S]\nk=on disk\n");
  {
    // The folder lives as long as this object, and the block ends it before the last checks look
    // at the disk again.
    MemoryFolder memory(dir_);
    EXPECT_TRUE(InMemory(path_));
    EXPECT_EQ(GetString(path_, "S", "k", "none"), "none");
    EXPECT_FALSE(ReadFile(path_).has_value());

    ASSERT_TRUE(WriteString(path_, "Options", "Confirm", "1", "\r\n"));
    ASSERT_TRUE(WriteString(path_, "Options", "Display", " 2x", "\n"));  // the file's line end stays
    ASSERT_TRUE(WriteString(path_, "Master", "List", "a\nb;", "\n"));
    EXPECT_EQ(ReadFile(path_).value_or("<missing>"),
              "[Options]\r\nConfirm=1\r\nDisplay= 2x\r\n[Master]\r\nList=a b;\r\n");
    // The value was stored as " 2x" with its blank; reading a number skips the blank and stops at
    // x.
    EXPECT_EQ(GetInt(path_, "options", "DISPLAY", 9), 2);
    EXPECT_EQ(GetString(path_, nullptr, nullptr, ""), "Options\0Master\0"s);
    EXPECT_EQ(GetString(path_, "Options", nullptr, ""), "Confirm\0Display\0"s);
    // What a write refuses on disk it refuses here.
    std::string error;
    EXPECT_FALSE(WriteString(path_, "S", "a=b", "v", "\n", &error));
    EXPECT_EQ(error, "the key name holds \"=\"");
    // Deleting.
    ASSERT_TRUE(WriteString(path_, "Options", "Display", nullptr, "\n"));
    ASSERT_TRUE(WriteString(path_, "Master", nullptr, nullptr, "\n"));
    EXPECT_EQ(ReadFile(path_).value_or("<missing>"), "[Options]\r\nConfirm=1\r\n");
    // A whole file, as the program fills one for itself.
    ASSERT_TRUE(OverwriteFile(dir_ + "/copy.ini", "[Slave]\nList=x;\n"));
    EXPECT_EQ(GetString(dir_ + "/copy.ini", "Slave", "List", ""), "x;");
    // Several values at once.
    ASSERT_TRUE(WriteStrings(path_, {{"Task", "List", "a.exe;"}, {"Options", "Details", "1"}}, "\n"));
    // Task is new and goes to the end, then Details joins the existing Options. Both take the CR
    // LF of the file although LF was passed.
    EXPECT_EQ(ReadFile(path_).value_or("<missing>"), "[Options]\r\nConfirm=1\r\nDetails=1\r\n[Task]\r\nList=a.exe;\r\n");
    // Nothing reached the disk: the file there is the old one, and there is no other.
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"test.ini"});
  }
  // The files went with the folder; the disk's file is seen again.
  EXPECT_FALSE(InMemory(path_));
  EXPECT_EQ(GetString(path_, "S", "k", "none"), "on disk");
  EXPECT_FALSE(ReadFile(dir_ + "/copy.ini").has_value());
}

TEST_F(IniEngineTest, MemoryFolderMissingFilesAndPathsNoFileCanHave) {
  MemoryFolder memory(dir_);
  const std::string missing = dir_ + "/missing.ini";
  EXPECT_EQ(GetString(missing, "S", "k", "def "), "def");
  EXPECT_EQ(GetString(missing, nullptr, nullptr, "def"), "");
  EXPECT_EQ(GetString(missing, "S", nullptr, "def"), "");
  EXPECT_EQ(GetInt(missing, "S", "k", 42), 42);
  EXPECT_FALSE(ReadFile(missing).has_value());
  // Deleting from a missing file makes none.
  EXPECT_TRUE(WriteString(missing, "S", "k", nullptr, "\n"));
  EXPECT_TRUE(WriteString(missing, "S", nullptr, nullptr, "\n"));
  EXPECT_FALSE(ReadFile(missing).has_value());
  // A folder in memory has no subfolders, and a name ending in a separator names a folder:
  // the errors of such paths on disk.
  struct Case {
    std::string path;
    const char* error;
  } cases[] = {
      {dir_ + "/sub/x.ini", "No such file or directory"},
      {dir_ + "/", "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteString(c.path, "S", "k", "v", "\n", &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_FALSE(OverwriteFile(c.path, "x")) << c.path;
    EXPECT_EQ(GetString(c.path, "S", "k", "def"), "def") << c.path;
    EXPECT_FALSE(ReadFile(c.path).has_value()) << c.path;
  }
  // A sibling folder whose name starts alike is on disk.
  EXPECT_FALSE(InMemory(dir_ + "2/x.ini"));
  EXPECT_FALSE(InMemory(dir_ + ".ini"));
  EXPECT_TRUE(DirEntries().empty());
}

TEST_F(IniEngineTest, MemoryFolderReaderSeesEveryWriteAtOnce) {
  MemoryFolder memory(dir_);
  ASSERT_TRUE(WriteString(path_, "S", "k", "1", "\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "1");  // parsed and kept
  // The value has the same length as the one before, so a kept parse must be dropped because of
  // the write itself and not because the size differs.
  ASSERT_TRUE(WriteString(path_, "S", "k", "2", "\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "2");
  EXPECT_EQ(GetInt(path_, "S", "k", 0), 2);
  ASSERT_TRUE(OverwriteFile(path_, "[S]\nk=3\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "3");
  // Rewriting the value there writes nothing, in the writer's form otherwise.
  ASSERT_TRUE(OverwriteFile(path_, "[S]\n k = 3\n"));
  // The value is the same but the line is not in the writer's form, so it is rewritten just as on
  // disk.
  EXPECT_TRUE(WriteString(path_, "S", "k", "3", "\n"));
  EXPECT_EQ(ReadFile(path_).value_or(""), "[S]\nk=3\n");
  // Two folders, two sets of files.
  const std::string other = dir_ + "-other";
  // Both folders are in memory at the same time and hold a file of the same name, which must not
  // be mixed up.
  MemoryFolder second(other);
  ASSERT_TRUE(WriteString(other + "/test.ini", "S", "k", "4", "\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "3");
  EXPECT_EQ(GetString(other + "/test.ini", "S", "k", ""), "4");
}

TEST_F(IniEngineTest, MemoryFolderTwoThreadsWritingLoseNoKey) {
  MemoryFolder memory(dir_);
  constexpr int kKeys = 200;
  // Each write adds a key to the whole content. If two writes overlapped, the later one would put
  // back a content without the other's key.
  auto writer = [this](const std::string& prefix) {
    for (int i = 0; i < kKeys; ++i)
      EXPECT_TRUE(WriteString(path_, "S", (prefix + std::to_string(i)).c_str(), std::to_string(i).c_str(), "\n"));
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  int lost = 0;
  for (int i = 0; i < kKeys; ++i) {
    // Adds 1 for each key that does not read back as its own number; -1 stands for a missing key
    // and equals no i.
    lost += GetInt(path_, "S", ("a" + std::to_string(i)).c_str(), -1) != i;
    lost += GetInt(path_, "S", ("b" + std::to_string(i)).c_str(), -1) != i;
  }
  EXPECT_EQ(lost, 0);
}

TEST(IniEngineDocument, RoundTripsBytesExactly) {
  // The inputs cover every kind of line end, also mixed, a last line without one, a BOM alone and
  // blanks around "=". The length 11 is needed because of the NUL inside, and it takes in the
  // literal's closing NUL as well, so the text ends in a line of one NUL.
  const std::string inputs[] = {
      "",
      "\xEF\xBB\xBF",
      "[A]\r\nx = 1 \r\n\r\n; c\r\n",
      "no end",
      "\r\r\n\n\r",
      "[A]\rk=v\nz\r\nlast",
      std::string("[A]\nk=a\0b\n", 11),
  };
  for (const std::string& in : inputs) {
    EXPECT_EQ(Document::Parse(in).Serialize(), in);
  }
}

TEST(IniEngineDocument, ReadsFromMemory) {
  Document doc = Document::Parse("[ODBC Data Sources]\nSales=dBase Files\nStock=\n[Sales]\nDriver=x\n");
  // Stock has an empty value and is still listed as a key.
  EXPECT_EQ(GetString(doc, "ODBC Data Sources", nullptr, ""), "Sales\0Stock\0"s);
  EXPECT_EQ(GetString(doc, "odbc data sources", "sales", ""), "dBase Files");
  // The value x is there but has no digits, which gives 0; the default 3 is for the missing key
  // below.
  EXPECT_EQ(GetInt(doc, "Sales", "Driver", 3), 0);
  EXPECT_EQ(GetInt(doc, "Sales", "Missing", 3), 3);
}

TEST(IniEngineDocument, NewDocumentUsesDefaultNewLine) {
  Document doc;
  // An empty document has no line end to copy, so this one is used for each line that is added.
  doc.SetDefaultNewLine("\r\n");
  doc.Set("S", "a", "1");
  doc.Set("S", "b", "2");
  doc.Set("T", "c", "3");
  EXPECT_EQ(doc.Serialize(), "[S]\r\na=1\r\nb=2\r\n[T]\r\nc=3\r\n");
  doc.DeleteKey("S", "a");
  doc.DeleteSection("T");
  EXPECT_EQ(doc.Serialize(), "[S]\r\nb=2\r\n");
  // NUL can only arrive through the document (a C string ends there).
  doc.Set("T\0U"sv, "k\0x"sv, "a\0b"sv);
  // Each NUL becomes one blank in the section name, the key and the value, the same as CR and LF
  // do.
  EXPECT_EQ(doc.Serialize(), "[S]\r\nb=2\r\n[T U]\r\nk x=a b\r\n");
}

}  // namespace
}  // namespace vk::ini

/*
 * Checks how scenario text becomes a simulated machine: which lines are refused and with what
 * message, what holds when nothing is set, and how the folders behind the drives are made,
 * spelled, seeded and removed. Text passed directly is reported under the name <scenario>, while
 * Load reports the path it was given and resolves a relative Root against the scenario's folder. A
 * refused scenario gives a null machine and one message. A temporary root lives as long as its
 * machine, so tests that need files to outlast it name a root with the process id in it and clear
 * that folder before and after.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/sim/sim_machine.h"

namespace fs = std::filesystem;
using vk::sim::SimMachine;

namespace {

// For scenarios expected to be good. ASSERT_TRUE cannot be used in a function that returns a
// value, so a failure is recorded with its message and the null pointer still goes back to the
// caller.
std::unique_ptr<SimMachine> Make(const std::string& text) {
  std::string error;
  auto machine = SimMachine::FromText(text, error);
  EXPECT_TRUE(machine) << error;
  return machine;
}

// A whole scenario and the exact message it must give, line number included.
struct BadCase {
  const char* text;
  const char* error;
};

TEST(SimScenario, MalformedLinesAreReportedWithTheirLine) {
  const BadCase cases[] = {
      {"[Machine]\n[Printers]\n", "<scenario>:2: unknown section [Printers]"},
      {"[Machine]\nColor=red\n", "<scenario>:2: unknown key \"Color\" in [Machine]"},
      {"[Machine]\nFreeSpace=lots\n", "<scenario>:2: bad FreeSpace \"lots\" (a number of bytes)"},
      {"[Machine]\nFreeSpace=-1\n", "<scenario>:2: bad FreeSpace \"-1\" (a number of bytes)"},
      {"[Machine]\nScreen=640\n", "<scenario>:2: bad Screen \"640\" (WIDTHxHEIGHT)"},
      {"[Machine]\nScreen=0x480\n", "<scenario>:2: bad Screen \"0x480\" (WIDTHxHEIGHT)"},
      {"[Machine]\nExitWindows=maybe\n",
       "<scenario>:2: bad ExitWindows \"maybe\" (refuse or accept)"},
      {"[Machine]\nGlobalAlloc=no\n", "<scenario>:2: bad GlobalAlloc \"no\" (ok or fail)"},
      {"[Machine]\nEditorWindow=1\n", "<scenario>:2: bad EditorWindow \"1\" (yes or no)"},
      {"[Machine]\nWalkDelay=soon\n", "<scenario>:2: bad WalkDelay \"soon\" (milliseconds, at most 60000)"},
      {"[Profile]\nTaskList=a;\n", "<scenario>:2: bad profile key \"TaskList\" (SECTION.KEY)"},
      {"[Profile]\nTask.=a;\n", "<scenario>:2: bad profile key \"Task.\" (SECTION.KEY)"},
      {"[Tasks]\n1=, NOTEPAD.EXE\n", "<scenario>:2: bad task \", NOTEPAD.EXE\" (MODULE or MODULE, COMMAND LINE)"},
      {"\n[Modules]\nGDI=C:\\GDI.EXE , two\n",
       "<scenario>:3: bad usage count \"two\" (1 to 65535)"},
      {"[Modules]\nGDI=C:\\GDI.EXE,0\n", "<scenario>:2: bad usage count \"0\" (1 to 65535)"},
      {"[Modules]\nGDI=C:\\GDI.EXE,70000\n",
       "<scenario>:2: bad usage count \"70000\" (1 to 65535)"},
      {"[Tasks]\nfirst=PROGMAN\n", "<scenario>:2: bad task handle \"first\" (1 to 65535)"},
      {"[Tasks]\n0=PROGMAN\n", "<scenario>:2: bad task handle \"0\" (1 to 65535)"},
      {"[WinExec]\nnotepad=ok\n", "<scenario>:2: bad WinExec result \"ok\" (0 to 65535)"},
      {"[Lists]\n104=0\n",
       "<scenario>:2: bad dialog:control \"104\" (two numbers, e.g. 104:1000)"},
      {"[Lists]\n104:x=0\n",
       "<scenario>:2: bad dialog:control \"104:x\" (two numbers, e.g. 104:1000)"},
      {"[Lists]\n104:1000=-1\n",
       "<scenario>:2: bad list capacity \"-1\" (0 or more entries, optionally followed by \"space\")"},
      {"[Lists]\n104:1000=2 full\n",
       "<scenario>:2: bad list capacity \"2 full\" (0 or more entries, optionally followed by \"space\")"},
      {"[Files]\nC:\\A.EXE=1979-12-31 23:59:59\n",
       "<scenario>:2: bad date/time stamp \"1979-12-31\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=2108-01-01 00:00:00\n",
       "<scenario>:2: bad date/time stamp \"2108-01-01\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-02-29\n",
       "<scenario>:2: bad date/time stamp \"1995-02-29\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      // Days and seconds that do not exist: 2100 is no leap year, a minute has 60 seconds.
      {"[Files]\nC:\\A.EXE=2100-02-29 00:00:00\n",
       "<scenario>:2: bad date/time stamp \"2100-02-29\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-04-31 00:00:00\n",
       "<scenario>:2: bad date/time stamp \"1995-04-31\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-01-31 23:59:60\n",
       "<scenario>:2: bad date/time stamp \"23:59:60\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-01-31 23:60:00\n",
       "<scenario>:2: bad date/time stamp \"23:60:00\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-13-01\n",
       "<scenario>:2: bad date/time stamp \"1995-13-01\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-01-31 24:00:00\n",
       "<scenario>:2: bad date/time stamp \"24:00:00\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-01-31 14:05\n",
       "<scenario>:2: bad date/time stamp \"14:05\" (YYYY-MM-DD HH:MM:SS, 1980 to 2107)"},
      {"[Files]\nC:\\A.EXE=1995-01-31 hidden\n",
       "<scenario>:2: unknown file property \"hidden\""},
      {"[Files]\nC:\\A.EXE=unreadable 1995-01-31\n",
       "<scenario>:2: unknown file property \"1995-01-31\""},
      {"[Files]\nC:\\A.EXE=file=3.10.103\n",
       "<scenario>:2: bad version \"file=3.10.103\" (a.b.c.d, each 0 to 65535)"},
      {"[Files]\nC:\\A.EXE=product=1.2.3.65536\n",
       "<scenario>:2: bad version \"product=1.2.3.65536\" (a.b.c.d, each 0 to 65535)"},
      {"[Files]\nC:\\A.EXE=signature=0xFEEF04BDX\n",
       "<scenario>:2: bad number \"signature=0xFEEF04BDX\""},
      // A comment ends the value, so what it hides is not part of it.
      {"[Machine]\nScreen=640x480 ; 800x600\nFreeSpace=1;2\n",
       "<scenario>:3: bad FreeSpace \"1;2\" (a number of bytes)"},
      // Lines the reader would otherwise pass over are mistakes too.
      {"; a machine\nScreen=800x600\n[Machine]\n",
       "<scenario>:2: key \"Screen\" before the first section"},
      {"[Machine]\nScreen 800x600   ; no \"=\"\n",
       "<scenario>:2: not a [section], key=value or comment: \"Screen 800x600\""},
      {"[Machine\nFreeSpace=1\n", "<scenario>:1: not a [section], key=value or comment: \"[Machine\""},
      // The first mistake in the file is the one reported.
      {"[Machine]\nFreeSpace=x\nstray\n", "<scenario>:2: bad FreeSpace \"x\" (a number of bytes)"},
      {"[Machine]\nstray\nFreeSpace=x\n",
       "<scenario>:2: not a [section], key=value or comment: \"stray\""},
      {"[Machine]\r\n\r\n[Files]\r\nC:\\A.EXE\r\n",
       "<scenario>:4: not a [section], key=value or comment: \"C:\\A.EXE\""},
      {"[Machine]\nProgram=   ; none\n", "<scenario>:2: bad Program \"\" (the program's file)"},
      {"[Machine]\nWindowsDirectory=\n",
       "<scenario>:2: bad WindowsDirectory \"\" (the folder of bare profile names)"},
  };
  for (const auto& c : cases) {
    std::string error;
    // A null machine alone would not show which rule refused the text, so the full message is
    // compared as well.
    EXPECT_EQ(nullptr, SimMachine::FromText(c.text, error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
  }
}

// The edges that do exist are taken, and a module's path may hold commas: the usage
// count is what follows the last one.
TEST(SimScenario, LeapDaysLastSecondsAndCommasInPathsAreRead) {
  // X has two commas and is split at the last one; Y has none and so gets one use. Both dates are
  // real leap days: 2000 divides by 400, and 2096 is an ordinary leap year.
  auto m = Make("[Modules]\nX=C:\\A,B\\X.DLL, 2\nY=C:\\Y.EXE\n"
                "[Files]\nC:\\A.EXE=2000-02-29 23:59:59\nC:\\B.EXE=2096-02-29 00:00:00\n");
  ASSERT_TRUE(m);
  ASSERT_EQ(2u, m->Modules().size());
  EXPECT_EQ("C:\\A,B\\X.DLL", m->Modules()[0].path);
  EXPECT_EQ(2, m->Modules()[0].usage);
  EXPECT_EQ(1, m->Modules()[1].usage);
  // The stamps as DOS gives them: day + month * 32 + (year - 1980) * 512, and
  // seconds / 2 + minute * 32 + hour * 2048.
  auto stamp = [&](const char* path) {
    WORD date = 0, time = 0;
    int handle = m->DosOpen(path);
    EXPECT_GE(handle, 0) << path;
    EXPECT_TRUE(m->DosGetFileTime(handle, date, time)) << path;
    m->DosClose(handle);
    return std::vector<int>{date, time};
  };
  // 2000 is 20 years after 1980 and 59 seconds halve to 29, so the date is 29 + 64 + 10240 = 10333
  // and the time 29 + 1888 + 47104 = 49021.
  EXPECT_EQ((std::vector<int>{29 + 2 * 32 + 20 * 512, 29 + 59 * 32 + 23 * 2048}), stamp("C:\\A.EXE"));
  // 2096 gives 59392 + 64 + 29 = 59485, which needs all 16 bits, so a date held in a signed 16-bit
  // value would turn negative. Midnight is a plain 0.
  EXPECT_EQ((std::vector<int>{29 + 2 * 32 + 116 * 512, 0}), stamp("C:\\B.EXE"));
}

TEST(SimScenario, ControlBytesAreRefusedWithTheirLine) {
  using namespace std::string_literals;
  // These are std::string literals with the s suffix because a const char* would end at the
  // embedded NUL and lose the very byte under test. The second case shows that CR LF ends one
  // line, not two, and the third that a lone CR ends a line as well. A comment does not shield a
  // control character.
  const std::pair<std::string, std::string> cases[] = {
      {"[Machine]\nCurrentDirectory=S\\..\0\\x\n"s, "<scenario>:2: NUL byte in the line"},
      {"[Machine]\r\n\r\nProgram=C:\\A\x1b.EXE\r\n"s, "<scenario>:3: control character 0x1B in the line"},
      {"[Machine]\rFreeSpace=1\r[Modules]\x7f\r"s, "<scenario>:3: control character 0x7F in the line"},
      {"[Machine]\n; a comment\x01\n"s, "<scenario>:2: control character 0x01 in the line"},
      {"\0"s, "<scenario>:1: NUL byte in the line"},
      // The first mistake wins, whichever kind it is.
      {"[Machine]\nstray\nFreeSpace=\0\n"s, "<scenario>:2: not a [section], key=value or comment: \"stray\""},
      {"[Machine]\nFreeSpace=\x02\nstray\n"s, "<scenario>:2: control character 0x02 in the line"},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    // PrintToString shows the control bytes as escapes, so a failure stays readable.
    EXPECT_EQ(nullptr, SimMachine::FromText(text, error)) << testing::PrintToString(text);
    EXPECT_EQ(expected, error) << testing::PrintToString(text);
  }
  // Tabs stay allowed, inside values as around them.
  std::string error;
  // One tab sits inside a window title and the others around a key and its value; none of them
  // counts as a control character to refuse.
  EXPECT_NE(nullptr, SimMachine::FromText("[Machine]\n\tFreeSpace\t=\t900\t\n[Windows]\n1=a\tb\n", error)) << error;
}

TEST(SimScenario, EmptyScenarioHasTheDefaults) {
  auto m = Make("");
  EXPECT_EQ("C:\\VORKANE\\VORKANE.EXE", m->ProgramPath());
  std::string cwd;
  EXPECT_TRUE(m->GetCurrentDirectory(cwd));
  EXPECT_EQ("C:\\", cwd);
  EXPECT_EQ(921600u, m->GetFreeSpace(0));
  int w = 0, h = 0;
  m->ScreenSize(w, h);
  EXPECT_EQ(640, w);
  EXPECT_EQ(480, h);
  // Without an ExitWindows setting the machine refuses to shut down, so a program under test has
  // to carry on after the call.
  EXPECT_FALSE(m->ExitWindows(EW_REBOOTSYSTEM, 0));
  EXPECT_NE(0u, m->GlobalAlloc(GHND, 16));
  EXPECT_EQ(33u, m->WinExec("notepad", SW_SHOW));
  // No windows are listed, so the editor just started gets the first handle. The fixture of the
  // machine tests lists one, which is why its first editor gets 2.
  EXPECT_EQ(1u, m->FindWindow(nullptr, "Notepad - (Untitled)"));
  EXPECT_EQ('\\', m->DirectorySeparator());
  EXPECT_EQ("\r\n", m->NewLine());
  // Twelve is the length of a DOS 8.3 name: eight characters, the dot and three more.
  EXPECT_EQ(12, m->MaxFileName());
  EXPECT_EQ(0, m->GetNumTasks());
  MODULEENTRY me;
  EXPECT_FALSE(m->ModuleFirst(me));
  // A list that is not named has no capacity at all, which differs from a capacity of 0.
  EXPECT_FALSE(m->ListCapacity(104, 1000).has_value());
  // The Windows folder is made on the host when the machine is built, before anything is written
  // to it.
  EXPECT_TRUE(fs::is_directory(m->Root() + "/C/WINDOWS"));
}

TEST(SimScenario, MachineKeysWithCommentsAndQuotes) {
  // Values are read in any case, as Accept and 1024X768 show, and numbers may be hexadecimal. A
  // key followed by nothing but a comment has an empty value: for CurrentDirectory that means
  // there is none, and for Root a temporary folder. Quotes keep the blanks at both ends of a
  // title.
  auto m = Make(
      "; a scenario\n"
      "[Machine]              ; the machine\n"
      "Program=D:\\TOOLS\\VK.EXE ; not the default\n"
      "WindowsDirectory=D:\\WIN31\n"
      "CurrentDirectory=     ; none\n"
      "FreeSpace=0x1000\n"
      "Screen=1024X768\n"
      "ExitWindows=Accept\n"
      "GlobalAlloc=fail\n"
      "EditorWindow=no\n"
      "Root=                 ; a fresh folder\n"
      "[Windows]\n"
      "1=\"  padded  \"\n"
      "[Lists]\n"
      "104:1000=0            ; refuses its first entry\n"
      "0x69 : 1001 = 3\n");
  EXPECT_EQ("D:\\TOOLS\\VK.EXE", m->ProgramPath());
  std::string cwd;
  // The empty CurrentDirectory makes the call fail, where leaving the key out gives C:\.
  EXPECT_FALSE(m->GetCurrentDirectory(cwd));
  EXPECT_EQ(4096u, m->GetFreeSpace(0));
  int w, h;
  m->ScreenSize(w, h);
  EXPECT_EQ(1024, w);
  EXPECT_EQ(768, h);
  EXPECT_TRUE(m->ExitWindows(EW_RESTARTWINDOWS, 0));  // no hook: answers TRUE
  EXPECT_EQ(0u, m->GlobalAlloc(GHND, 16));
  m->WinExec("notepad", SW_SHOW);
  // EditorWindow=no suppresses the window, so the start of notepad leaves the list at its one
  // entry.
  ASSERT_EQ(1u, m->Windows().size());  // only the listed one: no editor window
  EXPECT_EQ("  padded  ", m->Windows()[0].title);
  // Capacity 0 is a value of its own: the list exists and takes no entry. A missing value here
  // would fail the comparison.
  EXPECT_EQ(0, m->ListCapacity(104, 1000));
  // 0x69 is 105, and the blanks around the colon and the equals sign are ignored.
  EXPECT_EQ(3, m->ListCapacity(105, 1001));
  // The Windows folder follows WindowsDirectory to another drive.
  EXPECT_TRUE(fs::is_directory(m->Root() + "/D/WIN31"));
}

TEST(SimScenario, ATemporaryRootGoesWithTheMachineANamedOneStays) {
  std::string temporary;
  {
    auto m = Make("[Machine]\nCurrentDirectory=C:\\WORK\n");
    // The path is copied out because it is needed after the machine has gone and taken the folder
    // with it.
    temporary = m->Root();
    EXPECT_TRUE(fs::is_directory(temporary + "/C/WORK"));
  }
  EXPECT_FALSE(fs::exists(temporary));

  fs::path named = fs::temp_directory_path() / ("vk-sim-root-" + std::to_string(getpid()));
  fs::remove_all(named);
  fs::create_directories(named / "c" / "windows");  // existing spelling is kept
  {
    auto m = Make("[Machine]\nRoot=" + named.string() + "\n");
    EXPECT_EQ(named.generic_string(), m->Root());
    // The folders were made in lower case before the machine started, so the mapped path has
    // c/windows, while the file, which does not exist, keeps the spelling asked for.
    EXPECT_EQ(named.generic_string() + "/c/windows/VORKANE.INI", m->HostPath("VORKANE.INI"));
  }
  EXPECT_TRUE(fs::is_directory(named / "c" / "windows"));
  // No second spelling was made (a listing shows it on case-insensitive file systems too).
  std::vector<std::string> drives;
  // Looking for a folder named C would succeed on a file system that ignores case even if just c
  // existed; the names in a listing settle it.
  for (const auto& entry : fs::directory_iterator(named)) drives.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"c"}, drives);
  fs::remove_all(named);
}

#ifndef _WIN32
// Names are found in any case: the spelling given wins where the folder holds it, else the
// smallest of the folder's spellings (on a file system where case counts).
TEST(SimScenario, AnExactSpellingWinsOverTheSmallest) {
  fs::path named = fs::temp_directory_path() / ("vk-sim-case-" + std::to_string(getpid()));
  fs::remove_all(named);
  // The folder is made by hand so that the three files, alike but for their case, are there before
  // the machine looks.
  fs::create_directories(named / "C" / "WINDOWS");
  for (const char* name : {"vorkane.INI", "Vorkane.ini", "VORKANE.INI"})
    std::ofstream(named / "C" / "WINDOWS" / name) << "";
  {
    auto m = Make("[Machine]\nRoot=" + named.string() + "\n");
    const std::string folder = named.generic_string() + "/C/WINDOWS/";
    EXPECT_EQ(folder + "vorkane.INI", m->HostPath("vorkane.INI"));
    EXPECT_EQ(folder + "Vorkane.ini", m->HostPath("c:\\windows\\Vorkane.ini"));
    // None of the files is spelled this way, so the smallest in byte order is taken. Capitals sort
    // before small letters, which puts VORKANE.INI first.
    EXPECT_EQ(folder + "VORKANE.INI", m->HostPath("vorkane.ini"));
    // Nothing matches in any case, so the name passes through as given.
    EXPECT_EQ(folder + "new.ini", m->HostPath("new.ini"));
  }
  fs::remove_all(named);
}
#endif

// With a Root of its own the profile outlives the run: the next start seeds only the
// values it does not hold, so the user's own configuration list stays.
TEST(SimScenario, ANamedRootKeepsWhatTheProfileHoldsAndSeedsOnlyTheRest) {
  fs::path root = fs::temp_directory_path() / ("vk-sim-seed-" + std::to_string(getpid()));
  fs::remove_all(root);
  // A profile key is written SECTION.KEY: Task.List becomes List under [Task], and the two Options
  // keys share one section.
  const std::string scenario = "[Machine]\nRoot=" + root.string() +
                               "\n[Profile]\nTask.List=a.exe;\nOptions.Details=1\nOptions.Display=4\n";
  // Reads in binary so that the CR LF line ends can be compared on platforms that would translate
  // them.
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  std::string path;
  {
    // The path is kept outside the block because the same file is rewritten by hand between the
    // two machines.
    auto m = Make(scenario);
    path = m->ResolveProfilePath(m->ProfileName(), false);
    EXPECT_EQ("[Task]\r\nList=a.exe;\r\n[Options]\r\nDetails=1\r\nDisplay=4\r\n", read(path));
  }
  // The user saved a list of their own, emptied the detail and the detail kind is gone.
  std::ofstream(path, std::ios::binary) << "[Task]\r\nList=b.dll;c.exe;\r\n[Options]\r\nDetails=\r\n";
  {
    // The same scenario is loaded again over the edited file; the stream that wrote it was a
    // temporary, closed at the end of its statement, so the machine sees the whole text.
    auto m = Make(scenario);
    // The user's list stays, and so does the empty Details: a key that is present counts as held
    // even without a value. Display is missing and is added at the end of its own section.
    EXPECT_EQ("[Task]\r\nList=b.dll;c.exe;\r\n[Options]\r\nDetails=\r\nDisplay=4\r\n", read(path));
  }
  fs::remove_all(root);
}

TEST(SimScenario, LoadNamesTheFileAsGivenAndTakesRootFromItsFolder) {
  fs::path dir = fs::temp_directory_path() / ("vk-sim-load-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "bad.ini", std::ios::binary) << "[Machine]\r\nScreen=big\r\n";
  // Root is given as a relative name here, so that where it ends up shows which folder it is
  // resolved against.
  std::ofstream(dir / "good.ini", std::ios::binary) << "[Machine]\nRoot=drives\n";
  std::string error;
  EXPECT_EQ(nullptr, SimMachine::Load((dir / "bad.ini").string(), error));
  // The path appears as it was passed to Load, in place of <scenario>, and the line is counted
  // through CR LF ends.
  EXPECT_EQ((dir / "bad.ini").string() + ":2: bad Screen \"big\" (WIDTHxHEIGHT)", error);
  EXPECT_EQ(nullptr, SimMachine::Load((dir / "missing.ini").string(), error));
  // A file that cannot be opened has no line to report, so the path is followed by the reason from
  // the system.
  EXPECT_EQ((dir / "missing.ini").string() + ": cannot read the scenario: No such file or directory", error);
  // What is no regular file is refused before it is read: a FIFO would wait for a writer.
  fs::create_directories(dir / "folder.ini");
  // Opening a folder can succeed on some platforms and would then look like an empty scenario,
  // which is a valid one.
  EXPECT_EQ(nullptr, SimMachine::Load((dir / "folder.ini").string(), error));
  EXPECT_EQ((dir / "folder.ini").string() + ": is a folder, not a scenario file", error);
#ifndef _WIN32
  ASSERT_EQ(0, mkfifo((dir / "fifo.ini").c_str(), 0600));
  EXPECT_EQ(nullptr, SimMachine::Load((dir / "fifo.ini").string(), error));
  EXPECT_EQ((dir / "fifo.ini").string() + ": is a FIFO, not a scenario file", error);
#endif
  auto m = SimMachine::Load((dir / "good.ini").string(), error);
  ASSERT_TRUE(m) << error;
  // The drives folder appears beside the scenario file, whatever the working directory of the test
  // is.
  EXPECT_TRUE(fs::is_directory(dir / "drives" / "C" / "WINDOWS"));
  m.reset();
  // A relative Root still counts as a named one, so it outlives the machine.
  EXPECT_TRUE(fs::is_directory(dir / "drives"));
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A newcomer's first run: the example's profile holds a configuration list of loaded
// files, and Help starts.
TEST(SimScenario, TheExampleSeedsAConfigurationListWithDetailsAndHelpStarts) {
  std::string error;
  // VORKANE_SOURCE_DIR has to be a string literal defined by the build, since it is joined with
  // the path at compile time. It lets the test run from any working directory.
  auto m = SimMachine::Load(VORKANE_SOURCE_DIR "/examples/win31.ini", error);
  ASSERT_TRUE(m) << error;
  // The profile is read from the host while the machine is alive, because a temporary root would
  // disappear with it.
  std::ifstream profile(m->ResolveProfilePath(m->ProfileName(), false), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(profile)), {});
  // This is an exact copy of what the example seeds, so a change to its profile entries has to be
  // made here too.
  EXPECT_EQ(text, "[Task]\r\nList=notepad.exe;clock.exe;commdlg.dll;gdi.exe;vorkane.exe;\r\n"
                  "[Options]\r\nDetails=1\r\nDisplay=4\r\n");
  // By the Windows rule results above 31 mean the program started; the 5 is the value of SW_SHOW.
  EXPECT_GE(m->WinExec("winhelp.exe vorkane.hlp", 5), 32u);
}

}  // namespace

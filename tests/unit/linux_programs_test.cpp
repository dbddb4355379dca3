// Starting programs, the editor bridge, the clipboard and ending the session on the live
// host, all through a process control that only records.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "hosts/linux/command_line.h"
#include "hosts/linux/terminal_launch.h"
#include "platform/notice.h"
#include "platform/session/session.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

using testing::FakeEnvironment;
using testing::FakeProcessControl;
using testing::TempDir;
using Argv = std::vector<std::string>;

// What a terminal emulator's command runs: {emulator, "-e", script} read back as
// {emulator, "-e", the words the script's exec runs}, as a shell reads them.
Argv Scripted(const Argv& command) {
  if (command.size() != 3 || command[1] != "-e") return {"not a scripted command"};
  std::ifstream in(command[2]);
  std::string line, exec;
  while (std::getline(in, line))
    if (line.rfind("exec ", 0) == 0) exec = line.substr(5);
  FILE* words = ::popen(("printf '%s\\n' " + exec).c_str(), "r");
  Argv out{command[0], command[1]};
  char buffer[4096];
  while (words && std::fgets(buffer, sizeof buffer, words)) {
    out.emplace_back(buffer);
    out.back().pop_back();
  }
  if (words) ::pclose(words);
  return out;
}

// A terminal emulator that joins the words after -e into one shell string runs the
// script's path, which holds nothing a shell acts on; the script runs the words as they
// are, and leaves nothing behind.
TEST(LinuxTerminalLaunch, NoEmulatorParsesTheWordsAgain) {
  TempDir dir;
  std::string out = dir / "out", pwned = dir / "pwned";
  Argv words{"/usr/bin/env", "printf", "%s|", "a b", "it's", "$(touch " + pwned + ")", "; touch " + pwned,
             "`touch " + pwned + "`", "\\", "\"q\"", "-e", ""};
  std::string error;
  // A folder for temporaries with blanks and quotes in its name is not used.
  auto command = TerminalCommand("xterm", words, dir / "tmp 'x'", error);
  ASSERT_TRUE(command) << error;
  ASSERT_EQ(command->size(), 3u);
  EXPECT_EQ((*command)[0], "xterm");
  EXPECT_EQ((*command)[1], "-e");
  const std::string& script = (*command)[2];
  EXPECT_EQ(script.rfind("/tmp/vorkane-run-", 0), 0u) << script;
  struct stat st {};
  ASSERT_EQ(::stat(script.substr(0, script.rfind('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // As an emulator that hands everything to a shell would run it.
  ASSERT_EQ(std::system(("sh -c '" + script + "' > '" + out + "'").c_str()), 0);
  std::ifstream in(out);
  std::stringstream printed;
  printed << in.rdbuf();
  std::string expected;
  for (size_t i = 3; i < words.size(); ++i) expected += words[i] + "|";
  EXPECT_EQ(printed.str(), expected);
  EXPECT_NE(::access(pwned.c_str(), F_OK), 0);
  EXPECT_NE(::access(script.c_str(), F_OK), 0);
  EXPECT_NE(::access(script.substr(0, script.rfind('/')).c_str(), F_OK), 0);
  // A plain folder for temporaries is used.
  command = TerminalCommand("xterm", {"true"}, dir.path(), error);
  ASSERT_TRUE(command) << error;
  EXPECT_EQ((*command)[2].rfind(dir / "vorkane-run-", 0), 0u);
}

TEST(LinuxCommandLine, SplitsAtBlanksWithQuotesGrouping) {
  struct Case {
    std::string line;
    Argv words;
  } cases[] = {
      {"notepad", {"notepad"}},
      {"  winhelp.exe \t vorkane.hlp  ", {"winhelp.exe", "vorkane.hlp"}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"x \"\" y", {"x", "", "y"}},
      {"unclosed \"quote here", {"unclosed", "quote here"}},
      {"$HOME; rm -rf / | cat > f", {"$HOME;", "rm", "-rf", "/", "|", "cat", ">", "f"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(LinuxCommandLine, StartErrorsMapToClassicCodes) {
  EXPECT_EQ(StartErrorCode(ENOENT), 2u);
  EXPECT_EQ(StartErrorCode(ENOTDIR), 2u);
  EXPECT_EQ(StartErrorCode(EACCES), 5u);
  EXPECT_EQ(StartErrorCode(EPERM), 5u);
  EXPECT_EQ(StartErrorCode(ENOEXEC), 11u);
  EXPECT_EQ(StartErrorCode(ENOMEM), 8u);
  EXPECT_EQ(StartErrorCode(EAGAIN), 8u);
}

// The action notices told while it lives.
struct Notices {
  Notices() {
    id = AddNoticeSink([this](const Notice& n) {
      if (n.kind == NoticeKind::kActionFailed) texts.push_back(n.text);
    });
  }
  ~Notices() { RemoveNoticeSink(id); }
  int id;
  std::vector<std::string> texts;
};

class LinuxPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    env.vars["PATH"] = dir / "bin";
    env.vars["TMPDIR"] = dir.path();
    env.account = UserAccount{"ann", dir / "home", "/bin/zsh"};
    dir.Program("nano");
  }

  std::unique_ptr<LinuxMachine> Machine(bool terminal) {
    LinuxMachineOptions o;
    o.procRoot = dir / "proc";
    o.processControl = control;
    o.environment = env.Make();
    o.manualPage = manual;
    auto m = std::make_unique<LinuxMachine>(o);
    FrontEndHooks hooks;
    hooks.terminal = terminal;
    hooks.desktop = desktop;
    hooks.showText = showText;
    hooks.runInTerminal = [this](const std::function<void()>& program) {
      ++terminalRuns;
      program();
    };
    hooks.clipboardText = [this](const std::string& text) { clipboardSeen.push_back(text); };
    session.SetFrontEndHooks(hooks);
    return m;
  }

  // Puts text on the clipboard as the program does.
  static void Copy(LinuxMachine& m, const std::string& text) {
    HGLOBAL h = m.GlobalAlloc(GHND, 4096);
    char* p = static_cast<char*>(m.GlobalLock(h));
    text.copy(p, 4095);
    m.GlobalUnlock(h);
    m.OpenClipboard(1);
    m.EmptyClipboard();
    m.SetClipboardData(CF_TEXT, h);
    m.CloseClipboard();
  }

  TempDir dir;
  FakeEnvironment env;
  std::shared_ptr<FakeProcessControl> control = std::make_shared<FakeProcessControl>();
  std::string manual;
  bool desktop = false;  // the front end is a desktop window
  std::function<void(const std::string&, const std::string&)> showText;  // its text window
  int terminalRuns = 0;
  std::vector<std::string> clipboardSeen;
  // Holds the front-end hooks the machines see; they go with the test.
  vk::fw::RunSession session;
};

TEST_F(LinuxPrograms, ShellRunsInTheFrontEndsTerminal) {
  env.vars["SHELL"] = "/bin/bash";
  auto m = Machine(true);
  EXPECT_EQ(m->WinExec("command.com", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "run");
  EXPECT_EQ(control->calls[0].argv, Argv{"/bin/bash"});
  EXPECT_EQ(control->calls[0].stdio, Stdio::Inherit);
  EXPECT_EQ(terminalRuns, 1);

  // No $SHELL: the password database's, then /bin/sh.
  env.vars.erase("SHELL");
  EXPECT_EQ(m->WinExec("COMMAND.COM", 5), 33u);
  EXPECT_EQ(control->calls.back().argv, Argv{"/bin/zsh"});
  env.account.reset();
  EXPECT_EQ(m->WinExec("command.com", 5), 33u);
  EXPECT_EQ(control->calls.back().argv, Argv{"/bin/sh"});

  control->runError = ENOENT;
  EXPECT_EQ(m->WinExec("command.com", 5), 2u);
  EXPECT_EQ(m->TakeLog(), (Argv{"WinExec \"command.com\" 5 -> 33", "WinExec \"COMMAND.COM\" 5 -> 33",
                                "WinExec \"command.com\" 5 -> 33", "WinExec \"command.com\" 5 -> 2"}));
}

TEST_F(LinuxPrograms, ShellWithoutATerminalUsesAnEmulator) {
  auto m = Machine(false);
  EXPECT_EQ(m->WinExec("command.com", 5), 2u);  // none installed
  EXPECT_TRUE(control->calls.empty());
  std::string emulator = dir.Program("x-terminal-emulator");
  EXPECT_EQ(m->WinExec("command.com", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "spawn");
  EXPECT_EQ(control->calls[0].argv, Argv{emulator});
  EXPECT_EQ(terminalRuns, 0);
}

TEST_F(LinuxPrograms, OtherProgramsStartDetachedWithoutAShell) {
  auto m = Machine(true);
  EXPECT_EQ(m->WinExec("clock.exe -x \"two words\"", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "spawn");
  EXPECT_EQ(control->calls[0].argv, (Argv{"clock.exe", "-x", "two words"}));
  // A path of this system is a real program even when it is called notepad.
  EXPECT_EQ(m->WinExec("/opt/bin/notepad", 5), 33u);
  EXPECT_EQ(control->calls.back().argv, Argv{"/opt/bin/notepad"});
  EXPECT_EQ(m->WinExec("control.exe", 5), 33u);  // without ODBC: just a program
  EXPECT_EQ(control->calls.back().argv, Argv{"control.exe"});

  struct Case {
    int error;
    UINT code;
  } cases[] = {{ENOENT, 2}, {EACCES, 5}, {ENOEXEC, 11}, {ENOMEM, 8}};
  for (const Case& c : cases) {
    control->spawnError = c.error;
    EXPECT_EQ(m->WinExec("missing-program", 5), c.code) << c.error;
  }
  EXPECT_EQ(m->WinExec("", 5), 2u);
  EXPECT_EQ(m->WinExec("   ", 5), 2u);
}

TEST_F(LinuxPrograms, HelpShowsTheManualPage) {
  auto m = Machine(true);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 2u);  // no manual page given
  manual = dir / "docs/vorkane.1";
  dir.Write("docs/vorkane.1", ".TH VORKANE 1\n");
  m = Machine(true);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 2u);  // no man on PATH
  std::string man = dir.Program("man");
  EXPECT_EQ(m->WinExec("WINHELP.EXE VORKANE.HLP", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "run");
  EXPECT_EQ(control->calls[0].argv, (Argv{man, "-l", manual}));
  EXPECT_EQ(terminalRuns, 1);

  // Without a terminal: in a terminal emulator when there is one.
  m = Machine(false);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 2u);
  std::string emulator = dir.Program("x-terminal-emulator");
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 33u);
  EXPECT_EQ(control->calls.back().kind, "spawn");
  EXPECT_EQ(Scripted(control->calls.back().argv), (Argv{emulator, "-e", man, "-l", manual}));

  // A missing file is not found; a bare name is an installed page.
  manual = dir / "docs/missing.1";
  m = Machine(true);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 2u);
  manual = "vorkane";
  m = Machine(true);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 33u);
  EXPECT_EQ(control->calls.back().argv, (Argv{man, "vorkane"}));
}

TEST_F(LinuxPrograms, HelpInADesktopWithoutATerminalIsTextInItsWindow) {
  manual = dir / "docs/vorkane.1";
  dir.Write("docs/vorkane.1", ".TH VORKANE 1\n");
  std::string man = dir.Program("man");
  desktop = true;
  std::vector<std::string> shown;
  showText = [&](const std::string& title, const std::string& text) { shown.push_back(title + "|" + text); };
  control->capturedOutput = "VORKANE(1)\n\nNAME\n       vorkane\n";
  auto m = Machine(false);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "capture");
  EXPECT_EQ(control->calls[0].argv, (Argv{man, "-l", manual}));
  EXPECT_EQ(shown, Argv{"Vorkane Help|VORKANE(1)\n\nNAME\n       vorkane\n"});
  // man fails, or cannot be started: nothing shown, the start error.
  control->exitStatus = 16;
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 2u);
  control->exitStatus = 0;
  control->runError = EACCES;
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 5u);
  EXPECT_EQ(shown.size(), 1u);
  // A terminal emulator is preferred.
  control->runError = 0;
  std::string emulator = dir.Program("x-terminal-emulator");
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", 5), 33u);
  EXPECT_EQ(Scripted(control->calls.back().argv), (Argv{emulator, "-e", man, "-l", manual}));
}

TEST_F(LinuxPrograms, OdbcAdministratorOrTheDataSourceFile) {
  env.vars["ODBCINI"] = dir / "my.odbc.ini";
  auto m = Machine(true);
  EXPECT_EQ(m->WinExec("control.exe ODBC", 5), 33u);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "run");
  EXPECT_EQ(control->calls[0].argv, (Argv{dir / "bin/nano", dir / "my.odbc.ini"}));

  // A relative name is still a file to the editor, never an option or a command.
  env.vars["ODBCINI"] = "+!touch x";
  EXPECT_EQ(m->WinExec("control.exe ODBC", 5), 33u);
  EXPECT_EQ(control->calls.back().argv, (Argv{dir / "bin/nano", "./+!touch x"}));

  std::string admin = dir.Program("ODBCManageDataSourcesQ4");
  EXPECT_EQ(m->WinExec("control.exe odbc", 5), 33u);
  EXPECT_EQ(control->calls.back().kind, "spawn");
  EXPECT_EQ(control->calls.back().argv, Argv{admin});
}

TEST_F(LinuxPrograms, EditorChoice) {
  std::string vi = dir.Program("vi");
  std::string sensible = dir.Program("sensible-editor");
  std::string emacs = dir.Program("emacsclient");
  auto m = Machine(true);
  auto editorOf = [&](const char* command) -> Argv {
    control->calls.clear();
    if (m->WinExec(command, 5) != 33) return {};
    m->EndAction();
    if (control->calls.size() != 1) return {"?"};
    Argv argv = control->calls[0].argv;
    argv.pop_back();  // the document
    return argv;
  };
  EXPECT_EQ(editorOf("notepad"), Argv{sensible});
  env.vars["EDITOR"] = "vi";
  EXPECT_EQ(editorOf("notepad"), Argv{vi});
  env.vars["VISUAL"] = "emacsclient -t";
  EXPECT_EQ(editorOf("NOTEPAD.EXE"), (Argv{emacs, "-t"}));
  env.vars["VISUAL"] = "not-installed";
  EXPECT_EQ(editorOf("notepad"), Argv{vi});
  // "write" prefers a word processor, which opens detached.
  EXPECT_EQ(editorOf("write"), Argv{vi});
  std::string writer = dir.Program("lowriter");
  EXPECT_EQ(editorOf("Write.exe"), Argv{writer});
  EXPECT_EQ(control->calls[0].kind, "spawn");

  env.vars.clear();
  env.vars["PATH"] = dir / "empty";
  EXPECT_EQ(m->WinExec("notepad", 5), 2u);
  EXPECT_EQ(m->FindWindow(nullptr, "Notepad - (Untitled)"), 0u);
}

// A desktop window: the shell in $TERMINAL when there is no x-terminal-emulator, the
// report opened by the desktop's default handler, else by the editor in the emulator.
TEST_F(LinuxPrograms, ADesktopWindowUsesTheDesktopsPrograms) {
  desktop = true;
  std::string foot = dir.Program("foot");
  auto m = Machine(false);
  auto started = [&](const char* command) -> Argv {
    control->calls.clear();
    if (m->WinExec(command, 5) != 33) return {};
    m->EndAction();
    return control->calls.size() == 1 && control->calls[0].kind == "spawn" ? control->calls[0].argv : Argv{"?"};
  };
  struct Case {
    const char* terminal;  // $TERMINAL, nullptr for none
    bool found;
  } terminals[] = {{nullptr, false}, {"foot", true}, {"foot -e sh", false}, {"-e", false}, {"missing", false}};
  for (const Case& c : terminals) {
    if (c.terminal) env.vars["TERMINAL"] = c.terminal;
    else env.vars.erase("TERMINAL");
    EXPECT_EQ(started("command.com"), c.found ? Argv{foot} : Argv{}) << (c.terminal ? c.terminal : "(unset)");
  }
  env.vars["TERMINAL"] = "foot";
  // No default handler: the editor (nano) in the terminal emulator.
  Argv editor = Scripted(started("notepad"));
  ASSERT_EQ(editor.size(), 4u);
  EXPECT_EQ((Argv{editor[0], editor[1], editor[2]}), (Argv{foot, "-e", dir / "bin/nano"}));
  std::string opener = dir.Program("xdg-open");
  editor = started("notepad");
  ASSERT_EQ(editor.size(), 2u);
  EXPECT_EQ(editor[0], opener);
  EXPECT_EQ(editor[1], m->DocumentFolder() + "/Notepad - (Untitled) (2).txt");
  // The terminal front end keeps its own editor.
  desktop = false;
  m = Machine(true);
  control->calls.clear();
  ASSERT_EQ(m->WinExec("notepad", 5), 33u);
  m->EndAction();
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].argv[0], dir / "bin/nano");
}

// The print routine's whole sequence, as the System page sends it.
TEST_F(LinuxPrograms, EditorBridgeTakesThePasteAndTheCaption) {
  auto m = Machine(true);
  m->BeginAction();
  Copy(*m, "GDI.EXE\t\t/usr/lib/gdi.so\r\nUSER.EXE\t\t/usr/lib/user.so\r\n");
  ASSERT_EQ(m->WinExec("notepad", 5), 33u);
  HWND_ID w = m->FindWindow(nullptr, "Notepad - (Untitled)");
  ASSERT_EQ(w, 1u);
  EXPECT_EQ(m->SetActiveWindow(w), 0u) << "no window of the bridge was active";
  EXPECT_TRUE(m->PostMessage(w, WM_COMMAND, 770, 0));
  EXPECT_EQ(m->SendMessage(w, WM_COMMAND, 0, 0), 0);
  EXPECT_EQ(m->SetActiveWindow(w), w);
  EXPECT_TRUE(m->SetWindowText(w, "Notepad - (System Memory)"));
  EXPECT_TRUE(control->calls.empty());  // nothing opens before the action ends
  EXPECT_EQ(m->FindWindow(nullptr, "Notepad - (Untitled)"), 0u);
  m->EndAction();

  ASSERT_EQ(control->calls.size(), 1u);
  const auto& call = control->calls[0];
  EXPECT_EQ(call.kind, "run");
  EXPECT_EQ(terminalRuns, 1);
  ASSERT_EQ(call.argv.size(), 2u);
  EXPECT_EQ(call.argv[0], dir / "bin/nano");
  EXPECT_EQ(call.argv[1], m->DocumentFolder() + "/Notepad - (System Memory).txt");
  EXPECT_EQ(m->DocumentFolder().rfind(dir / "vorkane-", 0), 0u);
  EXPECT_EQ(testing::ReadFile(call.argv[1]), "GDI.EXE\t\t/usr/lib/gdi.so\nUSER.EXE\t\t/usr/lib/user.so\n");
  struct stat st;
  ASSERT_EQ(stat(m->DocumentFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(m->TakeLog(),
            (Argv{"OpenClipboard", "EmptyClipboard",
                  "SetClipboardData CF_TEXT \"GDI.EXE\\t\\t/usr/lib/gdi.so\\r\\nUSER.EXE\\t\\t/usr/lib/user.so\\r\\n\"",
                  "CloseClipboard", "WinExec \"notepad\" 5 -> 33", "FindWindow \"Notepad - (Untitled)\" -> 1",
                  "SetActiveWindow 1", "PostMessage 1 WM_COMMAND 770 0", "SendMessage 1 WM_COMMAND 0 0",
                  "SetActiveWindow 1", "SetWindowText 1 \"Notepad - (System Memory)\"",
                  "FindWindow \"Notepad - (Untitled)\" -> 0"}));
  EXPECT_EQ(clipboardSeen.size(), 1u);
  EXPECT_EQ(m->ClipboardText(), "GDI.EXE\t\t/usr/lib/gdi.so\r\nUSER.EXE\t\t/usr/lib/user.so\r\n");

  // The window is gone with the action; a second print of the same caption gets its own file.
  EXPECT_FALSE(m->PostMessage(w, WM_COMMAND, 770, 0));
  m->BeginAction();
  ASSERT_EQ(m->WinExec("notepad", 5), 33u);
  HWND_ID w2 = m->FindWindow(nullptr, "Notepad - (Untitled)");
  EXPECT_EQ(w2, 2u);
  m->SetWindowText(w2, "Notepad - (System Memory)");
  m->EndAction();
  EXPECT_EQ(control->calls.back().argv[1], m->DocumentFolder() + "/Notepad - (System Memory) (2).txt");
}

TEST_F(LinuxPrograms, WriteDocumentsAndCaptionsThatNeedCare) {
  std::string writer = dir.Program("abiword");
  auto m = Machine(false);
  Copy(*m, "report");
  m->WinExec("write", 5);
  HWND_ID w = m->FindWindow(nullptr, "Write - (Untitled)");
  ASSERT_NE(w, 0u);
  EXPECT_EQ(m->FindWindow(nullptr, "Notepad - (Untitled)"), 0u);
  m->PostMessage(w, WM_COMMAND, 770, 0);  // Notepad's paste: not Write's
  m->PostMessage(w, WM_COMMAND, 4115, 0);
  m->SetWindowText(w, std::string("Write - (a/b\0c)", 15));
  m->EndAction();
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "spawn");
  EXPECT_EQ(control->calls[0].argv[1], m->DocumentFolder() + "/Write - (a_b_c).txt");
  EXPECT_EQ(testing::ReadFile(control->calls[0].argv[1]), "report");

  // An untitled document that never got a caption still opens, under the untitled name.
  m->WinExec("notepad", 5);
  m->EndAction();
  EXPECT_EQ(control->calls.back().argv[1], m->DocumentFolder() + "/Notepad - (Untitled).txt");
  // A caption too long for a file name is cut to fit.
  m->WinExec("notepad", 5);
  m->SetWindowText(m->FindWindow(nullptr, "Notepad - (Untitled)"), std::string(400, 'x'));
  m->EndAction();
  std::string name = control->calls.back().argv[1].substr(m->DocumentFolder().size() + 1);
  EXPECT_EQ(name.size(), 255u);
  EXPECT_TRUE(name.ends_with("x.txt"));
}

TEST_F(LinuxPrograms, ClipboardCallsNeedAnOpenClipboard) {
  auto m = Machine(false);
  HGLOBAL h = m->GlobalAlloc(GHND, 16);
  std::memcpy(m->GlobalLock(h), "abc", 3);
  EXPECT_FALSE(m->SetClipboardData(CF_TEXT, h));
  EXPECT_FALSE(m->EmptyClipboard());
  EXPECT_TRUE(m->OpenClipboard(0));
  EXPECT_FALSE(m->OpenClipboard(0));
  EXPECT_FALSE(m->SetClipboardData(2, h));
  EXPECT_FALSE(m->SetClipboardData(CF_TEXT, 999));
  EXPECT_TRUE(m->SetClipboardData(CF_TEXT, h));
  EXPECT_TRUE(m->CloseClipboard());
  EXPECT_EQ(m->ClipboardText(), "abc");
  EXPECT_EQ(clipboardSeen, Argv{"abc"});
  // The block belongs to the clipboard now; emptying it releases the block.
  m->OpenClipboard(0);
  m->EmptyClipboard();
  EXPECT_EQ(m->GlobalSize(h), 0u);
  EXPECT_EQ(m->ClipboardText(), "");
}

TEST_F(LinuxPrograms, ExitWindowsAsksTheSystemAndReportsRefusal) {
  Notices notices;
  auto m = Machine(true);
  control->exitStatus = 1;
  EXPECT_EQ(m->ExitWindows(0x43, 0), FALSE);
  ASSERT_EQ(control->calls.size(), 1u);
  EXPECT_EQ(control->calls[0].kind, "run");
  EXPECT_EQ(control->calls[0].argv, (Argv{"systemctl", "reboot"}));
  EXPECT_EQ(control->calls[0].stdio, Stdio::Null);

  env.vars["XDG_SESSION_ID"] = "c7";
  EXPECT_EQ(m->ExitWindows(0x42, 0), FALSE);
  EXPECT_EQ(control->calls.back().argv, (Argv{"loginctl", "terminate-session", "c7"}));
  control->exitStatus = 0;
  control->runError = ENOENT;
  EXPECT_EQ(m->ExitWindows(0x43, 0), FALSE);
  control->runError = 0;
  EXPECT_EQ(m->ExitWindows(0x43, 0), TRUE);
  size_t before = control->calls.size();
  EXPECT_EQ(m->ExitWindows(0x99, 0), FALSE);  // unknown: nothing is asked
  EXPECT_EQ(control->calls.size(), before);
  EXPECT_EQ(terminalRuns, 0);
  EXPECT_EQ(m->TakeLog(), (Argv{"ExitWindows 0x43 0 -> refused", "ExitWindows 0x42 0 -> refused",
                                "ExitWindows 0x43 0 -> refused", "ExitWindows 0x43 0 -> accepted",
                                "ExitWindows 0x99 0 -> refused"}));
  EXPECT_EQ(notices.texts, (Argv{"Reboot refused: systemctl reboot failed (exit status 1)",
                                 "Restart refused: loginctl terminate-session c7 failed (exit status 1)",
                                 "Reboot refused: systemctl: No such file or directory"}));
}

TEST_F(LinuxPrograms, RestartEndsOnlyTheSessionThisProgramRunsIn) {
  // The session scope of the program's control groups wins over the variable, which a
  // tmux server or a "su" may have brought from elsewhere; without a session that the
  // name could be trusted for, nothing runs at all: never every session of the user.
  struct Case {
    const char* cgroup;     // nullptr: no cgroup file
    const char* variable;   // XDG_SESSION_ID, nullptr: unset
    const char* session;    // the session ended, nullptr: refused without a call
  } cases[] = {
      {"0::/user.slice/user-1000.slice/session-3.scope\n", "c7", "3"},
      {"12:name=systemd:/user.slice/user-0.slice/session-c2.scope\n0::/init.scope\n", nullptr, "c2"},
      {"0::/system.slice/cron.service\n", nullptr, nullptr},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/tmux.scope\n", nullptr, nullptr},
      {"0::/user.slice/session--x.scope\n", nullptr, nullptr},
      {nullptr, "c7", "c7"},
      {nullptr, "-Hroot@elsewhere", nullptr},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Notices notices;
    std::filesystem::remove_all(dir / "proc/self");
    if (c.cgroup) dir.Write("proc/self/cgroup", c.cgroup);
    env.vars.erase("XDG_SESSION_ID");
    if (c.variable) env.vars["XDG_SESSION_ID"] = c.variable;
    env.vars["USER"] = "bob";
    control->calls.clear();
    auto m = Machine(true);
    EXPECT_EQ(m->ExitWindows(0x42, 0), c.session ? TRUE : FALSE) << (c.cgroup ? c.cgroup : "-");
    if (c.session) {
      ASSERT_EQ(control->calls.size(), 1u);
      EXPECT_EQ(control->calls[0].argv, (Argv{"loginctl", "terminate-session", c.session}));
      EXPECT_TRUE(notices.texts.empty());
    } else {
      EXPECT_TRUE(control->calls.empty()) << (c.cgroup ? c.cgroup : "-");
      EXPECT_EQ(notices.texts, (Argv{"Restart refused: no login session to end"}));
    }
    EXPECT_EQ(m->TakeLog(), (Argv{std::string("ExitWindows 0x42 0 -> ") + (c.session ? "accepted" : "refused")}));
  }
}

TEST_F(LinuxPrograms, ProgramsThatDoNotStartAndTasksThatDoNotEndAreTold) {
  Notices notices;
  auto m = Machine(false);
  env.vars.erase("SHELL");
  // No terminal of ours and no terminal emulator; no man program; no editor.
  std::filesystem::remove(dir / "bin/nano");
  EXPECT_EQ(m->WinExec("command.com", SW_SHOW), 2u);
  EXPECT_EQ(m->WinExec("winhelp.exe vorkane.hlp", SW_SHOW), 2u);
  EXPECT_EQ(m->WinExec("notepad", SW_SHOW), 2u);
  dir.Program("tool");
  control->spawnError = EACCES;
  EXPECT_EQ(m->WinExec("tool --x", SW_SHOW), 5u);
  control->signalError = EPERM;
  EXPECT_EQ(m->TerminateApp(4711, 1), FALSE);
  EXPECT_EQ(m->TerminateApp(0, 1), FALSE);
  EXPECT_EQ(notices.texts, (Argv{"Shell did not start: no terminal to run it in (x-terminal-emulator not found)",
                                 "Help did not start: no manual page",
                                 "The editor did not start: no editor found (set $VISUAL or $EDITOR)",
                                 "tool did not start: tool: Permission denied",
                                 "Cannot end process 4711: Operation not permitted",
                                 "Cannot end task 0: no such process"}));
  for (const auto& call : control->calls) EXPECT_NE(call.kind, "run");
}

TEST_F(LinuxPrograms, PlainServices) {
  auto m = Machine(false);
  std::string s = "Abc-xyZ\xC3\xA4";
  m->AnsiUpper(s);
  EXPECT_EQ(s, "ABC-XYZ\xC3\xA4");
  m->AnsiLower(s);
  EXPECT_EQ(s, "abc-xyz\xC3\xA4");
  EXPECT_EQ(m->DirectorySeparator(), '/');
  EXPECT_TRUE(m->FileNamesKeepCase());
  EXPECT_EQ(m->NewLine(), "\n");
  EXPECT_EQ(m->MaxFileName(), 255);
  int w, h;
  m->ScreenSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  std::string cwd;
  ASSERT_TRUE(m->GetCurrentDirectory(cwd));
  EXPECT_EQ(cwd[0], '/');
}

}  // namespace
}  // namespace vk::linuxhost

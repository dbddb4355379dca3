// Starting programs, ending the session and the editor bridge of the live host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/linux/command_line.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/terminal_launch.h"
#include "hosts/linux/names.h"
#include "hosts/linux/odbc_view.h"

namespace vk::linuxhost {

namespace {

constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";
// Word processors "write" prefers when one is installed.
constexpr const char* kWordProcessors[] = {"lowriter", "abiword"};
// Editors tried after $VISUAL and $EDITOR, in this order.
constexpr const char* kEditors[] = {"sensible-editor", "editor", "nano", "vi"};
// The ODBC administrators of the usual driver manager packages.
constexpr const char* kOdbcAdministrators[] = {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4",
                                               "ODBCManageDataSources"};
constexpr const char* kNoEditor = "no editor found (set $VISUAL or $EDITOR)";
// The most of a formatted manual page shown as text.
constexpr size_t kManualLimit = 4 << 20;
constexpr const char* kNoTerminal = "no terminal to run it in (x-terminal-emulator not found)";

// The document as a text file of this system: the pasted report has CR LF line ends.
std::string UnixLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// A login session's name as the login manager makes them: letters and digits only.
bool IsSessionName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// A file to hand to another program: a relative name starting with "-" or "+" would be
// taken for an option ("+cmd" runs an editor command), so relative names get "./".
std::string AsFileArgument(const std::string& path) {
  return path.empty() || path[0] == '/' ? path : "./" + path;
}

// How a command that ran ended, for a refusal: "systemctl reboot failed (exit status 1)".
std::string RunFailure(const std::vector<std::string>& argv, const RunResult& r) {
  if (r.error) return argv[0] + ": " + std::strerror(r.error);
  std::string command;
  for (const std::string& word : argv) command += (command.empty() ? "" : " ") + word;
  return command + (r.exitStatus < 0 ? " was ended by a signal" : " failed (exit status " + std::to_string(r.exitStatus) + ")");
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string LinuxMachine::Find(const std::string& program) const {
  return FindOnPath(program, env_.NonEmpty("PATH").value_or(kDefaultPath));
}

std::string LinuxMachine::TerminalEmulator() const {
  std::string emulator = Find("x-terminal-emulator");
  if (!emulator.empty()) return emulator;
  // $TERMINAL names one program, looked up as any other; it is never given to a shell.
  auto named = env_.NonEmpty("TERMINAL");
  if (!named || named->find_first_of(" \t") != std::string::npos || (*named)[0] == '-') return "";
  return Find(*named);
}

UINT LinuxMachine::StartProgram(const std::string& cmdline, std::string& started) {
  std::vector<std::string> words = SplitCommandLine(cmdline);
  if (words.empty()) return kExecNotFound;
  started = words[0];
  // The classic names are bare or classic paths ("C:\WINDOWS\NOTEPAD.EXE"); a path of
  // this system names a real program and is started as it is.
  const std::string& program = words[0];
  if (program.find('/') == std::string::npos) {
    size_t sep = program.rfind('\\');
    std::string name = AsciiLower(sep == std::string::npos ? program : program.substr(sep + 1));
    auto arg = [&](std::string_view want) { return words.size() >= 2 && EqualsIgnoreAsciiCase(words[1], want); };
    if (name == "command.com" || name == "command") return StartShell();
    if (name == "notepad" || name == "notepad.exe") return StartEditor(false);
    if (name == "write" || name == "write.exe") return StartEditor(true);
    if ((name == "control.exe" || name == "control") && arg("odbc")) return StartOdbcAdministrator();
    if ((name == "winhelp.exe" || name == "winhelp") && arg("vorkane.hlp")) return StartManual();
  }
  return Detach(words);
}

UINT LinuxMachine::Detach(const std::vector<std::string>& argv) {
  StartResult r = control_->SpawnDetached(argv);
  if (r.error) StartFailed(argv[0] + ": " + std::strerror(r.error));
  return r.error ? StartErrorCode(r.error) : kExecStarted;
}

UINT LinuxMachine::RunInTerminal(const std::vector<std::string>& argv) {
  if (FrontEndTerminal()) {
    RunResult r;
    CurrentFrontEndHooks().runInTerminal([&] { r = control_->Run(argv, Stdio::Inherit); });
    if (r.error) StartFailed(argv[0] + ": " + std::strerror(r.error));
    return r.error ? StartErrorCode(r.error) : kExecStarted;
  }
  std::string emulator = TerminalEmulator();
  if (emulator.empty()) return NotStarted(kNoTerminal);
  // Given to the emulator as one script of ours, so no emulator parses the words again.
  std::string error;
  auto command = TerminalCommand(emulator, argv, env_.NonEmpty("TMPDIR").value_or("/tmp"), error);
  if (!command) return NotStarted(error);
  UINT result = Detach(*command);
  if (result < 32) {  // the script never ran, so it is still there
    const std::string& script = command->back();
    ::unlink(script.c_str());
    ::rmdir(script.substr(0, script.rfind('/')).c_str());
  }
  return result;
}

UINT LinuxMachine::StartShell() {
  std::string shell = env_.NonEmpty("SHELL").value_or("");
  if (shell.empty() && env_.account) {
    if (auto account = env_.account()) shell = account->shell;
  }
  if (shell.empty()) shell = "/bin/sh";
  if (FrontEndTerminal()) return RunInTerminal({shell});
  // A terminal emulator runs the user's shell by itself.
  std::string emulator = TerminalEmulator();
  if (emulator.empty()) return NotStarted(kNoTerminal);
  return Detach({emulator});
}

UINT LinuxMachine::StartManual() {
  const std::string& page = options_.manualPage;
  if (page.empty()) return NotStarted("no manual page");
  std::string man = Find("man");
  if (man.empty()) return NotStarted("man not found");
  // A bare name is an installed page ("vorkane"); a path is a file of its own.
  std::vector<std::string> argv{man, page};
  if (page.find('/') != std::string::npos) {
    struct stat st;
    if (::stat(page.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return NotStarted(page + ": no such file");
    argv = {man, "-l", page};
  }
  const FrontEndHooks& hooks = CurrentFrontEndHooks();
  if (FrontEndTerminal() || !hooks.showText || !TerminalEmulator().empty()) return RunInTerminal(argv);
  // A desktop without a terminal emulator: the page as text, in a window of the front end.
  std::string text;
  RunResult r = control_->Capture(argv, text, kManualLimit);
  if (r.error) return NotStarted(argv[0] + ": " + std::strerror(r.error), StartErrorCode(r.error));
  if (r.exitStatus != 0 || text.empty()) return NotStarted("man could not format " + page);
  hooks.showText("Vorkane Help", text);
  return kExecStarted;
}

UINT LinuxMachine::StartOdbcAdministrator() {
  for (const char* program : kOdbcAdministrators) {
    std::string path = Find(program);
    if (!path.empty()) return Detach({path});
  }
  // No administrator: the user's data-source file, in the editor.
  bool terminal = true;
  std::vector<std::string> editor = FindEditor(false, terminal);
  std::string file = OdbcFilePaths(env_).user;
  if (editor.empty()) return NotStarted(kNoEditor);
  if (file.empty()) return NotStarted("no data-source file");
  editor.push_back(AsFileArgument(file));
  return terminal ? RunInTerminalOrDetach(editor) : Detach(editor);
}

UINT LinuxMachine::RunInTerminalOrDetach(const std::vector<std::string>& argv) {
  if (FrontEndTerminal() || !TerminalEmulator().empty()) return RunInTerminal(argv);
  return Detach(argv);
}

std::vector<std::string> LinuxMachine::FindEditor(bool wordProcessor, bool& terminalEditor) const {
  if (wordProcessor) {
    for (const char* program : kWordProcessors) {
      std::string path = Find(program);
      if (!path.empty()) {
        terminalEditor = false;
        return {path};
      }
    }
  }
  // A desktop opens a document with its own default handler.
  if (CurrentFrontEndHooks().desktop) {
    std::string opener = Find("xdg-open");
    if (!opener.empty()) {
      terminalEditor = false;
      return {opener};
    }
  }
  terminalEditor = true;
  // $VISUAL and $EDITOR may carry arguments ("emacsclient -t"); they are split like a
  // command line, never given to a shell.
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    auto value = env_.NonEmpty(variable);
    if (!value) continue;
    std::vector<std::string> words = SplitCommandLine(*value);
    if (words.empty()) continue;
    std::string path = Find(words[0]);
    if (path.empty()) continue;
    words[0] = path;
    return words;
  }
  for (const char* program : kEditors) {
    std::string path = Find(program);
    if (!path.empty()) return {path};
  }
  return {};
}

// ---- the editor bridge ----

bool LinuxMachine::ChooseEditor(bool wordProcessor, Editor& editor) {
  editor.command = FindEditor(wordProcessor, editor.terminal);
  if (editor.command.empty()) StartFailed(kNoEditor);
  return !editor.command.empty();
}

bool LinuxMachine::MakeDocumentFolder(std::string& folder, std::string& failure) {
  std::string base = env_.NonEmpty("TMPDIR").value_or("/tmp");
  if (base[0] != '/') base = "/tmp";
  std::string pattern = base + "/vorkane-XXXXXX";
  if (!::mkdtemp(pattern.data())) {  // mode 0700: only we can reach the documents
    failure = "cannot make a folder in " + base + ": " + std::strerror(errno);
    return false;
  }
  folder = pattern;
  return true;
}

// A document's file name from its caption: no "/" or NUL, and short enough for a name.
std::string LinuxMachine::DocumentFileName(const std::string& caption, int copy) const {
  std::string base;
  for (char c : caption) base += (c == '/' || c == '\0') ? '_' : c;
  if (base.empty()) base = "Untitled";
  std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ").txt" : ".txt";
  constexpr size_t kMaxName = 255;
  if (base.size() + suffix.size() > kMaxName) base.resize(kMaxName - suffix.size());
  return base + suffix;
}

LinuxMachine::Written LinuxMachine::WriteNewDocument(const std::string& path, const std::string& text,
                                                     std::string& failure) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failure = std::strerror(errno);
    return errno == EEXIST ? Written::kExists : Written::kFailed;
  }
  bool written = WriteAll(fd, UnixLineEnds(text));
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) error = errno;
  if (error || !written) {
    failure = std::strerror(error ? error : EIO);
    return Written::kFailed;
  }
  return Written::kWritten;
}

UINT LinuxMachine::OpenDocument(const Editor& editor, const std::string& path) {
  std::vector<std::string> argv = editor.command;
  argv.push_back(path);
  return editor.terminal ? RunInTerminalOrDetach(argv) : Detach(argv);
}

// ---- the session ----

bool LinuxMachine::EndSession(DWORD code, std::string& refusal) {
  std::vector<std::string> argv;
  if (code == EW_REBOOTSYSTEM) {
    argv = {"systemctl", "reboot"};
  } else if (code == EW_RESTARTWINDOWS) {
    // Only the session this program runs in ends. Without one (a cron job, an ssh login
    // without a session, a service) nothing is asked: ending all of the user's sessions
    // would end far more than the user chose, on a server every login of the account.
    if (auto session = LoginSession()) {
      argv = {"loginctl", "terminate-session", *session};
    } else {
      refusal = "no login session to end";
    }
  }
  bool accepted = false;
  if (!argv.empty()) {
    RunResult r = control_->Run(argv, Stdio::Null);
    accepted = r.error == 0 && r.exitStatus == 0;
    if (!accepted) refusal = RunFailure(argv, r);
  }
  return accepted;
}

std::optional<std::string> LinuxMachine::LoginSession() const {
  // The session scope in the process's control groups names the login session the
  // process belongs to: "0::/user.slice/user-1000.slice/session-3.scope". It holds for a
  // program in tmux too, whose server may have been started from another session.
  int dir = ::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<char> buffer(4096);
  size_t length = 0;
  bool read = dir >= 0 && ReadWholeAt(dir, "self/cgroup", buffer, length);
  if (dir >= 0) ::close(dir);
  if (read) {
    std::string_view text(buffer.data(), length);
    std::optional<std::string> found;
    size_t at = 0;
    while ((at = text.find("/session-", at)) != std::string_view::npos) {
      at += 9;
      size_t end = text.find_first_of("/\n", at);
      std::string_view part = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      if (part.ends_with(".scope")) {
        std::string name(part.substr(0, part.size() - 6));
        if (IsSessionName(name)) found = name;
      }
    }
    if (found) return found;
  }
  // Without control groups to tell, the login manager's variable. Only a session name of
  // the form it gives (letters and digits) is passed on, so it cannot be read as an option.
  auto session = env_.NonEmpty("XDG_SESSION_ID");
  if (session && IsSessionName(*session)) return session;
  return std::nullopt;
}

}  // namespace vk::linuxhost

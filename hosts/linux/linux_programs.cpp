// Starting programs, ending the session and the editor bridge of the live host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/linux/command_line.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/terminal_launch.h"
#include "hosts/linux/log_text.h"
#include "hosts/linux/names.h"
#include "hosts/linux/odbc_view.h"
#include "platform/notice.h"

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

// A document's file name from its caption: no "/" or NUL, and short enough for a name.
std::string DocumentFileName(const std::string& caption, int copy) {
  std::string base;
  for (char c : caption) base += (c == '/' || c == '\0') ? '_' : c;
  if (base.empty()) base = "Untitled";
  std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ").txt" : ".txt";
  constexpr size_t kMaxName = 255;
  if (base.size() + suffix.size() > kMaxName) base.resize(kMaxName - suffix.size());
  return base + suffix;
}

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

// What a classic command line starts, in the words of a refusal.
std::string StartedProgram(const std::vector<std::string>& words) {
  if (words.empty()) return "The program";
  const std::string& program = words[0];
  size_t sep = program.find_last_of("\\/");
  std::string name = AsciiLower(sep == std::string::npos ? program : program.substr(sep + 1));
  if (name == "command.com" || name == "command") return "Shell";
  if (name == "notepad" || name == "notepad.exe" || name == "write" || name == "write.exe") return "The editor";
  if (name == "winhelp.exe" || name == "winhelp") return "Help";
  if (name == "control.exe" || name == "control") return "The ODBC administrator";
  return program;
}

std::string StartCodeText(UINT code) {
  switch (code) {
    case kExecNoPermission: return "permission denied";
    case kExecNoMemory: return "not enough memory";
    case kExecNotExecutable: return "not an executable file";
    default: return "not found";
  }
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

UINT LinuxMachine::WinExec(const std::string& cmdline, int show) {
  std::vector<std::string> words = SplitCommandLine(cmdline);
  startFailure_.clear();
  UINT result = words.empty() ? kExecNotFound : StartProgram(words);
  log_.push_back("WinExec " + LogText(cmdline) + " " + std::to_string(show) + " -> " + std::to_string(result));
  if (result < 32) {
    Notify(NoticeKind::kActionFailed,
           StartedProgram(words) + " did not start: " + (startFailure_.empty() ? StartCodeText(result) : startFailure_));
  }
  return result;
}

UINT LinuxMachine::StartProgram(const std::vector<std::string>& words) {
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
  if (r.error) startFailure_ = argv[0] + ": " + std::strerror(r.error);
  return r.error ? StartErrorCode(r.error) : kExecStarted;
}

UINT LinuxMachine::NotStarted(std::string reason) {
  startFailure_ = std::move(reason);
  return kExecNotFound;
}

UINT LinuxMachine::RunInTerminal(const std::vector<std::string>& argv) {
  if (FrontEndTerminal()) {
    RunResult r;
    CurrentFrontEndHooks().runInTerminal([&] { r = control_->Run(argv, Stdio::Inherit); });
    if (r.error) startFailure_ = argv[0] + ": " + std::strerror(r.error);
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
  if (r.error) {
    startFailure_ = argv[0] + ": " + std::strerror(r.error);
    return StartErrorCode(r.error);
  }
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

UINT LinuxMachine::StartEditor(bool wordProcessor) {
  EditorDocument doc;
  doc.editor = FindEditor(wordProcessor, doc.terminalEditor);
  if (doc.editor.empty()) return NotStarted(kNoEditor);
  doc.window = nextWindow_++;
  doc.untitledCaption = wordProcessor ? "Write - (Untitled)" : "Notepad - (Untitled)";
  doc.pasteCommand = wordProcessor ? 4115 : 770;
  documents_.push_back(std::move(doc));
  return kExecStarted;
}

LinuxMachine::EditorDocument* LinuxMachine::Document(HWND_ID window) {
  for (EditorDocument& doc : documents_) {
    if (doc.window == window) return &doc;
  }
  return nullptr;
}

HWND_ID LinuxMachine::FindWindow(const char* className, const std::string& title) {
  HWND_ID found = 0;
  // The newest document first: it is the editor the program has just started.
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    const std::string& current = it->caption.empty() ? it->untitledCaption : it->caption;
    if (EqualsIgnoreAsciiCase(current, title)) {
      found = it->window;
      break;
    }
  }
  // Only the title tells the bridge's documents apart; a class name is logged, not matched.
  std::string line = "FindWindow ";
  if (className) line += LogText(className) + " ";
  log_.push_back(line + LogText(title) + " -> " + std::to_string(found));
  return found;
}

HWND_ID LinuxMachine::SetActiveWindow(HWND_ID window) {
  log_.push_back("SetActiveWindow " + std::to_string(window));
  if (!Document(window)) return 0;
  HWND_ID previous = activeWindow_;
  activeWindow_ = window;
  return previous;
}

BOOL LinuxMachine::PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("PostMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  // The editor's paste command (Notepad 770, Write 4115) inserts the clipboard text at
  // the caret, which is at the end of the document.
  if (message == WM_COMMAND && wParam == doc->pasteCommand) doc->text += clipboard_;
  return TRUE;
}

LRESULT LinuxMachine::SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("SendMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}

BOOL LinuxMachine::SetWindowText(HWND_ID window, const std::string& text) {
  log_.push_back("SetWindowText " + std::to_string(window) + " " + LogText(text));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  doc->caption = text;
  return TRUE;
}

void LinuxMachine::OpenDocuments() {
  std::vector<EditorDocument> documents;
  documents.swap(documents_);
  activeWindow_ = 0;
  if (documents.empty()) return;
  if (documentFolder_.empty()) {
    std::string base = env_.NonEmpty("TMPDIR").value_or("/tmp");
    if (base[0] != '/') base = "/tmp";
    std::string pattern = base + "/vorkane-XXXXXX";
    if (!::mkdtemp(pattern.data())) {  // mode 0700: only we can reach the documents
      Notify(NoticeKind::kActionFailed,
             "The editor did not start: cannot make a folder in " + base + ": " + std::strerror(errno));
      return;
    }
    documentFolder_ = pattern;
  }
  for (const EditorDocument& doc : documents) {
    const std::string& caption = doc.caption.empty() ? doc.untitledCaption : doc.caption;
    std::string path;
    int fd = -1;
    for (int copy = 1; copy < 1000 && fd < 0; ++copy) {
      path = documentFolder_ + "/" + DocumentFileName(caption, copy);
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      Notify(NoticeKind::kWriteFailed, path + ": " + std::strerror(errno));
      continue;
    }
    bool written = WriteAll(fd, UnixLineEnds(doc.text));
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) error = errno;
    if (error || !written) {
      Notify(NoticeKind::kWriteFailed, path + ": " + std::strerror(error ? error : EIO));
      continue;
    }
    std::vector<std::string> argv = doc.editor;
    argv.push_back(path);
    startFailure_.clear();
    UINT started = doc.terminalEditor ? RunInTerminalOrDetach(argv) : Detach(argv);
    if (started < 32) {
      Notify(NoticeKind::kActionFailed,
             "The editor did not start: " + (startFailure_.empty() ? StartCodeText(started) : startFailure_));
    }
  }
}

BOOL LinuxMachine::ExitWindows(DWORD code, UINT reserved) {
  std::vector<std::string> argv;
  std::string refusal;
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
  char code_text[16];
  std::snprintf(code_text, sizeof code_text, "0x%X", code);
  log_.push_back(std::string("ExitWindows ") + code_text + " " + std::to_string(reserved) + " -> " +
                 (accepted ? "accepted" : "refused"));
  if (!accepted && !refusal.empty()) {
    Notify(NoticeKind::kActionFailed, std::string(code == EW_REBOOTSYSTEM ? "Reboot" : "Restart") + " refused: " + refusal);
  }
  return accepted ? TRUE : FALSE;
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

// Starting programs, ending the session and the editor bridge of the live Windows host.
#include <cstdio>

#include "hosts/win32/win32_machine.h"
#include "platform/notice.h"
#include "platform/os_paths.h"
#include "platform/quote.h"

namespace vk::win32 {
namespace {

// The classic start results.
constexpr UINT kExecStarted = 33;
constexpr UINT kExecNotFound = 2;
constexpr UINT kExecPathNotFound = 3;
constexpr UINT kExecNoPermission = 5;
constexpr UINT kExecNoMemory = 8;
constexpr UINT kExecNotExecutable = 11;

UINT StartErrorCode(uint32_t error) {
  switch (error) {
    case kErrorPathNotFound: return kExecPathNotFound;
    case kErrorAccessDenied: return kExecNoPermission;
    case kErrorNotEnoughMemory:
    case kErrorOutOfMemory: return kExecNoMemory;
    case kErrorBadFormat:
    case kErrorBadExeFormat: return kExecNotExecutable;
    default: return kExecNotFound;
  }
}

// A command line's program, taken as Windows takes it: a quoted first word up to its
// closing quote, else everything up to the first blank.
std::string ProgramOf(const std::string& cmdline, std::string& rest) {
  size_t at = cmdline.find_first_not_of(" \t");
  if (at == std::string::npos) {
    rest.clear();
    return {};
  }
  size_t end;
  std::string program;
  if (cmdline[at] == '"') {
    end = cmdline.find('"', at + 1);
    program = cmdline.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    end = end == std::string::npos ? cmdline.size() : end + 1;
  } else {
    end = cmdline.find_first_of(" \t", at);
    if (end == std::string::npos) end = cmdline.size();
    program = cmdline.substr(at, end - at);
  }
  size_t next = cmdline.find_first_not_of(" \t", end);
  rest = next == std::string::npos ? "" : cmdline.substr(next);
  return program;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// What a classic command line starts, in the words of a refusal.
std::string StartedProgram(const std::string& name, const std::string& program) {
  if (name == "command.com" || name == "command") return "Shell";
  if (name == "notepad" || name == "notepad.exe" || name == "write" || name == "write.exe") return "The editor";
  if (name == "winhelp.exe" || name == "winhelp") return "Help";
  if (name == "control.exe" || name == "control") return "The ODBC administrator";
  return program.empty() ? "The program" : program;
}

std::string StartCodeText(UINT code) {
  switch (code) {
    case kExecNoPermission: return "permission denied";
    case kExecNoMemory: return "not enough memory";
    case kExecNotExecutable: return "not an executable file";
    case kExecPathNotFound: return "path not found";
    default: return "not found";
  }
}

// A document's file name from its caption: none of the characters Windows refuses in a
// name, and short enough for one.
std::string DocumentFileName(const std::string& caption, int copy) {
  std::string base;
  for (char c : caption) {
    bool bad = static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    base += bad ? '_' : c;
  }
  while (!base.empty() && (base.back() == '.' || base.back() == ' ')) base.pop_back();
  if (base.empty()) base = "Untitled";
  std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ").txt" : ".txt";
  constexpr size_t kMaxName = 200;
  if (base.size() + suffix.size() > kMaxName) base.resize(kMaxName - suffix.size());
  return base + suffix;
}

std::string Lower(const std::string& text) { return LowerCase(text); }

}  // namespace

UINT Win32Machine::WinExec(const std::string& cmdline, int show) {
  startFailure_.clear();
  std::string rest;
  std::string program = ProgramOf(cmdline, rest);
  size_t sep = program.find_last_of("\\/");
  std::string name = Lower(sep == std::string::npos ? program : program.substr(sep + 1));
  UINT result = program.empty() ? kExecNotFound : StartProgram(cmdline);
  log_.push_back("WinExec " + Quote(cmdline) + " " + std::to_string(show) + " -> " + std::to_string(result));
  if (result < 32) {
    Notify(NoticeKind::kActionFailed, StartedProgram(name, program) + " did not start: " +
                                          (startFailure_.empty() ? StartCodeText(result) : startFailure_));
  }
  return result;
}

UINT Win32Machine::StartProgram(const std::string& cmdline) {
  std::string rest;
  std::string program = ProgramOf(cmdline, rest);
  size_t sep = program.find_last_of("\\/");
  std::string name = Lower(sep == std::string::npos ? program : program.substr(sep + 1));
  std::string argument = Lower(rest);
  if (name == "command.com" || name == "command") {
    std::string shell = Variable("ComSpec").value_or(SystemFolder() + "\\cmd.exe");
    return Start(shell, Quoted(shell), true);
  }
  if (name == "notepad" || name == "notepad.exe") return StartEditor(false);
  if (name == "write" || name == "write.exe") return StartEditor(true);
  if ((name == "control.exe" || name == "control") && argument == "odbc") {
    std::string admin = FindProgram("odbcad32.exe");
    if (admin.empty()) return NotStarted("odbcad32.exe not found", kExecNotFound);
    return Start(admin, Quoted(admin), false);
  }
  if ((name == "winhelp.exe" || name == "winhelp") && argument == "vorkane.hlp") return StartManual();
  std::string application = FindProgram(program);
  if (application.empty()) return NotStarted(program + ": not found", kExecNotFound);
  // The program takes its own command line apart, as every Windows program does.
  return Start(application, rest.empty() ? Quoted(program) : Quoted(program) + " " + rest, false);
}

UINT Win32Machine::Start(const std::string& application, const std::string& commandLine, bool console) {
  uint32_t error = control_->Start(application, commandLine, console);
  if (error == 0) return kExecStarted;
  startFailure_ = application + ": " + ErrorText(error);
  return StartErrorCode(error);
}

UINT Win32Machine::NotStarted(std::string reason, UINT code) {
  startFailure_ = std::move(reason);
  return code;
}

UINT Win32Machine::StartManual() {
  std::string manual = options_.manual;
  if (manual.empty()) {
    std::string program = ProgramPath();
    std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
    for (const char* candidate : {"vorkane.html", "vorkane.txt"}) {
      if (IsFile(folder + candidate)) {
        manual = folder + candidate;
        break;
      }
    }
  }
  if (manual.empty() || !IsFile(manual)) return NotStarted("no manual beside the program", kExecNotFound);
  uint32_t error = control_->Open(manual);
  if (error == 0) return kExecStarted;
  startFailure_ = manual + ": " + ErrorText(error);
  return StartErrorCode(error);
}

// ---- the editor bridge ----

UINT Win32Machine::StartEditor(bool wordProcessor) {
  if (FindProgram("notepad.exe").empty()) return NotStarted("notepad.exe not found", kExecNotFound);
  EditorDocument doc;
  doc.window = nextWindow_++;
  doc.untitledCaption = wordProcessor ? "Write - (Untitled)" : "Notepad - (Untitled)";
  doc.pasteCommand = wordProcessor ? 4115 : 770;
  documents_.push_back(std::move(doc));
  return kExecStarted;
}

Win32Machine::EditorDocument* Win32Machine::Document(HWND_ID window) {
  for (EditorDocument& doc : documents_) {
    if (doc.window == window) return &doc;
  }
  return nullptr;
}

HWND_ID Win32Machine::FindWindow(const char* className, const std::string& title) {
  HWND_ID found = 0;
  // The newest document first: it is the editor the program has just started.
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    const std::string& current = it->caption.empty() ? it->untitledCaption : it->caption;
    if (EqualsNoCase(current, title)) {
      found = it->window;
      break;
    }
  }
  std::string line = "FindWindow ";
  if (className) line += Quote(className) + " ";
  log_.push_back(line + Quote(title) + " -> " + std::to_string(found));
  return found;
}

HWND_ID Win32Machine::SetActiveWindow(HWND_ID window) {
  log_.push_back("SetActiveWindow " + std::to_string(window));
  return Document(window) ? window : 0;
}

BOOL Win32Machine::PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("PostMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  if (message == WM_COMMAND && wParam == doc->pasteCommand) doc->text += clipboard_;
  return TRUE;
}

LRESULT Win32Machine::SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("SendMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}

BOOL Win32Machine::SetWindowText(HWND_ID window, const std::string& text) {
  log_.push_back("SetWindowText " + std::to_string(window) + " " + Quote(text));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  doc->caption = text;
  return TRUE;
}

void Win32Machine::OpenDocuments() {
  std::vector<EditorDocument> documents;
  documents.swap(documents_);
  if (documents.empty()) return;
  if (documentFolder_.empty()) {
    // The user's own temporary folder: other users cannot read the report there.
    std::string reason;
    documentFolder_ = os::MakeTempFolder("vorkane-", reason);
    if (documentFolder_.empty()) {
      Notify(NoticeKind::kActionFailed, "The editor did not start: cannot make a folder: " + reason);
      return;
    }
  }
  std::string notepad = FindProgram("notepad.exe");
  for (const EditorDocument& doc : documents) {
    const std::string& caption = doc.caption.empty() ? doc.untitledCaption : doc.caption;
    std::string path;
    uint32_t error = kErrorFileExists;
    for (int copy = 1; copy < 1000 && error == kErrorFileExists; ++copy) {
      path = documentFolder_ + "\\" + DocumentFileName(caption, copy);
      error = WriteNewFile(path, doc.text);
    }
    if (error) {
      Notify(NoticeKind::kWriteFailed, path + ": " + ErrorText(error));
      continue;
    }
    startFailure_.clear();
    UINT started = notepad.empty() ? NotStarted("notepad.exe not found", kExecNotFound)
                                   : Start(notepad, Quoted(notepad) + " " + Quoted(path), false);
    if (started < 32) {
      Notify(NoticeKind::kActionFailed,
             "The editor did not start: " + (startFailure_.empty() ? StartCodeText(started) : startFailure_));
    }
  }
}

// ---- the session ----

BOOL Win32Machine::ExitWindows(DWORD code, UINT reserved) {
  bool known = code == EW_REBOOTSYSTEM || code == EW_RESTARTWINDOWS;
  uint32_t error = known ? control_->EndSession(code == EW_REBOOTSYSTEM) : kErrorInvalidParameter;
  bool accepted = error == 0;
  char codeText[16];
  std::snprintf(codeText, sizeof codeText, "0x%X", code);
  log_.push_back(std::string("ExitWindows ") + codeText + " " + std::to_string(reserved) + " -> " +
                 (accepted ? "accepted" : "refused"));
  if (!accepted) {
    Notify(NoticeKind::kActionFailed,
           std::string(code == EW_REBOOTSYSTEM ? "Reboot" : "Restart") + " refused: " + ErrorText(error));
  }
  return accepted ? TRUE : FALSE;
}

}  // namespace vk::win32

// Starting programs, ending the session and the editor bridge of the live Windows host.
#include "hosts/win32/win32_machine.h"
#include "platform/os_paths.h"

namespace vk::win32 {
namespace {

using live::kExecNoMemory;
using live::kExecNoPermission;
using live::kExecNotExecutable;
using live::kExecNotFound;
using live::kExecPathNotFound;
using live::kExecStarted;

// Turns a Win32 error into the code the exec call answers with. An error without a case of its own
// counts as "not found"; the full reason still reaches the user as text through Start and
// StartManual.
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
  // For "C:\My Tools\a.exe" /x with its quotes, the program is C:\My Tools\a.exe and the rest is
  // /x. Without a closing quote, everything after the opening one is the program.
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

// Nothing inside is escaped, as a Windows file name cannot hold a quote.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

// A document's file name from its caption: none of the characters Windows refuses in a
// name, and short enough for one.
std::string Win32Machine::DocumentFileName(const std::string& caption, int copy) const {
  std::string base;
  for (char c : caption) {
    bool bad = static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    base += bad ? '_' : c;
  }
  while (!base.empty() && (base.back() == '.' || base.back() == ' ')) base.pop_back();
  // A caption such as "..." has nothing left after the trimming above.
  if (base.empty()) base = "Untitled";
  std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ").txt" : ".txt";
  constexpr size_t kMaxName = 200;
  // Only the base is cut, so the copy number and ".txt" stay whole: with " (2).txt", 8 long, the
  // base keeps at most 192.
  if (base.size() + suffix.size() > kMaxName) base.resize(kMaxName - suffix.size());
  return base + suffix;
}

UINT Win32Machine::StartProgram(const std::string& cmdline, std::string& started) {
  std::string rest;
  std::string program = ProgramOf(cmdline, rest);
  // Set before anything can fail, so the caller has the program's name in every case.
  started = program;
  if (program.empty()) return kExecNotFound;
  size_t sep = program.find_last_of("\\/");
  // Only the last part of the path is compared, in small letters: C:\DOS\COMMAND.COM is matched as
  // command.com. These names are handled before the search, so a file of the same name on disk is
  // not started in their place.
  std::string name = Lower(sep == std::string::npos ? program : program.substr(sep + 1));
  std::string argument = Lower(rest);
  if (name == "command.com" || name == "command") {
    // The arguments given to command.com are not passed on; the shell opens with a console of its
    // own.
    std::string shell = Variable("ComSpec").value_or(SystemFolder() + "\\cmd.exe");
    return Start(shell, Quoted(shell), true);
  }
  if (name == "notepad" || name == "notepad.exe") return StartEditor(false);
  if (name == "write" || name == "write.exe") return StartEditor(true);
  // The argument must be exactly "odbc" in any case; with another one, control.exe is searched for
  // and started like other programs.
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
  return NotStarted(application + ": " + ErrorText(error), StartErrorCode(error));
}

UINT Win32Machine::StartManual() {
  std::string manual = options_.manual;
  if (manual.empty()) {
    std::string program = ProgramPath();
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the folder is empty and
    // the candidates are looked up in the current folder.
    std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
    for (const char* candidate : {"vorkane.html", "vorkane.txt"}) {
      if (IsFile(folder + candidate)) {
        manual = folder + candidate;
        break;
      }
    }
  }
  // The check is repeated here because a manual set in the options has not been looked at yet.
  if (manual.empty() || !IsFile(manual)) return NotStarted("no manual beside the program", kExecNotFound);
  uint32_t error = control_->Open(manual);
  if (error == 0) return kExecStarted;
  return NotStarted(manual + ": " + ErrorText(error), StartErrorCode(error));
}

// ---- the editor bridge ----

bool Win32Machine::ChooseEditor(bool, Editor& editor) {
  // Notepad takes Write's documents too.
  std::string notepad = FindProgram("notepad.exe");
  if (notepad.empty()) StartFailed("notepad.exe not found");
  // OpenDocument takes the first element of this command, so it must never be an empty list.
  editor.command = {notepad};
  return !notepad.empty();
}

bool Win32Machine::MakeDocumentFolder(std::string& folder, std::string& failure) {
  // The user's own temporary folder: other users cannot read the report there.
  std::string reason;
  folder = os::MakeTempFolder("vorkane-", reason);
  if (folder.empty()) failure = "cannot make a folder: " + reason;
  return !folder.empty();
}

Win32Machine::Written Win32Machine::WriteNewDocument(const std::string& path, const std::string& text,
                                                     std::string& failure) {
  uint32_t error = WriteNewFile(path, text);
  if (error) failure = ErrorText(error);
  // A name already taken is told apart from a real failure, since WriteNewFile does not overwrite;
  // `failure` is filled in both cases.
  return error == 0 ? Written::kWritten : error == kErrorFileExists ? Written::kExists : Written::kFailed;
}

UINT Win32Machine::OpenDocument(const Editor& editor, const std::string& path) {
  const std::string& notepad = editor.command.front();
  return Start(notepad, Quoted(notepad) + " " + Quoted(path), false);
}

// ---- the session ----

bool Win32Machine::EndSession(DWORD code, std::string& refusal) {
  bool known = code == EW_REBOOTSYSTEM || code == EW_RESTARTWINDOWS;
  // An unknown code is refused here and never reaches the process control, where anything but a
  // reboot would log the user off.
  uint32_t error = known ? control_->EndSession(code == EW_REBOOTSYSTEM) : kErrorInvalidParameter;
  if (error) refusal = ErrorText(error);
  return error == 0;
}

}  // namespace vk::win32

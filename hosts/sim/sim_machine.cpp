// The seam's calls on the simulated machine.
#include "hosts/sim/sim_machine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "hosts/sim/ansi_case.h"
#include "platform/notice.h"
#include "platform/os_paths.h"
#include "platform/frontend_hooks.h"
#include "platform/ini/engine.h"
#include "platform/quote.h"
#include "platform/util.h"
#include "platform/version.h"

namespace vk::sim {
namespace {

// Windows other programs opened are editors when their caption says so.
SimWindow::Editor EditorOfTitle(const std::string& title) {
  // Letter case is ignored but the separator counts: "notepad - A.TXT" is a Notepad window, while
  // a bare "Notepad" is too short for the prefix and stays kNone.
  auto startsWith = [&](std::string_view prefix) {
    return title.size() >= prefix.size() && EqualsNoCase(title.substr(0, prefix.size()), prefix);
  };
  if (startsWith("Notepad - ")) return SimWindow::Editor::kNotepad;
  if (startsWith("Write - ")) return SimWindow::Editor::kWrite;
  return SimWindow::Editor::kNone;
}

// The program a command line starts, without folder and ".EXE": "C:\WINDOWS\notepad.exe
// a.txt" starts NOTEPAD.
std::string ProgramOf(const std::string& cmdline) {
  size_t b = cmdline.find_first_not_of(" \t");
  // A blank command line names no program; the empty result matches neither editor in WinExec.
  if (b == std::string::npos) return "";
  size_t e = cmdline.find_first_of(" \t", b);
  // Without arguments e is npos, and substr then takes everything from b to the end.
  std::string program = cmdline.substr(b, e == std::string::npos ? e : e - b);
  // The colon counts as a cut too, so "C:WRITE.EXE" gives WRITE although it has no backslash.
  size_t cut = program.find_last_of("\\:");
  if (cut != std::string::npos) program = program.substr(cut + 1);
  program = ToUpper(program);
  // The test for more than four characters keeps a bare ".EXE" from shrinking to an empty name.
  if (program.size() > 4 && program.compare(program.size() - 4, 4, ".EXE") == 0) {
    program.resize(program.size() - 4);
  }
  return program;
}

// Where the next record of a walk is: after the one `previous` names, found by its
// handle, so records removed in the middle of a walk (a task ended, a module released)
// neither repeat nor skip the rest.
template <typename List, typename Handle>
size_t NextIndex(const List& list, size_t walkIndex, Handle handle) {
  // The usual case, nothing moved. Take A, B, C with the walk at B, index 1: if A is removed, the
  // loop below finds B at 0 and answers 1, which is C; if B itself is removed, no handle matches
  // and index 1 is already C.
  if (walkIndex < list.size() && list[walkIndex].handle == handle) return walkIndex + 1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].handle == handle) return i + 1;
  }
  return walkIndex;  // the record is gone: its successor has moved into its place
}

}  // namespace

SimMachine::~SimMachine() {
  // Only a root the machine made for itself is deleted; without ownRoot_ the folder and its files
  // stay on disk.
  if (ownRoot_ && !root_.empty()) {
    vk::ini::UnmarkScratchFolder(root_);
    os::RemoveScratchFolder(root_);
  }
}

std::optional<int> SimMachine::ListCapacity(int dialogId, int controlId) const {
  auto it = lists_.find({dialogId, controlId});
  // No entry means the scenario sets no limit, which a caller can tell apart from a capacity of 0.
  if (it == lists_.end()) return std::nullopt;
  return it->second;
}

void SimMachine::AddWindow(const std::string& title, SimWindow::Editor editor) {
  SimWindow window;
  // Counting starts at 1, so 0 stays free to mean "no window" in FindWindow and SetActiveWindow.
  window.handle = nextWindow_++;
  window.title = title;
  // An editor kind the caller gives wins; kNone leaves the decision to the title.
  window.editor = editor == SimWindow::Editor::kNone ? EditorOfTitle(title) : editor;
  windows_.push_back(std::move(window));
}

// The pointer leads into windows_, so it must not be kept across AddWindow, whose push_back may
// move the elements.
SimWindow* SimMachine::FindWindowByHandle(HWND_ID window) {
  for (auto& w : windows_) {
    if (w.handle == window) return &w;
  }
  return nullptr;
}

void SimMachine::IndexModule(size_t position) {
  const SimModule& m = modules_[position];
  // try_emplace keeps an entry that is already there, so positions must be indexed in ascending
  // order for the first module of a file name to win.
  indexes_.moduleByName.try_emplace(ToUpper(m.name), position);
  indexes_.moduleByFile.try_emplace(ToUpper(FileNameOf(m.path, "\\")), position);
  indexes_.moduleByHandle.try_emplace(m.handle, position);
}

std::optional<size_t> SimMachine::ModuleNamed(const std::string& name) {
  if (!indexes_.modulesValid) {
    // The maps hold positions, which shift when a module is erased. They are emptied first because
    // try_emplace would leave outdated positions in place.
    indexes_.moduleByName.clear();
    indexes_.moduleByFile.clear();
    indexes_.moduleByHandle.clear();
    for (size_t i = 0; i < modules_.size(); ++i) IndexModule(i);
    indexes_.modulesValid = true;
  }
  auto it = indexes_.moduleByName.find(ToUpper(name));
  if (it == indexes_.moduleByName.end()) return std::nullopt;
  return it->second;
}

// The position returned is good only until modules_ next changes; use it before erasing anything.
std::optional<size_t> SimMachine::ModuleWithHandle(HMODULE handle) {
  ModuleNamed("");  // brings the indexes up to date
  auto it = indexes_.moduleByHandle.find(handle);
  if (it == indexes_.moduleByHandle.end()) return std::nullopt;
  return it->second;
}

std::optional<size_t> SimMachine::TaskWithHandle(HTASK handle) {
  // Rebuilt on demand as for the modules: after a task is erased, those behind it sit one position
  // lower than the map says.
  if (!indexes_.tasksValid) {
    indexes_.taskByHandle.clear();
    for (size_t i = 0; i < tasks_.size(); ++i) indexes_.taskByHandle.try_emplace(tasks_[i].handle, i);
    indexes_.tasksValid = true;
  }
  auto it = indexes_.taskByHandle.find(handle);
  if (it == indexes_.taskByHandle.end()) return std::nullopt;
  return it->second;
}

const SimFile* SimMachine::FindFile(const std::string& path) const {
  // The path is only put in capitals, not resolved, so it must be spelled like the key in files_
  // apart from case.
  auto it = files_.find(ToUpper(path));
  return it == files_.end() ? nullptr : &it->second;
}

std::string SimMachine::ProfileName() const {
  std::string name(FileNameOf(program_, "\\"));
  // The dot is looked for in the file name alone, so a dot in a folder name cannot cut the path
  // short.
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".INI";
}

void SimMachine::Record(std::string line) {
  // The front end is told first, because the next statement moves the text out of `line`.
  Notify(NoticeKind::kSimulatedCall, "simulated: " + line);
  log_.push_back(std::move(line));
}

std::vector<std::string> SimMachine::TakeLog() {
  std::vector<std::string> out;
  // Swapping leaves log_ empty, so each call hands over just the lines recorded since the last
  // one.
  out.swap(log_);
  return out;
}

// Tasks.

bool SimMachine::TaskFirst(TASKENTRY& entry) {
  if (tasks_.empty()) return false;
  // The handle and walkIndex together are the cursor TaskNext continues from; a caller must pass
  // them back unchanged.
  entry.hTask = tasks_[0].handle;
  entry.szModule = tasks_[0].module;
  entry.walkIndex = 0;
  return true;
}

bool SimMachine::TaskNext(TASKENTRY& entry) {
  size_t i = NextIndex(tasks_, entry.walkIndex, entry.hTask);
  // At the end the entry is left as it was, so asking again answers false again.
  if (i >= tasks_.size()) return false;
  entry.hTask = tasks_[i].handle;
  entry.szModule = tasks_[i].module;
  entry.walkIndex = i;
  return true;
}

BOOL SimMachine::TerminateApp(HTASK task, UINT flags) {
  // Recorded before the lookup, so a request for an unknown task shows in the log as well.
  Record("TerminateApp " + std::to_string(task) + " " + std::to_string(flags));
  auto t = TaskWithHandle(task);
  if (!t) return FALSE;
  // Copied, since the erase below destroys the record that holds the name.
  std::string module = tasks_[*t].module;
  tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(*t));
  TasksChanged();
  // The task held one use of its module; the last use gone, the module is unloaded.
  if (auto m = ModuleNamed(module); m && --modules_[*m].usage == 0) {
    // Reached only when the count falls to 0: a module with usage 2 drops to 1 here and stays
    // loaded. The erase shifts later modules, hence ModulesChanged after it.
    modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(*m));
    ModulesChanged();
  }
  return TRUE;
}

std::optional<TaskDescription> SimMachine::DescribeTask(HTASK task) {
  // Only what the scenario tells: a task listed without a command line has no
  // description, so its questions stay as the classic machine asks them.
  for (const auto& t : tasks_) {
    if (t.handle == task && !t.commandLine.empty()) return TaskDescription{t.handle, "", t.commandLine};
  }
  return std::nullopt;
}

int SimMachine::GetNumTasks() { return static_cast<int>(tasks_.size()); }

// Modules.

void SimMachine::Busy() const {
  // Charged once per walk or lookup, not per record: ModuleNext does not call it, so with a delay
  // of 200 a walk over 40 modules takes about 200 ms, not 8 seconds.
  if (walkDelayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(walkDelayMs_));
}

void SimMachine::FillModule(size_t i, MODULEENTRY& entry) const {
  const SimModule& m = modules_[i];
  entry.walkIndex = i;
  entry.szModule = m.name;
  entry.hModule = m.handle;
  entry.wcUsage = m.usage;
  entry.szExePath = m.path;
  // The last module carries 0 here. ModuleNext does not read this field; it goes by hModule and
  // walkIndex.
  entry.wNext = i + 1 < modules_.size() ? static_cast<WORD>(modules_[i + 1].handle) : 0;
}

bool SimMachine::ModuleFirst(MODULEENTRY& entry) {
  // The delay comes before the test for an empty table, so a busy machine is slow to answer even
  // when it has no modules.
  Busy();
  if (modules_.empty()) return false;
  FillModule(0, entry);
  return true;
}

bool SimMachine::ModuleNext(MODULEENTRY& entry) {
  size_t i = NextIndex(modules_, entry.walkIndex, entry.hModule);
  if (i >= modules_.size()) return false;
  FillModule(i, entry);
  return true;
}

HMODULE SimMachine::GetModuleHandle(const std::string& name) {
  Busy();
  // Needed even for a name with a dot: this call rebuilds the indexes when they are out of date,
  // and moduleByFile is read directly below.
  std::optional<size_t> found = ModuleNamed(name);
  if (name.find('.') != std::string::npos) {
    auto it = indexes_.moduleByFile.find(ToUpper(name));
    // The file name's answer replaces the module name's, also when it finds nothing: "USER.EXE" is
    // not tried again as a module name.
    found = it == indexes_.moduleByFile.end() ? std::nullopt : std::optional<size_t>(it->second);
  }
  return found ? modules_[*found].handle : 0;
}

std::vector<MODULEENTRY> SimMachine::ModulesNamed(const std::string& upperName) {
  // A module name is loaded once (naming it again changes that module). The lookup
  // stands in for a walk, so a slow machine is as slow here.
  Busy();
  std::vector<MODULEENTRY> found;
  // The result holds one entry or none. ModuleNamed puts the name in capitals itself, so the
  // caller's letter case does not matter here.
  if (auto i = ModuleNamed(upperName)) FillModule(*i, found.emplace_back());
  return found;
}

int SimMachine::FreeModule(HMODULE module) {
  // The answer is the number of uses left: 2 uses give 1, the last use gives 0. An unknown handle
  // also gives 0, so the two cases look alike to the caller.
  int answer = 0;
  if (auto i = ModuleWithHandle(module)) {
    answer = --modules_[*i].usage;
    if (answer == 0) {
      modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(*i));
      ModulesChanged();
    }
  }
  // Recorded last so that the line can carry the answer.
  Record("FreeModule " + std::to_string(module) + " -> " + std::to_string(answer));
  return answer;
}

uint64_t SimMachine::GetFreeSpace(UINT) { return freeSpace_; }

// Programs and the session.

UINT SimMachine::WinExec(const std::string& cmdline, int show) {
  // A command line the scenario does not list succeeds: 33 lies on the started side of the test
  // against 32 below.
  UINT result = 33;
  // Outer blanks and letter case are ignored, but the arguments are part of the key, so "NOTEPAD
  // A.TXT" does not match an entry for "NOTEPAD". The map gives a position in winExec_.
  auto known = indexes_.winExecByLine.find(ToUpper(vk::util::Trim(cmdline)));
  if (known != indexes_.winExecByLine.end()) result = winExec_[known->second].second;
  Record("WinExec " + Quote(cmdline) + " " + std::to_string(show) + " -> " +
         std::to_string(result));
  // A started editor gets its window at once, so a FindWindow for the untitled caption right after
  // WinExec can succeed. A result below 32 opens none.
  if (result >= 32 && editorWindow_) {
    std::string program = ProgramOf(cmdline);
    if (program == "NOTEPAD") AddWindow("Notepad - (Untitled)", SimWindow::Editor::kNotepad);
    if (program == "WRITE") AddWindow("Write - (Untitled)", SimWindow::Editor::kWrite);
  }
  return result;
}

BOOL SimMachine::ExitWindows(DWORD code, UINT reserved) {
  // With 32-bit values the longest head is 37 characters: 14 of text, 8 hex digits, a space, 10
  // decimal digits and the arrow with its blanks.
  char head[48];
  std::snprintf(head, sizeof head, "ExitWindows 0x%X %u -> ", code, reserved);
  if (!exitAccept_) {
    Record(std::string(head) + "refused");
    return FALSE;
  }
  // Recorded before the callback, which may end the run and would otherwise leave the acceptance
  // out of the log.
  Record(std::string(head) + "accepted");
  if (onExitWindows) onExitWindows(code);
  return TRUE;
}

// Version resources.

DWORD SimMachine::GetFileVersionInfoSize(const std::string& path) {
  const SimFile* file = FindFile(path);
  // versionFail is not looked at here: such a file reports a size and then fails in
  // GetFileVersionInfo, which lets a scenario exercise a failure of the second step.
  if (file == nullptr || !file->hasVersion) return 0;
  return static_cast<DWORD>(BuildVersionBlock(file->version).size());
}

BOOL SimMachine::GetFileVersionInfo(const std::string& path, DWORD size, void* data) {
  const SimFile* file = FindFile(path);
  if (file == nullptr || !file->hasVersion || file->versionFail || data == nullptr) return FALSE;
  std::vector<uint8_t> block = BuildVersionBlock(file->version);
  // A size smaller than the block copies only its beginning and still answers TRUE; `data` must
  // have room for the smaller of the two sizes.
  std::memcpy(data, block.data(), std::min<size_t>(size, block.size()));
  return TRUE;
}

// Global memory.

HGLOBAL SimMachine::GlobalAlloc(UINT, size_t bytes) { return memory_.Alloc(bytes, globalAllocFail_); }
void* SimMachine::GlobalLock(HGLOBAL mem) { return memory_.Lock(mem); }
BOOL SimMachine::GlobalUnlock(HGLOBAL mem) { return memory_.Unlock(mem) ? TRUE : FALSE; }
HGLOBAL SimMachine::GlobalFree(HGLOBAL mem) { return memory_.Free(mem); }
size_t SimMachine::GlobalSize(HGLOBAL mem) { return memory_.Size(mem); }

// DOS files.

int SimMachine::DosOpen(const std::string& path) {
  const SimFile* file = FindFile(path);
  // A missing file and an unreadable one give the same -1.
  if (file == nullptr || file->unreadable) return -1;
  int handle = nextDosHandle_++;
  // The handle keeps a copy, so its time stamp stays as it was at opening even if the entry in
  // files_ changes later.
  openFiles_[handle] = *file;
  return handle;
}

bool SimMachine::DosGetFileTime(int handle, WORD& date, WORD& time) {
  auto it = openFiles_.find(handle);
  if (it == openFiles_.end()) return false;
  const SimFile& f = it->second;
  // DOS packing: years since 1980 from bit 9, month from bit 5, day below. Year 1994, month 3, day
  // 15 gives 7168 + 96 + 15 = 0x1C6F.
  date = static_cast<WORD>((f.year - 1980) << 9 | f.month << 5 | f.day);
  // Seconds are kept in steps of two, so an odd second is lost: 13:45:31 gives 26624 + 1440 + 15 =
  // 0x6DAF, which reads back as 13:45:30.
  time = static_cast<WORD>(f.hour << 11 | f.minute << 5 | f.second / 2);
  return true;
}

// Closing an unknown handle does nothing.
void SimMachine::DosClose(int handle) { openFiles_.erase(handle); }

// Clipboard.

BOOL SimMachine::OpenClipboard(HWND_ID) {
  Record("OpenClipboard");
  // A second open before CloseClipboard is refused. The owner window is not kept, so the same
  // caller is refused too.
  if (clipboardOpen_) return FALSE;
  clipboardOpen_ = true;
  return TRUE;
}

BOOL SimMachine::EmptyClipboard() {
  Record("EmptyClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboard_.clear();
  // The block handed over last belongs to the clipboard, which releases it now.
  if (clipboardBlock_ != 0) memory_.Free(clipboardBlock_);
  // Forgotten once freed, or the next SetClipboardData or EmptyClipboard would free the same
  // handle again.
  clipboardBlock_ = 0;
  return TRUE;
}

BOOL SimMachine::SetClipboardData(UINT format, HGLOBAL mem) {
  // The text ends at the block's first NUL, or at its end when it has none.
  std::string text;
  // An unknown handle leaves the text empty; the call is still recorded before it is refused
  // below.
  if (const std::vector<char>* block = memory_.Block(mem)) {
    text.assign(block->data(), strnlen(block->data(), block->size()));
  }
  Record("SetClipboardData " + (format == CF_TEXT ? std::string("CF_TEXT") : std::to_string(format)) +
         " " + Quote(text));
  // On a refusal the block stays the caller's to free; on success it passes to the clipboard, and
  // the caller must not free it.
  if (!clipboardOpen_ || format != CF_TEXT || memory_.Block(mem) == nullptr) return FALSE;
  // Setting the same handle again must not free it, since it is the block about to be stored.
  if (clipboardBlock_ != 0 && clipboardBlock_ != mem) memory_.Free(clipboardBlock_);
  clipboardBlock_ = mem;
  // The text is a copy taken now, so later writes to the block do not reach a paste.
  clipboard_ = text;
  if (CurrentFrontEndHooks().clipboardText) CurrentFrontEndHooks().clipboardText(text);
  return TRUE;
}

BOOL SimMachine::CloseClipboard() {
  Record("CloseClipboard");
  if (!clipboardOpen_) return FALSE;
  // Text and block outlive the closing, which is what lets a paste posted afterwards still find
  // them.
  clipboardOpen_ = false;
  return TRUE;
}

// Other programs' windows.

HWND_ID SimMachine::FindWindow(const char* className, const std::string& title) {
  HWND_ID found = 0;
  for (const auto& w : windows_) {
    // The title must match exactly, letter case included, and the first of several equal titles
    // wins. The class name plays no part beyond the log line.
    if (w.title == title) {
      found = w.handle;
      break;
    }
  }
  std::string line = "FindWindow ";
  if (className != nullptr) line += Quote(className) + " ";
  Record(line + Quote(title) + " -> " + std::to_string(found));
  return found;
}

HWND_ID SimMachine::SetActiveWindow(HWND_ID window) {
  Record("SetActiveWindow " + std::to_string(window));
  HWND_ID previous = activeWindow_;
  // An unknown window leaves the active one unchanged. The 0 is ambiguous: a first successful
  // activation also returns it, as no window was active before.
  if (FindWindowByHandle(window) == nullptr) return 0;
  activeWindow_ = window;
  return previous;
}

BOOL SimMachine::PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  Record("PostMessage " + std::to_string(window) + " " + MessageName(message) + " " +
         std::to_string(wParam) + " " + std::to_string(lParam));
  SimWindow* w = FindWindowByHandle(window);
  if (w == nullptr) return FALSE;
  // The paste command must belong to the window's own editor: Write's id posted to a Notepad
  // window changes nothing, yet the post still answers TRUE.
  if (message == WM_COMMAND &&
      ((w->editor == SimWindow::Editor::kNotepad && wParam == IDM_NOTEPAD_PASTE) ||
       (w->editor == SimWindow::Editor::kWrite && wParam == IDM_WRITE_PASTE))) {
    // A paste replaces the whole document instead of inserting into it.
    w->text = clipboard_;
  }
  return TRUE;
}

LRESULT SimMachine::SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  Record("SendMessage " + std::to_string(window) + " " + MessageName(message) + " " +
         std::to_string(wParam) + " " + std::to_string(lParam));
  // Nothing is delivered: the answer is 0 whether or not the window exists, and the log line is
  // the only effect.
  return 0;
}

BOOL SimMachine::SetWindowText(HWND_ID window, const std::string& text) {
  Record("SetWindowText " + std::to_string(window) + " " + Quote(text));
  SimWindow* w = FindWindowByHandle(window);
  if (w == nullptr) return FALSE;
  // Later FindWindow calls must use the new title. The editor kind is not worked out again, so a
  // renamed Notepad window still takes a paste.
  w->title = text;
  return TRUE;
}

// Text and folders.

void SimMachine::AnsiUpper(std::string& text) { text = ToUpper(text); }
void SimMachine::AnsiLower(std::string& text) { text = ToLower(text); }

bool SimMachine::GetCurrentDirectory(std::string& path) {
  // An empty directory stands for a query that fails; `path` is then left untouched.
  if (currentDirectory_.empty()) return false;
  path = currentDirectory_;
  return true;
}

void SimMachine::ScreenSize(int& width, int& height) const {
  width = screenWidth_;
  height = screenHeight_;
}

}  // namespace vk::sim

#include "hosts/live/live_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/frontend_hooks.h"
#include "platform/ini/engine.h"
#include "platform/notice.h"
#include "platform/quote.h"

namespace vk::live {

std::string StartCodeText(UINT code) {
  switch (code) {
    case kExecNoPermission: return "permission denied";
    case kExecNoMemory: return "not enough memory";
    case kExecNotExecutable: return "not an executable file";
    case kExecPathNotFound: return "path not found";
    default: return "not found";
  }
}

LiveMachine::LiveMachine(const PathNaming& naming) : table_(naming) {}

LiveMachine::~LiveMachine() = default;

// ---- tasks and modules ----

std::shared_ptr<const Snapshot> LiveMachine::Current() {
  if (inAction_ && actionSnapshot_) return actionSnapshot_;
  auto snap = std::make_shared<const Snapshot>(ScanMachine(table_));
  ++scans_;
  if (inAction_) actionSnapshot_ = snap;
  // Paths no longer mapped leave the table once it holds twice what is loaded, unless a
  // module walk still in progress or the index may reach them.
  if (table_.size() > 2 * snap->modules.size() + 256) {
    uint64_t oldest = snap->scan;
    for (const auto* held : {&moduleWalk_, &indexed_, &actionSnapshot_})
      if (*held && (*held)->scan < oldest) oldest = (*held)->scan;
    table_.Sweep(oldest);
  }
  return snap;
}

std::string LiveMachine::Upper(std::string_view text) const {
  std::string out(text);
  table_.naming().upper(out);
  return out;
}

const LiveMachine::ModuleIndex& LiveMachine::IndexOf(const std::shared_ptr<const Snapshot>& snap) {
  if (indexed_ == snap) return index_;
  index_ = ModuleIndex{};
  indexed_ = snap;
  for (size_t i = 0; i < snap->modules.size(); ++i) {
    HMODULE h = snap->modules[i].handle;
    index_.byName[Upper(table_.Name(h))].push_back(i);
    index_.byFile.try_emplace(Upper(table_.FileName(h)), i);
  }
  return index_;
}

bool LiveMachine::TaskFirst(TASKENTRY& entry) {
  taskWalk_ = Current();
  entry.walkIndex = 0;
  if (taskWalk_->tasks.empty()) return false;
  entry.hTask = taskWalk_->tasks[0].pid;
  entry.szModule = taskWalk_->tasks[0].module;
  return true;
}

bool LiveMachine::TaskNext(TASKENTRY& entry) {
  if (!taskWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= taskWalk_->tasks.size()) return false;
  entry.walkIndex = next;
  entry.hTask = taskWalk_->tasks[next].pid;
  entry.szModule = taskWalk_->tasks[next].module;
  return true;
}

void LiveMachine::FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const {
  const ModuleUse& use = snap.modules[index];
  entry.walkIndex = index;
  entry.hModule = use.handle;
  entry.szModule = table_.Name(use.handle);
  entry.szExePath = table_.Path(use.handle);
  entry.wcUsage = static_cast<WORD>(use.processes > 0xFFFF ? 0xFFFF : use.processes);
  entry.wNext = 0;
}

bool LiveMachine::ModuleFirst(MODULEENTRY& entry) {
  moduleWalk_ = Current();
  entry.walkIndex = 0;
  if (moduleWalk_->modules.empty()) return false;
  FillModule(*moduleWalk_, 0, entry);
  return true;
}

bool LiveMachine::ModuleNext(MODULEENTRY& entry) {
  if (!moduleWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= moduleWalk_->modules.size()) return false;
  FillModule(*moduleWalk_, next, entry);
  return true;
}

HMODULE LiveMachine::GetModuleHandle(const std::string& name) {
  if (name.empty()) return 0;
  auto snap = Current();
  const ModuleIndex& index = IndexOf(snap);
  std::string key = Upper(name);
  if (name.find('.') != std::string::npos) {
    auto it = index.byFile.find(key);
    return it == index.byFile.end() ? 0 : snap->modules[it->second].handle;
  }
  auto it = index.byName.find(key);
  return it == index.byName.end() ? 0 : snap->modules[it->second.front()].handle;
}

std::vector<MODULEENTRY> LiveMachine::ModulesNamed(const std::string& upperName) {
  auto snap = Current();
  const ModuleIndex& index = IndexOf(snap);
  std::vector<MODULEENTRY> found;
  auto it = index.byName.find(upperName);
  if (it == index.byName.end()) return found;
  for (size_t i : it->second) FillModule(*snap, i, found.emplace_back());
  return found;
}

int LiveMachine::GetNumTasks() { return static_cast<int>(Current()->tasks.size()); }

BOOL LiveMachine::TerminateApp(HTASK task, UINT flags) {
  log_.push_back("TerminateApp " + std::to_string(task) + " " + std::to_string(flags));
  DropSnapshot();
  // A pid is given out again once its process has ended, and the question asked before
  // this call may have stayed open for a while: the backend ends only the process the
  // walk reported.
  std::string reason;
  switch (EndTask(task, taskWalk_.get(), reason)) {
    case Ended::kEnded:
      return TRUE;
    case Ended::kNoSuchTask:
      Notify(NoticeKind::kActionFailed, "Cannot end task " + std::to_string(task) + ": no such process");
      return FALSE;
    case Ended::kEndedAlready:
      Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(task) + ": it has ended already");
      return FALSE;
    case Ended::kFailed:
      break;
  }
  Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(task) + ": " + reason);
  return FALSE;
}

int LiveMachine::FreeModule(HMODULE module) {
  // Another process's library cannot be released from outside: report it gone at once.
  log_.push_back("FreeModule " + std::to_string(module) + " -> 0");
  DropSnapshot();
  return 0;
}

// Actions do not nest: a user action that starts while another is under way (the first
// input after start-up, or input inside a modal dialog opened by an action) begins a new
// one, so it sees the machine as it is now; what runs after an inner action has ended
// reads the machine afresh at each walk until the next action begins.
void LiveMachine::BeginAction() {
  inAction_ = true;
  DropSnapshot();
  odbcView_.reset();
}

void LiveMachine::EndAction() {
  inAction_ = false;
  DropSnapshot();
  odbcView_.reset();
  OpenDocuments();
}

std::vector<std::string> LiveMachine::TakeLog() {
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

// ---- programs and the session ----

std::string LiveMachine::StartedProgram(const std::string& program) {
  std::string name = Lower(std::string(FileNameOf(program, "\\/")));
  if (name == "command.com" || name == "command") return "Shell";
  if (name == "notepad" || name == "notepad.exe" || name == "write" || name == "write.exe") return "The editor";
  if (name == "winhelp.exe" || name == "winhelp") return "Help";
  if (name == "control.exe" || name == "control") return "The ODBC administrator";
  return program.empty() ? "The program" : program;
}

UINT LiveMachine::WinExec(const std::string& cmdline, int show) {
  startFailure_.clear();
  std::string program;
  UINT result = StartProgram(cmdline, program);
  log_.push_back("WinExec " + Quote(cmdline) + " " + std::to_string(show) + " -> " + std::to_string(result));
  if (result < 32) {
    Notify(NoticeKind::kActionFailed, StartedProgram(program) + " did not start: " +
                                          (startFailure_.empty() ? StartCodeText(result) : startFailure_));
  }
  return result;
}

BOOL LiveMachine::ExitWindows(DWORD code, UINT reserved) {
  std::string refusal;
  bool accepted = EndSession(code, refusal);
  char codeText[16];
  std::snprintf(codeText, sizeof codeText, "0x%X", code);
  log_.push_back(std::string("ExitWindows ") + codeText + " " + std::to_string(reserved) + " -> " +
                 (accepted ? "accepted" : "refused"));
  if (!accepted && !refusal.empty()) {
    Notify(NoticeKind::kActionFailed,
           std::string(code == EW_REBOOTSYSTEM ? "Reboot" : "Restart") + " refused: " + refusal);
  }
  return accepted ? TRUE : FALSE;
}

// ---- version resources ----

DWORD LiveMachine::GetFileVersionInfoSize(const std::string& path) {
  const std::vector<uint8_t>* block = VersionBlock(path, false);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL LiveMachine::GetFileVersionInfo(const std::string& path, DWORD size, void* data) {
  if (!data || size == 0) return FALSE;
  // The program asks for the size, then for the block of the same file.
  const std::vector<uint8_t>* block = VersionBlock(path, true);
  if (!block) return FALSE;
  size_t n = block->size() < size ? block->size() : size;
  std::memcpy(data, block->data(), n);
  return TRUE;
}

// ---- DOS file services ----

int LiveMachine::DosOpen(const std::string& path) {
  std::optional<uint64_t> file = OpenFileReadOnly(path);
  if (!file) return -1;
  int handle = nextFile_++;
  // Handles only grow, so the list stays in their order.
  openFiles_.emplace_back(handle, *file);
  return handle;
}

std::vector<std::pair<int, uint64_t>>::iterator LiveMachine::OpenFile(int handle) {
  auto it = std::lower_bound(openFiles_.begin(), openFiles_.end(), handle,
                             [](const std::pair<int, uint64_t>& open, int h) { return open.first < h; });
  return it != openFiles_.end() && it->first == handle ? it : openFiles_.end();
}

bool LiveMachine::DosGetFileTime(int handle, WORD& date, WORD& time) {
  auto it = OpenFile(handle);
  return it != openFiles_.end() && FileWriteStamp(it->second, date, time);
}

void LiveMachine::DosClose(int handle) {
  // Only files this host opened: never the terminal or anyone else's.
  auto it = OpenFile(handle);
  if (it == openFiles_.end()) return;
  CloseOpenedFile(it->second);
  openFiles_.erase(it);
}

void LiveMachine::CloseOpenFiles() {
  for (auto& [handle, file] : openFiles_) CloseOpenedFile(file);
  openFiles_.clear();
}

// ---- global memory ----

HGLOBAL LiveMachine::GlobalAlloc(UINT, size_t bytes) { return memory_.Alloc(bytes); }
void* LiveMachine::GlobalLock(HGLOBAL mem) { return memory_.Lock(mem); }
BOOL LiveMachine::GlobalUnlock(HGLOBAL mem) { return memory_.Unlock(mem) ? TRUE : FALSE; }
HGLOBAL LiveMachine::GlobalFree(HGLOBAL mem) {
  if (mem != 0 && mem == clipboardBlock_) clipboardBlock_ = 0;
  return memory_.Free(mem);
}
size_t LiveMachine::GlobalSize(HGLOBAL mem) { return memory_.Size(mem); }

// ---- the ODBC view ----

std::shared_ptr<const ini::Document> LiveMachine::ComposedProfile(const std::string& name) {
  if (!NamesOdbcView(name)) return nullptr;
  if (inAction_ && odbcView_) return odbcView_;
  // The document keeps the composed text as its storage: it is parsed here, once.
  auto view = std::make_shared<const ini::Document>(ini::Document::Adopt(ComposeOdbcView()));
  if (inAction_) odbcView_ = view;
  return view;
}

}  // namespace vk::live

#include "hosts/win32/win32_machine.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/notice.h"
#include "platform/quote.h"

namespace vk::win32 {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string FileNameOf(const std::string& path) {
  size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Paths and names are told apart without regard to case, as the file system does.
std::string Key(const std::string& text) { return UpperCase(text); }

void AppendSection(std::string& out, const OdbcSource& source) {
  out += "[" + source.name + "]\r\n";
  bool driver = false;
  for (const auto& [key, value] : source.values) {
    out += key + "=" + value + "\r\n";
    if (EqualsNoCase(key, "Driver")) driver = true;
  }
  if (!driver && !source.driver.empty()) out += "Driver=" + source.driver + "\r\n";
}

}  // namespace

std::string ModuleNameOf(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return UpperCase(name);
}

std::string ComposeOdbcDocument(const std::vector<OdbcSource>& user, const std::vector<OdbcSource>& system) {
  std::vector<const OdbcSource*> sources;
  std::set<std::string> seen;
  for (const auto* list : {&user, &system}) {
    for (const OdbcSource& source : *list) {
      // A name may not hold what would end its line or its section header.
      if (source.name.find_first_of("\r\n]") != std::string::npos) continue;
      if (seen.insert(Key(source.name)).second) sources.push_back(&source);
    }
  }
  std::string out = "[ODBC Data Sources]\r\n";
  for (const OdbcSource* source : sources) out += source->name + "=" + source->driver + "\r\n";
  for (const OdbcSource* source : sources) AppendSection(out, *source);
  return out;
}

Win32Machine::Win32Machine(Win32MachineOptions options)
    : options_(std::move(options)),
      control_(options_.processControl ? options_.processControl : MakeRealProcessControl()) {}

Win32Machine::~Win32Machine() {
  for (auto& [handle, file] : openFiles_) CloseFile(file);
}

// ---- tasks and modules ----

HMODULE Win32Machine::Intern(const std::string& path) {
  std::string key = Key(path);
  auto it = moduleIndex_.find(key);
  if (it != moduleIndex_.end()) return it->second;
  moduleNames_.push_back({path, ModuleNameOf(path), FileNameOf(path)});
  HMODULE handle = moduleNames_.size();
  moduleIndex_.emplace(std::move(key), handle);
  return handle;
}

std::shared_ptr<const Win32Machine::Snapshot> Win32Machine::Current() {
  if (inAction_ && actionSnapshot_) return actionSnapshot_;
  auto snap = std::make_shared<Snapshot>();
  std::unordered_map<HMODULE, size_t> slot;
  for (const ProcessRecord& process : SnapshotProcesses()) {
    // The first module is the program's own file.
    snap->tasks.push_back({process.pid, process.startTime, ModuleNameOf(process.modules.front())});
    std::set<HMODULE> counted;
    for (size_t i = 0; i < process.modules.size(); ++i) {
      const std::string& path = process.modules[i];
      HMODULE handle = Intern(path);
      if (!counted.insert(handle).second) continue;
      auto [at, added] = slot.emplace(handle, snap->modules.size());
      if (added) snap->modules.push_back({handle, 0, process.pid, i < process.bases.size() ? process.bases[i] : 0});
      ++snap->modules[at->second].processes;
    }
  }
  ++snapshots_;
  if (inAction_) actionSnapshot_ = snap;
  return snap;
}

bool Win32Machine::TaskFirst(TASKENTRY& entry) {
  taskWalk_ = Current();
  entry.walkIndex = 0;
  if (taskWalk_->tasks.empty()) return false;
  entry.hTask = taskWalk_->tasks[0].pid;
  entry.szModule = taskWalk_->tasks[0].module;
  return true;
}

bool Win32Machine::TaskNext(TASKENTRY& entry) {
  if (!taskWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= taskWalk_->tasks.size()) return false;
  entry.walkIndex = next;
  entry.hTask = taskWalk_->tasks[next].pid;
  entry.szModule = taskWalk_->tasks[next].module;
  return true;
}

void Win32Machine::FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const {
  const ModuleUse& use = snap.modules[index];
  const ModuleName& name = moduleNames_[use.handle - 1];
  entry.walkIndex = index;
  entry.hModule = use.handle;
  entry.szModule = name.name;
  entry.szExePath = name.path;
  entry.wcUsage = static_cast<WORD>(use.processes > 0xFFFF ? 0xFFFF : use.processes);
  entry.wNext = 0;
}

bool Win32Machine::ModuleFirst(MODULEENTRY& entry) {
  moduleWalk_ = Current();
  entry.walkIndex = 0;
  if (moduleWalk_->modules.empty()) return false;
  FillModule(*moduleWalk_, 0, entry);
  return true;
}

bool Win32Machine::ModuleNext(MODULEENTRY& entry) {
  if (!moduleWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= moduleWalk_->modules.size()) return false;
  FillModule(*moduleWalk_, next, entry);
  return true;
}

HMODULE Win32Machine::GetModuleHandle(const std::string& name) {
  if (name.empty()) return 0;
  auto snap = Current();
  bool fileName = name.find('.') != std::string::npos;
  std::string want = Key(name);
  for (const ModuleUse& use : snap->modules) {
    const ModuleName& module = moduleNames_[use.handle - 1];
    if (Key(fileName ? module.fileName : module.name) == want) return use.handle;
  }
  return 0;
}

BOOL Win32Machine::TerminateApp(HTASK task, UINT flags) {
  log_.push_back("TerminateApp " + std::to_string(task) + " " + std::to_string(flags));
  // The start time the walk saw: a process that took the pid since then is another program.
  uint64_t startTime = 0;
  bool seen = false;
  if (taskWalk_) {
    for (const Task& t : taskWalk_->tasks) {
      if (t.pid == task) {
        startTime = t.startTime;
        seen = true;
        break;
      }
    }
  }
  actionSnapshot_.reset();
  if (!seen || task > 0xFFFFFFFFu) {
    Notify(NoticeKind::kActionFailed, "Cannot end task " + std::to_string(task) + ": no such process");
    return FALSE;
  }
  uint32_t error = control_->Terminate(static_cast<uint32_t>(task), startTime);
  if (error == kNotThatProcess) {
    Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(task) + ": it has ended already");
    return FALSE;
  }
  if (error != 0) {
    Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(task) + ": " + ErrorText(error));
    return FALSE;
  }
  return TRUE;
}

std::optional<ModuleFacts> Win32Machine::DescribeModule(HMODULE module) {
  if (module == 0 || module > moduleNames_.size()) return std::nullopt;
  ModuleFacts facts;
  const std::string& path = moduleNames_[module - 1].path;
  if (!imageDiffers_.count(module)) GetFileVersionInfoSize(path);
  // The file on disk is another build than the one loaded.
  if (imageDiffers_.count(module) && imageDiffers_[module]) facts.marks.push_back("replaced");
  return facts;
}

int Win32Machine::FreeModule(HMODULE module) {
  // Another process's library cannot be released from outside: report it gone at once.
  log_.push_back("FreeModule " + std::to_string(module) + " -> 0");
  actionSnapshot_.reset();
  return 0;
}

uint64_t Win32Machine::GetFreeSpace(UINT) { return AvailableMemory(); }

int Win32Machine::GetNumTasks() { return static_cast<int>(Current()->tasks.size()); }

void Win32Machine::BeginAction() {
  inAction_ = true;
  actionSnapshot_.reset();
  odbcView_.reset();
  imageDiffers_.clear();
}

void Win32Machine::EndAction() {
  inAction_ = false;
  actionSnapshot_.reset();
  odbcView_.reset();
  OpenDocuments();
}

std::vector<std::string> Win32Machine::TakeLog() {
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

// ---- version resources ----

const Win32Machine::ModuleUse* Win32Machine::LoadedModule(const std::string& path) {
  std::shared_ptr<const Snapshot> snap = moduleWalk_ ? moduleWalk_ : actionSnapshot_;
  auto it = moduleIndex_.find(Key(path));
  if (!snap || it == moduleIndex_.end()) return nullptr;
  for (const ModuleUse& use : snap->modules)
    if (use.handle == it->second) return use.base ? &use : nullptr;
  return nullptr;
}

DWORD Win32Machine::GetFileVersionInfoSize(const std::string& path) {
  // The program asks for the size, then for the block of the same file.
  versionPath_ = path;
  // A loaded module's version is that of the image in memory: a DLL replaced on disk
  // while it is loaded still runs the old build.
  std::optional<std::vector<uint8_t>> block;
  if (const ModuleUse* use = LoadedModule(path)) {
    block = LoadedVersionBlockOf(use->pid, use->base);
    if (block) {
      // The system's block of the file is the resource as stored, then room of its own:
      // the loaded resource must be its beginning.
      auto onDisk = FileVersionBlock(path);
      imageDiffers_[use->handle] =
          !onDisk || onDisk->size() < block->size() || !std::equal(block->begin(), block->end(), onDisk->begin());
    }
  }
  if (!block) block = FileVersionBlock(path);
  versionFound_ = block.has_value();
  versionBlock_ = block ? std::move(*block) : std::vector<uint8_t>{};
  return static_cast<DWORD>(versionBlock_.size());
}

BOOL Win32Machine::GetFileVersionInfo(const std::string& path, DWORD size, void* data) {
  if (!data || size == 0) return FALSE;
  if (path != versionPath_) GetFileVersionInfoSize(path);
  if (!versionFound_) return FALSE;
  size_t n = versionBlock_.size() < size ? versionBlock_.size() : size;
  std::memcpy(data, versionBlock_.data(), n);
  return TRUE;
}

// ---- global memory ----

HGLOBAL Win32Machine::GlobalAlloc(UINT, size_t bytes) { return memory_.Alloc(bytes); }
void* Win32Machine::GlobalLock(HGLOBAL mem) { return memory_.Lock(mem); }
BOOL Win32Machine::GlobalUnlock(HGLOBAL mem) { return memory_.Unlock(mem) ? TRUE : FALSE; }
HGLOBAL Win32Machine::GlobalFree(HGLOBAL mem) {
  if (mem != 0 && mem == clipboardBlock_) clipboardBlock_ = 0;
  return memory_.Free(mem);
}
size_t Win32Machine::GlobalSize(HGLOBAL mem) { return memory_.Size(mem); }

// ---- DOS file services ----

int Win32Machine::DosOpen(const std::string& path) {
  uint64_t file = OpenReadOnly(path);
  if (!file) return -1;
  int handle = nextFile_++;
  openFiles_[handle] = file;
  return handle;
}

bool Win32Machine::DosGetFileTime(int handle, WORD& date, WORD& time) {
  auto it = openFiles_.find(handle);
  if (it == openFiles_.end()) return false;
  uint16_t d = 0, t = 0;
  if (!LastWriteDosTime(it->second, d, t)) return false;
  date = d;
  time = t;
  return true;
}

void Win32Machine::DosClose(int handle) {
  auto it = openFiles_.find(handle);
  if (it == openFiles_.end()) return;
  CloseFile(it->second);
  openFiles_.erase(it);
}

// ---- clipboard ----

BOOL Win32Machine::OpenClipboard(HWND_ID) {
  log_.push_back("OpenClipboard");
  if (clipboardOpen_) return FALSE;
  clipboardOpen_ = true;
  return TRUE;
}

BOOL Win32Machine::EmptyClipboard() {
  log_.push_back("EmptyClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboard_.clear();
  if (clipboardBlock_) memory_.Free(clipboardBlock_);
  clipboardBlock_ = 0;
  return TRUE;
}

BOOL Win32Machine::SetClipboardData(UINT format, HGLOBAL mem) {
  const std::vector<char>* block = memory_.Block(mem);
  std::string text;
  if (block) text.assign(block->data(), strnlen(block->data(), block->size()));
  log_.push_back("SetClipboardData " + (format == CF_TEXT ? std::string("CF_TEXT") : std::to_string(format)) +
                 " " + Quote(text));
  if (!clipboardOpen_ || format != CF_TEXT || !block) return FALSE;
  if (clipboardBlock_ && clipboardBlock_ != mem) memory_.Free(clipboardBlock_);
  clipboardBlock_ = mem;
  clipboard_ = std::move(text);
  // The program's block stays its own; the system clipboard gets a copy as Unicode text.
  bool placed = options_.clipboard ? options_.clipboard(clipboard_) : PutClipboardText(clipboard_);
  if (!placed) Notify(NoticeKind::kActionFailed, "The clipboard could not take the text");
  if (CurrentFrontEndHooks().clipboardText) CurrentFrontEndHooks().clipboardText(clipboard_);
  return TRUE;
}

BOOL Win32Machine::CloseClipboard() {
  log_.push_back("CloseClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboardOpen_ = false;
  return TRUE;
}

// ---- case mapping, files and folders ----

void Win32Machine::AnsiUpper(std::string& text) { text = UpperCase(text); }
void Win32Machine::AnsiLower(std::string& text) { text = LowerCase(text); }

bool Win32Machine::GetCurrentDirectory(std::string& path) {
  auto dir = CurrentDirectory();
  if (!dir) return false;
  path = *dir;
  return true;
}

std::string Win32Machine::ProgramPath() const { return ProgramFile(); }

std::string Win32Machine::ResolveProfilePath(const std::string& name, bool forWrite) {
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  if (!bare) {
    // Absolute ("C:\x", "\\server\share\x", "\x") as it is; relative from the current folder.
    bool absolute = (name.size() >= 2 && name[1] == ':') || IsSeparator(name[0]);
    if (absolute) return name;
    std::string cwd;
    if (!GetCurrentDirectory(cwd)) return name;
    return IsSeparator(cwd.back()) ? cwd + name : cwd + "\\" + name;
  }
  std::string folder = options_.profileFolder;
  if (folder.empty()) {
    std::string appData = RoamingAppData();
    if (appData.empty()) return name;
    folder = appData + "\\Vorkane";
  }
  if (forWrite) MakeFolders(folder);
  // The file system finds a name in any case by itself.
  return folder + "\\" + name;
}

std::shared_ptr<const std::string> Win32Machine::ComposedProfile(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos || !EqualsNoCase(name, "odbc.ini")) return nullptr;
  if (inAction_ && odbcView_) return odbcView_;
  auto view = std::make_shared<const std::string>(
      ComposeOdbcDocument(OdbcSources(OdbcScope::kUser), OdbcSources(OdbcScope::kSystem)));
  if (inAction_) odbcView_ = view;
  return view;
}

void Win32Machine::ScreenSize(int& width, int& height) const { PrimaryScreenSize(width, height); }

}  // namespace vk::win32

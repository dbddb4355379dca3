#include "hosts/win32/win32_machine.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/notice.h"
#include "platform/quote.h"
#include "platform/version.h"

namespace vk::win32 {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void MakeUpper(std::string& text) { text = UpperCase(text); }
void MakeLower(std::string& text) { text = LowerCase(text); }

// Paths as the system names them: folders end at "\" (or "/"), and case does not tell
// files apart.
constexpr live::PathNaming kWindowsPaths{"\\/", {}, &MakeUpper, &MakeLower, true};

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
    : LiveMachine(kWindowsPaths),
      options_(std::move(options)),
      control_(options_.processControl ? options_.processControl : MakeRealProcessControl()) {}

Win32Machine::~Win32Machine() { CloseOpenFiles(); }

// ---- tasks and modules ----

live::Snapshot Win32Machine::ScanMachine(live::ModuleTable& table) {
  live::SnapshotBuilder build(table, 0);
  loaded_.clear();
  loadedByPath_.clear();
  for (const ProcessRecord& process : SnapshotProcesses()) {
    build.BeginProcess();
    // The first module is the program's own file, which names the task.
    std::string module = build.Note(process.modules.front()).name;
    for (size_t i = 0; i < process.modules.size(); ++i) {
      const std::string& path = process.modules[i];
      live::ModuleTable::Entry& e = build.Note(path);
      // The first process to have it loaded is where its image is read.
      if (i < process.bases.size() && process.bases[i] && !loaded_.count(e.handle)) {
        loaded_[e.handle] = LoadedImage{process.pid, process.bases[i], path};
        loadedByPath_.try_emplace(Key(path), e.handle);
      }
    }
    live::TaskInfo& task = build.AddTask();
    task.pid = process.pid;
    task.startTime = process.startTime;
    task.module = std::move(module);
  }
  return build.Take();
}

Win32Machine::Ended Win32Machine::EndTask(HTASK task, const live::Snapshot* walk, std::string& reason) {
  // The start time the walk saw: a process that took the pid since then is another program.
  const live::TaskInfo* seen = nullptr;
  if (walk) {
    for (const live::TaskInfo& t : walk->tasks) {
      if (t.pid == task) {
        seen = &t;
        break;
      }
    }
  }
  if (!seen || task > 0xFFFFFFFFu) return Ended::kNoSuchTask;
  uint32_t error = control_->Terminate(static_cast<uint32_t>(task), seen->startTime);
  if (error == kNotThatProcess) return Ended::kEndedAlready;
  if (error != 0) {
    reason = ErrorText(error);
    return Ended::kFailed;
  }
  return Ended::kEnded;
}

std::optional<TaskDescription> Win32Machine::DescribeTask(HTASK task) {
  if (task == 0 || task > 0xFFFFFFFFu) return std::nullopt;
  auto process = DescribeProcess(static_cast<uint32_t>(task));
  if (!process) return std::nullopt;  // gone, or not ours to open
  return TaskDescription{task, process->owner, process->commandLine};
}

uint64_t Win32Machine::GetFreeSpace(UINT) { return AvailableMemory(); }

// ---- version resources ----

namespace {

bool SameFixedInfo(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  VS_FIXEDFILEINFO x, y;
  if (!ParseFixedFileInfo(a.data(), a.size(), x) || !ParseFixedFileInfo(b.data(), b.size(), y)) return false;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

const std::vector<uint8_t>* Win32Machine::VersionBlock(const std::string& path, bool again) {
  // The program asks for the size, then for the block of the same file.
  if (!again || path != versionPath_) {
    versionPath_ = path;
    versionBlock_.reset();
    // A loaded module's version is that of the image in memory: a DLL replaced on disk
    // while it is loaded still runs the old build.
    auto at = loadedByPath_.find(Key(path));
    if (at != loadedByPath_.end()) {
      const LoadedImage& image = loaded_[at->second];
      versionBlock_ = LoadedVersionBlockOf(image.pid, image.base);
      if (versionBlock_) {
        // Builds are told apart by the fixed file information (the version numbers, flags
        // and types): the system's block of a file can take its texts from a language file
        // beside it, so the rest of the two blocks may differ for one and the same build.
        auto onDisk = FileVersionBlock(path);
        imageDiffers_[at->second] = !onDisk || !SameFixedInfo(*versionBlock_, *onDisk);
      }
    }
    if (!versionBlock_) versionBlock_ = FileVersionBlock(path);
  }
  return versionBlock_ ? &*versionBlock_ : nullptr;
}

std::optional<ModuleFacts> Win32Machine::DescribeModule(HMODULE module) {
  auto it = loaded_.find(module);
  if (it == loaded_.end()) return std::nullopt;
  if (!imageDiffers_.count(module)) VersionBlock(it->second.path, false);
  ModuleFacts facts;
  // The file on disk is another build than the one loaded.
  if (imageDiffers_.count(module) && imageDiffers_[module]) facts.marks.push_back("replaced");
  return facts;
}

void Win32Machine::BeginAction() {
  imageDiffers_.clear();
  LiveMachine::BeginAction();
}

// ---- DOS file services ----

std::optional<uint64_t> Win32Machine::OpenFileReadOnly(const std::string& path) {
  uint64_t file = OpenReadOnly(path);
  if (!file) return std::nullopt;
  return file;
}

bool Win32Machine::FileWriteStamp(uint64_t file, WORD& date, WORD& time) {
  uint16_t d = 0, t = 0;
  if (!LastWriteDosTime(file, d, t)) return false;
  date = d;
  time = t;
  return true;
}

void Win32Machine::CloseOpenedFile(uint64_t file) { CloseFile(file); }

// ---- clipboard ----

bool Win32Machine::PlaceOnClipboard(const std::string& text) {
  // The system clipboard takes it as Unicode text.
  return options_.clipboard ? options_.clipboard(text) : PutClipboardText(text);
}

// ---- case mapping, files and folders ----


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

bool Win32Machine::NamesOdbcView(const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos && EqualsNoCase(name, "odbc.ini");
}

std::string Win32Machine::ComposeOdbcView() {
  return ComposeOdbcDocument(OdbcSources(OdbcScope::kUser), OdbcSources(OdbcScope::kSystem));
}

void Win32Machine::ScreenSize(int& width, int& height) const {
  if (options_.placementUnseen && options_.placementUnseen()) {
    width = 640;
    height = 480;
    return;
  }
  PrimaryScreenSize(width, height);
}

}  // namespace vk::win32

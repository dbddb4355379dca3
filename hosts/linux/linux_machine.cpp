#include "hosts/linux/linux_machine.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "hosts/linux/dos_time.h"
#include "hosts/linux/exe_version.h"
#include "hosts/linux/log_text.h"
#include "hosts/linux/names.h"
#include "hosts/linux/odbc_view.h"
#include "hosts/linux/profile_paths.h"
#include "platform/notice.h"

namespace vk::linuxhost {

namespace {

// Version resources are looked for in at most this much of a file.
constexpr size_t kMaxImage = 256u << 20;

bool ReadPrefix(int fd, size_t limit, std::vector<uint8_t>& out) {
  out.clear();
  size_t want = limit < 65536 ? limit : 65536;
  while (out.size() < limit) {
    size_t at = out.size();
    out.resize(at + want);
    ssize_t n = ::pread(fd, out.data() + at, want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) {
      out.resize(at);
      continue;
    }
    if (n <= 0) {
      out.resize(at);
      return n == 0;
    }
    out.resize(at + static_cast<size_t>(n));
    want = limit - out.size() < (1u << 20) ? limit - out.size() : (1u << 20);
  }
  return true;
}

// The account name of a user id from the password database; the number when it has none.
std::string AccountName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace

// The last file looked at for a version resource: the program asks for the size and then
// for the block of the same file, so the second call need not read it again.
struct LinuxMachine::VersionCache {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{};
  bool found = false;
  std::vector<uint8_t> block;
};

LinuxMachine::LinuxMachine(LinuxMachineOptions options)
    : options_(std::move(options)),
      env_(options_.environment),
      control_(options_.processControl ? options_.processControl : MakeRealProcessControl()),
      scanner_(options_.procRoot),
      version_(std::make_unique<VersionCache>()) {
  Environment real = Environment::Real();
  if (!env_.variable) env_.variable = real.variable;
  if (!env_.account) env_.account = real.account;
  // The package tools' own setting for another package database (tests use one of their own).
  if (options_.packageDatabase == LinuxMachineOptions{}.packageDatabase) {
    if (auto admin = env_.variable("DPKG_ADMINDIR"); admin && !admin->empty()) options_.packageDatabase = *admin;
  }
}

LinuxMachine::~LinuxMachine() {
  for (int fd : openFiles_) ::close(fd);
}

// ---- tasks and modules ----

std::shared_ptr<const Snapshot> LinuxMachine::Current() {
  if (inAction_ && actionSnapshot_) return actionSnapshot_;
  auto snap = std::make_shared<const Snapshot>(scanner_.Scan(table_));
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

const LinuxMachine::ModuleIndex& LinuxMachine::IndexOf(const std::shared_ptr<const Snapshot>& snap) {
  if (indexed_ == snap) return index_;
  index_ = ModuleIndex{};
  indexed_ = snap;
  for (size_t i = 0; i < snap->modules.size(); ++i) {
    HMODULE h = snap->modules[i].handle;
    index_.byName[AsciiUpper(table_.Name(h))].push_back(i);
    index_.byFile.try_emplace(AsciiUpper(table_.FileName(h)), i);
    index_.byPath.try_emplace(table_.Path(h), i);
  }
  return index_;
}

bool LinuxMachine::TaskFirst(TASKENTRY& entry) {
  taskWalk_ = Current();
  entry.walkIndex = 0;
  if (taskWalk_->tasks.empty()) return false;
  entry.hTask = static_cast<HTASK>(taskWalk_->tasks[0].pid);
  entry.szModule = taskWalk_->tasks[0].module;
  return true;
}

bool LinuxMachine::TaskNext(TASKENTRY& entry) {
  if (!taskWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= taskWalk_->tasks.size()) return false;
  entry.walkIndex = next;
  entry.hTask = static_cast<HTASK>(taskWalk_->tasks[next].pid);
  entry.szModule = taskWalk_->tasks[next].module;
  return true;
}

void LinuxMachine::FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const {
  const ModuleUse& use = snap.modules[index];
  entry.walkIndex = index;
  entry.hModule = use.handle;
  entry.szModule = table_.Name(use.handle);
  entry.szExePath = table_.Path(use.handle);
  entry.wcUsage = static_cast<WORD>(use.processes > 0xFFFF ? 0xFFFF : use.processes);
  entry.wNext = 0;
}

bool LinuxMachine::ModuleFirst(MODULEENTRY& entry) {
  moduleWalk_ = Current();
  entry.walkIndex = 0;
  if (moduleWalk_->modules.empty()) return false;
  FillModule(*moduleWalk_, 0, entry);
  return true;
}

bool LinuxMachine::ModuleNext(MODULEENTRY& entry) {
  if (!moduleWalk_) return false;
  size_t next = entry.walkIndex + 1;
  if (next >= moduleWalk_->modules.size()) return false;
  FillModule(*moduleWalk_, next, entry);
  return true;
}

HMODULE LinuxMachine::GetModuleHandle(const std::string& name) {
  if (name.empty()) return 0;
  auto snap = Current();
  const ModuleIndex& index = IndexOf(snap);
  std::string key = AsciiUpper(name);
  if (name.find('.') != std::string::npos) {
    auto it = index.byFile.find(key);
    return it == index.byFile.end() ? 0 : snap->modules[it->second].handle;
  }
  auto it = index.byName.find(key);
  return it == index.byName.end() ? 0 : snap->modules[it->second.front()].handle;
}

std::vector<MODULEENTRY> LinuxMachine::ModulesNamed(const std::string& upperName) {
  auto snap = Current();
  const ModuleIndex& index = IndexOf(snap);
  std::vector<MODULEENTRY> found;
  auto it = index.byName.find(upperName);
  if (it == index.byName.end()) return found;
  for (size_t i : it->second) FillModule(*snap, i, found.emplace_back());
  return found;
}

BOOL LinuxMachine::TerminateApp(HTASK task, UINT flags) {
  log_.push_back("TerminateApp " + std::to_string(task) + " " + std::to_string(flags));
  DropSnapshot();
  // A task handle is a pid; 0 and values beyond a pid would reach a process group or
  // every process, so they end nothing.
  if (task == 0 || task > static_cast<HTASK>(INT_MAX)) {
    Notify(NoticeKind::kActionFailed, "Cannot end task " + std::to_string(task) + ": no such process");
    return FALSE;
  }
  int pid = static_cast<int>(task);
  // A pid is given out again once its process has ended, and the question asked before
  // this call may have stayed open for a while. A process that started after the walk
  // that reported the task is another program: that task has ended already.
  if (taskWalk_ && taskWalk_->takenAt != 0) {
    auto started = ProcessStartTicks(options_.procRoot, pid);
    if (started && *started > taskWalk_->takenAt) {
      Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(pid) + ": it has ended already");
      return FALSE;
    }
  }
  int error = control_->Signal(pid, SIGTERM);
  if (error != 0) {
    Notify(NoticeKind::kActionFailed, "Cannot end process " + std::to_string(pid) + ": " + std::strerror(error));
    return FALSE;
  }
  return TRUE;
}

std::optional<TaskDescription> LinuxMachine::DescribeTask(HTASK task) {
  if (task == 0 || task > static_cast<HTASK>(INT_MAX)) return std::nullopt;
  std::string folder = options_.procRoot + "/" + std::to_string(task);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;  // gone
  TaskDescription d;
  d.id = task;
  // The owner is the real user of the process ("Uid:" in its status), else the owner of
  // its folder, as the kernel makes it.
  std::optional<uid_t> uid;
  std::vector<char> buffer(4096);
  size_t length = 0;
  if (ReadWholeAt(dir, "status", buffer, length)) {
    std::string_view text(buffer.data(), length);
    size_t at = text.find("\nUid:");
    if (at != std::string_view::npos) {
      at += 6;
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      uint64_t value = 0;
      bool digits = false;
      for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= UINT32_MAX; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        digits = true;
      }
      if (digits && value <= UINT32_MAX) uid = static_cast<uid_t>(value);
    }
  }
  struct stat st;
  if (!uid && ::fstat(dir, &st) == 0) uid = st.st_uid;
  if (uid) d.owner = AccountName(*uid);
  // The command line's arguments are NUL-separated; a blank stands for each NUL.
  if (ReadWholeAt(dir, "cmdline", buffer, length)) {
    d.commandLine.assign(buffer.data(), length);
    while (!d.commandLine.empty() && d.commandLine.back() == '\0') d.commandLine.pop_back();
    for (char& c : d.commandLine) {
      if (c == '\0') c = ' ';
    }
  }
  ::close(dir);
  return d;
}

int LinuxMachine::FreeModule(HMODULE module) {
  // Another process's library cannot be released from outside: report it gone at once.
  log_.push_back("FreeModule " + std::to_string(module) + " -> 0");
  DropSnapshot();
  return 0;
}

uint64_t LinuxMachine::GetFreeSpace(UINT) {
  int dir = ::open(options_.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  std::vector<char> buffer(16384);
  size_t length = 0;
  bool ok = ReadWholeAt(dir, "meminfo", buffer, length);
  ::close(dir);
  if (!ok) return 0;
  std::string_view text(buffer.data(), length);
  auto field = [&](std::string_view key) -> std::optional<uint64_t> {
    for (size_t at = 0; at < text.size();) {
      size_t eol = text.find('\n', at);
      std::string_view line = text.substr(at, eol == std::string_view::npos ? std::string_view::npos : eol - at);
      at = eol == std::string_view::npos ? text.size() : eol + 1;
      if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') continue;
      uint64_t value = 0;
      size_t i = key.size() + 1;
      while (i < line.size() && line[i] == ' ') ++i;
      bool digits = false;
      for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(line[i] - '0');
        digits = true;
      }
      if (!digits) return std::nullopt;
      return line.ends_with("kB") ? value * 1024 : value;
    }
    return std::nullopt;
  };
  // Kernels before 3.14 have no MemAvailable; free memory is the nearest they offer.
  if (auto available = field("MemAvailable")) return *available;
  return field("MemFree").value_or(0);
}

int LinuxMachine::GetNumTasks() { return static_cast<int>(Current()->tasks.size()); }

// Actions do not nest: a user action that starts while another is under way (the first
// input after start-up, or input inside a modal dialog opened by an action) begins a new
// one, so it sees the machine as it is now; what runs after an inner action has ended
// reads /proc afresh at each walk until the next action begins.
void LinuxMachine::BeginAction() {
  inAction_ = true;
  DropSnapshot();
}

void LinuxMachine::EndAction() {
  inAction_ = false;
  DropSnapshot();
  OpenDocuments();
}

std::vector<std::string> LinuxMachine::TakeLog() {
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

// ---- version resources ----

bool LinuxMachine::LoadVersion(const std::string& modulePath) {
  VersionCache& c = *version_;
  // The loaded image, which may no longer be the file at the path.
  const std::string& path = modulePath;
  int fd = OpenImage(modulePath);
  if (fd < 0) {
    c.path.clear();
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    c.path.clear();
    return false;
  }
  if (c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
      c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    ::close(fd);
    return c.found;
  }
  c.path = path;
  c.dev = st.st_dev, c.ino = st.st_ino, c.size = st.st_size, c.mtime = st.st_mtim;
  c.found = false;
  c.block.clear();
  std::vector<uint8_t> image;
  // Most files are not executables of that kind: their first bytes say so.
  if (ReadPrefix(fd, 64, image) && MayCarryVersionResource(image)) {
    size_t limit = static_cast<uint64_t>(st.st_size) < kMaxImage ? static_cast<size_t>(st.st_size) : kMaxImage;
    if (ReadPrefix(fd, limit, image)) {
      if (auto range = FindVersionResource(image)) {
        c.block.assign(image.begin() + static_cast<ptrdiff_t>(range->offset),
                       image.begin() + static_cast<ptrdiff_t>(range->offset + range->size));
        c.found = true;
      }
    }
  }
  ::close(fd);
  return c.found;
}

DWORD LinuxMachine::GetFileVersionInfoSize(const std::string& path) {
  if (!LoadVersion(path)) return 0;
  return static_cast<DWORD>(version_->block.size());
}

BOOL LinuxMachine::GetFileVersionInfo(const std::string& path, DWORD size, void* data) {
  if (!data || size == 0 || !LoadVersion(path)) return FALSE;
  size_t n = version_->block.size() < size ? version_->block.size() : size;
  std::memcpy(data, version_->block.data(), n);
  return TRUE;
}

// ---- global memory ----

HGLOBAL LinuxMachine::GlobalAlloc(UINT, size_t bytes) { return memory_.Alloc(bytes); }
void* LinuxMachine::GlobalLock(HGLOBAL mem) { return memory_.Lock(mem); }
BOOL LinuxMachine::GlobalUnlock(HGLOBAL mem) { return memory_.Unlock(mem) ? TRUE : FALSE; }
HGLOBAL LinuxMachine::GlobalFree(HGLOBAL mem) {
  if (mem != 0 && mem == clipboardBlock_) clipboardBlock_ = 0;
  return memory_.Free(mem);
}
size_t LinuxMachine::GlobalSize(HGLOBAL mem) { return memory_.Size(mem); }

// ---- DOS file services ----

int LinuxMachine::DosOpen(const std::string& modulePath) {
  // The loaded image, which may no longer be the file at the path (non-blocking, so that
  // a FIFO in a module list cannot hang the program on open).
  int fd = OpenImage(modulePath);
  if (fd < 0) return -1;
  openFiles_.insert(fd);
  return fd;
}

bool LinuxMachine::DosGetFileTime(int handle, WORD& date, WORD& time) {
  struct stat st;
  if (!openFiles_.count(handle) || ::fstat(handle, &st) != 0) return false;
  PackDosDateTime(st.st_mtim.tv_sec, date, time);
  return true;
}

void LinuxMachine::DosClose(int handle) {
  // Only descriptors this host opened: never the terminal or anyone else's.
  if (openFiles_.erase(handle)) ::close(handle);
}

// ---- clipboard ----

BOOL LinuxMachine::OpenClipboard(HWND_ID) {
  log_.push_back("OpenClipboard");
  if (clipboardOpen_) return FALSE;
  clipboardOpen_ = true;
  return TRUE;
}

BOOL LinuxMachine::EmptyClipboard() {
  log_.push_back("EmptyClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboard_.clear();
  // The block handed over last belongs to the clipboard, which releases it now.
  if (clipboardBlock_) memory_.Free(clipboardBlock_);
  clipboardBlock_ = 0;
  return TRUE;
}

BOOL LinuxMachine::SetClipboardData(UINT format, HGLOBAL mem) {
  // The text ends at the block's first NUL, or at its end when it has none.
  const std::vector<char>* block = memory_.Block(mem);
  std::string text;
  if (block) text.assign(block->data(), strnlen(block->data(), block->size()));
  log_.push_back("SetClipboardData " + (format == CF_TEXT ? std::string("CF_TEXT") : std::to_string(format)) + " " +
                 LogText(text));
  if (!clipboardOpen_ || format != CF_TEXT || !block) return FALSE;
  if (clipboardBlock_ && clipboardBlock_ != mem) memory_.Free(clipboardBlock_);
  clipboardBlock_ = mem;
  clipboard_ = std::move(text);
  if (CurrentFrontEndHooks().clipboardText) CurrentFrontEndHooks().clipboardText(clipboard_);
  return TRUE;
}

BOOL LinuxMachine::CloseClipboard() {
  log_.push_back("CloseClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboardOpen_ = false;
  return TRUE;
}

// ---- case mapping, files and folders ----

void LinuxMachine::AnsiUpper(std::string& text) {
  for (char& c : text) c = linuxhost::AsciiUpper(c);
}

void LinuxMachine::AnsiLower(std::string& text) {
  for (char& c : text) c = linuxhost::AsciiLower(c);
}

bool LinuxMachine::GetCurrentDirectory(std::string& path) {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      path = buffer.data();
      return true;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
}

std::string LinuxMachine::ProgramPath() const {
  std::string path;
  if (!ReadLinkAt(AT_FDCWD, "/proc/self/exe", path)) return {};
  return path;
}

std::string LinuxMachine::ResolveProfilePath(const std::string& name, bool forWrite) {
  if (name.find('/') != std::string::npos) {
    if (name[0] == '/') return name;
    std::string cwd;
    if (!GetCurrentDirectory(cwd)) return name;
    return cwd.ends_with('/') ? cwd + name : cwd + "/" + name;
  }
  std::string folder = ProfileFolder(env_);
  if (forWrite && !folder.empty()) MakeFolders(folder, 0700);
  return ResolveBareName(folder, name);
}

std::shared_ptr<const std::string> LinuxMachine::ComposedProfile(const std::string& name) {
  if (name.find('/') != std::string::npos || !EqualsIgnoreAsciiCase(name, "odbc.ini")) return nullptr;
  if (inAction_ && odbcView_) return odbcView_;
  auto read = [](const std::string& path) -> std::optional<std::string> {
    if (path.empty()) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bool ok = ReadPrefix(fd, 64u << 20, bytes);
    ::close(fd);
    if (!ok) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
  };
  OdbcFiles files = OdbcFilePaths(env_);
  auto view = std::make_shared<const std::string>(ComposeOdbcView(read(files.user), read(files.system)));
  if (inAction_) odbcView_ = view;
  return view;
}

void LinuxMachine::ScreenSize(int& width, int& height) const {
  width = 640;
  height = 480;
}

}  // namespace vk::linuxhost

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
#include "hosts/linux/names.h"
#include "hosts/linux/odbc_view.h"
#include "hosts/linux/profile_paths.h"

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
    : LiveMachine(kLinuxPaths),
      options_(std::move(options)),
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

LinuxMachine::~LinuxMachine() { CloseOpenFiles(); }

// ---- tasks ----

LinuxMachine::Ended LinuxMachine::EndTask(HTASK task, const live::Snapshot* walk, std::string& reason) {
  // A task handle is a pid; 0 and values beyond a pid would reach a process group or
  // every process, so they end nothing.
  if (task == 0 || task > static_cast<HTASK>(INT_MAX)) return Ended::kNoSuchTask;
  int pid = static_cast<int>(task);
  // A process that started after the walk that reported the task is another program:
  // that task has ended already.
  if (walk && walk->takenAt != 0) {
    auto started = ProcessStartTicks(options_.procRoot, pid);
    if (started && *started > walk->takenAt) return Ended::kEndedAlready;
  }
  int error = control_->Signal(pid, SIGTERM);
  if (error != 0) {
    reason = std::strerror(error);
    return Ended::kFailed;
  }
  return Ended::kEnded;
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

// ---- version resources ----

bool LinuxMachine::LoadVersion(const std::string& path) {
  VersionCache& c = *version_;
  // The loaded image, which may no longer be the file at the path.
  int fd = OpenImage(path);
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

const std::vector<uint8_t>* LinuxMachine::VersionBlock(const std::string& path, bool) {
  // The cache is checked against the file itself, so a second look at it is as cheap.
  return LoadVersion(path) ? &version_->block : nullptr;
}

// ---- DOS file services ----

// The loaded image, which may no longer be the file at the path. A file is "opened" for
// its date only: the stamp is taken at the open and nothing stays open. Where the image
// is the file at its path, that is one stat, and the open fails where opening the file
// for reading would (no such file, a socket, no right to read it, asked of the system
// only when the mode bits alone do not grant it); a deleted or replaced image, or one of
// another mount namespace, is opened where it lies and stated there. Within the action
// whose walk found the module, the scan has stated its file already: that answer serves.
std::optional<uint64_t> LinuxMachine::OpenFileReadOnly(const std::string& path) {
  time_t stamp = 0;
  // `file`: the path in the file system's form, made only where the system is asked.
  auto plainFile = [&](auto file, mode_t mode, uid_t owner) {
    if (S_ISSOCK(mode)) return false;
    static const uid_t euid = ::geteuid();
    return euid == 0 || (mode & S_IROTH) || (owner == euid && (mode & S_IRUSR)) ||
           ::faccessat(AT_FDCWD, file().c_str(), R_OK, AT_EACCESS) == 0;
  };
  const LoadedFile* e = LoadedAt(path);
  const live::Snapshot* action = ActionSnapshot();
  struct stat st;
  if (e && e->plainStated && action && action->scan == scanner_.LatestScan()) {
    if (!plainFile([&] { return FromMapsForm(path); }, e->plainMode, e->plainOwner)) return std::nullopt;
    stamp = e->plainMtime;
  } else if (std::optional<std::string> file = PlainImagePath(path)) {
    if (::stat(file->c_str(), &st) != 0 || !plainFile([&] { return *file; }, st.st_mode, st.st_uid))
      return std::nullopt;
    stamp = st.st_mtim.tv_sec;
  } else {
    int fd = OpenImage(path);
    if (fd < 0) return std::nullopt;
    bool stated = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!stated) return std::nullopt;
    stamp = st.st_mtim.tv_sec;
  }
  // Nothing stays open: the handle is the stamp itself.
  return static_cast<uint64_t>(stamp);
}

bool LinuxMachine::FileWriteStamp(uint64_t file, WORD& date, WORD& time) {
  PackDosDateTime(static_cast<time_t>(file), date, time);
  return true;
}

void LinuxMachine::CloseOpenedFile(uint64_t) {}

// ---- files and folders ----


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

bool LinuxMachine::NamesOdbcView(const std::string& name) {
  return name.find('/') == std::string::npos && EqualsIgnoreAsciiCase(name, "odbc.ini");
}

std::string LinuxMachine::ComposeOdbcView() {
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
  return linuxhost::ComposeOdbcView(read(files.user), read(files.system));
}

void LinuxMachine::ScreenSize(int& width, int& height) const {
  width = 640;
  height = 480;
}

}  // namespace vk::linuxhost

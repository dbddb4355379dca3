#include "hosts/linux/proc_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "hosts/linux/mount_namespace.h"
#include "hosts/linux/names.h"
#include "platform/util.h"

namespace vk::linuxhost {

namespace {

constexpr size_t kInitialBuffer = 256 * 1024;

using Fd = vk::util::UniqueFd;

int OpenAt(int dir, const char* name, int flags) {
  int fd;
  do {
    fd = ::openat(dir, name, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool ParsePid(const char* name, int& pid) {
  if (*name == '\0') return false;
  long value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 0x7FFFFFFF) return false;
  }
  if (value == 0) return false;
  pid = static_cast<int>(value);
  return true;
}

bool IsHexDigits(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

bool IsAnonymousMemory(std::string_view path) {
  // All of them are unlinked from the start, so the kernel always marks them deleted.
  if (!path.ends_with(kDeletedSuffix)) return false;
  path.remove_suffix(kDeletedSuffix.size());
  if (path.starts_with("/memfd:") || path == "/dev/zero" || path == "/anon_hugepage") return true;
  // System V shared memory: "/SYSV" and the segment's key in eight hex digits.
  return path.size() == 13 && path.starts_with("/SYSV") && IsHexDigits(path.substr(5));
}

std::string InMapsForm(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\n') {
      out += "\\012";
    } else {
      out += c;
    }
  }
  return out;
}

std::string TaskModuleName(std::string_view exePath, std::string_view cmdline) {
  if (live::ModuleFileName(exePath, kLinuxPaths).starts_with("wine")) {
    std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (EndsWithIgnoreAsciiCase(argv0, ".exe")) {
      size_t sep = argv0.find_last_of("/\\");
      std::string_view base = sep == std::string_view::npos ? argv0 : argv0.substr(sep + 1);
      // Any process may write any bytes there: a line break is kept out as in paths.
      return InMapsForm(AsciiUpper(base.substr(0, base.find('.'))));
    }
  }
  return live::ModuleNameOf(exePath, kLinuxPaths);
}

bool ReadWholeAt(int dir, const char* name, std::vector<char>& buffer, size_t& length) {
  length = 0;
  Fd fd(OpenAt(dir, name, O_RDONLY | O_NOCTTY));
  if (fd.get() < 0) return false;
  if (buffer.empty()) buffer.resize(kInitialBuffer);
  for (;;) {
    if (length == buffer.size()) buffer.resize(buffer.size() * 2);
    ssize_t n = ::read(fd.get(), buffer.data() + length, buffer.size() - length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // ESRCH: the process ended while we read it
    }
    if (n == 0) return true;
    length += static_cast<size_t>(n);
  }
}

bool ReadLinkAt(int dir, const char* name, std::string& target) {
  char small[512];
  ssize_t n;
  do {
    n = ::readlinkat(dir, name, small, sizeof small);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  if (static_cast<size_t>(n) < sizeof small) {
    target.assign(small, static_cast<size_t>(n));
    return true;
  }
  // A long path: grow until the answer fits (a full buffer may have been cut).
  for (size_t size = 4096; size <= (1u << 20); size *= 2) {
    target.resize(size);
    do {
      n = ::readlinkat(dir, name, target.data(), size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (static_cast<size_t>(n) < size) {
      target.resize(static_cast<size_t>(n));
      return true;
    }
  }
  return false;
}

ProcScanner::ProcScanner(std::string procRoot) : root_(std::move(procRoot)) {}

bool ProcScanner::ReadMappings(int dir, const char* name) {
  mappings_.clear();
  mappingText_.clear();
  Fd fd(OpenAt(dir, name, O_RDONLY | O_NOCTTY));
  if (fd.get() < 0) return false;
  if (buffer_.empty()) buffer_.resize(kInitialBuffer);
  // A file of many mappings is read a part at a time into the same buffer, each part's
  // lines parsed at once: the text is still in the cache, and no buffer grows with it.
  size_t held = 0;  // the start of a line that the previous part cut
  for (;;) {
    // A line longer than the buffer: the buffer grows until it holds one.
    if (held == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    ssize_t n = ::read(fd.get(), buffer_.data() + held, buffer_.size() - held);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // ESRCH: the process ended while we read it
    }
    // A line cut short at the end (an exiting process) is no mapping.
    if (n == 0) return true;
    size_t length = held + static_cast<size_t>(n);
    const char* text = buffer_.data();
    const void* lastBreak = ::memrchr(text, '\n', length);
    size_t complete = lastBreak ? static_cast<size_t>(static_cast<const char*>(lastBreak) - text) + 1 : 0;
    ExecutableMappings lines(std::string_view(text, complete));
    std::string_view path;
    MappingFields fields;
    while (lines.Next(path, &fields)) {
      Mapping& m = mappings_.emplace_back();
      m.range = static_cast<uint32_t>(mappingText_.size());
      m.rangeLength = static_cast<uint32_t>(fields.range.size());
      mappingText_.append(fields.range);
      m.path = static_cast<uint32_t>(mappingText_.size());
      m.pathLength = static_cast<uint32_t>(path.size());
      mappingText_.append(path);
      m.major = fields.major, m.minor = fields.minor, m.inode = fields.inode;
      m.entry = nullptr;
    }
    held = length - complete;
    if (held > 0) std::memmove(buffer_.data(), text + complete, held);
  }
}

uint64_t BootTicksNow() {
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0) hz = 100;
  return static_cast<uint64_t>(now.tv_sec) * static_cast<uint64_t>(hz) +
         static_cast<uint64_t>(now.tv_nsec) / (1000000000u / static_cast<uint64_t>(hz));
}

std::optional<uint64_t> StartTicksOfStat(std::string_view stat) {
  size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  // After the name: state, ppid, pgrp, session, tty, tpgid, flags, four fault counts,
  // four times, priority, nice, threads, itrealvalue, then the start time.
  constexpr int kStartField = 19;
  size_t at = close + 1;
  for (int field = 0;; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    size_t end = at;
    while (end < stat.size() && stat[end] != ' ' && stat[end] != '\n') ++end;
    if (end == at) return std::nullopt;
    if (field == kStartField) {
      uint64_t value = 0;
      for (size_t i = at; i < end; ++i) {
        if (stat[i] < '0' || stat[i] > '9' || value > (UINT64_MAX - 9) / 10) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(stat[i] - '0');
      }
      return value;
    }
    at = end;
  }
}

std::optional<uint64_t> ProcessStartTicks(const std::string& procRoot, int pid) {
  if (pid <= 0) return std::nullopt;
  Fd root(::open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return std::nullopt;
  std::string name = std::to_string(pid) + "/stat";
  std::vector<char> buffer(1024);
  size_t length;
  if (!ReadWholeAt(root.get(), name.c_str(), buffer, length)) return std::nullopt;
  return StartTicksOfStat(std::string_view(buffer.data(), length));
}

const LoadedFile* ProcScanner::Loaded(HMODULE h) const {
  auto it = loaded_.find(h);
  return it == loaded_.end() ? nullptr : &it->second;
}

HMODULE ProcScanner::ModuleAt(const std::string& path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? 0 : it->second;
}

Snapshot ProcScanner::Scan(live::ModuleTable& table) {
  live::SnapshotBuilder build(table, BootTicksNow());

  Fd rootFd(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (rootFd.get() < 0) return build.Take();
  pids_.clear();
  {
    int listFd = OpenAt(rootFd.get(), ".", O_RDONLY | O_DIRECTORY);
    if (listFd < 0) return build.Take();
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
      ::close(listFd);
      return build.Take();
    }
    while (dirent* d = ::readdir(dir)) {
      int pid;
      if (ParsePid(d->d_name, pid)) pids_.push_back(pid);
    }
    ::closedir(dir);
  }
  // The kernel lists processes by pid; a canned tree comes in any order.
  std::sort(pids_.begin(), pids_.end());

  // The mount namespace this program reads the file system in; a process in another
  // one sees other files at the same paths.
  std::string ownNamespace;
  ReadLinkAt(rootFd.get(), "self/ns/mnt", ownNamespace);
  long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0) hz = 100;
  const int64_t tickNs = 1000000000 / hz;
  timespec wall{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  // When the machine booted, in nanoseconds since the epoch: process start times count
  // clock ticks from there.
  const uint64_t takenAt = BootTicksNow();
  const int64_t bootTime =
      static_cast<int64_t>(wall.tv_sec) * 1000000000 + wall.tv_nsec - static_cast<int64_t>(takenAt) * tickNs;

  // What the previous scan knew of modules the table has since forgotten goes too.
  for (auto it = loaded_.begin(); it != loaded_.end();) it = table.Valid(it->first) ? std::next(it) : loaded_.erase(it);
  byPath_.clear();
  latest_.clear();
  latestScan_ = build.Serial();
  previous_.clear();
  previousProgram_ = nullptr;

  // A file of the current process: its folder's name, then the file's. Each is reached
  // from the tree's root, as a process folder opened of its own is one more open and close
  // for every process.
  char name[16];
  std::string inFolder;
  size_t folderLength = 0;
  auto at = [&](const char* file) {
    inFolder.resize(folderLength);
    inFolder += file;
    return inFolder.c_str();
  };
  std::string exe;
  std::string cmdline;
  std::vector<char> cmdBuffer;
  std::string mountNamespace, processRoot, key;
  const int rootDir = rootFd.get();
  int currentPid = 0;
  bool foreign = false;
  std::optional<std::optional<int64_t>> started;  // the current process's start, once read
  auto identity = [](const struct stat& st) {
    return FileIdentity{::major(st.st_dev), ::minor(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  };
  // What a judgement may look at, made once for the scan: the mapping being judged (null:
  // the program file) and the latest file stated at a path. Where the judgement keeps that
  // path unmarked, that file is the module's, and its date is the one the scan saw.
  const MappingFields* judged = nullptr;
  struct stat plain;
  bool plainStated = false;
  ImageProbe probe;
  probe.statPath = [&](const std::string& p) -> std::optional<FileIdentity> {
    plainStated = false;
    // Another mount namespace's files, as its processes see them.
    if (foreign) return StatInRoot(processRoot, p);
    if (::stat(p.c_str(), &plain) != 0) return std::nullopt;
    plainStated = true;
    return identity(plain);
  };
  probe.statImage = [&]() -> std::optional<FileIdentity> {
    std::string image = judged ? "map_files/" + std::string(judged->range) : std::string("exe");
    struct stat st;
    if (::fstatat(rootDir, at(image.c_str()), &st, 0) != 0) return std::nullopt;
    return identity(st);
  };
  probe.processStart = [&]() -> std::optional<int64_t> {
    if (!started) {
      std::vector<char> buf(1024);
      size_t n;
      started.emplace();
      if (ReadWholeAt(rootDir, at("stat"), buf, n)) {
        if (auto ticks = StartTicksOfStat(std::string_view(buf.data(), n)))
          *started = bootTime + static_cast<int64_t>(*ticks) * tickNs;
      }
    }
    return *started;
  };
  probe.earliestStart = bootTime;
  // Records a module of the current process (`known`: its entry, where found already).
  // The first process of a scan to map it decides what file it is.
  auto note = [&](std::string_view path, const MappingFields* fields,
                  live::ModuleTable::Entry* known) -> live::ModuleTable::Entry& {
    bool first = false;
    if (!known) {
      std::string_view lookup = path;
      if (foreign) {
        // The same path in another mount namespace is another file.
        key.assign(mountNamespace.substr(0, mountNamespace.find(' ')));
        key += '\0';
        key.append(path);
        lookup = key;
      }
      known = &table.Intern(lookup);
    }
    live::ModuleTable::Entry& e = build.Note(*known, &first);
    if (!first) return e;
    MappingFields mapped;
    if (fields) mapped = *fields;
    judged = fields;
    plainStated = false;
    ImageJudgement j = JudgeMapping(path, mapped, probe);
    if (j.path != e.path) table.SetPath(e, std::move(j.path));
    LoadedFile& f = loaded_[e.handle];
    f.mapsPath.assign(path);
    f.mark = j.mark;
    f.pid = currentPid;
    if (fields) {
      f.range.assign(fields->range);
    } else {
      f.range.clear();
    }
    f.foreign = foreign;
    f.mountNamespace = mountNamespace;
    f.plainStated = plainStated && (j.mark == ImageMark::kNone || j.mark == ImageMark::kRewritten);
    if (f.plainStated) {
      f.plainMtime = plain.st_mtim.tv_sec;
      f.plainMode = plain.st_mode;
      f.plainOwner = plain.st_uid;
    }
    byPath_.try_emplace(e.path, e.handle);
    latest_.push_back(e.handle);
    return e;
  };

  for (int pid : pids_) {
    *std::to_chars(name, name + sizeof name - 1, pid).ptr = '\0';
    inFolder.assign(name);
    inFolder += '/';
    folderLength = inFolder.size();
    // Kernel threads and zombies have no program file (and no mappings); a process that
    // is gone, or not ours to read, has neither.
    if (!ReadLinkAt(rootDir, at("exe"), exe)) continue;
    if (exe.find('\n') != std::string::npos) exe = InMapsForm(exe);
    if (!ReadMappings(rootDir, at("maps"))) continue;

    build.BeginProcess();
    currentPid = pid;
    started.reset();
    if (!ReadLinkAt(rootDir, at("ns/mnt"), mountNamespace)) mountNamespace.clear();
    foreign = !ownNamespace.empty() && !mountNamespace.empty() && mountNamespace != ownNamespace;
    if (foreign) {
      processRoot = root_ + "/" + name + "/root";
      auto label = containers_.find(mountNamespace);
      if (label == containers_.end()) {
        // Namespaces come and go with their containers: a long session forgets old ones.
        if (containers_.size() >= 4096) containers_.clear();
        std::string container;
        size_t n;
        if (ReadWholeAt(rootDir, at("cgroup"), cmdBuffer, n)) container = ContainerOfCgroup(std::string_view(cmdBuffer.data(), n));
        label = containers_.emplace(mountNamespace, container).first;
      }
      if (!label->second.empty()) mountNamespace += " " + label->second;
    }
    // The previous process's entries serve where it saw the same file at the same place
    // from the same mount namespace (the same path names another file in another one).
    const bool sameSpace = mountNamespace == previousNamespace_;
    const bool sameProgram = previousNamed_ && exe == previousExe_;
    live::ModuleTable::Entry* program = nullptr;
    if (!exe.empty() && exe[0] == '/' && !IsAnonymousMemory(exe))
      program = &note(exe, nullptr, sameSpace && sameProgram ? previousProgram_ : nullptr);
    previousProgram_ = program;
    MappingFields fields;
    for (size_t i = 0; i < mappings_.size(); ++i) {
      Mapping& m = mappings_[i];
      std::string_view path(mappingText_.data() + m.path, m.pathLength);
      live::ModuleTable::Entry* known = nullptr;
      if (sameSpace && i < previous_.size() && previous_[i].pathLength == m.pathLength &&
          std::memcmp(previousText_.data() + previous_[i].path, path.data(), path.size()) == 0)
        known = previous_[i].entry;
      fields.range = std::string_view(mappingText_.data() + m.range, m.rangeLength);
      fields.major = m.major, fields.minor = m.minor, fields.inode = m.inode;
      m.entry = &note(path, &fields, known);
    }
    mappings_.swap(previous_);
    mappingText_.swap(previousText_);
    previousNamespace_ = mountNamespace;

    TaskInfo& task = build.AddTask();
    task.pid = static_cast<HTASK>(pid);
    // The task's name depends on its program file alone, unless a compatibility layer
    // runs it (then its command line names it).
    if (!sameProgram) {
      previousExe_ = exe;
      previousLayer_ = live::ModuleFileName(exe, kLinuxPaths).starts_with("wine");
      if (!previousLayer_) previousTaskModule_ = TaskModuleName(exe, {});
      previousNamed_ = true;
    }
    if (previousLayer_) {
      cmdline.clear();
      size_t n;
      if (ReadWholeAt(rootDir, at("cmdline"), cmdBuffer, n)) cmdline.assign(cmdBuffer.data(), n);
      task.module = TaskModuleName(exe, cmdline);
    } else {
      task.module = previousTaskModule_;
    }
  }
  return build.Take();
}

}  // namespace vk::linuxhost

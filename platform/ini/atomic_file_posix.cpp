#include "platform/ini/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/util.h"

namespace vk::ini::detail {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;

struct SplitPath {
  std::string dir;   // "." for a bare name
  std::string base;  // empty when the path ends in '/'
};

SplitPath Split(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string JoinDir(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

using Fd = vk::util::UniqueFd;

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SyncRetry(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// A name for a temporary file that is unlikely to collide; collisions are still handled
// by the exclusive create (or link) and a retry.
std::string TempName(const std::string& target) {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (counter.fetch_add(1) << 40);
  // splitmix64 finaliser, so consecutive inputs give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(x));
  return TempPrefixFor(target) + suffix;
}

struct ExistingFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Gives the new file the old one's owner and mode. Changing the owner only works for a
// privileged writer (who must not take over a user's profile); for anyone else it is
// refused and harmless, as the writer then owns the file already or wrote it in a shared
// folder. The owner goes first because chown clears set-id bits.
void CopyAttributes(int fd, const ExistingFile& old) {
  if (!old.exists) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.uid || now.st_gid != old.gid)) {
    (void)::fchown(fd, old.uid, old.gid);
  }
  (void)::fchmod(fd, old.mode);
}

// The mode a new file is made with: 0666 lets the umask decide, as a plain create would;
// in a folder that no one else may enter (a private profile's), at most 0600 whatever
// the umask, so nothing made there is open to others should the folder ever be opened.
mode_t NewFileMode(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 077) == 0) return 0600;
  return 0666;
}

// Writes and flushes `content` into a file that has no name yet (O_TMPFILE), then links
// it under a temporary name. A writer killed before the link leaves nothing behind.
// Returns the temporary name, or "" when the file system cannot do this (the caller then
// falls back to a named temporary file).
std::string WriteUnnamed(const std::string& target, const std::string& dir,
                         std::string_view content, const ExistingFile& old, bool durable, bool& failed,
                         Fd& hold) {
  failed = false;
#ifdef O_TMPFILE
  Fd fd(OpenRetry(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode(dir)));
  if (!fd.ok()) return "";
  (void)::flock(fd.get(), LOCK_EX | LOCK_NB);  // live until renamed: see RemoveDeadTemporaries
  hold.Reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));  // keeps the lock past the close
  CopyAttributes(fd.get(), old);
  if (!WriteAll(fd.get(), content) || (durable && !SyncRetry(fd.get()))) {
    failed = true;
    return "";
  }
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempName(target);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (!fd.Close()) {
        ::unlink(name.c_str());
        failed = true;
        return "";
      }
      return name;
    }
    if (errno != EEXIST) return "";
  }
#else
  (void)target;
  (void)dir;
  (void)content;
  (void)old;
  (void)durable;
#endif
  return "";
}

// The portable way: an exclusively created temporary file, removed again on failure.
std::string WriteNamed(const std::string& target, std::string_view content,
                       const ExistingFile& old, bool durable, Fd& hold) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempName(target);
    Fd fd(OpenRetry(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    NewFileMode(Split(target).dir)));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      return "";
    }
    (void)::flock(fd.get(), LOCK_EX | LOCK_NB);  // live until renamed: see RemoveDeadTemporaries
    hold.Reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));  // keeps the lock past the close
    CopyAttributes(fd.get(), old);
    if (!WriteAll(fd.get(), content) || (durable && !SyncRetry(fd.get())) || !fd.Close()) {
      ::unlink(name.c_str());
      return "";
    }
    return name;
  }
  return "";
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncDir(const std::string& dir) {
  Fd fd(OpenRetry(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) (void)SyncRetry(fd.get());
}

}  // namespace

namespace {

FileStamp StampOfStat(const struct stat& st) {
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                   static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOfStat(st);
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  FileStamp stamp;
  return ReadWholeFile(path, out, nullptr, stamp);
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out, const FileStamp* known,
                         FileStamp& stamp) {
  out.clear();
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it changes nothing
  // for a regular file.
  Fd fd(OpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kError;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::kError;
  // The stamp comes from the open file, so it describes exactly the bytes read below.
  stamp = StampOfStat(st);
  if (known != nullptr && *known == stamp) return ReadStatus::kUnchanged;
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return ReadStatus::kError;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return ReadStatus::kOk;
}

namespace {

// The kernel's rule for links in shared folders (protected_symlinks), which it cannot
// apply here as the chain is followed by hand: in a sticky folder that everyone may
// write to, a link is followed only when it belongs to the follower or to the folder's
// owner. Anyone could have planted any other link there, to a file only we may write.
bool PlantedByAnother(const std::string& link, const struct stat& linkStat) {
  struct stat dir {};
  if (::stat(Split(link).dir.c_str(), &dir) != 0) return false;
  bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != dir.st_uid;
}

}  // namespace

std::optional<std::string> ResolveWriteTarget(const std::string& path, std::string& reason) {
  if (path.empty()) {
    reason = "no file name given";
    return std::nullopt;
  }
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (Split(current).base.empty()) {
      reason = std::strerror(EISDIR);  // the name ends in "/": it names a folder
      return std::nullopt;
    }
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (PlantedByAnother(current, st)) {
      reason = "not following a symbolic link that another user owns in a sticky folder that everyone may "
               "write to";
      if (current != path) reason += ": " + current;
      return std::nullopt;
    }
    std::vector<char> buf(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 256);
    ssize_t n;
    for (;;) {
      n = ::readlink(current.c_str(), buf.data(), buf.size());
      if (n < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
      }
      if (static_cast<size_t>(n) < buf.size()) break;
      buf.resize(buf.size() * 2);  // the link changed under us: try a bigger buffer
    }
    std::string link(buf.data(), static_cast<size_t>(n));
    current = link.starts_with('/') ? link : JoinDir(Split(current).dir, link);
  }
  reason = std::strerror(ELOOP);  // a loop, or a chain longer than the kernel would follow
  return std::nullopt;
}

std::string FileLock::LockPathFor(const std::string& target) {
  SplitPath parts = Split(target);
  return JoinDir(parts.dir, "." + parts.base + ".lock");
}

namespace {

// The mode of the lock file of `target`: the profile's own read and write bits, so only
// who may write the profile may hold its lock (a lock taken by anyone who may read the
// file would let any reader block the owner's writes). Without a profile yet, what a new
// file gets; at most 0600 in a folder no one else may enter.
mode_t LockModeFor(const std::string& target, const std::string& dir) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 0666;
  return NewFileMode(dir);
}

}  // namespace

std::optional<FileLock> FileLock::Acquire(const std::string& target, std::chrono::milliseconds wait,
                                           std::string& reason) {
  std::string path = LockPathFor(target);
  mode_t mode = LockModeFor(target, Split(target).dir);
  // O_NOFOLLOW: a link planted under the lock's name must not make a privileged writer
  // create a file elsewhere. The lock is taken on a descriptor open for writing: a
  // reader of the profile must not be able to hold it.
  int fd = OpenRetry(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    int saved = errno;
    // A missing folder is the common case and reads best without the lock's name.
    reason = saved == ENOENT || saved == ENOTDIR
                 ? std::strerror(saved)
                 : "cannot open the lock file " + path + " for writing: " + std::strerror(saved);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "the lock file " + path + " is not a regular file";
    return std::nullopt;
  }
  // A lock file of ours that an older writer made readable by others is narrowed.
  if (st.st_uid == ::geteuid() && (st.st_mode & 0666 & ~mode) != 0) (void)::fchmod(fd, st.st_mode & mode & 0666);
  // Never a blocking flock(): whoever holds the lock (a writer stopped with Ctrl+Z, another
  // program's open of the lock file) would freeze this writer, and the interface with it.
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
    int saved = errno;
    if (saved == EINTR) continue;
    if (saved != EWOULDBLOCK) {
      ::close(fd);
      reason = "cannot lock " + path + ": " + std::strerror(saved);
      return std::nullopt;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
  ::close(fd);
  auto ms = wait.count();
  reason = "locked by another writer (gave up after " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms") + ")";
  return std::nullopt;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

std::string TempPrefixFor(const std::string& target) {
  SplitPath parts = Split(target);
  return JoinDir(parts.dir, "." + parts.base + ".tmp-");
}

namespace {

// Calls `remove` with the folder and the name of each temporary of `target` that is ours
// (made by our user: another user's writer is not ours to judge) and a regular file.
template <typename Remove>
void ForEachOwnTemporary(const std::string& target, Remove remove) {
  SplitPath parts = Split(target);
  if (parts.base.empty()) return;
  std::string prefix = "." + parts.base + ".tmp-";
  DIR* dir = ::opendir(parts.dir.c_str());
  if (dir == nullptr) return;
  int dirFd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    // Exactly the prefix and the 16 hex digits of TempName: a longer name may be the
    // temporary of another file whose name starts like this one's (".a.ini.tmp-x.tmp-...").
    if (name.size() != prefix.size() + 16 || !name.starts_with(prefix)) continue;
    std::string_view suffix = name.substr(prefix.size());
    if (suffix.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != ::geteuid()) continue;
    remove(dirFd, e->d_name, st);
  }
  ::closedir(dir);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
  ForEachOwnTemporary(target, [](int dirFd, const char* name, const struct stat&) { (void)::unlinkat(dirFd, name, 0); });
}

void RemoveDeadTemporaries(const std::string& target) {
  auto now = std::chrono::system_clock::now();
  ForEachOwnTemporary(target, [&](int dirFd, const char* name, const struct stat& st) {
    // A live writer holds a lock on its temporary from the moment it is made until it is
    // renamed (but for the instant between a named one's create and its lock, which the
    // age covers).
    auto age = now - std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (age < kDeadTemporaryAge) return;
    Fd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    (void)::unlinkat(dirFd, name, 0);
  });
}

bool ReplaceFile(const std::string& target, std::string_view content, bool durable) {
  SplitPath parts = Split(target);
  if (parts.base.empty()) return false;

  ExistingFile old;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    old = {true, static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
  }

  // A copy of the temporary's descriptor holds its lock until the rename is done (the
  // descriptor that wrote is closed first, as its close may report a write error).
  Fd hold;
  bool failed = false;
  std::string temp = WriteUnnamed(target, parts.dir, content, old, durable, failed, hold);
  if (failed) return false;
  if (temp.empty()) temp = WriteNamed(target, content, old, durable, hold);
  if (temp.empty()) return false;

  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int saved = errno;  // the caller reports why the rename failed, not the clean-up
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  if (durable) SyncDir(parts.dir);
  return true;
}

}  // namespace vk::ini::detail

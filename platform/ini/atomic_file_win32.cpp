// The Windows side of the profile engine's file handling (the interface and its reasons
// are in atomic_file.h; atomic_file_posix.cpp is the POSIX side). Paths are UTF-8 and go
// to the wide API. Failures set errno, as the engine reports errno's text.
#include <windows.h>
// <windows.h> names the system's own ReplaceFileW so; ours is meant here.
#undef ReplaceFile

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/ini/atomic_file.h"
#include "platform/utf16.h"

namespace vk::ini::detail {
namespace {

using utf16::Widen;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct SplitPath {
  std::string dir;   // "." for a bare name, "C:" for a name relative to a drive's folder
  std::string base;  // empty when the path ends in a separator
};

SplitPath Split(const std::string& path) {
  size_t sep = path.find_last_of("\\/");
  if (sep == std::string::npos) {
    if (path.size() >= 2 && path[1] == ':') return {path.substr(0, 2), path.substr(2)};
    return {".", path};
  }
  // A root ("\\", "C:\\") keeps its separator.
  bool root = sep == 0 || (sep == 2 && path[1] == ':');
  return {path.substr(0, root ? sep + 1 : sep), path.substr(sep + 1)};
}

std::string JoinDir(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (IsSeparator(dir.back()) || dir.back() == ':')) return dir + name;
  return dir + "\\" + name;
}

// The C library's code for a system error, so that the engine's reason reads the same as
// on the other systems.
void SetErrnoFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_WRITE_PROTECT: errno = EROFS; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    case ERROR_DIRECTORY: errno = ENOTDIR; break;
    case ERROR_INVALID_NAME: errno = EINVAL; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    default: errno = EIO; break;
  }
}

bool Fail() {
  SetErrnoFrom(GetLastError());
  return false;
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h == INVALID_HANDLE_VALUE || CloseHandle(h);
  }

 private:
  HANDLE h_;
};

// Readers share everything, so a writer can rename a new version over the file they read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    DWORD chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(h, data.data(), chunk, &written, nullptr)) return Fail();
    data.remove_prefix(written);
  }
  return true;
}

std::string TempName(const std::string& target) {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (counter.fetch_add(1) << 40);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(x));
  return TempPrefixFor(target) + suffix;
}

// A virus scanner or an indexer may hold the old file open for a moment without sharing
// its deletion; the rename is tried again for a short while before it counts as failed.
bool MoveOver(const std::wstring& from, const std::wstring& to, bool durable) {
  DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags))
      return true;
    DWORD error = GetLastError();
    if (attempt >= 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) {
      SetErrnoFrom(error);
      return false;
    }
    Sleep(20);
  }
}

// The final path of an open file, without the "\\?\" prefix the system puts before it.
std::string FinalPath(HANDLE h) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return "";
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(n + 1);
  }
  if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + utf16::Narrow(buffer.substr(8));
  if (buffer.rfind(L"\\\\?\\", 0) == 0) return utf16::Narrow(buffer.substr(4));
  return utf16::Narrow(buffer);
}

}  // namespace

namespace {

// The file index is the inode's counterpart; the last-write time counts 100 ns steps.
FileStamp StampOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  uint64_t written = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                     info.ftLastWriteTime.dwLowDateTime;
  uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return FileStamp{info.dwVolumeSerialNumber,
                   (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                   static_cast<int64_t>(size), static_cast<int64_t>(written / 10000000),
                   static_cast<int64_t>(written % 10000000 * 100)};
}

// The file's index, which no documented call of the system gives without the volume's
// serial number (read from the volume itself each time: under Wine a request to its
// mount manager, which costs more than the rest of a profile read).
bool FileIndex(HANDLE h, uint64_t& index) {
  struct IoStatus {
    union {
      LONG status;
      void* pointer;
    };
    ULONG_PTR information;
  };
  using Query = LONG(NTAPI*)(HANDLE, IoStatus*, void*, ULONG, ULONG);
  static const Query query = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")))
                 : nullptr;
  }();
  constexpr ULONG kInternalInformation = 6;  // FILE_INTERNAL_INFORMATION: the index
  IoStatus io{};
  LARGE_INTEGER number{};
  if (!query || query(h, &io, &number, sizeof number, kInternalInformation) < 0) return false;
  index = static_cast<uint64_t>(number.QuadPart);
  return true;
}

// The stamp of an open file and whether it is a folder; false when the system cannot
// say. In the volume's place the stamp holds the change time, which every change to the
// file moves; where the index cannot be read, the stamp is the one of the call that
// reads the volume too (the two never match, so a file is read again rather than missed).
bool StampOfHandle(HANDLE h, FileStamp& stamp, bool& folder) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  uint64_t index = 0;
  if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
      GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) && FileIndex(h, index)) {
    auto written = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
    stamp = FileStamp{static_cast<uint64_t>(basic.ChangeTime.QuadPart), index,
                      static_cast<int64_t>(standard.EndOfFile.QuadPart), static_cast<int64_t>(written / 10000000),
                      static_cast<int64_t>(written % 10000000 * 100)};
    folder = standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return false;
  stamp = StampOfInfo(info);
  folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  std::wstring wide = Widen(path);
  // No access asked for: the handle only answers what the file is.
  Handle h(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return std::nullopt;
  FileStamp stamp;
  bool folder = false;
  if (GetFileType(h.get()) != FILE_TYPE_DISK || !StampOfHandle(h.get(), stamp, folder) || folder)
    return std::nullopt;
  return stamp;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  FileStamp stamp;
  return ReadWholeFile(path, out, nullptr, stamp);
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out, const FileStamp* known,
                         FileStamp& stamp) {
  out.clear();
  std::wstring wide = Widen(path);
  Handle h(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) {
    DWORD error = GetLastError();
    // A folder does not open as a file (access denied); only then is it asked what it
    // is, which costs a second look-up of the name.
    if (error == ERROR_ACCESS_DENIED) {
      DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = 0;
        return ReadStatus::kError;
      }
    }
    SetErrnoFrom(error);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::kMissing
                                                                           : ReadStatus::kError;
  }
  // Devices (CON, NUL, COM1) and pipes are no profiles.
  bool folder = false;
  if (GetFileType(h.get()) != FILE_TYPE_DISK || !StampOfHandle(h.get(), stamp, folder)) {
    errno = 0;
    return ReadStatus::kError;
  }
  // The stamp comes from the open file, so it describes exactly the bytes read below.
  uint64_t size = static_cast<uint64_t>(stamp.size);
  if (known != nullptr && *known == stamp) return ReadStatus::kUnchanged;
  if (size > 0 && size < INT_MAX) out.reserve(static_cast<size_t>(size));
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) {
      Fail();
      out.clear();
      return ReadStatus::kError;
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  return ReadStatus::kOk;
}

std::optional<std::string> ResolveWriteTarget(const std::string& path, std::string& reason) {
  if (path.empty()) {
    reason = "no file name given";
    return std::nullopt;
  }
  if (Split(path).base.empty()) {
    reason = std::strerror(EISDIR);  // the name ends in a separator: it names a folder
    return std::nullopt;
  }
  std::wstring wide = Widen(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  // A symbolic link: the write replaces the file it leads to, as on the other systems.
  // Opening follows the whole chain; a loop or a dangling link fails here.
  Handle h(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return path;
    SetErrnoFrom(error);
    reason = error == ERROR_CANT_RESOLVE_FILENAME ? std::strerror(ELOOP) : std::strerror(errno);
    return std::nullopt;
  }
  std::string final = FinalPath(h.get());
  if (final.empty()) {
    Fail();
    reason = std::strerror(errno);
    return std::nullopt;
  }
  return final;
}

std::string FileLock::LockPathFor(const std::string& target) {
  SplitPath parts = Split(target);
  return JoinDir(parts.dir, "." + parts.base + ".lock");
}

// The lock is a byte-range lock on the companion file (see atomic_file.h for why it is a
// companion). Such locks belong to the handle, so they exclude two threads of one process
// too, and the system releases them when the handle is closed or its process dies.
//
// The handle is kept in the int the class holds: Windows handles carry 32 significant bits
// (so that 32-bit and 64-bit programs can share them), and sign extension gives them back;
// INVALID_HANDLE_VALUE becomes -1, the class's "none".
std::optional<FileLock> FileLock::Acquire(const std::string& target, std::chrono::milliseconds wait,
                                           std::string& reason) {
  std::string path = LockPathFor(target);
  std::wstring wide = Widen(path);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Fail();
    int saved = errno;
    // A missing folder is the common case and reads best without the lock's name.
    reason = saved == ENOENT || saved == ENOTDIR
                 ? std::strerror(saved)
                 : "cannot open the lock file " + path + " for writing: " + std::strerror(saved);
    return std::nullopt;
  }
  // Never a blocking lock: whoever holds it would freeze this writer, and the window with it.
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return FileLock(static_cast<int>(reinterpret_cast<intptr_t>(h)));
    DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      CloseHandle(h);
      SetErrnoFrom(error);
      reason = "cannot lock " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
  CloseHandle(h);
  auto ms = wait.count();
  reason = "locked by another writer (gave up after " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms") + ")";
  return std::nullopt;
}

FileLock::~FileLock() {
  if (fd_ != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)));
}

std::string TempPrefixFor(const std::string& target) {
  SplitPath parts = Split(target);
  return JoinDir(parts.dir, "." + parts.base + ".tmp-");
}

namespace {

// Calls `remove` with the path of each temporary of `target` that is a plain file.
template <typename Remove>
void ForEachTemporary(const std::string& target, Remove remove) {
  SplitPath parts = Split(target);
  if (parts.base.empty()) return;
  std::string prefix = "." + parts.base + ".tmp-";
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(Widen(JoinDir(parts.dir, prefix + "*")).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = utf16::Narrow(found.cFileName);
    // Exactly the prefix and the 16 hex digits of TempName: a longer name may be the
    // temporary of another file whose name starts like this one's (".a.ini.tmp-x.tmp-...").
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    remove(Widen(JoinDir(parts.dir, name)), found);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
  ForEachTemporary(target, [](const std::wstring& path, const WIN32_FIND_DATAW&) { DeleteFileW(path.c_str()); });
}

void RemoveDeadTemporaries(const std::string& target) {
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const uint64_t minAge = static_cast<uint64_t>(kDeadTemporaryAge.count()) * 10000000u;  // 100 ns units
  ForEachTemporary(target, [&](const std::wstring& path, const WIN32_FIND_DATAW& found) {
    // A live writer keeps its temporary open without sharing, so the delete fails for it;
    // the age covers the instant between its close and its rename.
    uint64_t written = ticks(found.ftLastWriteTime), now = ticks(nowTime);
    if (written <= now && now - written >= minAge) DeleteFileW(path.c_str());
  });
}

bool ReplaceFile(const std::string& target, std::string_view content, bool durable) {
  if (Split(target).base.empty()) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = Widen(TempName(target));
    Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return Fail();
    }
    bool written = WriteAll(h.get(), content) && (!durable || FlushFileBuffers(h.get()) || Fail());
    if (!h.Close() && written) written = Fail();
    if (written && MoveOver(temp, Widen(target), durable)) return true;
    int saved = errno;  // the caller reports why the write failed, not the clean-up
    DeleteFileW(temp.c_str());
    errno = saved;
    return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace vk::ini::detail

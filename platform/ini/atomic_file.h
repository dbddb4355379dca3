// File handling under the profile engine: whole-file reads, the advisory lock around a
// read-modify-write, and the crash-safe replacement of a file by a new version of it.
// Implemented per system: atomic_file_posix.cpp and atomic_file_win32.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::ini::detail {

enum class ReadStatus {
  kOk,         // the file was read whole
  kMissing,    // there is no such file (a write may create it)
  kError,      // it exists but cannot be read, or it is no regular file
  kUnchanged,  // it still has the stamp the caller knew: nothing was read
};

// What tells one version of a file from another without reading it: writers replace the
// file (a new inode), and an editor that rewrites it in place changes its size or its
// modification time.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t mtimeSeconds = 0;
  int64_t mtimeNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path` (links followed); nullopt when there is none.
std::optional<FileStamp> StampOf(const std::string& path);

// Reads the whole file at `path` into `out`. Only regular files are read: a FIFO or a
// device must not block or stream a profile read forever.
ReadStatus ReadWholeFile(const std::string& path, std::string& out);
// The same, and `stamp` receives the stamp of what was read; when the open file still
// has the stamp `known`, nothing is read and the answer is kUnchanged.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, const FileStamp* known,
                         FileStamp& stamp);

// Follows the chain of symbolic links that starts at `path` and returns the file a write
// must replace (which need not exist yet: a dangling link is written through, as opening
// it for writing would). nullopt with the reason in a few words for a loop of links, a
// path with no file name, or a link that another user may have planted in a shared
// folder (where the system itself would not follow it).
std::optional<std::string> ResolveWriteTarget(const std::string& path, std::string& reason);

// An exclusive advisory lock for the read-modify-write of one file.
//
// The file itself cannot carry the lock: every write replaces it by rename, so a second
// writer that opened the old file would hold a lock on a file nobody reads any more. The
// lock lives instead on a hidden companion ".<name>.lock" in the same folder, which is
// never renamed or removed (removing it would let two writers lock two different lock
// files). It is hidden so a folder listing shows only the profile. flock() is used rather
// than fcntl() locks because those belong to the process and vanish when any descriptor
// of the file is closed, and they do not exclude two threads of one process; flock()
// locks belong to the open file description and the kernel releases them when a writer
// dies, so a killed writer never leaves the profile locked.
class FileLock {
 public:
  // Waits at most `wait` for the lock of `target`, retrying; nullopt when it is still
  // held by someone else then, or when the lock file cannot be opened or created (for
  // instance when the folder is missing). `reason` then says which, in a few words.
  static std::optional<FileLock> Acquire(const std::string& target, std::chrono::milliseconds wait,
                                         std::string& reason);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  ~FileLock();

  static std::string LockPathFor(const std::string& target);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Replaces `target` with `content` so that a reader (or a crash) sees either the old file
// or the new one, never a part: the content goes to a temporary file in the same folder,
// is flushed to disk and renamed over the target. An existing file's mode and owner are
// carried over. False when anything fails; no temporary file is left behind then.
// Not `durable`: the same without the flushes to disk (of the file and of the rename), for
// a file that need not outlive a crash; readers still see the old file or the new one.
bool ReplaceFile(const std::string& target, std::string_view content, bool durable = true);

// Prefix of the temporary files ReplaceFile makes next to `target` (for tests that check
// that none is left behind).
std::string TempPrefixFor(const std::string& target);

// Removes the temporary files of `target` that a writer killed before its rename left
// behind. Call it only while holding the lock of `target`: temporaries are made under
// that lock, so any that exists then belongs to no live writer.
// Only temporaries of this user are removed.
void RemoveStaleTemporaries(const std::string& target);

// The same without the lock (for files replaced whole, which need none): removes the
// temporaries of this user that no live writer holds, once they are older than this.
constexpr std::chrono::seconds kDeadTemporaryAge{2};
void RemoveDeadTemporaries(const std::string& target);

}  // namespace vk::ini::detail

// Scratch folders on POSIX systems: removed at the end of the run, or by the handler of
// the signals that end a run early (what `timeout`, supervisors, Ctrl+C and a closed
// terminal send). The handler may only make calls that are safe in a signal handler, so
// the folders are kept in fixed slots and removed with plain system calls.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os_paths.h"

namespace vk::os {
namespace {

constexpr int kSlots = 16;
constexpr size_t kPathMax = 4096;

struct Slot {
  std::atomic<bool> used{false};
  char path[kPathMax];
};
Slot gSlots[kSlots];

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The layout of what getdents64 fills in; the C library's readdir is no handler's call.
struct LinuxDirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

// Removes everything inside the folder `dirFd`; links are removed, never followed.
void EmptyFolder(int dirFd, int depth) {
  if (depth > 64) return;
  alignas(8) char buffer[2048];
  // Entries removed while the folder is read may make a read skip others: read it again
  // until a pass removes nothing.
  for (int pass = 0; pass < 100; ++pass) {
    bool removed = false;
    ::lseek(dirFd, 0, SEEK_SET);
    for (;;) {
      long n = ::syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        auto* e = reinterpret_cast<LinuxDirent64*>(buffer + at);
        at += e->reclen;
        const char* name = e->name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (e->type != DT_DIR && ::unlinkat(dirFd, name, 0) == 0) {
          removed = true;
          continue;
        }
        int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        EmptyFolder(sub, depth + 1);
        ::close(sub);
        if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

void RemoveTreeNow(const char* path) {
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  EmptyFolder(fd, 0);
  ::close(fd);
  ::rmdir(path);
}

void OnEndingSignal(int sig) {
  int saved = errno;
  for (Slot& slot : gSlots) {
    if (slot.used.exchange(false)) RemoveTreeNow(slot.path);
  }
  // Ends the run as the signal would have: the status tells who ended it.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved;
}

}  // namespace

std::string MakeScratchFolder(const std::string& prefix, std::string& error) {
  std::string path = MakeTempFolder(prefix, error);
  if (path.empty() || path.size() >= kPathMax) return path;
  for (Slot& slot : gSlots) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    break;
  }
  return path;
}

void RemoveScratchFolder(const std::string& path) {
  for (Slot& slot : gSlots) {
    if (slot.used.load() && path == slot.path) slot.used.store(false);
  }
  std::error_code ec;
  std::filesystem::remove_all(PathOf(path), ec);
}

void InstallScratchCleanup() {
  for (int sig : kSignals) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    // A signal ignored by whoever started us (nohup, a background job's SIGINT) stays so.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int other : kSignals) sigaddset(&sa.sa_mask, other);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace vk::os

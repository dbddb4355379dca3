// Reading tasks and modules from a /proc tree. The root is a parameter so that tests run
// the same code on a canned tree in their own folder.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/linux/names.h"
#include "hosts/live/module_table.h"
#include "platform/types.h"

namespace vk::linuxhost {

using live::ModuleUse;
using live::Snapshot;
using live::TaskInfo;

// The module table of paths as the kernel names them (see kLinuxPaths). A snapshot's
// takenAt is in clock ticks since boot, the unit of a process's start time.
class ModuleTable : public live::ModuleTable {
 public:
  ModuleTable() : live::ModuleTable(kLinuxPaths) {}
};

// Clock ticks since boot now, as /proc counts a process's start time.
uint64_t BootTicksNow();

// The start time of process `pid` under the /proc tree `procRoot`, in clock ticks since
// boot; nullopt when it cannot be read (gone, not ours to read, or malformed).
std::optional<uint64_t> ProcessStartTicks(const std::string& procRoot, int pid);
// The same from the text of a stat file. The process name in it is in parentheses and
// may hold anything (blanks, ")", line breaks), so the fields are counted from the last ")".
std::optional<uint64_t> StartTicksOfStat(std::string_view stat);

// True for the names the kernel gives memory that lives in no file system: memfd files,
// shared anonymous memory ("/dev/zero (deleted)"), System V segments and anonymous huge
// pages. They start with "/" like a path, but are no file that could be a module.
bool IsAnonymousMemory(std::string_view path);

// The kernel writes a newline in a maps path as "\012", while a program link gives the
// name as it is; this turns a link's target into the maps form, so that a program file
// and its mappings are one module and no name carries a line break.
std::string InMapsForm(std::string_view path);

// Walks the lines of a maps text and yields the path of every mapping that is executable
// and backed by a file. Only complete lines count: a read cut short by an exiting process
// must not turn the prefix of a path into a module.
class ExecutableMappings {
 public:
  explicit ExecutableMappings(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Next(std::string_view& path) {
    while (p_ < end_) {
      const char* line = p_;
      const char* eol = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end_ - line)));
      if (!eol) {
        p_ = end_;
        return false;
      }
      p_ = eol + 1;
      // address perms offset dev inode [path]
      const char* q = static_cast<const char*>(std::memchr(line, ' ', static_cast<size_t>(eol - line)));
      if (!q || eol - q < 5 || q[3] != 'x') continue;
      q += 5;  // past " rwxp"
      for (int field = 0; field < 3; ++field) {  // offset, dev, inode
        while (q < eol && *q == ' ') ++q;
        while (q < eol && *q != ' ') ++q;
      }
      while (q < eol && *q == ' ') ++q;
      if (q == eol || *q != '/') continue;  // anonymous memory, [vdso], [vsyscall], ...
      path = std::string_view(q, static_cast<size_t>(eol - q));
      if (IsAnonymousMemory(path)) continue;
      return true;
    }
    return false;
  }

 private:
  const char* p_;
  const char* end_;
};

// The module name a task reports: that of its program file, except that a program run
// by a Windows compatibility layer (a program file named "wine...", started with an
// ".exe" as argv[0]) names itself. `cmdline` is the raw NUL-separated command line.
std::string TaskModuleName(std::string_view exePath, std::string_view cmdline);

class ProcScanner {
 public:
  explicit ProcScanner(std::string procRoot);
  // Reads every process we may read into `table`'s next snapshot. Processes that end
  // while they are read, and those of other users, are left out.
  Snapshot Scan(live::ModuleTable& table);

 private:
  std::string root_;
  std::vector<char> buffer_;
  std::vector<int> pids_;
};

// Reads all of `name` relative to the directory `dir` into `buffer` (grown as needed),
// retrying interrupted calls. False when the file cannot be opened or read.
bool ReadWholeAt(int dir, const char* name, std::vector<char>& buffer, size_t& length);
// readlinkat with a buffer that grows; false on any failure.
bool ReadLinkAt(int dir, const char* name, std::string& target);

}  // namespace vk::linuxhost

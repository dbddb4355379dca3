// Reading tasks and modules from a /proc tree. The root is a parameter so that tests run
// the same code on a canned tree in their own folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/linux/loaded_image.h"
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

  bool Next(std::string_view& path) { return Next(path, nullptr); }
  // The same, with the mapping's address range, device and inode.
  bool Next(std::string_view& path, MappingFields* fields) {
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
      const char* range = line;
      size_t rangeLength = static_cast<size_t>(q - line);
      q += 5;  // past " rwxp"
      std::string_view field[3];  // offset, dev, inode
      for (auto& f : field) {
        while (q < eol && *q == ' ') ++q;
        const char* from = q;
        while (q < eol && *q != ' ') ++q;
        f = std::string_view(from, static_cast<size_t>(q - from));
      }
      // The kernel pads the path out to a column: eight blanks at a time.
      while (eol - q >= 8 && std::memcmp(q, "        ", 8) == 0) q += 8;
      while (q < eol && *q == ' ') ++q;
      if (q == eol || *q != '/') continue;  // anonymous memory, [vdso], [vsyscall], ...
      path = std::string_view(q, static_cast<size_t>(eol - q));
      if (IsAnonymousMemory(path)) continue;
      if (fields) {
        fields->range = std::string_view(range, rangeLength);
        if (!ParseMapsDevice(field[1], fields->major, fields->minor)) fields->major = fields->minor = 0;
        fields->inode = 0;
        for (char c : field[2]) {
          if (c < '0' || c > '9' || fields->inode > (UINT64_MAX - 9) / 10) {
            fields->inode = 0;
            break;
          }
          fields->inode = fields->inode * 10 + static_cast<uint64_t>(c - '0');
        }
      }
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

// What a scan found out about the file a module's first process has loaded (see
// loaded_image.h): its mark, that process (whose root and map_files reach the loaded
// image), that mapping's address range, and the mount namespace it was read in.
struct LoadedFile {
  std::string mapsPath;  // as the maps line gives it (the table's key, after the namespace)
  ImageMark mark = ImageMark::kNone;
  int pid = 0;
  std::string range;           // empty for a program file reached through its link
  bool foreign = false;        // another mount namespace than ours
  std::string mountNamespace;  // "mnt:[N]", then the container it belongs to where known
  // The file at the path the module is shown under, as the scan found it, where that is
  // the loaded image in our own mount namespace (no mark, or rewritten).
  bool plainStated = false;
  time_t plainMtime = 0;  // last write, in seconds since the epoch
  mode_t plainMode = 0;
  uid_t plainOwner = 0;
};

class ProcScanner {
 public:
  explicit ProcScanner(std::string procRoot);
  // Reads every process we may read into `table`'s next snapshot. Processes that end
  // while they are read, and those of other users, are left out. A module of another
  // mount namespace is another module than the same path in ours; a file replaced or
  // deleted after it was loaded is shown under its path without the kernel's mark.
  Snapshot Scan(live::ModuleTable& table);

  // What the latest scan found of module `h`; null for a module it did not report.
  const LoadedFile* Loaded(HMODULE h) const;
  // The first module of the latest scan shown under `path`; 0 for none.
  HMODULE ModuleAt(const std::string& path) const;
  // The modules of the latest scan, in walk order.
  const std::vector<HMODULE>& LatestModules() const { return latest_; }
  // The table's count of the latest scan (0 before the first).
  uint64_t LatestScan() const { return latestScan_; }

 private:
  // An executable mapping of the process being read; its texts lie in mappingText_.
  struct Mapping {
    uint32_t path, pathLength, range, rangeLength;
    uint32_t major, minor;
    uint64_t inode;
    live::ModuleTable::Entry* entry;  // once noted
  };
  // Reads the maps file `name` (relative to the folder `dir`) into mappings_, a part at a
  // time (each part parsed while it is fresh); false when it cannot be opened or read.
  bool ReadMappings(int dir, const char* name);

  std::string root_;
  std::vector<char> buffer_;
  std::vector<Mapping> mappings_;
  std::string mappingText_;
  // The mappings of the process noted before, in the same scan: processes of one program
  // map the same files in the same order, and a path found there needs no lookup.
  std::vector<Mapping> previous_;
  std::string previousText_;
  std::string previousNamespace_;
  std::string previousExe_;
  live::ModuleTable::Entry* previousProgram_ = nullptr;  // its program file's, if any
  // The task name of that program file (where no compatibility layer runs it).
  bool previousNamed_ = false;
  bool previousLayer_ = false;
  std::string previousTaskModule_;
  uint64_t latestScan_ = 0;
  std::vector<int> pids_;
  std::unordered_map<HMODULE, LoadedFile> loaded_;
  std::unordered_map<std::string, HMODULE> byPath_;
  std::vector<HMODULE> latest_;
  // The container each foreign mount namespace seen belongs to ("" for none known).
  std::unordered_map<std::string, std::string> containers_;
};

// Reads all of `name` relative to the directory `dir` into `buffer` (grown as needed),
// retrying interrupted calls. False when the file cannot be opened or read.
bool ReadWholeAt(int dir, const char* name, std::vector<char>& buffer, size_t& length);
// readlinkat with a buffer that grows; false on any failure.
bool ReadLinkAt(int dir, const char* name, std::string& target);

}  // namespace vk::linuxhost

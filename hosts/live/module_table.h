// The live hosts' module table and snapshots: every path a scan has reported, with a
// handle that stays with it, and one reading of the machine's processes and modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace vk::live {

// How a system names the files of its modules, and its case mapping.
struct PathNaming {
  std::string_view separators;     // what ends a folder, the system's own first ("/"; "\\/")
  std::string_view ignoredSuffix;  // a mark the system puts after a path (" (deleted)")
  void (*upper)(std::string&);     // the host's capitals, in place
  void (*lower)(std::string&);
  bool foldCase = false;           // paths that differ only in case name one file
};

// The file's own name: after the last separator, without the system's mark.
std::string_view ModuleFileName(std::string_view path, const PathNaming& naming);
// A module name: the file name up to its first ".", in the host's capitals.
std::string ModuleNameOf(std::string_view path, const PathNaming& naming);

struct ModuleUse {
  HMODULE handle = 0;
  uint32_t processes = 0;  // how many processes map the file
};

struct TaskInfo {
  HTASK pid = 0;
  uint64_t startTime = 0;  // where the system tells it per process (0: the scan's takenAt holds)
  std::string module;
};

// One reading of the machine: modules and tasks in walk order.
struct Snapshot {
  std::vector<ModuleUse> modules;
  std::vector<TaskInfo> tasks;
  // When the reading began, in the system's unit of a process's start time (0: unknown).
  uint64_t takenAt = 0;
  // The table's count of this reading (the table's paths remember the last one that saw them).
  uint64_t scan = 0;
};

// The paths the host has reported as modules, each with a handle that stays the same
// across snapshots while the path stays mapped (handles count up from 1 in order of first
// appearance and are never given to another path). Paths that no snapshot still in use
// holds are swept, so a session that runs for days does not grow with every program
// that came and went.
class ModuleTable {
 public:
  struct Entry {
    HMODULE handle = 0;
    std::string path;
    std::string name;           // module name
    std::string_view fileName;  // into path
    // What the index finds it by: the path as reported (in capitals where case does not
    // tell files apart). A backend may show it under another path (SetPath).
    std::string key;
    // The scan's bookkeeping: the process that last counted the path, the last scan
    // that reported it and its place in that scan's snapshot.
    uint64_t countedBy = 0;
    uint64_t lastScan = 0;
    uint32_t slot = 0;
  };

  explicit ModuleTable(const PathNaming& naming) : naming_(naming) {}

  Entry& Intern(std::string_view path);
  // Shows the entry under `path` (its module name and file name follow); the index still
  // finds it by what was interned.
  void SetPath(Entry& e, std::string path) const;
  size_t size() const { return entries_.size(); }
  bool Valid(HMODULE h) const { return entries_.count(h) > 0; }
  const Entry* Find(HMODULE h) const {
    auto it = entries_.find(h);
    return it == entries_.end() ? nullptr : &it->second;
  }
  const std::string& Path(HMODULE h) const { return entries_.at(h).path; }
  const std::string& Name(HMODULE h) const { return entries_.at(h).name; }
  std::string_view FileName(HMODULE h) const { return entries_.at(h).fileName; }
  const PathNaming& naming() const { return naming_; }
  // Forgets every path that no scan from `oldestScan` on has reported.
  void Sweep(uint64_t oldestScan);

  // The serial numbers of scans and of the processes they read.
  uint64_t NextScan() { return ++scanSerial_; }
  uint64_t NextProcess() { return ++processSerial_; }

 private:
  Entry& Add(std::string key, std::string_view path);

  PathNaming naming_;
  // Nodes of an unordered map never move, so the keys of the index may point into them.
  std::unordered_map<HMODULE, Entry> entries_;
  std::unordered_map<std::string_view, Entry*> index_;
  HMODULE next_ = 1;
  uint64_t scanSerial_ = 0;
  uint64_t processSerial_ = 0;
};

// Builds one snapshot as a backend reads the machine: for each process, BeginProcess,
// then its modules (its program file first), then its task.
class SnapshotBuilder {
 public:
  SnapshotBuilder(ModuleTable& table, uint64_t takenAt) : table_(table) {
    snap_.scan = table.NextScan();
    snap_.takenAt = takenAt;
  }

  void BeginProcess() { process_ = table_.NextProcess(); }

  // A module of the current process: counted once per process however many of its
  // mappings name the file. `first` is set when this is the snapshot's first process to
  // report it.
  ModuleTable::Entry& Note(std::string_view path, bool* first = nullptr) { return Note(table_.Intern(path), first); }
  // The same for an entry of the table found already (by what Intern returned for its path).
  ModuleTable::Entry& Note(ModuleTable::Entry& e, bool* first = nullptr) {
    if (first) *first = false;
    if (e.countedBy == process_) return e;
    e.countedBy = process_;
    if (e.lastScan != snap_.scan) {
      if (first) *first = true;
      e.lastScan = snap_.scan;
      e.slot = static_cast<uint32_t>(snap_.modules.size());
      snap_.modules.push_back({e.handle, 1});
    } else {
      ++snap_.modules[e.slot].processes;
    }
    return e;
  }

  TaskInfo& AddTask() { return snap_.tasks.emplace_back(); }
  // The table's count of the snapshot being built.
  uint64_t Serial() const { return snap_.scan; }

  Snapshot Take() { return std::move(snap_); }

 private:
  ModuleTable& table_;
  Snapshot snap_;
  uint64_t process_ = 0;
};

}  // namespace vk::live

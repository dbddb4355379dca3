// The records the system services fill: tasks, modules and the fixed block of a version
// resource. Plain values, so the rules that read them need nothing but this header.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#include <string_view>

#include "platform/types.h"

struct TASKENTRY {
  DWORD dwSize = 40;
  HTASK hTask = 0;
  std::string szModule;
  // Host bookkeeping for TaskNext: position of this record in the walk.
  size_t walkIndex = 0;
};

struct MODULEENTRY {
  DWORD dwSize = 276;
  std::string szModule;
  HMODULE hModule = 0;
  WORD wcUsage = 0;
  std::string szExePath;
  WORD wNext = 0;
  // Host bookkeeping for ModuleNext: position of this record in the walk.
  size_t walkIndex = 0;
};

// The fixed file-information block of a version resource (published layout, 52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

namespace vk {

// The file name of a path: what follows the last of `separators` (the whole path when it
// has none).
constexpr std::string_view FileNameOf(std::string_view path, std::string_view separators) {
  size_t at = path.find_last_of(separators);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// The order a sorted list control keeps, which the pages' records of their lists keep too:
// ASCII letters folded to one case, every other byte compared as unsigned. Negative, zero
// or positive, as strcmp answers.
inline int CompareListOrder(std::string_view a, std::string_view b) {
  // Equal bytes are equal in any case: skip them eight at a time, and fold only where
  // the texts first differ.
  const char* pa = a.data();
  const char* pb = b.data();
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    while (i + 8 <= n && std::memcmp(pa + i, pb + i, 8) == 0) i += 8;
    if (i >= n) break;
    unsigned char ca = static_cast<unsigned char>(pa[i]), cb = static_cast<unsigned char>(pb[i]);
    if (ca == cb) continue;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// What a host can tell about one task beyond the walk's record: which process it is, so
// that a question about ending it can name it.
struct TaskDescription {
  HTASK id = 0;             // the task's handle: the process id on a live machine
  std::string owner;        // the account it runs as; empty where the machine has none
  std::string commandLine;  // its arguments separated by blanks, as the host has them
};

// What a live host knows about a loaded module beyond its record.
struct ModuleFacts {
  std::vector<std::string> marks;  // "deleted", "replaced", "rewritten"
  std::string mountNamespace;      // where the file was read: "mnt:[N]", then the container
};

// A process that has a module loaded.
struct ModuleHolder {
  TaskDescription task;
  std::string mountNamespace;
};

}  // namespace vk

// The system services seam: everything the program asks of the operating system.
// One interface, implemented by each host (hosts/sim, hosts/linux). The program reaches
// it through System() and the free functions below, which keep the platform spelling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace vk {

namespace ini {
class Document;
}

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Tasks and modules. The walks report records in the host's walk order.
  virtual bool TaskFirst(TASKENTRY& entry) = 0;
  virtual bool TaskNext(TASKENTRY& entry) = 0;
  virtual BOOL TerminateApp(HTASK task, UINT flags) = 0;
  // The process behind a task the walk reported; nothing when the host cannot tell
  // (or the task is gone).
  virtual std::optional<TaskDescription> DescribeTask(HTASK task) { return std::nullopt; }
  virtual bool ModuleFirst(MODULEENTRY& entry) = 0;
  virtual bool ModuleNext(MODULEENTRY& entry) = 0;
  // Nonzero when loaded. A name with "." is matched against the file names of modules,
  // one without against module names; both case-insensitively.
  virtual HMODULE GetModuleHandle(const std::string& name) = 0;
  // The modules whose module name, in the host's capitals (AnsiUpper), is `upperName`:
  // the records the module walk would report for them, in walk order. Hosts answer from
  // an index of the walk; this default makes the walk.
  virtual std::vector<MODULEENTRY> ModulesNamed(const std::string& upperName);
  // Nonzero while the module is still held.
  virtual int FreeModule(HMODULE module) = 0;
  virtual uint64_t GetFreeSpace(UINT flags) = 0;
  virtual int GetNumTasks() = 0;

  // Programs and the session. WinExec answers below 32 for an error code.
  virtual UINT WinExec(const std::string& cmdline, int show) = 0;
  // Returns only when refused.
  virtual BOOL ExitWindows(DWORD code, UINT reserved) = 0;

  // Version resources: size 0 means none. The block is the resource's VS_VERSIONINFO.
  virtual DWORD GetFileVersionInfoSize(const std::string& path) = 0;
  virtual BOOL GetFileVersionInfo(const std::string& path, DWORD size, void* data) = 0;

  // Global memory.
  virtual HGLOBAL GlobalAlloc(UINT flags, size_t bytes) = 0;
  virtual void* GlobalLock(HGLOBAL mem) = 0;
  virtual BOOL GlobalUnlock(HGLOBAL mem) = 0;
  virtual HGLOBAL GlobalFree(HGLOBAL mem) = 0;
  virtual size_t GlobalSize(HGLOBAL mem) = 0;

  // DOS file services: open read-only (-1 on failure), packed last-write stamp, close.
  virtual int DosOpen(const std::string& path) = 0;
  virtual bool DosGetFileTime(int handle, WORD& date, WORD& time) = 0;
  virtual void DosClose(int handle) = 0;

  // Clipboard and other programs' windows.
  virtual BOOL OpenClipboard(HWND_ID owner) = 0;
  virtual BOOL EmptyClipboard() = 0;
  virtual BOOL SetClipboardData(UINT format, HGLOBAL mem) = 0;
  virtual BOOL CloseClipboard() = 0;
  virtual HWND_ID FindWindow(const char* className, const std::string& title) = 0;
  virtual HWND_ID SetActiveWindow(HWND_ID window) = 0;
  virtual BOOL PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual BOOL SetWindowText(HWND_ID window, const std::string& text) = 0;

  // Details beyond the classic six that this host can answer (platform/host_details.h),
  // in the order its Options list offers them after the six; and the detail text of such
  // a kind for a loaded module's file, nothing when the file has none.
  virtual std::vector<int> ExtraDetailKinds() const { return {}; }
  virtual std::optional<std::string> ExtraFileDetail(int kind, const std::string& path) { return std::nullopt; }
  // File types beyond the classic filter items that this host's filter lists offer
  // after them (platform/host_details.h).
  virtual std::vector<int> ExtraFilterKinds() const { return {}; }

  // What a live host knows about a module of the current walk beyond its record: marks
  // on the loaded file ("deleted", "replaced", "rewritten") and the mount namespace it
  // was read in. Nothing where the host cannot tell.
  virtual std::optional<ModuleFacts> DescribeModule(HMODULE module) { return std::nullopt; }
  // The processes that have the module loaded; nothing where the host cannot tell.
  virtual std::optional<std::vector<ModuleHolder>> ModuleHolders(HMODULE module) { return std::nullopt; }

  // The host's case mapping, in place.
  virtual void AnsiUpper(std::string& text) = 0;
  virtual void AnsiLower(std::string& text) = 0;
  // True where the file system tells case apart: the program lower-cases file names and
  // paths only for show, and on such a machine a lower-cased path names another file
  // (or none), so they keep their case there.
  virtual bool FileNamesKeepCase() const { return false; }

  // Files and folders.
  virtual bool GetCurrentDirectory(std::string& path) = 0;
  virtual char DirectorySeparator() const = 0;
  // Path of the program's own file (the profile is named after it).
  virtual std::string ProgramPath() const = 0;
  // Maps a profile file name as the program gives it (bare, relative or absolute) to the
  // path on this machine's file system; bare names live in the profile folder and are
  // found there case-insensitively. `forWrite`: the caller is about to write, so the host
  // may create its profile folder (never any other folder).
  virtual std::string ResolveProfilePath(const std::string& name, bool forWrite) = 0;
  // Line end for new profile files.
  virtual std::string NewLine() const = 0;
  // Some profile names are views the host composes rather than files (the live host's
  // "odbc.ini", the driver manager's merged view): the document to read in place of a
  // file, parsed by the host, or null for a plain file. Such names are read only. Within
  // one action the host hands back the same document, so a fill that reads one value at
  // a time composes and parses it once.
  virtual std::shared_ptr<const ini::Document> ComposedProfile(const std::string& name) { return nullptr; }
  // The host's longest file name (the Config page's Module Name limit).
  virtual int MaxFileName() const = 0;

  // Screen size in pixels, for centring (a front end may override it).
  virtual void ScreenSize(int& width, int& height) const = 0;

  // One user action: walks inside it read one snapshot; the end runs deferred work
  // (the live host's editor bridge).
  virtual void BeginAction() {}
  virtual void EndAction() {}
};

// The host the program runs on.
SystemServices& System();
void SetSystem(SystemServices* host);

}  // namespace vk

// The platform calls, as the program spells them.
inline bool TaskFirst(TASKENTRY* e) { return vk::System().TaskFirst(*e); }
inline bool TaskNext(TASKENTRY* e) { return vk::System().TaskNext(*e); }
inline BOOL TerminateApp(HTASK t, UINT flags) { return vk::System().TerminateApp(t, flags); }
inline bool ModuleFirst(MODULEENTRY* e) { return vk::System().ModuleFirst(*e); }
inline bool ModuleNext(MODULEENTRY* e) { return vk::System().ModuleNext(*e); }
inline HMODULE GetModuleHandle(const char* name) { return vk::System().GetModuleHandle(name); }
inline int FreeModule(HMODULE h) { return vk::System().FreeModule(h); }
inline uint64_t GetFreeSpace(UINT flags) { return vk::System().GetFreeSpace(flags); }
inline int GetNumTasks() { return vk::System().GetNumTasks(); }
inline UINT WinExec(const char* cmdline, int show) { return vk::System().WinExec(cmdline, show); }
inline BOOL ExitWindows(DWORD code, UINT reserved) { return vk::System().ExitWindows(code, reserved); }
inline DWORD GetFileVersionInfoSize(const char* path, DWORD* handle) {
  if (handle) *handle = 0;
  return vk::System().GetFileVersionInfoSize(path);
}
inline BOOL GetFileVersionInfo(const char* path, DWORD, DWORD size, void* data) {
  return vk::System().GetFileVersionInfo(path, size, data);
}
inline HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return vk::System().GlobalAlloc(flags, bytes); }
inline void* GlobalLock(HGLOBAL h) { return vk::System().GlobalLock(h); }
inline BOOL GlobalUnlock(HGLOBAL h) { return vk::System().GlobalUnlock(h); }
inline HGLOBAL GlobalFree(HGLOBAL h) { return vk::System().GlobalFree(h); }
inline BOOL OpenClipboard(HWND_ID owner) { return vk::System().OpenClipboard(owner); }
inline BOOL EmptyClipboard() { return vk::System().EmptyClipboard(); }
inline BOOL SetClipboardData(UINT format, HGLOBAL h) { return vk::System().SetClipboardData(format, h); }
inline BOOL CloseClipboard() { return vk::System().CloseClipboard(); }
inline HWND_ID FindWindow(const char* cls, const char* title) { return vk::System().FindWindow(cls, title); }
inline HWND_ID SetActiveWindow(HWND_ID w) { return vk::System().SetActiveWindow(w); }
inline BOOL PostMessage(HWND_ID w, UINT m, WPARAM wp, LPARAM lp) { return vk::System().PostMessage(w, m, wp, lp); }
inline LRESULT SendMessage(HWND_ID w, UINT m, WPARAM wp, LPARAM lp) { return vk::System().SendMessage(w, m, wp, lp); }
inline BOOL SetWindowText(HWND_ID w, const char* text) { return vk::System().SetWindowText(w, text); }
inline int lstrcmp(const char* a, const char* b) {
  int r = std::string_view(a ? a : "").compare(b ? b : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

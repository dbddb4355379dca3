// The live Linux machine behind the system services seam: tasks and modules from /proc,
// programs started without a shell, the editor bridge, profile files under the user's
// configuration folder and the ODBC driver manager's data sources.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/linux/environment.h"
#include "hosts/linux/package_index.h"
#include "hosts/linux/process_control.h"
#include "hosts/linux/proc_scan.h"
#include "platform/call_log.h"
#include "platform/frontend_hooks.h"
#include "platform/global_memory.h"
#include "platform/host_details.h"
#include "platform/system.h"

namespace vk::linuxhost {

struct LinuxMachineOptions {
  std::string procRoot = "/proc";
  // Null: the real one. Tests always give a fake.
  std::shared_ptr<ProcessControl> processControl;
  // Functions left empty are the process's real environment and password database.
  Environment environment;
  // The program's manual page: a file (docs/vorkane.1 in the source or install folder), or
  // the name of an installed page.
  std::string manualPage;
  // The package database of this machine's own files (a process in another mount
  // namespace is looked up in the one under its root). $DPKG_ADMINDIR, as the package
  // tools read it, names another in place of the default.
  std::string packageDatabase = "/var/lib/dpkg";
};

class LinuxMachine : public SystemServices, public CallLog {
 public:
  explicit LinuxMachine(LinuxMachineOptions options = {});
  ~LinuxMachine() override;

  bool TaskFirst(TASKENTRY& entry) override;
  bool TaskNext(TASKENTRY& entry) override;
  BOOL TerminateApp(HTASK task, UINT flags) override;
  std::optional<TaskDescription> DescribeTask(HTASK task) override;
  bool ModuleFirst(MODULEENTRY& entry) override;
  bool ModuleNext(MODULEENTRY& entry) override;
  HMODULE GetModuleHandle(const std::string& name) override;
  std::vector<MODULEENTRY> ModulesNamed(const std::string& upperName) override;
  int FreeModule(HMODULE module) override;
  uint64_t GetFreeSpace(UINT flags) override;
  int GetNumTasks() override;

  UINT WinExec(const std::string& cmdline, int show) override;
  BOOL ExitWindows(DWORD code, UINT reserved) override;

  DWORD GetFileVersionInfoSize(const std::string& path) override;
  BOOL GetFileVersionInfo(const std::string& path, DWORD size, void* data) override;

  HGLOBAL GlobalAlloc(UINT flags, size_t bytes) override;
  void* GlobalLock(HGLOBAL mem) override;
  BOOL GlobalUnlock(HGLOBAL mem) override;
  HGLOBAL GlobalFree(HGLOBAL mem) override;
  size_t GlobalSize(HGLOBAL mem) override;

  int DosOpen(const std::string& path) override;
  bool DosGetFileTime(int handle, WORD& date, WORD& time) override;
  void DosClose(int handle) override;

  BOOL OpenClipboard(HWND_ID owner) override;
  BOOL EmptyClipboard() override;
  BOOL SetClipboardData(UINT format, HGLOBAL mem) override;
  BOOL CloseClipboard() override;
  HWND_ID FindWindow(const char* className, const std::string& title) override;
  HWND_ID SetActiveWindow(HWND_ID window) override;
  BOOL PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL SetWindowText(HWND_ID window, const std::string& text) override;

  std::vector<int> ExtraDetailKinds() const override;
  std::vector<int> ExtraFilterKinds() const override { return {kFilterSharedObjects}; }
  std::optional<std::string> ExtraFileDetail(int kind, const std::string& path) override;
  std::optional<ModuleFacts> DescribeModule(HMODULE module) override;
  std::optional<std::vector<ModuleHolder>> ModuleHolders(HMODULE module) override;

  void AnsiUpper(std::string& text) override;
  void AnsiLower(std::string& text) override;
  bool FileNamesKeepCase() const override { return true; }

  bool GetCurrentDirectory(std::string& path) override;
  char DirectorySeparator() const override { return '/'; }
  std::string ProgramPath() const override;
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;
  std::string NewLine() const override { return "\n"; }
  std::shared_ptr<const std::string> ComposedProfile(const std::string& name) override;
  int MaxFileName() const override { return 255; }
  void ScreenSize(int& width, int& height) const override;

  void BeginAction() override;
  void EndAction() override;
  std::vector<std::string> TakeLog() override;

  // The manual page Help opens (see LinuxMachineOptions::manualPage).
  void SetManualPage(std::string page) { options_.manualPage = std::move(page); }

  // For tests and benchmarks: how many times /proc has been read.
  size_t ScanCount() const { return scans_; }
  // How many paths the module table holds (those still mapped, and a bounded rest).
  size_t ModuleTableSize() const { return table_.size(); }
  // The program's own copy of the clipboard text.
  const std::string& ClipboardText() const { return clipboard_; }
  // The private folder the editor bridge writes its documents to (empty until used).
  const std::string& DocumentFolder() const { return documentFolder_; }

 private:
  // A document prepared for the user's editor: what the program takes for an editor window.
  struct EditorDocument {
    HWND_ID window = 0;
    std::string untitledCaption;  // "Notepad - (Untitled)" or "Write - (Untitled)"
    std::string caption;          // empty until SetWindowText
    std::string text;
    WPARAM pasteCommand = 770;
    std::vector<std::string> editor;  // the command that opens it, without the file
    bool terminalEditor = true;
  };

  // Where a snapshot's modules are by module name and by file name (both in capitals):
  // built at the first lookup in a snapshot, so lookups inside one action cost no walk.
  struct ModuleIndex {
    const Snapshot* of = nullptr;
    std::unordered_map<std::string, std::vector<size_t>> byName;
    std::unordered_map<std::string, size_t> byFile;  // the first module of each file name
    std::unordered_map<std::string, size_t> byPath;  // the first module of each path
  };
  std::shared_ptr<const Snapshot> Current();
  const ModuleIndex& IndexOf(const std::shared_ptr<const Snapshot>& snap);
  void DropSnapshot() {
    actionSnapshot_.reset();
    odbcView_.reset();
    packages_.clear();
    packageKeys_.clear();
  }
  // The module of the latest walk shown under `path` (the first, when several builds of a
  // file are loaded); null when none is.
  const ModuleTable::Entry* EntryOfPath(const std::string& path);
  // Opens the loaded image of the module at `path` read-only: the file at the path, the
  // path under the root of a process in another mount namespace (resolved inside it), or
  // the mapping itself when the file at the path is another one; -1 when it cannot be had.
  int OpenImage(const std::string& path);
  // The package index for the module's files (this machine's, or its process's root's),
  // built once per action; null when there is no database.
  const PackageIndex* PackagesFor(const ModuleTable::Entry* entry);
  void FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const;

  UINT StartProgram(const std::vector<std::string>& words);
  UINT StartShell();
  UINT StartEditor(bool wordProcessor);
  UINT StartOdbcAdministrator();
  UINT StartManual();
  // Runs a program that needs a terminal: in ours when the front end has one (blocking),
  // else in a terminal emulator found on PATH (detached).
  UINT RunInTerminal(const std::vector<std::string>& argv);
  UINT Detach(const std::vector<std::string>& argv);
  // A program that cannot be started, with the reason a refusal gives.
  UINT NotStarted(std::string reason);
  // The login session this program runs in, if it is known.
  std::optional<std::string> LoginSession() const;
  // A terminal program where it can have a terminal; started plainly when none can be had.
  UINT RunInTerminalOrDetach(const std::vector<std::string>& argv);
  std::vector<std::string> FindEditor(bool wordProcessor, bool& terminalEditor) const;
  std::string Find(const std::string& program) const;
  // The terminal emulator of the desktop: x-terminal-emulator, else $TERMINAL; "" if none.
  std::string TerminalEmulator() const;
  bool FrontEndTerminal() const {
    return CurrentFrontEndHooks().terminal && CurrentFrontEndHooks().runInTerminal;
  }
  void OpenDocuments();
  EditorDocument* Document(HWND_ID window);

  struct VersionCache;
  bool LoadVersion(const std::string& path);

  LinuxMachineOptions options_;
  Environment env_;
  std::shared_ptr<ProcessControl> control_;
  ProcScanner scanner_;
  ModuleTable table_;
  size_t scans_ = 0;
  bool inAction_ = false;
  std::shared_ptr<const Snapshot> actionSnapshot_;
  std::shared_ptr<const Snapshot> taskWalk_;
  std::shared_ptr<const Snapshot> moduleWalk_;
  std::shared_ptr<const Snapshot> indexed_;  // the snapshot `index_` describes
  ModuleIndex index_;
  // Package indexes of this action, by the root they describe ("" for ours).
  std::unordered_map<std::string, std::shared_ptr<const PackageIndex>> packages_;
  // Which database each root of this action has ("" when none): the key of packages_.
  struct PackageKey {
    std::string key, admin;
  };
  std::unordered_map<std::string, PackageKey> packageKeys_;
  // The ODBC view composed in this action: one action reads odbc.ini once.
  std::shared_ptr<const std::string> odbcView_;

  GlobalMemory memory_;
  std::string clipboard_;
  HGLOBAL clipboardBlock_ = 0;
  bool clipboardOpen_ = false;

  std::string startFailure_;  // why the last start failed, in words (empty: the code says it)
  std::vector<EditorDocument> documents_;
  HWND_ID nextWindow_ = 1;
  HWND_ID activeWindow_ = 0;
  std::string documentFolder_;

  std::set<int> openFiles_;
  std::unique_ptr<VersionCache> version_;
  std::vector<std::string> log_;
};

}  // namespace vk::linuxhost

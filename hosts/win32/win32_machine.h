// The live Windows machine behind the system services seam: tasks and modules from
// ToolHelp32, versions through the system's version calls, programs started without a
// command shell, the editor bridge to Notepad, the profile under %APPDATA%\Vorkane and
// the ODBC data sources of the driver manager's registry keys.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/win32/process_control.h"
#include "hosts/win32/win_api.h"
#include "platform/call_log.h"
#include "platform/frontend_hooks.h"
#include "platform/global_memory.h"
#include "platform/system.h"

namespace vk::win32 {

struct Win32MachineOptions {
  // Null: the real one. Unit tests always give a fake.
  std::shared_ptr<ProcessControl> processControl;
  // The folder of bare profile names; empty: %APPDATA%\Vorkane.
  std::string profileFolder;
  // The manual Help opens; empty: vorkane.html (else vorkane.txt) beside the program.
  std::string manual;
  // Where the clipboard text goes; empty: the system clipboard.
  std::function<bool(const std::string&)> clipboard;
};

// The ODBC data sources as the odbc.ini document the System page reads: an
// [ODBC Data Sources] section naming every source with its driver (the user's first, then
// the system's the user does not have), then a section per source with its values.
std::string ComposeOdbcDocument(const std::vector<OdbcSource>& user, const std::vector<OdbcSource>& system);

// A module name: the file name (after the last "\" or "/") up to its first ".", upper-cased.
std::string ModuleNameOf(const std::string& path);

class Win32Machine : public SystemServices, public CallLog {
 public:
  explicit Win32Machine(Win32MachineOptions options = {});
  ~Win32Machine() override;

  bool TaskFirst(TASKENTRY& entry) override;
  bool TaskNext(TASKENTRY& entry) override;
  BOOL TerminateApp(HTASK task, UINT flags) override;
  bool ModuleFirst(MODULEENTRY& entry) override;
  bool ModuleNext(MODULEENTRY& entry) override;
  HMODULE GetModuleHandle(const std::string& name) override;
  std::optional<ModuleFacts> DescribeModule(HMODULE module) override;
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

  void AnsiUpper(std::string& text) override;
  void AnsiLower(std::string& text) override;

  bool GetCurrentDirectory(std::string& path) override;
  char DirectorySeparator() const override { return '\\'; }
  std::string ProgramPath() const override;
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;
  std::string NewLine() const override { return "\r\n"; }
  std::shared_ptr<const std::string> ComposedProfile(const std::string& name) override;
  int MaxFileName() const override { return 255; }
  void ScreenSize(int& width, int& height) const override;

  void BeginAction() override;
  void EndAction() override;
  std::vector<std::string> TakeLog() override;

  // For tests: how many ToolHelp32 walks have been taken, the program's copy of the
  // clipboard text, and the folder the editor bridge writes its documents to.
  size_t SnapshotCount() const { return snapshots_; }
  const std::string& ClipboardText() const { return clipboard_; }
  const std::string& DocumentFolder() const { return documentFolder_; }

 private:
  struct ModuleUse {
    HMODULE handle = 0;
    uint32_t processes = 0;
    // The first process of the snapshot that has it loaded, and where.
    uint32_t pid = 0;
    uint64_t base = 0;
  };
  struct Task {
    uint32_t pid = 0;
    uint64_t startTime = 0;
    std::string module;
  };
  struct Snapshot {
    std::vector<ModuleUse> modules;
    std::vector<Task> tasks;
  };
  // Every module path reported during the host's life, with a handle that stays the same
  // across snapshots (its position plus one). Paths are matched without regard to case.
  struct ModuleName {
    std::string path;
    std::string name;
    std::string fileName;
  };
  struct EditorDocument {
    HWND_ID window = 0;
    std::string untitledCaption;
    std::string caption;
    std::string text;
    WPARAM pasteCommand = 770;
  };

  std::shared_ptr<const Snapshot> Current();
  HMODULE Intern(const std::string& path);
  void FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const;

  UINT StartProgram(const std::string& cmdline);
  UINT Start(const std::string& application, const std::string& commandLine, bool console);
  UINT StartEditor(bool wordProcessor);
  UINT StartManual();
  UINT NotStarted(std::string reason, UINT code);
  EditorDocument* Document(HWND_ID window);
  void OpenDocuments();

  Win32MachineOptions options_;
  std::shared_ptr<ProcessControl> control_;
  std::vector<ModuleName> moduleNames_;
  std::unordered_map<std::string, HMODULE> moduleIndex_;
  size_t snapshots_ = 0;
  bool inAction_ = false;
  std::shared_ptr<const Snapshot> actionSnapshot_;
  std::shared_ptr<const Snapshot> taskWalk_;
  std::shared_ptr<const Snapshot> moduleWalk_;
  // The ODBC view composed in this action: one action reads the data sources once.
  std::shared_ptr<const std::string> odbcView_;

  GlobalMemory memory_;
  std::string clipboard_;
  HGLOBAL clipboardBlock_ = 0;
  bool clipboardOpen_ = false;

  std::string startFailure_;
  std::vector<EditorDocument> documents_;
  HWND_ID nextWindow_ = 1;
  std::string documentFolder_;

  std::map<int, uint64_t> openFiles_;
  int nextFile_ = 1;
  std::string versionPath_;
  std::vector<uint8_t> versionBlock_;
  bool versionFound_ = false;
  // The loaded image of a module of the latest walk, null when `path` is none.
  const ModuleUse* LoadedModule(const std::string& path);
  // Whether the loaded image's version resource differs from the file's, by module.
  std::unordered_map<HMODULE, bool> imageDiffers_;
  std::vector<std::string> log_;
};

}  // namespace vk::win32

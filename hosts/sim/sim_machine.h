// The simulated machine: a classic desktop described by a scenario file (an INI file),
// with its drives in a folder of the real file system. Every call that leaves the
// program is recorded, so tests can see what the program asked of the system.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/call_log.h"
#include "platform/global_memory.h"
#include "platform/system.h"

namespace vk::sim {

struct SimModule {
  std::string name;  // module name as written
  std::string path;  // classic path of its file
  WORD usage = 1;
  HMODULE handle = 0;
};

struct SimTask {
  HTASK handle = 0;
  std::string module;
  std::string commandLine;  // empty: the scenario gives none
};

// A window of another program. Notepad and Write windows take a posted paste.
struct SimWindow {
  enum class Editor { kNone, kNotepad, kWrite };
  HWND_ID handle = 0;
  std::string title;
  std::string text;  // the editor's document
  Editor editor = Editor::kNone;
};

// What [Files] says about one file.
struct SimFile {
  // Last-write stamp; a file listed without one carries the earliest DOS stamp.
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool unreadable = false;
  bool hasVersion = false;
  bool versionFail = false;
  VS_FIXEDFILEINFO version;
};

class SimMachine : public vk::SystemServices, public vk::CallLog {
 public:
  // Reads a scenario file. On a malformed scenario: nullptr, and `error` is
  // "FILE:LINE: reason" with FILE as given.
  static std::unique_ptr<SimMachine> Load(const std::string& scenarioPath, std::string& error);
  // The same from text (for tests); the file name in errors is "<scenario>".
  static std::unique_ptr<SimMachine> FromText(const std::string& text, std::string& error);

  ~SimMachine() override;
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  // The script driver's "sim" commands; `args` are the words after "sim". False with a
  // reason (no file or line: the driver adds them) for a bad command.
  bool Command(const std::vector<std::string>& args, std::string& error);

  // Called when ExitWindows is accepted; main ends the run there. Without it ExitWindows
  // answers TRUE.
  std::function<void(DWORD code)> onExitWindows;

  // The real path of a classic path, by the same rules as profile names (a bare name
  // lives in the Windows directory, a relative path is taken from the current directory).
  std::string HostPath(const std::string& classicPath) const;
  // The application profile's name as the program makes it from its own file:
  // "C:\VORKANE\VORKANE.EXE" gives "VORKANE.INI".
  std::string ProfileName() const;
  // The folder holding the drives.
  const std::string& Root() const { return root_; }

  const std::vector<SimModule>& Modules() const { return modules_; }
  const std::vector<SimTask>& Tasks() const { return tasks_; }
  std::vector<SimWindow> Windows() const { return windows_; }
  const std::string& ClipboardText() const { return clipboard_; }
  // The capacity [Lists] gives a list of a dialog, if any.
  std::optional<int> ListCapacity(int dialogId, int controlId) const;
  // True when that list refuses for lack of space (LB_ERRSPACE) rather than with LB_ERR.
  bool ListOutOfSpace(int dialogId, int controlId) const { return outOfSpace_.count({dialogId, controlId}) > 0; }

  // vk::SystemServices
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
  void AnsiUpper(std::string& text) override;
  void AnsiLower(std::string& text) override;
  bool GetCurrentDirectory(std::string& path) override;
  char DirectorySeparator() const override { return '\\'; }
  std::string ProgramPath() const override { return program_; }
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;
  std::string NewLine() const override { return "\r\n"; }
  int MaxFileName() const override { return 12; }
  void ScreenSize(int& width, int& height) const override;
  std::vector<std::string> TakeLog() override;

 private:
  SimMachine() = default;
  struct Parser;  // the scenario reader (scenario.cpp)

  // Scenario values shared by the reader and the "sim" commands; false with a reason.
  bool SetMachineKey(const std::string& key, const std::string& value, std::string& error);
  bool AddModule(const std::string& name, const std::string& path, const std::string& usage,
                 std::string& error);
  bool AddTask(const std::string& handle, const std::string& value, std::string& error);
  bool SetFile(const std::string& path, const std::string& properties, std::string& error);
  bool AddWinExec(const std::string& cmdline, const std::string& result, std::string& error);
  bool AddList(const std::string& key, const std::string& capacity, std::string& error);
  void AddWindow(const std::string& title, SimWindow::Editor editor);
  // Makes the drive folders and the folders that exist from the start.
  bool PrepareDrives(std::string& error);
  bool MakeFolder(const std::string& classicPath);

  // Classic path handling (paths.cpp).
  std::string AbsoluteClassic(const std::string& name) const;
  std::string MapOntoRoot(const std::string& absoluteClassic) const;

  const SimFile* FindFile(const std::string& path) const;

  // Where the modules and tasks are: by module name and by file name (both in capitals,
  // the first module of each file name) and by handle. Appending keeps the indexes;
  // any other change of the tables has them rebuilt at the next lookup.
  struct Indexes {
    bool modulesValid = false;
    std::unordered_map<std::string, size_t> moduleByName;
    std::unordered_map<std::string, size_t> moduleByFile;
    std::unordered_map<HMODULE, size_t> moduleByHandle;
    bool tasksValid = false;
    std::unordered_map<HTASK, size_t> taskByHandle;
    std::unordered_map<std::string, size_t> winExecByLine;  // only ever appended to
  };
  void IndexModule(size_t position);
  std::optional<size_t> ModuleNamed(const std::string& name);
  std::optional<size_t> ModuleWithHandle(HMODULE handle);
  std::optional<size_t> TaskWithHandle(HTASK handle);
  void ModulesChanged() { indexes_.modulesValid = false; }
  void TasksChanged() { indexes_.tasksValid = false; }
  void FillModule(size_t position, MODULEENTRY& entry) const;
  SimWindow* FindWindowByHandle(HWND_ID window);
  // Every call that leaves the program goes to the log and is told to the front end
  // ("simulated: WinExec ..."), so a user sees what Shell, Reboot or Print did.
  void Record(std::string line);

  // [Machine]
  std::string program_ = "C:\\VORKANE\\VORKANE.EXE";
  std::string windowsDirectory_ = "C:\\WINDOWS";
  std::string currentDirectory_ = "C:\\";
  uint64_t freeSpace_ = 921600;
  int screenWidth_ = 640, screenHeight_ = 480;
  bool exitAccept_ = false;
  bool globalAllocFail_ = false;
  bool editorWindow_ = true;
  int walkDelayMs_ = 0;  // how long a module walk or look-up takes: a busy machine
  void Busy() const;
  std::string root_;
  bool ownRoot_ = false;  // a temporary root of our own, removed with the machine

  std::vector<SimModule> modules_;
  HMODULE nextModule_ = 1;
  std::vector<SimTask> tasks_;
  std::map<std::string, SimFile> files_;  // by upper-cased classic path
  std::vector<std::pair<std::string, UINT>> winExec_;
  std::map<std::pair<int, int>, int> lists_;
  std::set<std::pair<int, int>> outOfSpace_;

  std::vector<SimWindow> windows_;
  HWND_ID nextWindow_ = 1;
  HWND_ID activeWindow_ = 0;

  GlobalMemory memory_;
  bool clipboardOpen_ = false;
  std::string clipboard_;
  HGLOBAL clipboardBlock_ = 0;

  std::map<int, SimFile> openFiles_;
  int nextDosHandle_ = 5;  // after the five standard handles

  Indexes indexes_;

  std::vector<std::string> log_;
};

}  // namespace vk::sim

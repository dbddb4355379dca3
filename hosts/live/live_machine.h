// What the live hosts share behind the system services seam: one snapshot of the machine
// per user action, the module table with its index and sweep, the walk cursors, the
// editor bridge and the clipboard, and the call log and notices around every action.
// A system supplies the narrow part below (the "backend"): reading its processes and
// modules, ending a task, starting a program, opening a document, a version block, the
// ODBC data sources and the session.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/live/exec_codes.h"
#include "hosts/live/module_table.h"
#include "platform/call_log.h"
#include "platform/global_memory.h"
#include "platform/system.h"

namespace vk::live {

class LiveMachine : public SystemServices, public CallLog {
 public:
  ~LiveMachine() override;

  bool TaskFirst(TASKENTRY& entry) override;
  bool TaskNext(TASKENTRY& entry) override;
  BOOL TerminateApp(HTASK task, UINT flags) override;
  bool ModuleFirst(MODULEENTRY& entry) override;
  bool ModuleNext(MODULEENTRY& entry) override;
  HMODULE GetModuleHandle(const std::string& name) override;
  std::vector<MODULEENTRY> ModulesNamed(const std::string& upperName) override;
  int FreeModule(HMODULE module) override;
  int GetNumTasks() override;

  UINT WinExec(const std::string& cmdline, int show) override;
  BOOL ExitWindows(DWORD code, UINT reserved) override;

  DWORD GetFileVersionInfoSize(const std::string& path) override;
  BOOL GetFileVersionInfo(const std::string& path, DWORD size, void* data) override;

  int DosOpen(const std::string& path) override;
  bool DosGetFileTime(int handle, WORD& date, WORD& time) override;
  void DosClose(int handle) override;

  HGLOBAL GlobalAlloc(UINT flags, size_t bytes) override;
  void* GlobalLock(HGLOBAL mem) override;
  BOOL GlobalUnlock(HGLOBAL mem) override;
  HGLOBAL GlobalFree(HGLOBAL mem) override;
  size_t GlobalSize(HGLOBAL mem) override;

  BOOL OpenClipboard(HWND_ID owner) override;
  BOOL EmptyClipboard() override;
  BOOL SetClipboardData(UINT format, HGLOBAL mem) override;
  BOOL CloseClipboard() override;
  HWND_ID FindWindow(const char* className, const std::string& title) override;
  HWND_ID SetActiveWindow(HWND_ID window) override;
  BOOL PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL SetWindowText(HWND_ID window, const std::string& text) override;

  void AnsiUpper(std::string& text) override { table_.naming().upper(text); }
  void AnsiLower(std::string& text) override { table_.naming().lower(text); }
  char DirectorySeparator() const override { return table_.naming().separators.front(); }
  std::shared_ptr<const ini::Document> ComposedProfile(const std::string& name) override;
  int MaxFileName() const override { return 255; }

  void BeginAction() override;
  void EndAction() override;
  std::vector<std::string> TakeLog() override;

  // For tests and benchmarks: how many times the machine has been read.
  size_t ScanCount() const { return scans_; }
  // How many paths the module table holds (those still mapped, and a bounded rest).
  size_t ModuleTableSize() const { return table_.size(); }
  // The program's own copy of the clipboard text.
  const std::string& ClipboardText() const { return clipboard_; }
  // The private folder the editor bridge writes its documents to (empty until used).
  const std::string& DocumentFolder() const { return documentFolder_; }

 protected:
  explicit LiveMachine(const PathNaming& naming);

  // What ending a task came to.
  enum class Ended { kEnded, kNoSuchTask, kEndedAlready, kFailed };
  enum class Written { kWritten, kExists, kFailed };
  // The program that opens the bridge's documents: a command (to which the document's
  // path is added) and whether it needs a terminal.
  struct Editor {
    std::vector<std::string> command;
    bool terminal = false;
  };

  // ---- the backend ----
  // Reads every process and its modules.
  virtual Snapshot ScanMachine(ModuleTable& table) = 0;
  // Ends `task` as the walk `walk` reported it (null: no walk yet); `reason` says why not.
  virtual Ended EndTask(HTASK task, const Snapshot* walk, std::string& reason) = 0;
  // Starts a classic command line: sets `program` to the program it names (empty: none)
  // and answers the classic start result. A refusal's reason goes to StartFailed.
  virtual UINT StartProgram(const std::string& cmdline, std::string& program) = 0;
  // The editor a new document opens in ("write": a word processor, where there is one);
  // false when there is none (the reason given to StartFailed).
  virtual bool ChooseEditor(bool wordProcessor, Editor& editor) = 0;
  // A private folder for the documents; `failure` says why not, from "cannot make a folder".
  virtual bool MakeDocumentFolder(std::string& folder, std::string& failure) = 0;
  // A document's file name from its caption (`copy` above 1: the copy's number).
  virtual std::string DocumentFileName(const std::string& caption, int copy) const = 0;
  // Creates the document, never replacing a file; `failure` says why not.
  virtual Written WriteNewDocument(const std::string& path, const std::string& text, std::string& failure) = 0;
  virtual UINT OpenDocument(const Editor& editor, const std::string& path) = 0;
  // The version resource block of a file, or null when it has none. `again`: the block
  // of the file whose size was asked for last.
  virtual const std::vector<uint8_t>* VersionBlock(const std::string& path, bool again) = 0;
  // A file opened read only, for its last-write stamp: the system's own handle, nullopt
  // when it cannot be opened. Only files opened here are ever stamped or closed.
  virtual std::optional<uint64_t> OpenFileReadOnly(const std::string& path) = 0;
  // The last-write time in local time, packed the DOS way.
  virtual bool FileWriteStamp(uint64_t file, WORD& date, WORD& time) = 0;
  virtual void CloseOpenedFile(uint64_t file) = 0;
  // Puts the text on the system's own clipboard, where it has one the host writes to.
  virtual bool PlaceOnClipboard(const std::string& text) { return true; }
  // Whether `name` is the composed ODBC view, and the view as INI text.
  virtual bool NamesOdbcView(const std::string& name) = 0;
  virtual std::string ComposeOdbcView() = 0;
  // Reboots (EW_REBOOTSYSTEM) or ends the session (EW_RESTARTWINDOWS); a refusal's
  // reason, if it has one worth telling, in `refusal`.
  virtual bool EndSession(DWORD code, std::string& refusal) = 0;

  // ---- for the backend ----
  // The snapshot the action under way reads its walks from: null outside an action and
  // before the action's first walk.
  const Snapshot* ActionSnapshot() const { return inAction_ ? actionSnapshot_.get() : nullptr; }
  // Closes what DosOpen left open: for the backend's destructor, as the core's own can no
  // longer reach the backend.
  void CloseOpenFiles();
  // A new document of the editor bridge: what `notepad` and `write` start.
  UINT StartEditor(bool wordProcessor);
  // Why the start under way failed, in words (else the code says it).
  void StartFailed(std::string reason) { startFailure_ = std::move(reason); }
  UINT NotStarted(std::string reason, UINT code = kExecNotFound) {
    StartFailed(std::move(reason));
    return code;
  }
  std::string Lower(std::string text) {
    AnsiLower(text);
    return text;
  }

 private:
  struct EditorDocument {
    HWND_ID window = 0;
    std::string untitledCaption;  // "Notepad - (Untitled)" or "Write - (Untitled)"
    std::string caption;          // empty until SetWindowText
    std::string text;
    WPARAM pasteCommand = IDM_NOTEPAD_PASTE;
    Editor editor;
  };
  // Where a snapshot's modules are by module name and by file name (both in capitals):
  // built at the first lookup in a snapshot, so lookups inside one action cost no walk.
  struct ModuleIndex {
    std::unordered_map<std::string, std::vector<size_t>> byName;
    std::unordered_map<std::string, size_t> byFile;  // the first module of each file name
  };

  std::shared_ptr<const Snapshot> Current();
  const ModuleIndex& IndexOf(const std::shared_ptr<const Snapshot>& snap);
  std::string Upper(std::string_view text) const;
  void FillModule(const Snapshot& snap, size_t index, MODULEENTRY& entry) const;
  void DropSnapshot() { actionSnapshot_.reset(); }
  // What a classic command line starts, in the words of a refusal.
  std::string StartedProgram(const std::string& program);
  EditorDocument* Document(HWND_ID window);
  std::vector<std::pair<int, uint64_t>>::iterator OpenFile(int handle);
  void OpenDocuments();

  ModuleTable table_;
  size_t scans_ = 0;
  bool inAction_ = false;
  std::shared_ptr<const Snapshot> actionSnapshot_;
  std::shared_ptr<const Snapshot> taskWalk_;
  std::shared_ptr<const Snapshot> moduleWalk_;
  std::shared_ptr<const Snapshot> indexed_;  // the snapshot `index_` describes
  ModuleIndex index_;
  // The ODBC view composed in this action: one action reads the data sources once.
  std::shared_ptr<const ini::Document> odbcView_;

  // DosOpen's handles in the order they were given, with the system's.
  std::vector<std::pair<int, uint64_t>> openFiles_;
  int nextFile_ = 1;

  GlobalMemory memory_;
  std::string clipboard_;
  HGLOBAL clipboardBlock_ = 0;
  bool clipboardOpen_ = false;

  std::string startFailure_;
  std::vector<EditorDocument> documents_;
  HWND_ID nextWindow_ = 1;
  HWND_ID activeWindow_ = 0;
  std::string documentFolder_;

  std::vector<std::string> log_;
};

}  // namespace vk::live

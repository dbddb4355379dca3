// The live Windows machine behind the system services seam: the live core over
// ToolHelp32, versions through the system's version calls, programs started without a
// command shell, Notepad for the editor bridge, the profile under %APPDATA%\Vorkane and
// the ODBC data sources of the driver manager's registry keys.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/live/live_machine.h"
#include "hosts/win32/process_control.h"
#include "hosts/win32/win_api.h"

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
  // True while a screen question places a window that is placed again before anything
  // can see it; such a question is answered with the classic screen (640 x 480), without
  // starting the window system. Unset: the system is always asked.
  std::function<bool()> placementUnseen;
};

// The ODBC data sources as the odbc.ini document the System page reads: an
// [ODBC Data Sources] section naming every source with its driver (the user's first, then
// the system's the user does not have), then a section per source with its values.
std::string ComposeOdbcDocument(const std::vector<OdbcSource>& user, const std::vector<OdbcSource>& system);

class Win32Machine final : public live::LiveMachine {
 public:
  explicit Win32Machine(Win32MachineOptions options = {});
  ~Win32Machine() override;

  std::optional<TaskDescription> DescribeTask(HTASK task) override;
  std::string NewLine() const override { return "\r\n"; }
  bool GetCurrentDirectory(std::string& path) override;
  std::string ProgramPath() const override;
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;
  void ScreenSize(int& width, int& height) const override;
  uint64_t GetFreeSpace(UINT flags) override;
  // A loaded module's version resource is the image's in memory; the module is marked
  // replaced when the file on disk differs from it.
  std::optional<ModuleFacts> DescribeModule(HMODULE module) override;
  void BeginAction() override;

 private:
  // The live core's backend. Tasks and modules: one ToolHelp32 snapshot; a task ends
  // through the process control, after its start time is checked.
  live::Snapshot ScanMachine(live::ModuleTable& table) override;
  Ended EndTask(HTASK task, const live::Snapshot* walk, std::string& reason) override;
  const std::vector<uint8_t>* VersionBlock(const std::string& path, bool again) override;
  bool PlaceOnClipboard(const std::string& text) override;
  // Files opened read only, sharing everything, so no other program is disturbed.
  std::optional<uint64_t> OpenFileReadOnly(const std::string& path) override;
  void CloseOpenedFile(uint64_t file) override;
  bool FileWriteStamp(uint64_t file, WORD& date, WORD& time) override;

  // Programs, with CreateProcessW and no command shell; the manual through its association.
  UINT StartProgram(const std::string& cmdline, std::string& program) override;
  UINT Start(const std::string& application, const std::string& commandLine, bool console);
  UINT StartManual();
  // Notepad opens the editor bridge's documents, from the user's temporary folder.
  bool ChooseEditor(bool wordProcessor, Editor& editor) override;
  UINT OpenDocument(const Editor& editor, const std::string& path) override;
  bool MakeDocumentFolder(std::string& folder, std::string& failure) override;
  Written WriteNewDocument(const std::string& path, const std::string& text, std::string& failure) override;
  std::string DocumentFileName(const std::string& caption, int copy) const override;

  // The driver manager's data sources (see ComposeOdbcDocument) and the session.
  bool NamesOdbcView(const std::string& name) override;
  std::string ComposeOdbcView() override;
  bool EndSession(DWORD code, std::string& refusal) override;

  Win32MachineOptions options_;
  std::shared_ptr<ProcessControl> control_;
  std::string versionPath_;
  std::optional<std::vector<uint8_t>> versionBlock_;
  // Where the latest scan found each module first loaded: the process and the base.
  struct LoadedImage {
    uint32_t pid = 0;
    uint64_t base = 0;
    std::string path;
  };
  std::unordered_map<HMODULE, LoadedImage> loaded_;
  std::unordered_map<std::string, HMODULE> loadedByPath_;  // paths in capitals
  // Whether the loaded image's version resource differs from the file's, by module.
  std::unordered_map<HMODULE, bool> imageDiffers_;
};

}  // namespace vk::win32

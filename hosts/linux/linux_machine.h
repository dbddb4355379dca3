// The live Linux machine behind the system services seam: the live core over /proc,
// programs started without a shell, the user's editor for the editor bridge, profile
// files under the user's configuration folder and the ODBC driver manager's data sources.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/linux/environment.h"
#include "hosts/linux/package_index.h"
#include "hosts/linux/process_control.h"
#include "hosts/linux/proc_scan.h"
#include "hosts/live/live_machine.h"
#include "platform/frontend_hooks.h"
#include "platform/host_details.h"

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

class LinuxMachine final : public live::LiveMachine {
 public:
  explicit LinuxMachine(LinuxMachineOptions options = {});
  ~LinuxMachine() override;

  std::optional<TaskDescription> DescribeTask(HTASK task) override;
  bool FileNamesKeepCase() const override { return true; }
  uint64_t GetFreeSpace(UINT flags) override;

  bool GetCurrentDirectory(std::string& path) override;
  std::string ProgramPath() const override;
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;
  std::string NewLine() const override { return "\n"; }
  void ScreenSize(int& width, int& height) const override;

  // What this host knows beyond the classic details (see loaded_details.cpp).
  std::vector<int> ExtraDetailKinds() const override;
  std::optional<std::string> ExtraFileDetail(int kind, const std::string& path) override;
  std::vector<int> ExtraFilterKinds() const override { return {kFilterSharedObjects}; }
  std::optional<ModuleFacts> DescribeModule(HMODULE module) override;
  std::optional<std::vector<ModuleHolder>> ModuleHolders(HMODULE module) override;
  void BeginAction() override;
  void EndAction() override;

  // The manual page Help opens (see LinuxMachineOptions::manualPage).
  void SetManualPage(std::string page) { options_.manualPage = std::move(page); }

 private:
  // The live core's backend, with the helpers of each part. Tasks and modules: /proc.
  live::Snapshot ScanMachine(live::ModuleTable& table) override { return scanner_.Scan(table); }
  Ended EndTask(HTASK task, const live::Snapshot* walk, std::string& reason) override;

  // Programs: split without a shell, the classic names mapped to this system's programs.
  UINT StartProgram(const std::string& cmdline, std::string& program) override;
  UINT StartShell();
  UINT StartOdbcAdministrator();
  UINT StartManual();
  // Runs a program that needs a terminal: in ours when the front end has one (blocking),
  // else in a terminal emulator found on PATH (detached).
  UINT RunInTerminal(const std::vector<std::string>& argv);
  // A terminal program where it can have a terminal; started plainly when none can be had.
  UINT RunInTerminalOrDetach(const std::vector<std::string>& argv);
  UINT Detach(const std::vector<std::string>& argv);
  std::string Find(const std::string& program) const;
  // The terminal emulator of the desktop: x-terminal-emulator, else $TERMINAL; "" if none.
  std::string TerminalEmulator() const;
  bool FrontEndTerminal() const {
    return CurrentFrontEndHooks().terminal && CurrentFrontEndHooks().runInTerminal;
  }

  // The editor bridge: the user's editor, documents in a folder of the temporary folder.
  bool ChooseEditor(bool wordProcessor, Editor& editor) override;
  std::vector<std::string> FindEditor(bool wordProcessor, bool& terminalEditor) const;
  bool MakeDocumentFolder(std::string& folder, std::string& failure) override;
  std::string DocumentFileName(const std::string& caption, int copy) const override;
  Written WriteNewDocument(const std::string& path, const std::string& text, std::string& failure) override;
  UINT OpenDocument(const Editor& editor, const std::string& path) override;

  // Files: stamps in local time (see dos_time.h), version resources read from the file
  // itself (see exe_version.h).
  std::optional<uint64_t> OpenFileReadOnly(const std::string& path) override;
  bool FileWriteStamp(uint64_t file, WORD& date, WORD& time) override;
  void CloseOpenedFile(uint64_t file) override;
  const std::vector<uint8_t>* VersionBlock(const std::string& path, bool again) override;
  struct VersionCache;
  bool LoadVersion(const std::string& path);

  // The ODBC driver manager's files (see odbc_view.h).
  bool NamesOdbcView(const std::string& name) override;
  std::string ComposeOdbcView() override;

  // The session: the service manager reboots, the login manager ends this login.
  bool EndSession(DWORD code, std::string& refusal) override;
  // The login session this program runs in, if it is known.
  std::optional<std::string> LoginSession() const;

  // Loaded images and packages: the module the latest scan shows under `path` (the
  // first, when several builds of a file are loaded), null when none is.
  const LoadedFile* LoadedAt(const std::string& path) const;
  // Opens the loaded image of the module at `path` read-only: the file at the path, the
  // path under the root of a process in another mount namespace (resolved inside it), or
  // the mapping itself when the file at the path is another one; -1 when it cannot be had.
  int OpenImage(const std::string& path);
  // The path where the loaded image is the file itself (a path no module has is its own);
  // nullopt where the image must be opened through its process (OpenImage).
  std::optional<std::string> PlainImagePath(const std::string& path) const;
  // The package index for a module's files (this machine's, or its process's root's),
  // built once per action for the files of the latest scan; null when there is none.
  const PackageIndex* PackagesFor(const LoadedFile* file);

  LinuxMachineOptions options_;
  Environment env_;
  std::shared_ptr<ProcessControl> control_;
  ProcScanner scanner_;
  std::unique_ptr<VersionCache> version_;
  // Package indexes of this action, by database file; which database each root has.
  std::unordered_map<std::string, std::shared_ptr<const PackageIndex>> packages_;
  struct PackageKey {
    std::string key, admin;
  };
  std::unordered_map<std::string, PackageKey> packageKeys_;
};

}  // namespace vk::linuxhost

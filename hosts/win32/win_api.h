// The Windows calls of the live Windows host, behind plain C++ types. Only win_api.cpp
// and process_control.cpp include <windows.h>: its types and macros (HANDLE, TRUE,
// GetModuleHandle, MessageBox ...) collide with the program's own platform names, so the
// host's other files see only this header. Strings are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk::win32 {

// One process of a ToolHelp32 snapshot, with the files of its modules (its program
// file first, as ToolHelp32 lists it).
struct ProcessRecord {
  uint32_t pid = 0;
  uint64_t startTime = 0;  // creation time (FILETIME units); 0 when it cannot be read
  std::string exeFile;     // the program's file name as the process list gives it
  std::vector<std::string> modules;
  std::vector<uint64_t> bases;  // where each module is loaded in the process
};

// Every process whose modules can be listed; the others (the system's own, other users'
// when we lack the right) are left out. One process snapshot, then one module snapshot
// per process.
std::vector<ProcessRecord> SnapshotProcesses();

// The creation time of process `pid`; nullopt when it cannot be opened (gone, or not ours).
std::optional<uint64_t> ProcessStartTime(uint32_t pid);

// Who runs a process and how it was started.
struct ProcessDescription {
  std::string owner;        // the account's name; empty when it cannot be read
  std::string commandLine;  // as the process was given it; empty when it cannot be read
};
// nullopt when the process cannot be opened (gone, or not ours).
std::optional<ProcessDescription> DescribeProcess(uint32_t pid);

// Available physical memory in bytes (GlobalMemoryStatusEx).
uint64_t AvailableMemory();

// The version resource block of a file as GetFileVersionInfoW gives it; nullopt when the
// file has none or it cannot be read.
std::optional<std::vector<uint8_t>> FileVersionBlock(const std::string& path);

// The version resource block of the image loaded at `base` in process `pid`, read from
// its memory; nullopt when it has none or the process cannot be read.
std::optional<std::vector<uint8_t>> LoadedVersionBlockOf(uint32_t pid, uint64_t base);

// The fixed file-information block VerQueryValueW finds in such a block, as 13 DWORDs in
// their published order; nullopt when there is none.
std::optional<std::vector<uint32_t>> QueryFixedFileInfo(const std::vector<uint8_t>& block);

// A file opened read-only (sharing everything, so no other program is disturbed); 0 when
// it cannot be opened. Directories and devices are refused.
uint64_t OpenReadOnly(const std::string& path);
// The last-write time in local time, packed the DOS way; times before 1980 pack as
// 1980-01-01 00:00:00, after 2107 as 2107-12-31 23:59:58.
bool LastWriteDosTime(uint64_t file, uint16_t& date, uint16_t& time);
void CloseFile(uint64_t file);

// Puts `text` (UTF-8, CR LF line ends) on the clipboard as Unicode text; the system
// offers it as CF_TEXT too.
bool PutClipboardText(const std::string& text);

// The system's case mapping of every character, and a comparison that ignores it.
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);

std::optional<std::string> CurrentDirectory();
std::string ProgramFile();
// The user's roaming application data folder (%APPDATA%); empty when unknown.
std::string RoamingAppData();
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
bool IsFile(const std::string& path);
// Creates a new file (never replacing one) with `content`; 0 or a Win32 error code.
uint32_t WriteNewFile(const std::string& path, const std::string& content);
constexpr uint32_t kErrorFileExists = 80;
// An environment variable; nullopt when unset or empty.
std::optional<std::string> Variable(const std::string& name);
// A program found the way CreateProcessW would (the program's folder, the current one,
// the system folders, PATH), ".exe" added when the name has no extension; empty when none.
std::string FindProgram(const std::string& name);
std::string SystemFolder();

void PrimaryScreenSize(int& width, int& height);

// The ODBC data sources the driver manager lists, from its registry keys: every name of
// "ODBC Data Sources" with its driver, and the values of the source's own key.
struct OdbcSource {
  std::string name;
  std::string driver;
  std::vector<std::pair<std::string, std::string>> values;
};
enum class OdbcScope { kUser, kSystem };
std::vector<OdbcSource> OdbcSources(OdbcScope scope);

// A system error's text, without the trailing period and line break.
std::string ErrorText(uint32_t code);

// Win32 error codes the host maps (the same values as <winerror.h>).
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorBadFormat = 11;
constexpr uint32_t kErrorOutOfMemory = 14;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorBadExeFormat = 193;

}  // namespace vk::win32

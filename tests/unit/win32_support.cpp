/*
 * Sets up and inspects the Windows state that unit tests depend on: ODBC sources in the registry,
 * clipboard text, file times, child processes and folders. Text crosses this boundary as narrow
 * strings and is widened for the system calls. Processes are known to callers by id alone: the id
 * from StartSleeper goes to the functions that query, await or end it, and each opens and closes
 * its own handle. Nothing is kept between calls.
 */
#include "tests/unit/win32_support.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/utf16.h"

namespace vk::unit::win32 {

using utf16::Narrow;
using utf16::Widen;

// An empty driver removes the source. Otherwise values are added or overwritten, and others
// already under the key stay.
void SetUserOdbcSource(const std::string& name, const std::string& driver,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  HKEY list = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ODBC\\ODBC.INI\\ODBC Data Sources", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &list, nullptr);
  std::wstring own = L"Software\\ODBC\\ODBC.INI\\" + Widen(name);
  if (driver.empty()) {
    RegDeleteValueW(list, Widen(name).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, own.c_str());
    RegCloseKey(list);
    return;
  }
  std::wstring d = Widen(driver);
  // The size is in bytes and includes the terminator: a 2-character driver takes (2 + 1) * 2 = 6.
  RegSetValueExW(list, Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(d.c_str()),
                 static_cast<DWORD>((d.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(list);
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  for (const auto& [k, v] : values) {
    std::wstring value = Widen(v);
    RegSetValueExW(key, Widen(k).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

// The two bracketed answers tell a clipboard that would not open from one without this format. The
// data handle stays the clipboard's, so the text is copied before unlocking and the handle is not
// freed.
std::string ClipboardText(unsigned format) {
  if (!OpenClipboard(nullptr)) return "<not open>";
  std::string out = "<none>";
  if (HANDLE data = GetClipboardData(format)) {
    if (void* p = GlobalLock(data)) {
      out = format == CF_UNICODETEXT ? Narrow(static_cast<const wchar_t*>(p)) : std::string(static_cast<const char*>(p));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return out;
}

bool SetLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute,
                       int second) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  local.wSecond = static_cast<WORD>(second);
  FILETIME localTime{}, utc{};
  // An impossible date, such as 30 February, fails here, before the file is opened.
  if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc)) return false;
  HANDLE h = CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The null arguments leave the creation and access times alone.
  bool ok = SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
  return ok;
}

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

// Returns 0 when the process cannot be started.
uint32_t StartSleeper() {
  std::wstring program(MAX_PATH, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  program.resize(n);
  program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"vksleeper.exe";
  // The quotes keep a path with spaces as one argument. CreateProcessW may write to this buffer,
  // so it must be mutable.
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return 0;
  // Closing the handles does not end the process.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

bool ProcessRunning(uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  DWORD code = 0;
  // A process that has ended can still be opened while another handle to it exists, so the exit
  // code decides.
  bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

bool WaitForExit(uint32_t pid, unsigned ms) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  // A process that cannot be opened counts as ended; false means the time ran out or the wait
  // failed.
  if (!process) return true;
  bool ended = WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

void EndOwnProcess(uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!process) return;
  TerminateProcess(process, 1);
  // Termination is only requested above, so wait up to 5 seconds for it to finish.
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

std::string TempFolder() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  return Narrow(std::wstring(base, n));
}

std::string ShellRoamingFolder() {
  wchar_t* path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
    out = Narrow(path);
  // The buffer is freed on failure too, where a null pointer is harmless and the answer stays
  // empty.
  CoTaskMemFree(path);
  return out;
}

}  // namespace vk::unit::win32

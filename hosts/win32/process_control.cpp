/*
 * Ends processes, starts programs, opens documents and ends the session through direct Win32
 * calls. The class keeps no state between calls: process and token handles opened on the way are
 * closed before the method returns, and the answer is 0 or an error code. Code elsewhere gets it
 * through the factory at the end, since the class itself is local to this file.
 */
#include "hosts/win32/process_control.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/utf16.h"

namespace vk::win32 {
namespace {

using utf16::Widen;

// Joins the two halves into one count of 100 ns units: high 1 and low 2 give 4294967298.
uint64_t Ticks(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Gives this process the right to shut the machine down, which the user has but every
// process must ask for.
bool EnableShutdownRight() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges reports success even when it enabled nothing, so the last error must be
  // read straight after it.
  bool ok = LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
            GetLastError() == ERROR_SUCCESS;  // ERROR_NOT_ALL_ASSIGNED: the user lacks it
  CloseHandle(token);
  return ok;
}

class RealProcessControl : public ProcessControl {
 public:
  uint32_t Terminate(uint32_t pid, uint64_t startTime) override {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return GetLastError();
    // The handle keeps this process's pid from being given out again, so the check and
    // the end concern one process.
    FILETIME created{}, exited{}, kernel{}, user{};
    // Holds the error from before CloseHandle, which may change the last error.
    uint32_t result = 0;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
      // A start time of 0 means it is not known, and the comparison is then left out.
      result = GetLastError();
    } else if (startTime != 0 && Ticks(created) != startTime) {
      result = kNotThatProcess;
    } else if (!TerminateProcess(process, 1)) {
      result = GetLastError();
    }
    CloseHandle(process);
    return result;
  }

  uint32_t Start(const std::string& application, const std::string& commandLine,
                 bool newConsole) override {
    std::wstring app = Widen(application);
    std::wstring line = Widen(commandLine);  // CreateProcessW may write into it
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION info{};
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (newConsole ? CREATE_NEW_CONSOLE : 0);
    if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &info))
      return GetLastError();
    // Closing both handles does not end the program; it only gives up this process's hold on it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
  }

  uint32_t Open(const std::string& document) override {
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // NOASYNC finishes the request before the call returns; NO_UI leaves reporting an error to the
    // caller.
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    // lpFile points into this string, so it must live until the call is over.
    std::wstring file = Widen(document);
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request)) return GetLastError();
    return 0;
  }

  uint32_t EndSession(bool reboot) override {
    if (reboot && !EnableShutdownRight()) return GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    UINT how = reboot ? EWX_REBOOT : EWX_LOGOFF;
    if (!ExitWindowsEx(how, SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED))
      return GetLastError();
    // The system has only begun to end the session here; programs may still be closing.
    return 0;
  }
};

}  // namespace

std::shared_ptr<ProcessControl> MakeRealProcessControl() { return std::make_shared<RealProcessControl>(); }

}  // namespace vk::win32

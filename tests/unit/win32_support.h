// Windows calls the Windows host's tests need for their fixtures, behind plain types (the
// tests that include the host's headers cannot include <windows.h>).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk::unit::win32 {

// Registers (or with an empty driver removes) a user data source in the driver
// manager's registry keys, with the given values of its own key.
void SetUserOdbcSource(const std::string& name, const std::string& driver,
                       const std::vector<std::pair<std::string, std::string>>& values);

// The clipboard's text in the given form (13 CF_UNICODETEXT, 1 CF_TEXT), as UTF-8.
std::string ClipboardText(unsigned format);

// Sets a file's last-write time to the given local time.
bool SetLocalWriteTime(const std::string& path, int year, int month, int day, int hour, int minute,
                       int second);

uint32_t CurrentProcessId();

// Starts the tests' sleeper (vksleeper.exe beside the test program) in the test's own
// prefix: its pid, 0 when it did not start.
uint32_t StartSleeper();
bool ProcessRunning(uint32_t pid);
// Waits up to `ms` milliseconds for the process to end; true when it has.
bool WaitForExit(uint32_t pid, unsigned ms);
// Ends a process the test started itself.
void EndOwnProcess(uint32_t pid);
std::string TempFolder();
// The user's roaming application data folder as the shell names it (its known folder).
std::string ShellRoamingFolder();

}  // namespace vk::unit::win32

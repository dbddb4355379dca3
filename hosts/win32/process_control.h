// Everything the live Windows host does to other processes and to the session goes
// through this interface: ending a process, starting a program, opening a document,
// ending the session. Tests give the host a fake that records the calls, so no test ends
// anything but its own programs, and none ends the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vk::win32 {

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Ends process `pid` if it still has the creation time `startTime` (a pid is given out
  // again once its process has ended). 0 when it was ended, else a Win32 error code;
  // kNotThatProcess when the pid now belongs to another process.
  virtual uint32_t Terminate(uint32_t pid, uint64_t startTime) = 0;
  // Starts `application` with the full command line `commandLine` (the program's own
  // parser takes it apart), without a command shell. `newConsole`: a console program
  // that gets a window of its own. 0 when it runs, else a Win32 error code.
  virtual uint32_t Start(const std::string& application, const std::string& commandLine,
                         bool newConsole) = 0;
  // Opens a document with the program the system associates with it (the manual).
  virtual uint32_t Open(const std::string& document) = 0;
  // Reboots the machine (with the shutdown right) or ends this user's session (log off).
  // 0 when the system took the request, else a Win32 error code.
  virtual uint32_t EndSession(bool reboot) = 0;
};

constexpr uint32_t kNotThatProcess = 0xFFFFFFFF;

// The implementation that acts on the real machine; never used by unit tests.
std::shared_ptr<ProcessControl> MakeRealProcessControl();

}  // namespace vk::win32

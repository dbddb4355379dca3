// Everything the live host does to other processes goes through this interface: signals,
// starting programs. Tests give the host a fake that records the calls, so nothing is ever
// ended or started by a test.
#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace vk::linuxhost {

struct StartResult {
  int error = 0;  // errno when the program could not be started; 0 when it runs
  int pid = -1;
};

struct RunResult {
  int error = 0;        // errno when the program could not be started
  int exitStatus = -1;  // its exit code; -1 when it ended by a signal
};

enum class Stdio {
  Inherit,  // the program uses our terminal
  Null,     // standard input and output go to /dev/null
};

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Sends a signal: 0 when it was delivered, else the errno (EPERM, ESRCH).
  virtual int Signal(int pid, int sig) = 0;
  // Starts argv (argv[0] looked up on PATH) in a session of its own, with standard
  // input and output on /dev/null, and does not wait for it.
  virtual StartResult SpawnDetached(const std::vector<std::string>& argv) = 0;
  // Starts argv and waits until it ends.
  virtual RunResult Run(const std::vector<std::string>& argv, Stdio stdio) = 0;
  // Starts argv with its standard output into `output` (at most `limit` bytes kept; the
  // rest is read and dropped) and standard input and error on /dev/null, and waits until
  // it ends.
  virtual RunResult Capture(const std::vector<std::string>& argv, std::string& output, size_t limit) {
    output.clear();
    return {ENOSYS, -1};
  }
};

// The implementation that acts on the real machine; never used by tests.
std::shared_ptr<ProcessControl> MakeRealProcessControl();

}  // namespace vk::linuxhost

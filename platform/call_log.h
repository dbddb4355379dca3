// The calls that left the program (programs started, tasks ended, modules released, the
// clipboard, messages and captions sent to other programs' windows), one line each, as a
// host records them for the script driver's `log`.
#pragma once

#include <string>
#include <vector>

namespace vk {

class CallLog {
 public:
  virtual ~CallLog() = default;
  // The lines recorded since the last call.
  virtual std::vector<std::string> TakeLog() = 0;
};

// The running host's record, if it keeps one.
void SetCallLog(CallLog* log);
// The lines recorded since the last call; none when the host keeps no record.
std::vector<std::string> TakeCallLog();

}  // namespace vk

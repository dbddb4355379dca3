// Things the user must be told that no page shows: a profile write that failed, an
// action the machine refused or could not start, a call that left the simulated machine.
// Whoever notices calls Notify; each front end adds a sink and shows the notices its own
// way (a status line, an output line, a status bar).
#pragma once

#include <functional>
#include <string>

namespace vk {

enum class NoticeKind {
  kWriteFailed,    // a profile write failed; text is "FILE: REASON"
  kActionFailed,   // an action was refused or could not start; text says what and why
  kSimulatedCall,  // the simulated machine recorded a call that left the program
};

struct Notice {
  NoticeKind kind;
  std::string text;
};

using NoticeSink = std::function<void(const Notice&)>;

// Adds a sink; every notice goes to every sink in the order they were added. The id
// removes it again.
int AddNoticeSink(NoticeSink sink);
void RemoveNoticeSink(int id);
void Notify(NoticeKind kind, std::string text);

}  // namespace vk

/*
 * Keeps one unowned log pointer; with none set, taking yields an empty vector.
 */
#include "platform/call_log.h"

namespace vk {
namespace {
CallLog* current = nullptr;
}

void SetCallLog(CallLog* log) { current = log; }

std::vector<std::string> TakeCallLog() { return current ? current->TakeLog() : std::vector<std::string>(); }

}  // namespace vk

#include "platform/notice.h"

#include <utility>
#include <vector>

namespace vk {
namespace {

struct Registered {
  int id;
  NoticeSink sink;
};

std::vector<Registered>& Sinks() {
  static std::vector<Registered> sinks;
  return sinks;
}

}  // namespace

int AddNoticeSink(NoticeSink sink) {
  static int next = 0;
  Sinks().push_back({++next, std::move(sink)});
  return next;
}

void RemoveNoticeSink(int id) {
  auto& sinks = Sinks();
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->id == id) {
      sinks.erase(it);
      return;
    }
  }
}

void Notify(NoticeKind kind, std::string text) {
  Notice notice{kind, std::move(text)};
  // A sink may add or remove sinks; deliver to the ones present now.
  std::vector<Registered> now = Sinks();
  for (const auto& r : now) r.sink(notice);
}

}  // namespace vk

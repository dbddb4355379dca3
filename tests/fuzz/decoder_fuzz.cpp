// The terminal decoder on any bytes: the events do not depend on how the bytes were cut
// into reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "ui/tui/decoder.h"

namespace {

std::vector<std::string> Events(const std::vector<std::string>& reads) {
  vk::tui::InputDecoder decoder;
  std::vector<vk::tui::InputEvent> events;
  for (const std::string& read : reads) decoder.Feed(read, events);
  decoder.Flush(events);
  FUZZ_CHECK(!decoder.Pending());
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(vk::tui::Describe(e));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The first bytes choose the cuts, the rest is what the terminal sent.
  std::vector<size_t> cuts;
  const size_t count = in.ConsumeIntegralInRange<size_t>(0, 8);
  for (size_t i = 0; i < count; ++i) cuts.push_back(in.ConsumeIntegral<uint16_t>());
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  std::vector<std::string> reads;
  size_t at = 0;
  for (size_t cut : cuts) {
    size_t length = bytes.empty() ? 0 : cut % (bytes.size() + 1);
    length = std::min(length, bytes.size() - at);
    reads.push_back(bytes.substr(at, length));
    at += length;
  }
  reads.push_back(bytes.substr(at));
  FUZZ_CHECK(Events({bytes}) == Events(reads));
  return 0;
}

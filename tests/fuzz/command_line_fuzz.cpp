// Command lines split without a shell: no quote survives into a word, and words quoted
// one by one split back into themselves.
#include <string>
#include <vector>

#include "hosts/linux/command_line.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = vk::linuxhost::SplitCommandLine(line);
  const bool hasQuote = line.find('"') != std::string::npos;
  std::string requoted;
  size_t total = 0;
  for (const std::string& word : words) {
    FUZZ_CHECK(word.find('"') == std::string::npos);
    if (!hasQuote) {
      FUZZ_CHECK(!word.empty());
      FUZZ_CHECK(word.find_first_of(" \t") == std::string::npos);
    }
    total += word.size();
    requoted += (requoted.empty() ? "\"" : " \"") + word + "\"";
  }
  FUZZ_CHECK(total <= line.size());
  FUZZ_CHECK(vk::linuxhost::SplitCommandLine(requoted) == words);
  return 0;
}

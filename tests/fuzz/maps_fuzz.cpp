// The live host's /proc parsers on any text: maps lines give only whole paths of
// file-backed executable mappings, stat lines a start time or nothing, and every module
// path interns to one handle with a name.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

#include "hosts/linux/proc_scan.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string cmdline = in.ConsumeRandomLengthString(128);
  const std::string text = in.ConsumeRemainingBytesAsString();

  vk::linuxhost::ModuleTable table;
  vk::linuxhost::ExecutableMappings mappings(text);
  std::string_view path;
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  size_t found = 0;
  while (mappings.Next(path)) {
    FUZZ_CHECK(++found <= lines);
    FUZZ_CHECK(path.data() >= text.data() && path.data() + path.size() <= text.data() + text.size());
    FUZZ_CHECK(!path.empty() && path.front() == '/');
    FUZZ_CHECK(path.find('\n') == std::string_view::npos);
    FUZZ_CHECK(!vk::linuxhost::IsAnonymousMemory(path));
    HMODULE h = table.Intern(path).handle;
    FUZZ_CHECK(table.Valid(h));
    FUZZ_CHECK(table.Intern(path).handle == h);
    FUZZ_CHECK(table.Path(h) == path);
    (void)vk::linuxhost::TaskModuleName(path, cmdline);
  }
  FUZZ_CHECK(vk::linuxhost::InMapsForm(text).find('\n') == std::string::npos);
  (void)vk::linuxhost::StartTicksOfStat(text);
  return 0;
}

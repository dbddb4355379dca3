// The scenario reader on any text: it answers with a machine or a "file:line: reason",
// and every path of an accepted machine stays inside its Root folder, as the file system
// will see it (up to the first NUL, "." and ".." resolved).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/sim/sim_machine.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool MentionsRoot(const std::string& text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return lower.find("root") != std::string::npos;
}

bool Inside(const std::string& root, std::string path) {
  path = path.substr(0, path.find('\0'));
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  return normal == root || normal == root + "/" || normal.starts_with(root + "/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A Root key names a real folder to create and use: never one the fuzzer chose.
  if (MentionsRoot(text)) return 0;
  std::string error;
  auto machine = vk::sim::SimMachine::FromText(text, error);
  if (!machine) {
    FUZZ_CHECK(error.starts_with("<scenario>:"));
    return 0;
  }
  const std::string root = machine->Root();
  std::vector<std::string> paths = {machine->ProgramPath(), "VORKANE.INI", "..\\..\\..\\X.INI",
                                    "\\..\\..\\X", "D:..\\..\\X", "X\\..\\..\\..\\Y"};
  std::string current;
  if (machine->GetCurrentDirectory(current)) paths.push_back(current);
  for (const auto& module : machine->Modules()) paths.push_back(module.path);
  for (const std::string& path : paths) {
    FUZZ_CHECK(Inside(root, machine->HostPath(path)));
    FUZZ_CHECK(Inside(root, machine->ResolveProfilePath(path, false)));
  }
  return 0;
}

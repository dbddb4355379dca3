// vorkane_hosttool: prints what the live host presents for a profile name, so shell tests
// can compare it with other tools.
//
//   vorkane_hosttool keys NAME SECTION   key names of SECTION, one a line
//   vorkane_hosttool text NAME           the whole text

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/linux/linux_machine.h"
#include "platform/ini/engine.h"

namespace {

// The tool only reads: it has no way to signal or start anything.
class NoProcessControl : public vk::linuxhost::ProcessControl {
 public:
  int Signal(int, int) override { return EPERM; }
  vk::linuxhost::StartResult SpawnDetached(const std::vector<std::string>&) override { return {EPERM, -1}; }
  vk::linuxhost::RunResult Run(const std::vector<std::string>&, vk::linuxhost::Stdio) override { return {EPERM, -1}; }
};

int Usage() {
  std::fprintf(stderr, "usage: vorkane_hosttool keys NAME SECTION | text NAME\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  if ((command == "keys" && argc != 4) || (command == "text" && argc != 3) || (command != "keys" && command != "text"))
    return Usage();

  vk::linuxhost::LinuxMachineOptions options;
  options.processControl = std::make_shared<NoProcessControl>();
  vk::linuxhost::LinuxMachine host(options);

  std::string text;
  if (auto view = host.ComposedProfile(argv[2])) {
    text = view->Serialize();
  } else {
    auto bytes = vk::ini::ReadFile(host.ResolveProfilePath(argv[2], false));
    if (!bytes) {
      std::fprintf(stderr, "vorkane_hosttool: %s: cannot be read\n", argv[2]);
      return 1;
    }
    text = *bytes;
  }
  if (command == "text") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  auto keys = vk::ini::Document::Parse(text).KeyNames(argv[3]);
  if (keys) {
    for (const std::string& key : *keys) std::printf("%s\n", key.c_str());
  }
  return 0;
}

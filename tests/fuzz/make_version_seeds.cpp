// Writes the seed corpus of the version reader's fuzz target: images built byte by byte
// by the test fixtures (PE32, PE32+, NE) and the two layouts of a bare version block.
//   make_version_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/version.h"
#include "tests/fixtures/exe_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  using namespace vk::fixtures;
  const Bytes block32 = vk::BuildVersionBlock(Info());
  const Bytes block16 = NeVersionBlock(Info());
  const std::pair<const char*, Bytes> seeds[] = {
      {"pe32", BuildPe(false, block32)},
      {"pe32plus", BuildPe(true, block32)},
      {"ne", BuildNe(block16)},
      {"block32", block32},
      {"block16", block16},
  };
  for (const auto& [name, bytes] : seeds) {
    std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// The build id an ELF file carries (its NT_GNU_BUILD_ID note), in lower-case hex: what
// tells two builds of a library apart when their names and versions agree. The reader
// asks its source for the few ranges it needs and checks every offset and length, so a
// malformed or cut-off file gives "no build id" and never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vk::linuxhost {

// Fills `out` with `size` bytes at `offset`; false when the source cannot (too short).
using ReadAt = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;

std::optional<std::string> ElfBuildId(const ReadAt& read);
std::optional<std::string> ElfBuildId(std::span<const uint8_t> image);
// From an open file, read with pread (the descriptor's position is left alone).
std::optional<std::string> ElfBuildIdOfFile(int fd);

}  // namespace vk::linuxhost

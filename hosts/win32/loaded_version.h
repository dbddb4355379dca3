// The version resource of an image as it is loaded in a process: the PE headers and the
// resource directory read from the module's base address, where every RVA addresses the
// image's memory directly. A DLL replaced on disk while it is loaded keeps the loaded
// build's version here. Every read goes through the caller's reader and is bounded, so a
// malformed or unreadable image gives "none".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vk::win32 {

// Fills `out` with `size` bytes at `address`; false when they cannot be read.
using ReadMemory = std::function<bool(uint64_t address, size_t size, uint8_t* out)>;

// The VS_VERSIONINFO block of the image loaded at `base`; nullopt when it has none.
std::optional<std::vector<uint8_t>> LoadedVersionBlock(const ReadMemory& read, uint64_t base);

}  // namespace vk::win32

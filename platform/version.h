// Version resources: the one parser of a VS_VERSIONINFO block for every host, and the
// builder the simulated machine uses to carry a block in the 32-bit layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/system.h"

namespace vk {

// Builds the VS_VERSIONINFO block a 32-bit executable carries: wLength, wValueLength (52),
// wType (0), the key "VS_VERSION_INFO" in UTF-16 with its terminator, padding to a 4-byte
// boundary (the value starts at offset 40), then the VS_FIXEDFILEINFO, little-endian.
std::vector<uint8_t> BuildVersionBlock(const VS_FIXEDFILEINFO& info);

// Finds the fixed file-info block in a version block of `size` bytes: the 32-bit layout
// (UTF-16 key at offset 6, value at 40) or the 16-bit one (ASCII key at offset 4, value at
// 20). False for anything malformed or too short; never reads outside the block.
bool ParseFixedFileInfo(const void* block, size_t size, VS_FIXEDFILEINFO& info);

}  // namespace vk

// VerQueryValue on the root sub-block ("\\"): points *value at the fixed block inside
// `block` and sets *length to its size. Other sub-blocks are not supported (FALSE).
BOOL VerQueryValue(const void* block, const char* subBlock, void** value, UINT* length);

// Finding the version resource (the raw VS_VERSIONINFO block) inside an executable image:
// PE32 and PE32+ through the resource directory, 16-bit NE through the resource table.
// Everything works on a byte buffer and checks every offset and length against it, so a
// malformed or cut-off file gives "no version resource" and never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vk::linuxhost {

struct ByteRange {
  size_t offset = 0;
  size_t size = 0;
};

// Where the version block lies in `image`; nullopt when the image carries none.
std::optional<ByteRange> FindVersionResource(std::span<const uint8_t> image);
std::optional<ByteRange> FindPeVersionResource(std::span<const uint8_t> image, size_t peOffset);
std::optional<ByteRange> FindNeVersionResource(std::span<const uint8_t> image, size_t neOffset);

// True when the first bytes can start an image with a version resource (the "MZ" stamp),
// so a reader may skip loading everything else of a file that cannot.
bool MayCarryVersionResource(std::span<const uint8_t> head);

}  // namespace vk::linuxhost

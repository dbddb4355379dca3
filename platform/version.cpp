#include "platform/version.h"

#include <cstring>
#include <string_view>

namespace vk {
namespace {

constexpr std::string_view kKey = "VS_VERSION_INFO";
constexpr size_t kFixedSize = 52;  // 13 little-endian DWORDs
constexpr size_t kValue32 = 40;    // after wLength, wValueLength, wType and the UTF-16 key
constexpr size_t kValue16 = 20;    // after wLength, wValueLength and the ASCII key

WORD ReadWord(const uint8_t* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD ReadDword(const uint8_t* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

void PutWord(std::vector<uint8_t>& out, WORD w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
}

void PutDword(std::vector<uint8_t>& out, DWORD d) {
  PutWord(out, static_cast<WORD>(d & 0xFFFF));
  PutWord(out, static_cast<WORD>(d >> 16));
}

// The key with its terminator, UTF-16 little-endian, starting at p (which has room).
bool HasWideKey(const uint8_t* p) {
  for (size_t i = 0; i <= kKey.size(); ++i) {
    uint8_t want = i < kKey.size() ? static_cast<uint8_t>(kKey[i]) : 0;
    if (p[2 * i] != want || p[2 * i + 1] != 0) return false;
  }
  return true;
}

bool HasNarrowKey(const uint8_t* p) {
  return std::memcmp(p, kKey.data(), kKey.size()) == 0 && p[kKey.size()] == 0;
}

// Offset of the fixed block inside the version block, 0 when it is not a well-formed one.
size_t FixedOffset(const uint8_t* p, size_t size) {
  if (size < 4) return 0;
  size_t length = ReadWord(p);
  size_t valueLength = ReadWord(p + 2);
  if (valueLength < kFixedSize) return 0;
  size_t offset = 0;
  if (size >= 6 + 2 * (kKey.size() + 1) && HasWideKey(p + 6)) {
    offset = kValue32;
  } else if (size >= 4 + kKey.size() + 1 && HasNarrowKey(p + 4)) {
    offset = kValue16;
  } else {
    return 0;
  }
  // The value must lie inside what we were given and inside what the block says it is.
  if (offset + kFixedSize > size || offset + kFixedSize > length) return 0;
  return offset;
}

}  // namespace

std::vector<uint8_t> BuildVersionBlock(const VS_FIXEDFILEINFO& info) {
  std::vector<uint8_t> out;
  const size_t total = kValue32 + kFixedSize;
  PutWord(out, static_cast<WORD>(total));
  PutWord(out, static_cast<WORD>(kFixedSize));
  PutWord(out, 0);  // binary value
  for (char c : kKey) PutWord(out, static_cast<WORD>(static_cast<unsigned char>(c)));
  PutWord(out, 0);
  while (out.size() < kValue32) out.push_back(0);
  for (DWORD d : {info.dwSignature, info.dwStrucVersion, info.dwFileVersionMS,
                  info.dwFileVersionLS, info.dwProductVersionMS, info.dwProductVersionLS,
                  info.dwFileFlagsMask, info.dwFileFlags, info.dwFileOS, info.dwFileType,
                  info.dwFileSubtype, info.dwFileDateMS, info.dwFileDateLS}) {
    PutDword(out, d);
  }
  return out;
}

bool ParseFixedFileInfo(const void* block, size_t size, VS_FIXEDFILEINFO& info) {
  if (block == nullptr) return false;
  const auto* p = static_cast<const uint8_t*>(block);
  size_t offset = FixedOffset(p, size);
  if (offset == 0) return false;
  const uint8_t* v = p + offset;
  DWORD* fields[] = {&info.dwSignature, &info.dwStrucVersion, &info.dwFileVersionMS,
                     &info.dwFileVersionLS, &info.dwProductVersionMS, &info.dwProductVersionLS,
                     &info.dwFileFlagsMask, &info.dwFileFlags, &info.dwFileOS, &info.dwFileType,
                     &info.dwFileSubtype, &info.dwFileDateMS, &info.dwFileDateLS};
  for (DWORD* field : fields) {
    *field = ReadDword(v);
    v += 4;
  }
  return true;
}

}  // namespace vk

BOOL VerQueryValue(const void* block, const char* subBlock, void** value, UINT* length) {
  if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) {
    return FALSE;
  }
  if (std::string_view(subBlock) != "\\") return FALSE;
  // The block carries its own length; that is the only bound a caller hands us here.
  const auto* p = static_cast<const uint8_t*>(block);
  size_t offset = vk::FixedOffset(p, vk::ReadWord(p));
  if (offset == 0) return FALSE;
  *value = const_cast<uint8_t*>(p + offset);
  *length = static_cast<UINT>(vk::kFixedSize);
  return TRUE;
}

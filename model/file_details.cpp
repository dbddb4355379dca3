/*
 * Turns packed stamps and version fields into display text, and host detail kinds into their
 * names. The formatters print into small local buffers and return string copies. A kind that none
 * of the cases match gives an empty string or a null pointer.
 */
#include "model/file_details.h"

#include <cstdio>

namespace vk::model {

std::string FormatDosDate(WORD date) {
  char text[16];
  // 0x2821 gives month 1, day 1 and 80 + 20, so "01/01/100": the year can take three digits.
  std::snprintf(text, sizeof text, "%02d/%02d/%d", (date >> 5) & 0x0F, date & 0x1F, 80 + ((date >> 9) & 0x7F));
  return text;
}

std::string FormatDosTime(WORD time) {
  char text[16];
  // Seconds are stored halved: 0xBF7D gives 23, 59 and 29 * 2, so "23:59:58".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", (time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
  return text;
}

std::string FormatStampDetail(int kind, WORD date, WORD time) {
  if (kind == kDetailDate) return FormatDosDate(date);
  // MakeDetailedEntry drops a detail's last character; the tab is lost there instead of a digit of
  // the seconds.
  if (kind == kDetailTime) return FormatDosTime(time) + "\t";
  return std::string();
}

std::string FormatVersionInfo(int kind, const VS_FIXEDFILEINFO& info) {
  char text[64];
  auto version = [&](DWORD ms, DWORD ls) {
    std::snprintf(text, sizeof text, "%d.%d.%d.%d\t", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                  static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
    return std::string(text);
  };
  auto hex = [&](DWORD value) {
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return std::string(text);
  };
  switch (kind) {
    case kDetailSignature: return hex(info.dwSignature);
    case kDetailStructure: return hex(info.dwStrucVersion);
    case kDetailFileVersion: return version(info.dwFileVersionMS, info.dwFileVersionLS);
    case kDetailProductVersion: return version(info.dwProductVersionMS, info.dwProductVersionLS);
    default: return std::string();
  }
}

const char* HostDetailItem(int kind) {
  switch (kind) {
    case kDetailPackageVersion: return "Package Version";
    case kDetailPackage: return "Package";
    case kDetailBuildId: return "Build ID";
    default: return nullptr;
  }
}

const char* HostDetailName(int kind) {
  switch (kind) {
    case kDetailPackageVersion: return "package-version";
    case kDetailPackage: return "package";
    case kDetailBuildId: return "build-id";
    default: return nullptr;
  }
}

bool VersionBlockFits(const void* block, size_t size) {
  const auto* p = static_cast<const unsigned char*>(block);
  // The size test runs first, so the two length bytes are read only when present. The low byte
  // comes first: 0x34 0x02 means 564.
  return size >= 4 && static_cast<size_t>(p[0] | (p[1] << 8)) <= size;
}

}  // namespace vk::model

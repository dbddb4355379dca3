#include "ui/cli/output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/utf16.h"

namespace vk::cli {
namespace {

const char* ErrorText(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE: return std::strerror(EPIPE);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENODEV);
    default: return std::strerror(EIO);
  }
}

// The name a path gives a device: the reserved names name a device in every folder and
// with any extension ("NUL", "c:\\x\\con.txt"); "" for any other path.
std::string DeviceName(const std::string& path) {
  size_t sep = path.find_last_of("\\/:");
  std::string base = path.substr(sep == std::string::npos ? 0 : sep + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  bool numbered = base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
                  base[3] <= '9';
  bool reserved = base == "CON" || base == "NUL" || base == "AUX" || base == "PRN" || base == "CONOUT$";
  return numbered || reserved ? base : "";
}

// A device (NUL, CON, COM1) or a pipe the name opens: written into, never replaced, as
// nothing can be renamed over it. 0 when the name opens nothing of the kind; 1 written;
// -1 failed, with the reason.
int WriteIntoDevice(const std::string& path, const std::wstring& wide, const std::string& text,
                    std::string& reason) {
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::string device = DeviceName(path);
    if (device.empty()) return 0;  // a file, most likely one still to be made
    // A device that cannot be opened cannot be replaced by a file either.
    reason = device.starts_with("CON") ? "there is no console to write to" : ErrorText(GetLastError());
    return -1;
  }
  if (GetFileType(h) == FILE_TYPE_DISK) {
    CloseHandle(h);
    return 0;
  }
  size_t done = 0;
  while (done < text.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
    DWORD n = 0;
    if (!WriteFile(h, text.data() + done, chunk, &n, nullptr) || n == 0) {
      reason = ErrorText(GetLastError());
      CloseHandle(h);
      return -1;
    }
    done += n;
  }
  CloseHandle(h);
  return 1;
}

}  // namespace

// Written as the profile engine replaces a file (see vk::ini::ReplaceWholeFile).
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  if (!path.empty()) {
    std::wstring wide = vk::utf16::Widen(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      reason = std::strerror(EISDIR);
      return false;
    }
    switch (WriteIntoDevice(path, wide, text, reason)) {
      case 1: return true;
      case -1: return false;
      default: break;
    }
  }
  auto target = vk::ini::WriteTargetOf(path, reason);
  if (!target) return false;
  return vk::ini::ReplaceWholeFile(*target, text, reason);
}

}  // namespace vk::cli

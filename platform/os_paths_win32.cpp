/*
 * Creates temporary folders under invented names, keeps a list of those that must not outlive the
 * run, and turns Unix paths into drive paths under Wine. MakeScratchFolder lists what
 * MakeTempFolder created; a folder leaves the list either through RemoveScratchFolder or through
 * the console handler, which runs on another thread, so the list is touched only under its mutex.
 * Paths are UTF-8 outside and wide characters at the system calls.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/os_paths.h"
#include "platform/utf16.h"

namespace vk::os {
namespace {

std::string LastErrorText(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Without a system text the code itself is reported, as "error 5" for code 5.
  std::wstring message = n ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  // System messages end in a full stop and a line break, which would spoil a message they are
  // quoted in.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  return utf16::Narrow(message);
}

// Wine's own export that turns a Unix path into the drive path that shows it; null on
// Windows itself.
using DosFileNameFn = wchar_t*(__cdecl*)(const char*);

DosFileNameFn WineDosFileName() {
  static DosFileNameFn fn = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<DosFileNameFn>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                  : nullptr;
  }();
  return fn;
}

}  // namespace

std::string MakeTempFolder(const std::string& prefix, std::string& error) {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) {
    error = LastErrorText(GetLastError());
    return "";
  }
  static std::atomic<uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter keeps two calls within one clock tick apart.
    uint64_t x = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                 (static_cast<uint64_t>(counter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
    // Only the low 24 bits become the suffix, and a multiplication carries upward only, so the
    // shift first brings the process id down from the high half. Low bits of 0xAB give "0000ab".
    x = (x ^ (x >> 31)) * 0xBF58476D1CE4E5B9ull;
    wchar_t suffix[16];
    std::swprintf(suffix, 16, L"%06x", static_cast<unsigned>(x & 0xFFFFFF));
    std::wstring path = std::wstring(base, n) + utf16::Widen(prefix) + suffix;
    // Creation fails on a name that exists, so a folder already there is never taken over; only
    // that failure is worth another name.
    if (CreateDirectoryW(path.c_str(), nullptr)) return utf16::Narrow(path);
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      error = LastErrorText(GetLastError());
      return "";
    }
  }
  error = "no unused name";
  return "";
}

namespace {

std::mutex gScratchMutex;
std::vector<std::string> gScratch;

// Runs on a thread of its own when the console asks the program to end.
BOOL WINAPI OnConsoleEnd(DWORD) {
  std::vector<std::string> folders;
  {
    std::lock_guard<std::mutex> hold(gScratchMutex);
    // Taking the whole list at once leaves the lock free during the slow removal.
    folders.swap(gScratch);
  }
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::filesystem::remove_all(PathOf(folder), ec);
  }
  return FALSE;  // the system's own handling ends the program, as it would have
}

}  // namespace

std::string MakeScratchFolder(const std::string& prefix, std::string& error) {
  std::string path = MakeTempFolder(prefix, error);
  if (!path.empty()) {
    std::lock_guard<std::mutex> hold(gScratchMutex);
    gScratch.push_back(path);
  }
  return path;
}

void RemoveScratchFolder(const std::string& path) {
  {
    std::lock_guard<std::mutex> hold(gScratchMutex);
    // Compared as paths, so "C:/t/a" matches "C:\t\a". The entry goes before the folder does, so a
    // later console event finds nothing to remove.
    std::erase_if(gScratch, [&](const std::string& p) { return PathOf(p) == PathOf(path); });
  }
  std::error_code ec;
  std::filesystem::remove_all(PathOf(path), ec);
}

void InstallScratchCleanup() { SetConsoleCtrlHandler(OnConsoleEnd, TRUE); }

std::string NativePath(const std::string& path) {
  // "//server/share" is a network path on Windows, not a Unix one.
  if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/')) return path;
  DosFileNameFn toDos = WineDosFileName();
  if (!toDos) return path;
  wchar_t* dos = toDos(path.c_str());
  if (!dos) return path;
  std::string result = utf16::Narrow(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

}  // namespace vk::os

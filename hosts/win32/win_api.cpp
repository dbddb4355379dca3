/*
 * Wraps the Win32 calls the live machine needs in functions that take and give UTF-8 strings,
 * plain integers and vectors, so their callers need no Windows types. Text is widened on the way
 * in and narrowed on the way out. Failure shows as an empty value, false, 0 or an error code, not
 * as an exception of its own. Nothing is cached between calls: process, token and registry handles
 * are closed where they were opened, and only OpenReadOnly hands one out, which the caller must
 * give back to CloseFile.
 */
#include "hosts/win32/win_api.h"

#include "hosts/win32/loaded_version.h"

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cwchar>

#include "platform/utf16.h"

namespace vk::win32 {

using utf16::Narrow;
using utf16::Widen;

namespace {

// Must give the same number as the process control's conversion, because a start time read here is
// compared there before a process is ended.
uint64_t Ticks(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// A wide string filled by a call that reports the length it needs.
template <typename Call>
std::wstring GrowingString(Call call) {
  // The call must return the length without the terminator when the text fits, and the size needed
  // when it does not. So a result below the buffer's size means success and 0 means failure or an
  // empty text. The rounds are limited because the text can grow between two calls.
  std::wstring buffer(MAX_PATH, L'\0');
  for (int i = 0; i < 8; ++i) {
    DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    // Takes the larger of double the size and the size asked for plus one: from 260, an answer of
    // 300 gives 520 and an answer of 1000 gives 1001.
    buffer.resize(buffer.size() * 2 > n + 1 ? buffer.size() * 2 : n + 1);
  }
  return {};
}

// Asks for type and size first, then for the data. A value of another type gives nullopt, as does
// one that outgrew the buffer between the two calls; REG_EXPAND_SZ text keeps its %names%
// unexpanded.
std::optional<std::string> RegistryString(HKEY key, const wchar_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // The registry may hold a string without its terminator, so one more character is kept: 10 bytes
  // give room for 6.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // Cuts at the first null, which drops the stored terminator and the spare character.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return Narrow(value);
}

// The string values of a registry key, in the order the registry lists them.
std::vector<std::pair<std::string, std::string>> StringValues(HKEY key) {
  std::vector<std::pair<std::string, std::string>> out;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    // A value name has at most 16383 characters, so it fits with its terminator. The call
    // overwrites the length with that of the name found, so it is set again in each round.
    DWORD nameLength = 16384;
    DWORD type = 0;
    LONG rc = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    if (auto value = RegistryString(key, name)) out.emplace_back(Narrow(name), *value);
  }
  return out;
}

std::string MapCase(const std::string& text, bool upper) {
  // ASCII text maps letter for letter, as the window system maps it, without loading it.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    std::string out = text;
    for (char& c : out) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  std::wstring wide = Widen(text);
  // An empty result means the text could not be widened; it is then returned unchanged.
  if (wide.empty()) return text;
  if (upper)
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  else
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

}  // namespace

// Lists the processes whose modules can be read. In each record `modules` and `bases` run in
// parallel, with the program's own file first, and `modules` is never empty: the scan of the
// machine takes its first element without a check.
std::vector<ProcessRecord> SnapshotProcesses() {
  std::vector<ProcessRecord> out;
  HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (processes == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W entry{};
  // The call fails unless the structure's size is filled in first; the same holds for the module
  // entry below.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(processes, &entry); more; more = Process32NextW(processes, &entry)) {
    ProcessRecord record;
    record.pid = entry.th32ProcessID;
    record.exeFile = Narrow(entry.szExeFile);
    HANDLE modules = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 5; ++attempt) {
      // SNAPMODULE32 adds the 32-bit modules when a 64-bit program asks about a 32-bit process.
      modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, record.pid);
      // A process that is still loading its modules answers ERROR_BAD_LENGTH for a moment.
      if (modules != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH) break;
    }
    // The system processes and those of other users may refuse this; they are left out and the
    // walk goes on.
    if (modules == INVALID_HANDLE_VALUE) continue;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL m = Module32FirstW(modules, &module); m; m = Module32NextW(modules, &module))
    {
      record.modules.push_back(Narrow(module.szExePath));
      record.bases.push_back(reinterpret_cast<uintptr_t>(module.modBaseAddr));
    }
    CloseHandle(modules);
    if (record.modules.empty()) continue;
    // The module list and the start time come from separate calls. 0 stands for a time that could
    // not be read, and the process control then ends the process without comparing times.
    record.startTime = ProcessStartTime(record.pid).value_or(0);
    out.push_back(std::move(record));
  }
  CloseHandle(processes);
  return out;
}

std::optional<std::vector<uint8_t>> LoadedVersionBlockOf(uint32_t pid, uint64_t base) {
  HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  auto block = LoadedVersionBlock(
      [process](uint64_t address, size_t size, uint8_t* out) {
        // A partial read counts as a failure, because the reader promises all `size` bytes or
        // false.
        SIZE_T done = 0;
        return ReadProcessMemory(process, reinterpret_cast<LPCVOID>(static_cast<uintptr_t>(address)), out, size,
                                 &done) &&
               done == size;
      },
      base);
  // The reader uses this handle, so it is closed only after the block has been copied out.
  CloseHandle(process);
  return block;
}

std::optional<uint64_t> ProcessStartTime(uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  bool ok = GetProcessTimes(process, &created, &exited, &kernel, &user);
  CloseHandle(process);
  if (!ok) return std::nullopt;
  return Ticks(created);
}

namespace {

// The name of the account that runs `process`; empty when it cannot be read.
std::string ProcessOwner(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // This first call is meant to fail: it only reports the size, which covers the structure and the
  // account's SID behind it.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size ? size : 1);
  std::string owner;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    // Points into `buffer`, which must therefore outlive the look-up.
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) owner = Narrow(name);
  }
  CloseHandle(token);
  return owner;
}

// The command line of `process`: from the system where it answers for another process,
// else from the process's own parameter block.
std::string ProcessCommandLine(HANDLE process) {
  using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  // Looked up at run time, so a system without the function gives an empty command line and the
  // program still starts.
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return {};
  constexpr auto kCommandLineInformation = static_cast<PROCESSINFOCLASS>(60);
  ULONG size = 0;
  query(process, kCommandLineInformation, nullptr, 0, &size);
  // The answer must hold at least the string's header and stay below 1 MiB, which keeps a wrong
  // size from causing a huge allocation.
  if (size >= sizeof(UNICODE_STRING) && size < (1u << 20)) {
    std::vector<uint8_t> buffer(size);
    if (query(process, kCommandLineInformation, buffer.data(), size, &size) >= 0) {
      const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
      const auto* first = reinterpret_cast<const uint8_t*>(text->Buffer);
      // The header's pointer should lead to the text behind it in the same buffer; it is followed
      // only when the whole text lies inside.
      if (first >= buffer.data() && first + text->Length <= buffer.data() + buffer.size())
        return Narrow(std::wstring(text->Buffer, text->Length / sizeof(wchar_t)));
    }
  }
  PROCESS_BASIC_INFORMATION basic{};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0 || !basic.PebBaseAddress) return {};
  // The addresses below belong to the other process and cannot be followed here, so each structure
  // is copied over, and a short copy ends the attempt.
  auto read = [&](const void* at, void* into, size_t length) {
    SIZE_T done = 0;
    return ReadProcessMemory(process, at, into, length, &done) && done == length;
  };
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!read(basic.PebBaseAddress, &peb, sizeof peb) || !peb.ProcessParameters ||
      !read(peb.ProcessParameters, &parameters, sizeof parameters))
    return {};
  // Length counts bytes, not characters: 24 bytes are 12 characters.
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (line.empty() || !read(parameters.CommandLine.Buffer, line.data(), line.size() * sizeof(wchar_t))) return {};
  return Narrow(line);
}

}  // namespace

std::optional<ProcessDescription> DescribeProcess(uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  // Without the right to read memory, the owner and the system's own answer for the command line
  // may still be had; only the fallback through the parameter block is lost.
  if (!process) process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  // Either text may be empty; a process that could be opened still gets a description.
  ProcessDescription d{ProcessOwner(process), ProcessCommandLine(process)};
  CloseHandle(process);
  return d;
}

uint64_t AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  // Physical memory free for use now, without the page file.
  return status.ullAvailPhys;
}

std::optional<std::vector<uint8_t>> FileVersionBlock(const std::string& path) {
  std::wstring wide = Widen(path);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) return std::nullopt;
  return block;
}

std::optional<std::vector<uint32_t>> QueryFixedFileInfo(const std::vector<uint8_t>& block) {
  void* value = nullptr;
  UINT length = 0;
  if (block.empty() || !VerQueryValueW(block.data(), L"\\", &value, &length) || !value ||
      length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  // `info` points into the block, so the 13 numbers are copied out, in the structure's own order.
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return std::vector<uint32_t>{info->dwSignature,      info->dwStrucVersion,     info->dwFileVersionMS,
                               info->dwFileVersionLS,  info->dwProductVersionMS, info->dwProductVersionLS,
                               info->dwFileFlagsMask,  info->dwFileFlags,        info->dwFileOS,
                               info->dwFileType,       info->dwFileSubtype,      info->dwFileDateMS,
                               info->dwFileDateLS};
}

uint64_t OpenReadOnly(const std::string& path) {
  std::wstring wide = Widen(path);
  // A folder does not open without backup semantics: it needs no look-up of its own.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The caller takes 0 for "not opened", so INVALID_HANDLE_VALUE must not get out.
  if (h == INVALID_HANDLE_VALUE) return 0;
  // Names such as NUL open as devices; only disk files are accepted.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return 0;
  }
  return reinterpret_cast<uint64_t>(h);
}

// `date` and `time` are set only when the answer is true. DOS stamps hold local time, hence the
// conversion before the split into fields.
bool LastWriteDosTime(uint64_t file, uint16_t& date, uint16_t& time) {
  FILETIME written{}, local{};
  if (!GetFileTime(reinterpret_cast<HANDLE>(file), nullptr, nullptr, &written)) return false;
  if (!FileTimeToLocalFileTime(&written, &local)) return false;
  SYSTEMTIME parts{};
  if (!FileTimeToSystemTime(&local, &parts)) return false;
  // The DOS year is 7 bits counted from 1980. Earlier files get 1 January 1980, which is 0x0021 as
  // a date, at midnight.
  if (parts.wYear < 1980) {
    date = (0 << 9) | (1 << 5) | 1;
    time = 0;
    return true;
  }
  // The last year is 1980 + 127 = 2107. Later files get 31 December 2107, 23:59:58, as seconds are
  // stored halved: 29 stands for 58.
  if (parts.wYear > 2107) {
    date = (127 << 9) | (12 << 5) | 31;
    time = (23 << 11) | (59 << 5) | 29;
    return true;
  }
  WORD d = 0, t = 0;
  if (!FileTimeToDosDateTime(&local, &d, &t)) return false;
  date = d;
  time = t;
  return true;
}

void CloseFile(uint64_t file) {
  if (file) CloseHandle(reinterpret_cast<HANDLE>(file));
}

bool PutClipboardText(const std::string& text) {
  std::wstring wide = Widen(text);
  // The clipboard takes only movable global memory, and the text needs its terminator, hence one
  // character more.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  if (!block) return false;
  void* bytes = ::GlobalLock(block);
  if (!bytes) {
    ::GlobalFree(block);
    return false;
  }
  std::wmemcpy(static_cast<wchar_t*>(bytes), wide.c_str(), wide.size() + 1);
  ::GlobalUnlock(block);
  // Another program may hold the clipboard for a moment.
  bool open = false;
  // Up to ten tries with 10 ms between them, so a clipboard that stays busy costs about a tenth of
  // a second before the call gives up.
  for (int attempt = 0; attempt < 10 && !(open = ::OpenClipboard(nullptr)); ++attempt) Sleep(10);
  if (!open) {
    ::GlobalFree(block);
    return false;
  }
  ::EmptyClipboard();
  bool placed = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  ::CloseClipboard();
  if (!placed) ::GlobalFree(block);  // on success the clipboard owns it
  return placed;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  std::wstring x = Widen(a), y = Widen(b);
  // Compares by code unit with the system's own case table, so the user's language does not change
  // which names are equal.
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()),
                              TRUE) == CSTR_EQUAL;
}

std::string UpperCase(const std::string& text) { return MapCase(text, true); }
std::string LowerCase(const std::string& text) { return MapCase(text, false); }

std::optional<std::string> CurrentDirectory() {
  std::wstring dir = GrowingString([](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); });
  if (dir.empty()) return std::nullopt;
  return Narrow(dir);
}

std::string ProgramFile() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int i = 0; i < 8; ++i) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit is cut and its length given as the full buffer size, so only a
    // smaller number proves it whole. Eight rounds go from 260 to 33280 characters, beyond the
    // longest path Windows allows.
    if (n < buffer.size()) {
      buffer.resize(n);
      return Narrow(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
  return {};
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the folders of an absolute path begin: after "C:\" or "\\server\share\"; 0 for
// any other path.
size_t RootLength(const std::wstring& path) {
  // C:\a gives 3, while C:a depends on the drive's current folder and gives 0.
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return 3;
  if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || path[2] == L'?' || path[2] == L'.')
    return 0;
  size_t server = path.find_first_of(L"\\/", 2);
  if (server == std::wstring::npos || server == 2) return 0;
  size_t share = path.find_first_of(L"\\/", server + 1);
  if (share == server + 1) return 0;
  // \\srv\share\x gives 12, the place of the x; \\srv\share alone gives its whole length, 11.
  return share == std::wstring::npos ? path.size() : share + 1;
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string RoamingAppData() {
  // The system sets APPDATA to this folder for the user's programs: taking it from there
  // spares starting the shell (and the window system it loads).
  std::optional<std::string> variable = Variable("APPDATA");
  // A variable that is not an absolute path is passed over here and serves only as a last resort,
  // when the shell has no answer either.
  if (variable && RootLength(Widen(*variable)) > 0) return *variable;
  wchar_t* path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
    out = Narrow(path);
  // Must be freed whether or not the call succeeded; null is allowed.
  CoTaskMemFree(path);
  if (out.empty()) out = variable.value_or("");
  return out;
}

bool MakeFolders(const std::string& path) {
  std::wstring wide = Widen(path);
  if (IsFolder(wide)) return true;
  // For C:\a\b the root is 3, and the loop below creates C:\a and then C:\a\b. Doubled and
  // trailing separators are skipped.
  size_t root = RootLength(wide);
  if (root == 0) {
    // Another form of path (a relative one, "\\?\..."): as the shell takes it.
    int rc = SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
    return (rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS) && IsFolder(wide);
  }
  // Each folder of the path from the root down; those that exist refuse, which is fine.
  for (size_t i = root; i <= wide.size(); ++i)
    if ((i == wide.size() || IsSeparator(wide[i])) && i > root && !IsSeparator(wide[i - 1]))
      CreateDirectoryW(wide.substr(0, i).c_str(), nullptr);
  // The results of the single steps are ignored, so this check alone decides.
  return IsFolder(wide);
}

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint32_t WriteNewFile(const std::string& path, const std::string& content) {
  // CREATE_NEW makes the look-up and the creation one step: an existing file is left as it is and
  // gives ERROR_FILE_EXISTS.
  HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  uint32_t error = 0;
  if (content.size() > 0x7FFFFFFF ||
      !WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
      written != content.size())
    error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  // Closing can fail too, and the first error is the one kept.
  if (!CloseHandle(h) && error == 0) error = GetLastError();
  // Removes the incomplete file. It must come after the close, as the file was opened without
  // sharing and could not be deleted before.
  if (error) DeleteFileW(Widen(path).c_str());
  return error;
}

std::optional<std::string> Variable(const std::string& name) {
  std::wstring wide = Widen(name);
  std::wstring value = GrowingString(
      [&](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(wide.c_str(), b, n); });
  // A variable that is set but empty counts as not set.
  if (value.empty()) return std::nullopt;
  return Narrow(value);
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  std::wstring wide = Widen(name);
  std::wstring found = GrowingString([&](wchar_t* b, DWORD n) {
    // The ending .exe is added only to a name without one. The null path means the system's usual
    // search order.
    return SearchPathW(nullptr, wide.c_str(), L".exe", n, b, nullptr);
  });
  // The search can also find a folder, which is no program.
  if (found.empty() || !IsFile(Narrow(found))) return {};
  return Narrow(found);
}

std::string SystemFolder() {
  std::wstring dir = GrowingString([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); });
  return Narrow(dir);
}

void PrimaryScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
  // The call gives 0 when it fails, and a window cannot be placed on a screen without size.
  if (width <= 0 || height <= 0) {
    width = 640;
    height = 480;
  }
}

std::vector<OdbcSource> OdbcSources(OdbcScope scope) {
  std::vector<OdbcSource> out;
  HKEY root = scope == OdbcScope::kUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY list = nullptr;
  if (RegOpenKeyExW(root, L"Software\\ODBC\\ODBC.INI\\ODBC Data Sources", 0, KEY_READ, &list) !=
      ERROR_SUCCESS)
    return out;
  for (auto& [name, driver] : StringValues(list)) {
    // The list names each source with its driver; the details are in a key named after the source.
    // If that key cannot be opened, the source stays in the result without values.
    OdbcSource source{name, driver, {}};
    HKEY own = nullptr;
    std::wstring path = L"Software\\ODBC\\ODBC.INI\\" + Widen(name);
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &own) == ERROR_SUCCESS) {
      source.values = StringValues(own);
      RegCloseKey(own);
    }
    out.push_back(std::move(source));
  }
  RegCloseKey(list);
  return out;
}

std::string ErrorText(uint32_t code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A code the system has no text for comes out as its number: 99999 would read "error 99999".
  std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  // System messages end in a full stop and a line break, which would break up the sentence they
  // are put into: "Access is denied." loses both.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  return Narrow(message);
}

}  // namespace vk::win32

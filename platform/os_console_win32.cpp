#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "platform/os_console.h"
#include "platform/utf16.h"

namespace vk::os {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The arguments of a line whose arguments hold no quote, split as CommandLineToArgvW
// splits it (at runs of spaces and tabs, backslashes taken as they are; the program name
// first, quoted or not), without loading the shell's library for it. False where the
// line needs the full rules: a quote among the arguments, a blank or nothing first, a
// quoted name that runs on after its quote.
bool SplitPlainLine(const wchar_t* line, std::vector<std::string>& args) {
  if (!line || !*line || IsBlank(*line)) return false;
  const wchar_t* p = line;
  if (*p == L'"') {
    p = std::wcschr(p + 1, L'"');
    if (!p || (p[1] && !IsBlank(p[1]))) return false;
    ++p;
  } else {
    while (*p && !IsBlank(*p) && *p != L'"') ++p;
    if (*p == L'"') return false;
  }
  if (std::wcschr(p, L'"')) return false;
  args.clear();
  while (*p) {
    while (IsBlank(*p)) ++p;
    const wchar_t* start = p;
    while (*p && !IsBlank(*p)) ++p;
    if (p > start) args.push_back(utf16::Narrow(std::wstring(start, p)));
  }
  return true;
}

}  // namespace

bool ArgumentsOfLine(const wchar_t* line, std::vector<std::string>& args) {
  if (SplitPlainLine(line, args)) return true;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(line, &count);
  if (wide == nullptr) return false;
  args.clear();
  for (int i = 1; i < count; ++i) args.push_back(utf16::Narrow(wide[i]));
  LocalFree(wide);
  return true;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  if (ArgumentsOfLine(GetCommandLineW(), args)) return args;
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 || _isatty(_fileno(stdout)) != 0;
}

void ReleaseOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace vk::os

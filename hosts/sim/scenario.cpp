// The scenario reader and the script driver's "sim" commands: both change the machine
// through the same few setters, so a value means the same in a file and in a script.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "hosts/sim/ansi_case.h"
#include "hosts/sim/sim_machine.h"
#include "platform/ini/engine.h"
#include "platform/os_paths.h"
#include "platform/util.h"

namespace vk::sim {
namespace {

using vk::util::IsBlank;

std::string Trim(std::string_view text) { return std::string(vk::util::Trim(text)); }

// Cuts every line at its first blank followed by ";", keeping the line ends, so line
// numbers stay as they are and section lines may carry comments too.
std::string StripComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t end = vk::util::LineEnd(text, i);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + i, end - i);
    // The first ";" that follows a blank, found from one ";" to the next.
    size_t cut = line.size();
    for (size_t semi = line.find(';', 1); semi != std::string_view::npos; semi = line.find(';', semi + 1)) {
      if (IsBlank(line[semi - 1])) {
        cut = semi - 1;
        break;
      }
    }
    out.append(line.substr(0, cut));
    size_t next = end;
    if (next < text.size()) {
      next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
      out.append(text, end, next - end);
    }
    i = next;
  }
  return out;
}

// The first line, by number, that the profile engine would pass over without a word: a
// line that is no section, key or comment, or a key above the first section. In a
// scenario such a line is a mistake (a forgotten "=" or "]"), never something to ignore.
// 0 when there is none. `text` has its comments cut already.
int FirstStrayLine(std::string_view text, std::string& reason) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool inSection = false;
  int number = 0;
  size_t i = 0;
  while (i < text.size()) {
    ++number;
    size_t end = vk::util::LineEnd(text, i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = vk::util::Trim(text.substr(i, end - i));
    i = end;
    if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.find(']') != std::string::npos) {
      inSection = true;
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      reason = "not a [section], key=value or comment: \"" + std::string(line) + "\"";
      return number;
    }
    if (!inSection) {
      reason = "key \"" + Trim(line.substr(0, eq)) + "\" before the first section";
      return number;
    }
  }
  return 0;
}

// The first line, by number, that holds a control byte other than tab (line ends aside),
// 0 when none does. Names and paths are compared and handed to the file system as C
// strings, where a NUL would end them early: "S\..<NUL>x" is one name to the reader
// and ".." to the folder it names.
int FirstControlLine(std::string_view text, std::string& reason) {
  int number = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    // Eight bytes at a time past stretches with no byte below 0x20 and no 0x7F (most of
    // a file, and all of a long list value): only such bytes end lines or are refused.
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      uint64_t below = (word - 0x20 * kOnes) & ~word & kHighs;
      uint64_t del = word ^ (0x7F * kOnes);
      if ((below | ((del - kOnes) & ~del & kHighs)) != 0) break;
      i += 8;
    }
    if (i >= text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++number;
    } else if (c == '\n') {
      ++number;
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      reason = c == 0 ? std::string("NUL byte in the line") : "control character " + std::string(hex) + " in the line";
      return number;
    }
  }
  return 0;
}

// Decimal, or hex after "0x"; nothing else, and nothing above `max`.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t& out) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    auto d = static_cast<uint64_t>(digit);
    if (d > max || value > (max - d) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  out = value;
  return true;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Plain decimal digits only (no sign, no hex), between minDigits and maxDigits of them.
bool ParseFixedDigits(std::string_view text, size_t minDigits, size_t maxDigits, int& out) {
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

std::vector<std::string_view> SplitOn(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(sep, start);
    parts.push_back(text.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) return parts;
    start = pos + 1;
  }
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// "YYYY-MM-DD" within what a DOS stamp can hold.
bool ParseDate(std::string_view text, SimFile& file) {
  auto parts = SplitOn(text, '-');
  if (parts.size() != 3 || !ParseFixedDigits(parts[0], 4, 4, file.year) ||
      !ParseFixedDigits(parts[1], 1, 2, file.month) || !ParseFixedDigits(parts[2], 1, 2, file.day)) {
    return false;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (file.year < 1980 || file.year > 2107 || file.month < 1 || file.month > 12) return false;
  int days = kDays[file.month - 1] + (file.month == 2 && IsLeapYear(file.year) ? 1 : 0);
  return file.day >= 1 && file.day <= days;
}

// "HH:MM:SS".
bool ParseTime(std::string_view text, SimFile& file) {
  auto parts = SplitOn(text, ':');
  return parts.size() == 3 && ParseFixedDigits(parts[0], 1, 2, file.hour) &&
         ParseFixedDigits(parts[1], 1, 2, file.minute) &&
         ParseFixedDigits(parts[2], 1, 2, file.second) && file.hour <= 23 &&
         file.minute <= 59 && file.second <= 59;
}

// "a.b.c.d", each part 0..65535, as the two 32-bit words of a version.
bool ParseVersion(std::string_view text, DWORD& ms, DWORD& ls) {
  auto parts = SplitOn(text, '.');
  if (parts.size() != 4) return false;
  uint64_t v[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!ParseNumber(parts[i], 0xFFFF, v[i])) return false;
  }
  ms = static_cast<DWORD>(v[0] << 16 | v[1]);
  ls = static_cast<DWORD>(v[2] << 16 | v[3]);
  return true;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string Join(const std::vector<std::string>& args, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < args.size(); ++i) {
    if (i > from) out += ' ';
    out += args[i];
  }
  return out;
}

bool ParseChoice(const std::string& value, const char* yes, const char* no, bool& out) {
  if (EqualsNoCase(value, yes)) {
    out = true;
    return true;
  }
  if (EqualsNoCase(value, no)) {
    out = false;
    return true;
  }
  return false;
}

// A folder given for WindowsDirectory or CurrentDirectory without a drive is taken from
// the root of drive C, where a classic setup would put it.
std::string DrivePath(const std::string& value) {
  if (value.empty() || (value.size() >= 2 && value[1] == ':')) return value;
  if (value[0] == '\\' || value[0] == '/') return "C:" + value;
  return "C:\\" + value;
}

}  // namespace

struct SimMachine::Parser {
  static std::unique_ptr<SimMachine> Build(const std::string& text, const std::string& file,
                                           const std::string& baseDir, std::string& error) {
    std::unique_ptr<SimMachine> machine(new SimMachine());
    const std::string content = StripComments(text);
    std::string strayReason;
    int strayLine = FirstStrayLine(content, strayReason);
    std::string controlReason;
    // On the text as written: a control byte in a comment is refused as well.
    const int controlLine = FirstControlLine(text, controlReason);
    const bool control = controlLine != 0 && (strayLine == 0 || controlLine <= strayLine);
    if (control) {
      strayLine = controlLine;
      strayReason = controlReason;
    }
    // The first mistake in the file is reported, whether a stray line or a bad value.
    auto fail = [&](int line, const std::string& reason) {
      // A control byte also goes before what is wrong with the value on its own line.
      bool stray = strayLine != 0 && (strayLine < line || (control && strayLine == line));
      error = file + ":" + std::to_string(stray ? strayLine : line) + ": " +
              (stray ? strayReason : reason);
      return nullptr;
    };
    int rootLine = 0;
    std::string rootValue;
    struct ProfileValue {
      std::string section, key, value;
      int line;
    };
    std::vector<ProfileValue> profile;
    auto doc = vk::ini::Document::Parse(content);
    for (const auto& [section, entries] : doc.All()) {
      const std::string& name = section.name;
      enum { kMachine, kModules, kTasks, kFiles, kWinExec, kWindows, kLists, kProfile } kind;
      if (EqualsNoCase(name, "Machine")) kind = kMachine;
      else if (EqualsNoCase(name, "Modules")) kind = kModules;
      else if (EqualsNoCase(name, "Tasks")) kind = kTasks;
      else if (EqualsNoCase(name, "Files")) kind = kFiles;
      else if (EqualsNoCase(name, "WinExec")) kind = kWinExec;
      else if (EqualsNoCase(name, "Windows")) kind = kWindows;
      else if (EqualsNoCase(name, "Lists")) kind = kLists;
      else if (EqualsNoCase(name, "Profile")) kind = kProfile;
      else return fail(section.line, "unknown section [" + name + "]");

      for (const auto& entry : entries) {
        // The same quote pair the profile engine strips, so a title may keep outer blanks.
        std::string value(vk::util::Unquote(entry.value));
        std::string reason;
        bool ok = true;
        switch (kind) {
          case kMachine:
            if (EqualsNoCase(entry.key, "Root")) {
              rootValue = value;
              rootLine = entry.line;
            } else {
              ok = machine->SetMachineKey(entry.key, value, reason);
            }
            break;
          case kModules: {
            // The usage count follows the last comma, so a path may hold commas.
            size_t comma = value.rfind(',');
            std::string path = Trim(value.substr(0, comma));
            std::string usage = comma == std::string::npos ? "" : Trim(value.substr(comma + 1));
            ok = machine->AddModule(entry.key, path, usage, reason);
            break;
          }
          case kTasks: ok = machine->AddTask(entry.key, value, reason); break;
          case kFiles: ok = machine->SetFile(entry.key, value, reason); break;
          case kWinExec: ok = machine->AddWinExec(entry.key, value, reason); break;
          case kWindows: machine->AddWindow(value, SimWindow::Editor::kNone); break;
          case kLists: ok = machine->AddList(entry.key, value, reason); break;
          case kProfile: {
            // SECTION.KEY=value: the section names of the profile hold no ".".
            size_t dot = entry.key.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == entry.key.size()) {
              ok = false;
              reason = "bad profile key " + Quoted(entry.key) + " (SECTION.KEY)";
            } else {
              profile.push_back({Trim(entry.key.substr(0, dot)), Trim(entry.key.substr(dot + 1)), value, entry.line});
            }
            break;
          }
        }
        if (!ok) return fail(entry.line, reason);
      }
    }
    if (strayLine != 0) return fail(strayLine, strayReason);

    if (!rootValue.empty()) {
      std::filesystem::path root = os::PathOf(os::NativePath(rootValue));
      if (root.is_relative() && !baseDir.empty()) root = os::PathOf(baseDir) / root;
      std::error_code ec;
      std::filesystem::create_directories(root, ec);
      if (!std::filesystem::is_directory(root, ec)) {
        return fail(rootLine, "cannot use Root folder " + Quoted(rootValue));
      }
      root = root.lexically_normal();
      // "a/b/" names the folder "a/b"; a root folder ("/", "C:\\") keeps its separator.
      if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
      // Forward slashes throughout (Windows takes them too), as the drives are joined on.
      machine->root_ = os::GenericUtf8Of(root);
    } else {
      std::string reason;
      std::string temporary = os::MakeScratchFolder("vorkane-sim-", reason);
      if (temporary.empty()) {
        error = file + ": cannot create a folder for the drives: " + reason;
        return nullptr;
      }
      machine->root_ = os::GenericUtf8Of(os::PathOf(temporary));
      machine->ownRoot_ = true;
      // Removed with the machine: its files need not outlive a crash.
      vk::ini::MarkScratchFolder(machine->root_);
    }
    std::string reason;
    if (!machine->PrepareDrives(reason)) {
      error = file + ": " + reason;
      return nullptr;
    }
    // [Profile] seeds the application profile, as if the program had written the values
    // on an earlier run. With a Root of its own the profile outlives the run: a value it
    // holds already (the user's own, or one seeded before) is kept, and only what it
    // lacks is written.
    if (!profile.empty()) {
      std::string path = machine->ResolveProfilePath(machine->ProfileName(), true);
      std::optional<std::string> existing = vk::ini::ReadFile(path);
      vk::ini::Document held = vk::ini::Document::Parse(existing ? *existing : std::string());
      // One write for them all: the line named when it fails is the first value's.
      std::vector<vk::ini::Value> missing;
      int firstLine = 0;
      for (const ProfileValue& p : profile) {
        if (held.Get(p.section, p.key)) continue;
        if (const char* why = vk::ini::WhyUnwritable(p.section, p.key))
          return fail(p.line, "cannot write the profile " + Quoted(path) + ": " + why);
        if (missing.empty()) firstLine = p.line;
        missing.push_back({p.section, p.key, p.value});
      }
      if (!vk::ini::WriteStrings(path, missing, machine->NewLine(), &reason))
        return fail(firstLine, "cannot write the profile " + Quoted(path) + ": " + reason);
    }
    return machine;
  }
};

std::unique_ptr<SimMachine> SimMachine::FromText(const std::string& text, std::string& error) {
  return Parser::Build(text, "<scenario>", "", error);
}

std::unique_ptr<SimMachine> SimMachine::Load(const std::string& scenarioPath, std::string& error) {
  std::string nativePath = os::NativePath(scenarioPath);
  // Only a regular file is a scenario. A folder would read as an empty file (a machine
  // with nothing loaded) and a FIFO would wait for a writer, so a mistyped name is
  // refused before anything is opened or runs.
  std::error_code ec;
  auto status = std::filesystem::status(nativePath, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = scenarioPath + ": " +
            (std::filesystem::is_directory(status) ? "is a folder, not a scenario file"
             : std::filesystem::is_fifo(status)    ? "is a FIFO, not a scenario file"
                                                   : "is not a regular file, not a scenario file");
    return nullptr;
  }
  errno = 0;
  std::optional<std::string> text = vk::ini::ReadFile(nativePath);
  if (!text) {
    error = scenarioPath + ": cannot read the scenario: " + std::strerror(errno);
    return nullptr;
  }
  std::string dir = os::Utf8Of(os::PathOf(nativePath).parent_path());
  return Parser::Build(*text, scenarioPath, dir.empty() ? "." : dir, error);
}

bool SimMachine::SetMachineKey(const std::string& key, const std::string& value,
                               std::string& error) {
  if (EqualsNoCase(key, "Program")) {
    // The profile is named after the program's file: without one it would be ".INI".
    if (value.empty()) {
      error = "bad Program \"\" (the program's file)";
      return false;
    }
    program_ = value;
  } else if (EqualsNoCase(key, "WindowsDirectory")) {
    // The folder must exist from the start, so there must be one.
    if (value.empty()) {
      error = "bad WindowsDirectory \"\" (the folder of bare profile names)";
      return false;
    }
    windowsDirectory_ = DrivePath(value);
    if (!root_.empty()) MakeFolder(windowsDirectory_);
  } else if (EqualsNoCase(key, "CurrentDirectory")) {
    currentDirectory_ = DrivePath(value);
    if (!root_.empty() && !currentDirectory_.empty()) MakeFolder(currentDirectory_);
  } else if (EqualsNoCase(key, "FreeSpace")) {
    uint64_t bytes;
    if (!ParseNumber(value, UINT64_MAX, bytes)) {
      error = "bad FreeSpace " + Quoted(value) + " (a number of bytes)";
      return false;
    }
    freeSpace_ = bytes;
  } else if (EqualsNoCase(key, "Screen")) {
    size_t x = value.find_first_of("xX");
    uint64_t w, h;
    if (x == std::string::npos || !ParseNumber(value.substr(0, x), 65535, w) ||
        !ParseNumber(value.substr(x + 1), 65535, h) || w == 0 || h == 0) {
      error = "bad Screen " + Quoted(value) + " (WIDTHxHEIGHT)";
      return false;
    }
    screenWidth_ = static_cast<int>(w);
    screenHeight_ = static_cast<int>(h);
  } else if (EqualsNoCase(key, "ExitWindows")) {
    if (!ParseChoice(value, "accept", "refuse", exitAccept_)) {
      error = "bad ExitWindows " + Quoted(value) + " (refuse or accept)";
      return false;
    }
  } else if (EqualsNoCase(key, "GlobalAlloc")) {
    if (!ParseChoice(value, "fail", "ok", globalAllocFail_)) {
      error = "bad GlobalAlloc " + Quoted(value) + " (ok or fail)";
      return false;
    }
  } else if (EqualsNoCase(key, "EditorWindow")) {
    if (!ParseChoice(value, "yes", "no", editorWindow_)) {
      error = "bad EditorWindow " + Quoted(value) + " (yes or no)";
      return false;
    }
  } else if (EqualsNoCase(key, "WalkDelay")) {
    uint64_t ms;
    if (!ParseNumber(value, 60000, ms)) {
      error = "bad WalkDelay " + Quoted(value) + " (milliseconds, at most 60000)";
      return false;
    }
    walkDelayMs_ = static_cast<int>(ms);
  } else {
    error = "unknown key " + Quoted(key) + " in [Machine]";
    return false;
  }
  return true;
}

bool SimMachine::AddModule(const std::string& name, const std::string& path,
                           const std::string& usage, std::string& error) {
  uint64_t count = 1;
  if (!usage.empty() && (!ParseNumber(usage, 0xFFFF, count) || count == 0)) {
    error = "bad usage count " + Quoted(usage) + " (1 to 65535)";
    return false;
  }
  // A module name is loaded once: naming it again changes the loaded module.
  if (auto known = ModuleNamed(name)) {
    SimModule& module = modules_[*known];
    module.path = path;
    module.usage = static_cast<WORD>(count);
    ModulesChanged();  // its file name may be another
    return true;
  }
  modules_.push_back({name, path, static_cast<WORD>(count), nextModule_++});
  IndexModule(modules_.size() - 1);
  return true;
}

bool SimMachine::AddTask(const std::string& handle, const std::string& value,
                         std::string& error) {
  uint64_t h;
  if (!ParseNumber(handle, 0xFFFF, h) || h == 0) {
    error = "bad task handle " + Quoted(handle) + " (1 to 65535)";
    return false;
  }
  // "MODULE" or "MODULE, command line": a module name holds no comma.
  size_t comma = value.find(',');
  std::string module = Trim(value.substr(0, comma));
  std::string commandLine = comma == std::string::npos ? "" : Trim(value.substr(comma + 1));
  if (module.empty()) {
    error = "bad task " + Quoted(value) + " (MODULE or MODULE, COMMAND LINE)";
    return false;
  }
  if (auto known = TaskWithHandle(h)) {
    tasks_[*known].module = module;
    tasks_[*known].commandLine = commandLine;
    return true;
  }
  tasks_.push_back({h, module, commandLine});
  indexes_.taskByHandle.try_emplace(h, tasks_.size() - 1);
  return true;
}

bool SimMachine::SetFile(const std::string& path, const std::string& properties,
                         std::string& error) {
  SimFile file;
  file.version.dwSignature = 0xFEEF04BD;
  file.version.dwStrucVersion = 0x00010000;
  auto words = Words(properties);
  auto isDigit = [](const std::string& w) { return !w.empty() && w[0] >= '0' && w[0] <= '9'; };
  auto badStamp = [&](const std::string& word) {
    error = "bad date/time stamp " + Quoted(word) + " (YYYY-MM-DD HH:MM:SS, 1980 to 2107)";
    return false;
  };
  size_t i = 0;
  // The stamp leads: a date, optionally followed by a time.
  if (i < words.size() && isDigit(words[i])) {
    if (!ParseDate(words[i], file)) return badStamp(words[i]);
    ++i;
    if (i < words.size() && isDigit(words[i])) {
      if (!ParseTime(words[i], file)) return badStamp(words[i]);
      ++i;
    }
  }
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    size_t eq = word.find('=');
    bool hasValue = eq != std::string::npos;
    std::string name = word.substr(0, eq);
    std::string value = hasValue ? word.substr(eq + 1) : "";
    if (hasValue && (EqualsNoCase(name, "file") || EqualsNoCase(name, "product"))) {
      bool isFile = EqualsNoCase(name, "file");
      DWORD& ms = isFile ? file.version.dwFileVersionMS : file.version.dwProductVersionMS;
      DWORD& ls = isFile ? file.version.dwFileVersionLS : file.version.dwProductVersionLS;
      if (!ParseVersion(value, ms, ls)) {
        error = "bad version " + Quoted(word) + " (a.b.c.d, each 0 to 65535)";
        return false;
      }
      file.hasVersion = true;
    } else if (hasValue && (EqualsNoCase(name, "signature") || EqualsNoCase(name, "struct"))) {
      uint64_t number;
      if (!ParseNumber(value, 0xFFFFFFFF, number)) {
        error = "bad number " + Quoted(word);
        return false;
      }
      DWORD& field = EqualsNoCase(name, "signature") ? file.version.dwSignature
                                                      : file.version.dwStrucVersion;
      field = static_cast<DWORD>(number);
      file.hasVersion = true;
    } else if (!hasValue && EqualsNoCase(word, "versionfail")) {
      file.versionFail = true;
      file.hasVersion = true;  // a read that fails needs a resource to fail on
    } else if (!hasValue && EqualsNoCase(word, "unreadable")) {
      file.unreadable = true;
    } else {
      error = "unknown file property " + Quoted(word);
      return false;
    }
  }
  files_[ToUpper(path)] = file;
  return true;
}

bool SimMachine::AddWinExec(const std::string& cmdline, const std::string& result,
                            std::string& error) {
  uint64_t code;
  if (!ParseNumber(result, 0xFFFF, code)) {
    error = "bad WinExec result " + Quoted(result) + " (0 to 65535)";
    return false;
  }
  std::string line = Trim(cmdline);
  auto [known, added] = indexes_.winExecByLine.try_emplace(ToUpper(line), winExec_.size());
  if (!added) {
    winExec_[known->second].second = static_cast<UINT>(code);
    return true;
  }
  winExec_.emplace_back(line, static_cast<UINT>(code));
  return true;
}

bool SimMachine::AddList(const std::string& key, const std::string& capacity,
                         std::string& error) {
  size_t colon = key.find(':');
  uint64_t dialog, control, count;
  if (colon == std::string::npos || !ParseNumber(Trim(key.substr(0, colon)), 0xFFFF, dialog) ||
      !ParseNumber(Trim(key.substr(colon + 1)), 0xFFFF, control)) {
    error = "bad dialog:control " + Quoted(key) + " (two numbers, e.g. 104:1000)";
    return false;
  }
  // "N" refuses entry N + 1 with LB_ERR; "N space" with LB_ERRSPACE (out of memory).
  std::string number = Trim(capacity);
  bool space = false;
  size_t blank = number.find_first_of(" \t");
  if (blank != std::string::npos) {
    space = EqualsNoCase(Trim(number.substr(blank)), "space");
    number = Trim(number.substr(0, blank));
  }
  if (!ParseNumber(number, 0x7FFFFFFF, count) || (blank != std::string::npos && !space)) {
    error = "bad list capacity " + Quoted(capacity) + " (0 or more entries, optionally followed by \"space\")";
    return false;
  }
  lists_[{static_cast<int>(dialog), static_cast<int>(control)}] = static_cast<int>(count);
  if (space)
    outOfSpace_.insert({static_cast<int>(dialog), static_cast<int>(control)});
  else
    outOfSpace_.erase({static_cast<int>(dialog), static_cast<int>(control)});
  return true;
}

bool SimMachine::Command(const std::vector<std::string>& args, std::string& error) {
  auto usage = [&](const char* text) {
    error = std::string("usage: sim ") + text;
    return false;
  };
  if (args.empty()) {
    return usage("module|unload|task|endtask|file|set|window|winexec ...");
  }
  const std::string& verb = args[0];
  if (verb == "module") {
    if (args.size() < 3 || args.size() > 4) return usage("module NAME PATH [USAGE]");
    return AddModule(args[1], args[2], args.size() == 4 ? args[3] : "", error);
  }
  if (verb == "unload") {
    if (args.size() != 2) return usage("unload NAME");
    if (auto known = ModuleNamed(args[1])) {
      modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(*known));
      ModulesChanged();
      return true;
    }
    error = "no module " + Quoted(args[1]) + " is loaded";
    return false;
  }
  if (verb == "task") {
    if (args.size() < 3) return usage("task HANDLE NAME [COMMAND LINE]");
    std::string value = args[2];
    if (args.size() > 3) value += ", " + Join(args, 3, args.size());
    return AddTask(args[1], value, error);
  }
  if (verb == "endtask") {
    if (args.size() != 2) return usage("endtask HANDLE");
    uint64_t h;
    if (ParseNumber(args[1], 0xFFFF, h)) {
      if (auto known = TaskWithHandle(h)) {
        tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(*known));
        TasksChanged();
        return true;
      }
    }
    error = "no task " + Quoted(args[1]);
    return false;
  }
  if (verb == "file") {
    if (args.size() < 2) return usage("file PATH STAMP [PROPERTIES]");
    return SetFile(args[1], Join(args, 2, args.size()), error);
  }
  if (verb == "set") {
    if (args.size() < 2) return usage("set KEY VALUE");
    if (EqualsNoCase(args[1], "Root")) {
      error = "Root cannot change while the machine runs";
      return false;
    }
    return SetMachineKey(args[1], Join(args, 2, args.size()), error);
  }
  if (verb == "window") {
    if (args.size() < 2) return usage("window TITLE");
    AddWindow(Join(args, 1, args.size()), SimWindow::Editor::kNone);
    return true;
  }
  if (verb == "winexec") {
    if (args.size() < 3) return usage("winexec CMDLINE RESULT");
    return AddWinExec(Join(args, 1, args.size() - 1), args.back(), error);
  }
  error = "unknown sim command " + Quoted(verb);
  return false;
}

}  // namespace vk::sim

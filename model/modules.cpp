#include "model/modules.h"

namespace vk::model {

std::optional<std::string> FilterModuleName(std::string_view entry, int index, const CaseMap& cases) {
  size_t comma = entry.find(',');
  std::string name(comma == std::string_view::npos ? entry : entry.substr(0, comma));
  // The extension comes from the whole text, not from the name part.
  size_t dot = entry.rfind('.');
  std::string extension(dot == std::string_view::npos ? entry : entry.substr(dot + 1));
  cases.lower(name);
  cases.upper(extension);
  bool accepted = true;
  switch (index) {
    case 1: accepted = extension == "CPL"; break;
    case 2: accepted = extension == "DLL"; break;
    case 3: accepted = extension == "DRV"; break;
    case 4: accepted = extension == "EXE"; break;
    case 5: accepted = extension == "EXE" || extension == "DLL"; break;
    case 6: accepted = extension == "FON" || extension == "FOT"; break;
    case 7: accepted = extension == "OCX"; break;
    case 8: accepted = extension == "SCR"; break;
    case 9: accepted = extension == "VBX"; break;
    case kFilterSharedObjects: {
      std::string_view file = entry;
      if (size_t c = file.find(','); c != std::string_view::npos) file = file.substr(c + 1);
      if (size_t sep = file.find_last_of("/\\"); sep != std::string_view::npos) file = file.substr(sep + 1);
      while (!file.empty() && (file.front() == ' ' || file.front() == '\t')) file.remove_prefix(1);
      accepted = IsSharedObjectName(file);
      break;
    }
    default: break;  // 0, the ODBC item and every other value accept all
  }
  if (!accepted) return std::nullopt;
  return name;
}

const char* HostFilterItem(int filter) { return filter == kFilterSharedObjects ? "*.so" : nullptr; }

bool IsSharedObjectName(std::string_view name) {
  // From the end: groups of digits after dots, then ".so" (in any case).
  size_t end = name.size();
  for (;;) {
    size_t dot = name.rfind('.', end == 0 ? 0 : end - 1);
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string_view part = name.substr(dot + 1, end - dot - 1);
    if (part.size() == 2 && (part[0] == 's' || part[0] == 'S') && (part[1] == 'o' || part[1] == 'O')) return true;
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    end = dot;
  }
}

std::string BaseNameOf(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::string MakeFileEntry(std::string_view path, char separator) {
  std::string entry(FileNameOf(path, std::string_view(&separator, 1)));
  entry += ", ";
  entry += path;
  return entry;
}

std::string MakeSystemEntry(std::string_view path, char separator, const CaseMap& cases) {
  std::string entry(FileNameOf(path, std::string_view(&separator, 1)));
  // Short names take a second tab so that the paths line up at the second tab stop.
  if (entry.size() <= 7) entry += '\t';
  entry += '\t';
  std::string lower(path);
  cases.lower(lower);
  return entry + lower;
}

std::string MakeModuleComboEntry(const MODULEENTRY& module) { return module.szModule + ", " + module.szExePath; }

}  // namespace vk::model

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
    default: break;  // 0, the ODBC item and every other value accept all
  }
  if (!accepted) return std::nullopt;
  return name;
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

/*
 * Sorts module entries by file type and builds the entry texts the pages list. FilterModuleName
 * asks FilterAccepts first and only then cuts out and lowers the name. FilterAccepts judges shared
 * objects by file name, through IsSharedObjectName, and the numbered types by extension, using the
 * caller's case mapping.
 */
#include "model/modules.h"

namespace vk::model {

bool FilterAccepts(std::string_view entry, int index, const CaseMap& cases) {
  if (index == kFilterSharedObjects) {
    std::string_view file = entry;
    // The name part is skipped so that the path decides: "z, /usr/lib/libz.so.1" ends up as
    // "libz.so.1".
    if (size_t c = file.find(','); c != std::string_view::npos) file = file.substr(c + 1);
    if (size_t sep = file.find_last_of("/\\"); sep != std::string_view::npos) file = file.substr(sep + 1);
    while (!file.empty() && (file.front() == ' ' || file.front() == '\t')) file.remove_prefix(1);
    return IsSharedObjectName(file);
  }
  // 0, the ODBC item and every other value accept all.
  if (index < 1 || index > 9) return true;
  // The extension comes from the whole text, not from the name part.
  size_t dot = entry.rfind('.');
  // Without a dot the whole entry is compared, so a bare "exe" passes filter 4. A dot in a
  // directory counts too: "C:\A.B\FILE" gives "B\FILE", which matches none of the types.
  std::string extension(dot == std::string_view::npos ? entry : entry.substr(dot + 1));
  cases.upper(extension);
  switch (index) {
    case 1: return extension == "CPL";
    case 2: return extension == "DLL";
    case 3: return extension == "DRV";
    case 4: return extension == "EXE";
    case 5: return extension == "EXE" || extension == "DLL";
    case 6: return extension == "FON" || extension == "FOT";
    case 7: return extension == "OCX";
    case 8: return extension == "SCR";
    default: return extension == "VBX";
  }
}

std::optional<std::string> FilterModuleName(std::string_view entry, int index, const CaseMap& cases) {
  if (!FilterAccepts(entry, index, cases)) return std::nullopt;
  size_t comma = entry.find(',');
  std::string name(comma == std::string_view::npos ? entry : entry.substr(0, comma));
  cases.lower(name);
  return name;
}

const char* HostFilterItem(int filter) { return filter == kFilterSharedObjects ? "*.so" : nullptr; }

bool IsSharedObjectName(std::string_view name) {
  // From the end: groups of digits after dots, then ".so" (in any case).
  size_t end = name.size();
  for (;;) {
    // The search resumes just before the last dot found, so each round takes the next part to the
    // left: "libz.so.1.2" yields "2", "1", then "so". A dot at position 0 fails, so ".so" alone is
    // no shared object.
    size_t dot = name.rfind('.', end == 0 ? 0 : end - 1);
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string_view part = name.substr(dot + 1, end - dot - 1);
    if (part.size() == 2 && (part[0] == 's' || part[0] == 'S') && (part[1] == 'o' || part[1] == 'O')) return true;
    // An empty part, as after the final dot of "libz.so.", fails as well.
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
  // The name keeps its case; only the path is lowered.
  return entry + lower;
}

std::string MakeModuleComboEntry(const MODULEENTRY& module) { return module.szModule + ", " + module.szExePath; }

}  // namespace vk::model

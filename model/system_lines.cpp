#include "model/system_lines.h"

#include "model/modules.h"
#include "model/texts.h"

namespace vk::model {

namespace {

// The text before the character that precedes the last "[" of `text` (nothing when the
// "[" is the first character); all of `text` when it holds no "[".
std::string BeforeLastBracket(std::string_view text) {
  size_t bracket = text.rfind('[');
  if (bracket == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, bracket == 0 ? 0 : bracket - 1));
}

}  // namespace

SystemLine MakeModuleLine(std::string path, HMODULE handle, char separator, const CaseMap& cases) {
  SystemLine line;
  line.text = MakeSystemEntry(path, separator, cases);
  line.path = std::move(path);
  line.handle = handle;
  return line;
}

SystemLine MakeDataSourceLine(std::string name, std::string description) {
  SystemLine line;
  line.kind = SystemLine::Kind::kDataSource;
  line.text.reserve(name.size() + description.size() + 3);
  line.text += name;
  line.text += " [";
  line.text += description;
  line.text += ']';
  line.name = std::move(name);
  line.description = std::move(description);
  return line;
}

SystemLine MakePlaceholderLine() {
  SystemLine line;
  line.kind = SystemLine::Kind::kNoneLine;
  line.text = kPlaceholder;
  return line;
}

std::string ReportSectionOf(const SystemLine& line) {
  // A data source's section is its own name, which the record keeps: taking it from the
  // shown text would cut a description that holds a "[" into a section of no data source.
  if (line.kind == SystemLine::Kind::kDataSource) return line.name;
  return BeforeLastBracket(line.text);
}

}  // namespace vk::model

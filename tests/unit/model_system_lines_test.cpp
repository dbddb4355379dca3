// The System page's line records: the texts they show, and the section of odbc.ini the
// report reads for each: a data source's own name, whatever its description holds; for
// other lines what taking the shown line apart gives.
#include <gtest/gtest.h>

#include <string>

#include "model/system_lines.h"

namespace {

using vk::model::MakeDataSourceLine;
using vk::model::MakeModuleLine;
using vk::model::ReportSectionOf;

// The section as the report takes it from a line's text: what comes before the character
// that precedes the last "[", or the whole text when there is no "[".
std::string FromText(const std::string& text) {
  size_t bracket = text.rfind('[');
  if (bracket == std::string::npos) return text;
  return text.substr(0, bracket == 0 ? 0 : bracket - 1);
}

TEST(SystemLines, DataSourceSectionIsItsName) {
  struct Case {
    const char* name;
    const char* description;
    const char* text;
    const char* section;
  } cases[] = {
      {"Sales", "dBase Files", "Sales [dBase Files]", "Sales"},
      {"Empty", "", "Empty []", "Empty"},
      {"Odd", "Driver [x]", "Odd [Driver [x]]", "Odd"},
      {"Two", "a [b [c]", "Two [a [b [c]]", "Two"},
      {"Lead", "[x", "Lead [[x]", "Lead"},
      {"Brack[et]", "Text", "Brack[et] [Text]", "Brack[et]"},
      {"A", "]", "A []]", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vk::model::SystemLine line = MakeDataSourceLine(c.name, c.description);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(ReportSectionOf(line), c.section);
  }
}

TEST(SystemLines, ModuleAndPlaceholderLinesNameTheirTextAsBefore) {
  // Such lines reach the ODBC report only when the recorded filter came back over a list
  // that still shows modules; they name what their text names.
  const vk::model::CaseMap cases = vk::model::AsciiCase();
  for (const char* path : {"C:\\WINDOWS\\SYSTEM\\GDI.EXE", "C:\\A[1]\\B.DLL", "[X.DLL", "C:\\[\\Y.DLL"}) {
    SCOPED_TRACE(path);
    vk::model::SystemLine line = MakeModuleLine(path, 7, '\\', cases);
    EXPECT_EQ(line.path, path);
    EXPECT_EQ(line.handle, 7u);
    EXPECT_EQ(ReportSectionOf(line), FromText(line.text));
  }
  EXPECT_EQ(MakeModuleLine("C:\\WINDOWS\\SYSTEM\\GDI.EXE", 1, '\\', cases).text,
            "GDI.EXE\t\tc:\\windows\\system\\gdi.exe");
  EXPECT_EQ(ReportSectionOf(vk::model::MakePlaceholderLine()), "None.");
}

}  // namespace

// The lines of the System page's list (SystemLine, in model/list_records.h): one record
// per line, a loaded module or a data source of odbc.ini, so the reports read the module
// or the data source itself rather than taking the line's text apart again.
#pragma once

#include <string>
#include <string_view>

#include "model/case_map.h"
#include "model/list_records.h"

namespace vk::model {

// A module's line: its system list entry (see MakeSystemEntry).
SystemLine MakeModuleLine(std::string path, HMODULE handle, char separator, const CaseMap& cases);

// A data source's line, its ODBC entry: the name, " [", the value, "]".
SystemLine MakeDataSourceLine(std::string name, std::string description);

// The placeholder line of a list that has nothing to show.
SystemLine MakePlaceholderLine();

// The section of odbc.ini that the ODBC report reads for a line, and names in its
// header. It is the text of the line before the blank that precedes its last "[": the
// data source's name, except where the value itself holds a "[" ("Odd [Driver [x]]"
// reads the section "Odd [Driver", as the report has always done). A line without "["
// names itself. Worked out from the record; the same as taking the line's text apart.
std::string ReportSectionOf(const SystemLine& line);

}  // namespace vk::model

// Rules on loaded modules: the module-type filter and the entry forms made from a module's
// file path for the System, Config and 32-bit System pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/case_map.h"
#include "platform/host_details.h"
#include "platform/records.h"

namespace vk::model {

// The filter index whose item lists the ODBC data sources instead of the modules (the
// System page's last filter item; the module filter accepts everything there).
constexpr int kOdbcFilter = 10;
// How many module types the filter lists hold before the ODBC item and the hosts' types.
constexpr int kModuleFilterItems = 10;

// The file types some live hosts add after the filter lists' own items (numbers in
// platform/host_details.h, for the same reason as the detail kinds'): the item's text,
// null for another number.
using vk::kFilterSharedObjects;
const char* HostFilterItem(int filter);

// True for the file name of a shared object: "*.so", or versioned as in libz.so.1.2.13.
bool IsSharedObjectName(std::string_view name);

// The text the page routine answers for a rejected entry. An accepted result is lower
// case, so it can never be this.
constexpr const char* kRejectMarker = "NOPE";

// The module-type filter: the lower-cased name part of `entry` (up to its first ",")
// when the extension (after the last "." of the whole entry, upper-cased) passes the
// filter at `index`; nothing when it does not. Indices 0, 10, and every value outside
// 1 to 9 accept all, except the hosts' types: shared objects accept the entries whose
// file name (after the first ",", then after the last directory separator) is one.
std::optional<std::string> FilterModuleName(std::string_view entry, int index, const CaseMap& cases);
// Whether FilterModuleName answers a name for `entry`, without making it.
bool FilterAccepts(std::string_view entry, int index, const CaseMap& cases);

// The text before the first "." of a file name (the whole name when it has none).
std::string BaseNameOf(std::string_view fileName);

// File entry: file name, ", ", the full path unchanged.
std::string MakeFileEntry(std::string_view path, char separator);

// System list entry: file name, two tabs when the name has seven characters or fewer
// (one otherwise), then the lower-cased path.
std::string MakeSystemEntry(std::string_view path, char separator, const CaseMap& cases);

// The 32-bit System page's combo entry: module name, ", ", the full path unchanged.
std::string MakeModuleComboEntry(const MODULEENTRY& module);

}  // namespace vk::model

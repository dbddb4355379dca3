// The ODBC driver manager's view of the registered data sources, composed from the user's
// and the system's data-source files as one INI text.
#pragma once

#include <optional>
#include <string>

#include "hosts/linux/environment.h"

namespace vk::linuxhost {

struct OdbcFiles {
  std::string user;    // $ODBCINI, else .odbc.ini in the user's home
  std::string system;  // $ODBCSYSINI/odbc.ini, else /etc/odbc.ini
};
OdbcFiles OdbcFilePaths(const Environment& env);

// One [ODBC Data Sources] section (the user's names first, then the system's that the user
// does not have, each in file order) and one section per data source, taken from the user's
// file when it has one of that name. A file without an [ODBC Data Sources] section lists its
// data-source sections (all but "ODBC" and "ODBC Data Sources") with their Driver values.
// A missing file (nullopt) lists nothing.
std::string ComposeOdbcView(const std::optional<std::string>& user, const std::optional<std::string>& system);

}  // namespace vk::linuxhost

// Package answers remembered between runs. Reading dpkg's lists costs more than a whole
// walk of the loaded modules, so the owners of the paths that earlier runs asked about
// are kept in a small file of the user's, valid only while the database is unchanged.
// The memo is never trusted for more than a cache: a damaged, foreign or stale one is
// ignored, and any path it does not know builds the index as before.
#pragma once

#include <memory>
#include <string>

#include "hosts/linux/environment.h"
#include "hosts/linux/package_index.h"

namespace vk::linuxhost {

// $XDG_CACHE_HOME/vorkane/packages, else ~/.cache/vorkane/packages; empty when neither
// names an absolute folder.
std::string PackageMemoPath(const Environment& env);

// What changes whenever a package is installed, removed or upgraded: the database
// folder's name and identity, and the identity, size and modification time of `status`,
// `diversions`, `info/` and `updates/`. Empty when the database cannot be opened.
std::string DpkgDatabaseStamp(const DpkgDatabase& database);

// ReadDpkgIndex for the paths of `database.only`, answered from the memo at `memoPath`
// when it knows all of them for this database as it is now; otherwise the index is read
// and the memo rewritten with its answers. An empty `memoPath` or no `only` reads the
// index as ReadDpkgIndex does.
std::unique_ptr<PackageIndex> ReadDpkgIndexRemembered(const DpkgDatabase& database, const std::string& memoPath);

}  // namespace vk::linuxhost

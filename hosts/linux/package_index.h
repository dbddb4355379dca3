// Which installed package owns a file, and that package's version. The index is read from
// the machine's package database once per action; its folder is a parameter, so tests
// read a canned database in their own folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk::linuxhost {

struct PackageOwner {
  std::string package;  // name:arch
  std::string version;
};

// The lookup every package format answers, so that another format can follow dpkg's.
class PackageIndex {
 public:
  virtual ~PackageIndex() = default;
  // The package that owns the file at `path` (as a process sees it), or null.
  virtual const PackageOwner* Owner(std::string_view path) const = 0;
  // How many paths the index knows.
  virtual size_t size() const = 0;
};

struct DpkgDatabase {
  std::string adminDir = "/var/lib/dpkg";  // holds info/*.list, status, diversions
  // /lib, /bin, /sbin, /lib64, /lib32 and /libx32 are links into /usr, so that a package
  // listing /lib/x owns /usr/lib/x and the other way round.
  bool mergedUsr = true;
  // When given, only these paths are indexed (the files a caller will ask about): the
  // database is read whole either way, but nothing else is kept.
  const std::vector<std::string>* only = nullptr;
  // When given, `adminDir` is a path under this folder, resolved as if it were "/" (the
  // root of another mount namespace): no link leads out of it.
  std::string root;
};

// Reads dpkg's database. A missing or unreadable database gives an empty index.
std::unique_ptr<PackageIndex> ReadDpkgIndex(const DpkgDatabase& database);

// True when `root` (a folder standing for "/") has /lib as a link into /usr.
bool HasMergedUsr(const std::string& root);

// The package database of the system under `root` ("" for this one): dpkg's when the
// root has one, else null.
std::unique_ptr<PackageIndex> OpenPackageIndex(const std::string& root);

}  // namespace vk::linuxhost

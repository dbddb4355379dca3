#include "hosts/linux/profile_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <tuple>

#include "hosts/linux/names.h"

namespace vk::linuxhost {

std::string ProfileFolder(const Environment& env) {
  if (auto xdg = env.NonEmpty("XDG_CONFIG_HOME"); xdg && (*xdg)[0] == '/') return *xdg + "/vorkane";
  if (auto home = env.NonEmpty("HOME")) return *home + "/.config/vorkane";
  if (env.account) {
    if (auto account = env.account(); account && !account->home.empty()) return account->home + "/.config/vorkane";
  }
  return {};
}

namespace {
std::string ListAndMatch(const std::string& folder, const std::string& name);
}

std::string ResolveBareName(const std::string& folder, const std::string& name) {
  // Every profile access resolves its name; listing the folder each time is most of the
  // cost of a read. The answer holds while the folder itself is unchanged (creating,
  // renaming or removing an entry changes its modification and change times).
  struct Key {
    std::string folder, name;
    bool operator<(const Key& o) const { return std::tie(folder, name) < std::tie(o.folder, o.name); }
  };
  struct Stamp {
    dev_t dev;
    ino_t ino;
    struct timespec mtime, ctime;
    bool operator==(const Stamp& o) const {
      return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
             ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
  };
  static std::map<Key, std::pair<Stamp, std::string>> cache;
  struct stat st;
  bool stamped = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0;
  Stamp stamp{};
  if (stamped) stamp = Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  Key key{folder, name};
  if (stamped) {
    auto it = cache.find(key);
    if (it != cache.end() && it->second.first == stamp) return it->second.second;
  }
  std::string resolved = ListAndMatch(folder, name);
  if (stamped) {
    if (cache.size() >= 64) cache.clear();
    cache[key] = {stamp, resolved};
  }
  return resolved;
}

namespace {

// The folder's entry whose name equals `name` (exactly, else ignoring ASCII case, the
// first in byte order), or the name in lower case when none does.
std::string ListAndMatch(const std::string& folder, const std::string& name) {
  std::string prefix = folder.empty() ? std::string() : folder + "/";
  std::string best;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      std::string_view entry = d->d_name;
      if (entry == name) {
        best = name;
        break;
      }
      if (EqualsIgnoreAsciiCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    ::closedir(dir);
  }
  return prefix + (best.empty() ? AsciiLower(name) : best);
}

}  // namespace

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  for (size_t at = 1;; ++at) {
    at = path.find('/', at);
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vk::linuxhost

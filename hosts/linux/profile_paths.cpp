#include "hosts/linux/profile_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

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

std::string ResolveBareName(const std::string& folder, const std::string& name) {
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

#include "hosts/live/module_table.h"

#include "platform/records.h"

namespace vk::live {

std::string_view ModuleFileName(std::string_view path, const PathNaming& naming) {
  if (!naming.ignoredSuffix.empty() && path.ends_with(naming.ignoredSuffix))
    path.remove_suffix(naming.ignoredSuffix.size());
  // What follows the last separator, looked for from the end one byte at a time (every
  // path of every scan comes here).
  for (size_t at = path.size(); at > 0; --at) {
    for (char separator : naming.separators)
      if (path[at - 1] == separator) return path.substr(at);
  }
  return path;
}

std::string ModuleNameOf(std::string_view path, const PathNaming& naming) {
  std::string_view file = ModuleFileName(path, naming);
  std::string name(file.substr(0, file.find('.')));
  naming.upper(name);
  return name;
}

ModuleTable::Entry& ModuleTable::Intern(std::string_view path) {
  // Where case tells files apart, the path is its own key: a known one costs one lookup.
  if (!naming_.foldCase) {
    auto it = index_.find(path);
    if (it != index_.end()) return *it->second;
    return Add(std::string(path), path);
  }
  std::string key(path);
  naming_.upper(key);
  auto it = index_.find(std::string_view(key));
  if (it != index_.end()) return *it->second;
  return Add(std::move(key), path);
}

ModuleTable::Entry& ModuleTable::Add(std::string key, std::string_view path) {
  HMODULE h = next_++;
  Entry& e = entries_[h];
  e.handle = h;
  e.key = std::move(key);
  SetPath(e, std::string(path));
  index_.emplace(std::string_view(e.key), &e);
  return e;
}

void ModuleTable::SetPath(Entry& e, std::string path) const {
  e.path = std::move(path);
  e.name = ModuleNameOf(e.path, naming_);
  e.fileName = ModuleFileName(e.path, naming_);
}

void ModuleTable::Sweep(uint64_t oldestScan) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastScan >= oldestScan) {
      ++it;
      continue;
    }
    const Entry& e = it->second;
    index_.erase(std::string_view(e.key));
    it = entries_.erase(it);
  }
}

}  // namespace vk::live

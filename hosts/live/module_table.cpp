#include "hosts/live/module_table.h"

#include "platform/records.h"

namespace vk::live {

std::string_view ModuleFileName(std::string_view path, const PathNaming& naming) {
  if (!naming.ignoredSuffix.empty() && path.ends_with(naming.ignoredSuffix))
    path.remove_suffix(naming.ignoredSuffix.size());
  return FileNameOf(path, naming.separators);
}

std::string ModuleNameOf(std::string_view path, const PathNaming& naming) {
  std::string_view file = ModuleFileName(path, naming);
  std::string name(file.substr(0, file.find('.')));
  naming.upper(name);
  return name;
}

ModuleTable::Entry& ModuleTable::Intern(std::string_view path) {
  std::string key;
  if (naming_.foldCase) {
    key.assign(path);
    naming_.upper(key);
  }
  auto it = index_.find(naming_.foldCase ? std::string_view(key) : path);
  if (it != index_.end()) return entries_.at(it->second);
  HMODULE h = next_++;
  Entry& e = entries_[h];
  e.handle = h;
  e.path.assign(path);
  e.name = ModuleNameOf(e.path, naming_);
  e.fileName = ModuleFileName(e.path, naming_);
  e.key = std::move(key);
  index_.emplace(naming_.foldCase ? std::string_view(e.key) : std::string_view(e.path), h);
  return e;
}

void ModuleTable::Sweep(uint64_t oldestScan) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastScan >= oldestScan) {
      ++it;
      continue;
    }
    const Entry& e = it->second;
    index_.erase(naming_.foldCase ? std::string_view(e.key) : std::string_view(e.path));
    it = entries_.erase(it);
  }
}

}  // namespace vk::live

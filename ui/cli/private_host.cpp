/*
 * Gives bare profile names a temporary folder that lives as long as this object, and passes other
 * names to the wrapped host.
 */
#include "ui/cli/private_host.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vk::cli {

PrivateProfileHost::PrivateProfileHost(SystemServices& host) : ForwardingHost(host) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "vorkane-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real name. On failure folder_
  // stays empty, and ResolveProfilePath hands everything to the inner host.
  if (::mkdtemp(pattern.data())) {
    folder_ = pattern;
  } else {
    error_ = pattern + ": " + std::strerror(errno);
  }
}

PrivateProfileHost::~PrivateProfileHost() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool PrivateProfileHost::Ok(std::string& error) const {
  error = error_;
  return error_.empty();
}

std::string PrivateProfileHost::Key(const std::string& bareName) {
  // Bare profile names are found case-insensitively, so "VORKANE.INI" and "vorkane.ini"
  // are one file, as they are in the host's own profile folder.
  std::string key = bareName;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

void PrivateProfileHost::Alias(const std::string& bareName, const std::string& path) {
  aliases_[Key(bareName)] = path;
}

std::string PrivateProfileHost::ResolveProfilePath(const std::string& name, bool forWrite) {
  // "VORKANE.INI" is bare and becomes "vorkane.ini" in the folder; "C:\X.INI" is not.
  bool bare = !name.empty() && name.find_first_of("/\\:") == std::string::npos;
  if (!bare || folder_.empty()) return Inner().ResolveProfilePath(name, forWrite);
  auto alias = aliases_.find(Key(name));
  // An alias wins over the folder, for reading and writing alike.
  if (alias != aliases_.end()) return alias->second;
  return folder_ + "/" + Key(name);
}

}  // namespace vk::cli

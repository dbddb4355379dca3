#include "platform/private_profile_host.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/os_paths.h"

namespace vk {

PrivateProfileHost::PrivateProfileHost(SystemServices& host) : ForwardingHost(host) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    error_ = "no folder for temporary files: " + ec.message();
    return;
  }
  // A name nobody else has: create_directory fails on one that exists.
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = base / ("vorkane-" + std::to_string(random() % 1000000000000ull));
    if (fs::create_directory(folder, ec)) {
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
      folder_ = os::Utf8Of(folder);
      return;
    }
    if (ec && ec != std::errc::file_exists) break;
  }
  error_ = os::Utf8Of(base / "vorkane-*") + ": " + (ec ? ec.message() : "cannot be created");
}

PrivateProfileHost::~PrivateProfileHost() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(os::PathOf(folder_), ec);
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
  bool bare = !name.empty() && name.find_first_of("/\\:") == std::string::npos;
  if (!bare || folder_.empty()) return Inner().ResolveProfilePath(name, forWrite);
  auto alias = aliases_.find(Key(name));
  if (alias != aliases_.end()) return alias->second;
  return folder_ + "/" + Key(name);
}

}  // namespace vk

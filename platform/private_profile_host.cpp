#include "platform/private_profile_host.h"

#include <atomic>

#include "platform/ini/engine.h"

namespace vk {
namespace {

// A name for the folder that no folder on disk can have: /dev/null is no folder, so
// nothing ever lies below it. No file on disk can be hidden by the memory folder, and no
// file of it can reach the disk. One name for each host of the run.
std::string MemoryFolderName() {
  static std::atomic<unsigned> count{0};
  return "/dev/null/vorkane-profile-" + std::to_string(++count);
}

}  // namespace

PrivateProfileHost::PrivateProfileHost(SystemServices& host)
    : ForwardingHost(host), folder_(MemoryFolderName()), memory_(std::make_unique<ini::MemoryFolder>(folder_)) {}

PrivateProfileHost::~PrivateProfileHost() = default;

std::string PrivateProfileHost::Key(const std::string& bareName) {
  // Bare profile names are found case-insensitively, so "VORKANE.INI" and "vorkane.ini"
  // are one file, as they are in the host's own profile folder.
  std::string key = bareName;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::string PrivateProfileHost::ResolveProfilePath(const std::string& name, bool forWrite) {
  bool bare = !name.empty() && name.find_first_of("/\\:") == std::string::npos;
  if (!bare) return Inner().ResolveProfilePath(name, forWrite);
  return folder_ + "/" + Key(name);
}

}  // namespace vk

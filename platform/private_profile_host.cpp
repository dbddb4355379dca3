#include "platform/private_profile_host.h"

#include "platform/ini/engine.h"
#include "platform/os_paths.h"

namespace vk {

PrivateProfileHost::PrivateProfileHost(SystemServices& host) : ForwardingHost(host) {
  // Made private in one step (mkdtemp: mode 0700 from the start), so no other user can
  // ever place a file or a link in it, not even in a folder for temporary files that
  // everyone shares.
  std::string reason;
  folder_ = os::MakeScratchFolder("vorkane-", reason);
  if (folder_.empty()) {
    error_ = "cannot create a private folder for temporary files: " + reason;
    return;
  }
  // Scratch as well, should anything ever write a file there past the engine's memory.
  ini::MarkScratchFolder(folder_);
  memory_ = std::make_unique<ini::MemoryFolder>(folder_);
}

PrivateProfileHost::~PrivateProfileHost() {
  if (folder_.empty()) return;
  memory_.reset();
  ini::UnmarkScratchFolder(folder_);
  os::RemoveScratchFolder(folder_);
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

std::string PrivateProfileHost::ResolveProfilePath(const std::string& name, bool forWrite) {
  bool bare = !name.empty() && name.find_first_of("/\\:") == std::string::npos;
  if (!bare || folder_.empty()) return Inner().ResolveProfilePath(name, forWrite);
  return folder_ + "/" + Key(name);
}

}  // namespace vk

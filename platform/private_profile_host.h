// A host in front of another whose bare profile names (the application profile,
// "vorkane.ini") live in a private folder of its own, fresh and gone with it; every other
// service is the other host's. A run on it never reads or writes the user's settings,
// stored lists or window position, and leaves nothing behind. The folder is one of the
// profile engine's memory folders, never on disk: nothing outside the run reads its
// profiles, no one else can reach them, and they end with the host.
#pragma once

#include <memory>
#include <string>

#include "platform/forwarding_host.h"

namespace vk {

namespace ini {
class MemoryFolder;
}

class PrivateProfileHost final : public ForwardingHost {
 public:
  // With a fresh, empty private folder.
  explicit PrivateProfileHost(SystemServices& host);
  ~PrivateProfileHost() override;
  PrivateProfileHost(const PrivateProfileHost&) = delete;
  PrivateProfileHost& operator=(const PrivateProfileHost&) = delete;

  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;

 private:
  static std::string Key(const std::string& bareName);

  std::string folder_;
  std::unique_ptr<ini::MemoryFolder> memory_;
};

}  // namespace vk

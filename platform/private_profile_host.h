// A host in front of another whose bare profile names (the application profile,
// "vorkane.ini") live in a private folder of its own, made fresh and removed with it;
// every other service is the other host's. A run on it never reads or writes the user's
// settings, stored lists or window position, and leaves nothing behind. The folder is
// made on disk, private and empty, but its profiles live in the profile engine's memory
// (a memory folder): nothing outside the run reads them, and they end with it.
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
  // Makes a fresh private folder; Ok() is false (with a reason) when that fails.
  explicit PrivateProfileHost(SystemServices& host);
  ~PrivateProfileHost() override;
  PrivateProfileHost(const PrivateProfileHost&) = delete;
  PrivateProfileHost& operator=(const PrivateProfileHost&) = delete;

  bool Ok(std::string& error) const;

  std::string ResolveProfilePath(const std::string& name, bool forWrite) override;

 private:
  static std::string Key(const std::string& bareName);

  std::string folder_;
  std::unique_ptr<ini::MemoryFolder> memory_;
  std::string error_;
};

}  // namespace vk

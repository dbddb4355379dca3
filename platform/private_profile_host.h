// A host in front of another whose bare profile names (the application profile,
// "vorkane.ini") live in a private folder of its own, made fresh and removed with it;
// every other service is the other host's. A run on it never reads or writes the user's
// settings, stored lists or window position, and leaves nothing behind. Its folder is a
// scratch folder of the profile engine: removed at the end, it is written without
// flushes to disk.
#pragma once

#include <string>

#include "platform/forwarding_host.h"

namespace vk {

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
  std::string error_;
};

}  // namespace vk

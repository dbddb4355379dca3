// What the live host learns from its surroundings: environment variables and the user's
// entry in the password database. Behind functions so tests supply their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vk::linuxhost {

struct UserAccount {
  std::string name;
  std::string home;
  std::string shell;
};

struct Environment {
  // An environment variable; nullopt when unset.
  std::function<std::optional<std::string>(const std::string& name)> variable;
  // The password-database entry of the effective user; nullopt when there is none.
  std::function<std::optional<UserAccount>()> account;

  // The process's real environment and password database.
  static Environment Real();

  // A variable that is set and not empty.
  std::optional<std::string> NonEmpty(const std::string& name) const;
};

// Looks `program` up like the shell does: a name with "/" as it is, otherwise the first
// executable regular file of that name in the folders of `path` (an empty entry is the
// current folder). Empty when not found.
std::string FindOnPath(const std::string& program, const std::string& path);

}  // namespace vk::linuxhost

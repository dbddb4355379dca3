/*
 * Supplies environment variables and the effective user's account through replaceable functions,
 * and searches a colon-separated path for a program. Real fills in the functions that ask the
 * system, and NonEmpty works with whichever function is set. The path search uses neither; its
 * caller passes the path in.
 */
#include "hosts/linux/environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vk::linuxhost {

Environment Environment::Real() {
  Environment env;
  env.variable = [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
  env.account = []() -> std::optional<UserAccount> {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    for (;;) {
      int rc = getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found);
      // The buffer doubles while the entry does not fit, from 16384 up to at most 1048576 bytes
      // when there is no hint; after that ERANGE counts as failure.
      if (rc == ERANGE && buf.size() < (1u << 20)) {
        buf.resize(buf.size() * 2);
        continue;
      }
      // A result of 0 with found still null means the user has no entry.
      if (rc != 0 || !found) return std::nullopt;
      break;
    }
    // The fields of pw point into buf, so they are copied before it goes away.
    UserAccount a;
    a.name = pw.pw_name ? pw.pw_name : "";
    a.home = pw.pw_dir ? pw.pw_dir : "";
    a.shell = pw.pw_shell ? pw.pw_shell : "";
    return a;
  };
  return env;
}

std::optional<std::string> Environment::NonEmpty(const std::string& name) const {
  if (!variable) return std::nullopt;
  auto v = variable(name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

std::string FindOnPath(const std::string& program, const std::string& path) {
  if (program.empty()) return {};
  auto runnable = [](const std::string& file) {
    struct stat st;
    // Directories can pass the X_OK test too, hence the check for a regular file.
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return runnable(program) ? program : std::string();
  size_t start = 0;
  // The path "/bin::/opt" tries /bin, the current folder, then /opt.
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string file = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (runnable(file)) return file;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

}  // namespace vk::linuxhost

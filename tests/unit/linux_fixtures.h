// Shared fixtures of the live host's tests: a private temporary folder, a canned /proc
// tree, a fake environment and a process control that records instead of acting.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/linux/environment.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/process_control.h"

namespace vk::linuxhost::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = ::testing::TempDir() + "vk-linux-XXXXXX";
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Restore permissions that a test took away, so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
    std::ofstream(*this / name, std::ios::binary) << bytes;
  }
  // An executable file that is never run: something for PATH lookups to find.
  std::string Program(const std::string& name) const {
    Write("bin/" + name, "");
    ::chmod((*this / ("bin/" + name)).c_str(), 0755);
    return *this / ("bin/" + name);
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One maps line as the kernel writes it. Without an inode, a file that exists is given
// its own device and inode (the host compares them with the file at the path), any other
// path a made-up one.
inline std::string MapLine(const std::string& perms, const std::string& path = "", long inode = -1) {
  char dev[16] = "08:01";
  if (inode < 0) {
    struct stat st;
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
      std::snprintf(dev, sizeof dev, "%02x:%02x", ::major(st.st_dev), ::minor(st.st_dev));
      inode = static_cast<long>(st.st_ino);
    } else {
      inode = 1234;
    }
  }
  std::string line = "7f5e3c200000-7f5e3c228000 " + perms + " 00028000 " + dev + " " + std::to_string(inode);
  if (!path.empty()) line += std::string(26 - std::min<size_t>(25, std::to_string(inode).size()), ' ') + path;
  return line + "\n";
}

// A /proc tree in a temporary folder: pid folders with maps, an exe link and a cmdline.
class CannedProc {
 public:
  const std::string& root() const { return dir_.path(); }

  // `exe` empty: no program file (a kernel thread).
  void Process(int pid, const std::string& exe, const std::string& maps, const std::string& cmdline = "") {
    std::string p = std::to_string(pid);
    dir_.Write(p + "/maps", maps);
    dir_.Write(p + "/stat", p + " (x) S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 1 0 0\n");
    dir_.Write(p + "/cmdline", cmdline);
    if (!exe.empty()) ::symlink(exe.c_str(), (dir_ / (p + "/exe")).c_str());
  }
  // A process whose maps cannot be read: a link that loops, as good as a refusal.
  void Unreadable(int pid, const std::string& exe) {
    std::string p = std::to_string(pid);
    dir_.Write(p + "/stat", p + " (x) S\n");
    ::symlink(exe.c_str(), (dir_ / (p + "/exe")).c_str());
    ::symlink("maps", (dir_ / (p + "/maps")).c_str());
  }
  // A process that is gone by the time its folder is read: the folder is a dangling link.
  void Vanished(int pid) { ::symlink("nowhere", (dir_ / std::to_string(pid)).c_str()); }
  void Meminfo(const std::string& text) { dir_.Write("meminfo", text); }
  void Remove(int pid) { std::filesystem::remove_all(dir_ / std::to_string(pid)); }
  void Write(const std::string& name, const std::string& text) { dir_.Write(name, text); }

 private:
  TempDir dir_;
};

class FakeProcessControl : public ProcessControl {
 public:
  struct Call {
    std::string kind;  // "signal", "spawn", "run" or "capture"
    std::vector<std::string> argv;
    int pid = 0;
    int sig = 0;
    Stdio stdio = Stdio::Null;
  };

  int Signal(int pid, int sig) override {
    calls.push_back({"signal", {}, pid, sig});
    return signalError;
  }
  StartResult SpawnDetached(const std::vector<std::string>& argv) override {
    calls.push_back({"spawn", argv});
    return {spawnError, spawnError ? -1 : 4242};
  }
  RunResult Run(const std::vector<std::string>& argv, Stdio stdio) override {
    calls.push_back({"run", argv, 0, 0, stdio});
    return {runError, runError ? -1 : exitStatus};
  }
  RunResult Capture(const std::vector<std::string>& argv, std::string& output, size_t limit) override {
    calls.push_back({"capture", argv});
    output = runError ? "" : capturedOutput.substr(0, limit);
    return {runError, runError ? -1 : exitStatus};
  }

  std::vector<Call> calls;
  int signalError = 0;
  int spawnError = 0;
  int runError = 0;
  int exitStatus = 0;
  std::string capturedOutput;  // what a captured program writes
};

struct FakeEnvironment {
  std::map<std::string, std::string> vars;
  std::optional<UserAccount> account;

  Environment Make() {
    Environment env;
    env.variable = [this](const std::string& name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
    env.account = [this]() { return account; };
    return env;
  }
};

// A live host over a canned /proc tree that records instead of acting.
inline std::unique_ptr<LinuxMachine> CannedMachine(const std::string& procRoot, FakeEnvironment& env) {
  LinuxMachineOptions options;
  options.procRoot = procRoot;
  options.processControl = std::make_shared<FakeProcessControl>();
  options.environment = env.Make();
  return std::make_unique<LinuxMachine>(options);
}

}  // namespace vk::linuxhost::testing

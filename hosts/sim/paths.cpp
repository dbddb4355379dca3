// Classic drive paths and where they live: drive C is the subfolder "C" of the root, and
// every component is found case-insensitively, as the classic file system finds names.
#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>

#include "hosts/sim/ansi_case.h"
#include "hosts/sim/sim_machine.h"
#include "platform/os_paths.h"

namespace vk::sim {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The entry of `folder` whose name equals `name` case-insensitively, else `name` itself.
// An exact match wins; among several spellings the smallest is taken, so the choice does
// not depend on the order the folder lists them in.
std::string ExistingSpelling(const std::string& folder, const std::string& name) {
#ifdef __linux__
  // Where case counts, an entry found under the name as given is that exact match, so
  // the folder need not be listed.
  struct stat st;
  if (::lstat((folder + "/" + name).c_str(), &st) == 0) return name;
#endif
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return name;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == name) {
      found = name;
      break;
    }
    if (EqualsNoCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  closedir(dir);
  return found.empty() ? name : found;
}

}  // namespace

std::string SimMachine::AbsoluteClassic(const std::string& name) const {
  std::string path = name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  auto driveOf = [](const std::string& p) {
    return HasDrive(p) ? std::string(1, static_cast<char>(UpperByte(static_cast<unsigned char>(p[0]))))
                       : std::string("C");
  };
  std::string current = currentDirectory_.empty() ? driveOf(windowsDirectory_) + ":\\"
                                                  : currentDirectory_;
  if (HasDrive(path)) {
    if (path.size() > 2 && path[2] == '\\') return path;
    // "D:NAME": relative to the current directory when it is on that drive.
    std::string rest = path.substr(2);
    if (driveOf(current) == driveOf(path)) return current + "\\" + rest;
    return driveOf(path) + ":\\" + rest;
  }
  if (!path.empty() && path[0] == '\\') return driveOf(current) + ":" + path;
  if (path.find('\\') == std::string::npos) return windowsDirectory_ + "\\" + path;
  return current + "\\" + path;
}

std::string SimMachine::MapOntoRoot(const std::string& absoluteClassic) const {
  std::string drive = HasDrive(absoluteClassic)
                          ? std::string(1, static_cast<char>(UpperByte(
                                               static_cast<unsigned char>(absoluteClassic[0]))))
                          : std::string("C");
  // "." and ".." are resolved here, and ".." stops at the drive's root as it does on the
  // classic machine, so no name can reach outside the drive folders.
  std::vector<std::string> parts;
  size_t i = HasDrive(absoluteClassic) ? 2 : 0;
  while (i <= absoluteClassic.size()) {
    size_t end = i;
    while (end < absoluteClassic.size() && !IsSeparator(absoluteClassic[end])) ++end;
    std::string part = absoluteClassic.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string real = root_ + "/" + ExistingSpelling(root_, drive);
  for (const auto& part : parts) {
    std::string spelled = ExistingSpelling(real, part);
    real += '/';
    real += spelled;
  }
  return real;
}

std::string SimMachine::HostPath(const std::string& classicPath) const {
  return MapOntoRoot(AbsoluteClassic(classicPath));
}

std::string SimMachine::ResolveProfilePath(const std::string& name, bool forWrite) {
  // The Windows directory is the profile folder, the only one a write may create.
  if (forWrite) MakeFolder(windowsDirectory_);
  return HostPath(name);
}

bool SimMachine::MakeFolder(const std::string& classicPath) {
  std::error_code ec;
  std::string real = MapOntoRoot(AbsoluteClassic(classicPath));
  std::filesystem::create_directories(os::PathOf(real), ec);
  return std::filesystem::is_directory(os::PathOf(real), ec);
}

bool SimMachine::PrepareDrives(std::string& error) {
  for (const std::string* folder : {&windowsDirectory_, &currentDirectory_}) {
    if (folder->empty()) continue;
    if (!MakeFolder(*folder)) {
      error = "cannot create " + *folder + " in " + root_;
      return false;
    }
  }
  return true;
}

}  // namespace vk::sim

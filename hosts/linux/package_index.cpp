#include "hosts/linux/package_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hosts/linux/loaded_image.h"
#include "platform/util.h"

namespace vk::linuxhost {

namespace {

// The folders a merged-/usr system links into /usr.
constexpr std::string_view kMergedDirs[] = {"/lib", "/bin", "/sbin", "/lib64", "/lib32", "/libx32"};

// One spelling for the two names of a file on a merged-/usr system: the one without
// "/usr", so that the key is always a part of the line it came from.
std::string_view Canonical(std::string_view path, bool merged) {
  if (!merged || !path.starts_with("/usr/")) return path;
  std::string_view rest = path.substr(4);
  for (std::string_view dir : kMergedDirs) {
    if (rest.starts_with(dir) && (rest.size() == dir.size() || rest[dir.size()] == '/')) return rest;
  }
  return path;
}

bool ReadFile(int dir, const char* name, std::string& out) {
  out.clear();
  int fd;
  do {
    // dpkg keeps plain files there: a link is nothing of its database.
    fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  vk::util::UniqueFd file(fd);
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size) + 1);
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
  }
}

// Calls `line` for every line of `text` (without its line end); a last line without a
// line end counts too.
template <typename F>
void ForEachLine(std::string_view text, F&& line) {
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view l = text.substr(0, eol);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line(l);
    if (eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
}

uint64_t HashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

class DpkgIndex : public PackageIndex {
 public:
  explicit DpkgIndex(bool merged) : merged_(merged) {}

  const PackageOwner* Owner(std::string_view path) const override {
    if (slots_.empty()) return nullptr;
    std::string_view key = Canonical(path, merged_);
    uint64_t h = HashOf(key);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.owner == kEmpty) return nullptr;
      if (s.hash == h && s.key == key) return &owners_[s.owner];
    }
  }
  size_t size() const override { return used_; }

  void Read(const DpkgDatabase& db);

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint64_t hash = 0;
    std::string_view key;
    uint32_t owner = kEmpty;
  };
  struct Diversion {
    size_t to;        // into divertedTo_
    std::string by;   // the diverting package's name, ":" for a local diversion
  };

  void Reserve(size_t keys) {
    size_t n = 16;
    while (n < keys * 2) n *= 2;
    slots_.assign(n, Slot{});
    mask_ = n - 1;
  }
  // The first package to list a path keeps it (a folder is listed by many).
  void Add(std::string_view key, uint32_t owner) {
    uint64_t h = HashOf(key);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.owner == kEmpty) {
        s = {h, key, owner};
        ++used_;
        return;
      }
      if (s.hash == h && s.key == key) return;
    }
  }

  bool merged_;
  std::vector<std::string> texts_;  // every list file read: the keys point into them
  std::vector<std::string> divertedTo_;  // and into these, for diverted files
  std::vector<std::string> keys_;        // or, for an index of a few paths, into these
  std::vector<PackageOwner> owners_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

void DpkgIndex::Read(const DpkgDatabase& db) {
  int adminFd = db.root.empty() ? ::open(db.adminDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : OpenInRoot(db.root, db.adminDir, O_RDONLY | O_DIRECTORY);
  if (adminFd < 0) return;
  vk::util::UniqueFd admin(adminFd);

  // status: the version and architecture of every package that has files on disk.
  struct Installed {
    std::string name, arch, version;
  };
  std::vector<Installed> installed;
  std::string text;
  if (ReadFile(adminFd, "status", text)) {
    Installed current;
    bool present = false;
    auto finish = [&] {
      if (!current.name.empty() && present) installed.push_back(current);
      current = Installed{};
      present = false;
    };
    ForEachLine(text, [&](std::string_view line) {
      if (line.empty()) {
        finish();
        return;
      }
      if (line[0] == ' ' || line[0] == '\t') return;  // a continued field
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) return;
      std::string_view field = line.substr(0, colon);
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      if (field == "Package") current.name = value;
      else if (field == "Architecture") current.arch = value;
      else if (field == "Version") current.version = value;
      // "want flag state": a package that is not installed has no files of its own.
      else if (field == "Status") present = !value.ends_with(" not-installed") && !value.ends_with(" config-files");
    });
    finish();
  }
  std::unordered_map<std::string, size_t> byName;  // "name" and "name:arch"
  for (size_t i = 0; i < installed.size(); ++i) {
    byName.try_emplace(installed[i].name, i);
    byName.try_emplace(installed[i].name + ":" + installed[i].arch, i);
  }

  // diversions: three lines each, the diverted path, where its other packages' file
  // lives instead, and the package that diverts it (":" for the administrator).
  std::string diversionText;
  std::unordered_map<std::string_view, Diversion> diversions;
  if (ReadFile(adminFd, "diversions", diversionText)) {
    std::vector<std::string_view> lines;
    ForEachLine(diversionText, [&](std::string_view line) { lines.push_back(line); });
    // Reserved once: the index keys point into these strings, which must never move.
    divertedTo_.reserve(lines.size() / 3);
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
      divertedTo_.emplace_back(Canonical(lines[i + 1], merged_));
      diversions.try_emplace(Canonical(lines[i], merged_), Diversion{divertedTo_.size() - 1, std::string(lines[i + 2])});
    }
  }

  // info/*.list: the files of each package, in the order of the names.
  std::vector<std::string> lists;
  int infoFd = ::openat(adminFd, "info", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (infoFd < 0) return;
  DIR* dir = ::fdopendir(infoFd);
  if (!dir) {
    ::close(infoFd);
    return;
  }
  while (dirent* d = ::readdir(dir)) {
    std::string_view name = d->d_name;
    if (name.size() > 5 && name.ends_with(".list")) lists.emplace_back(name);
  }
  std::sort(lists.begin(), lists.end());
  texts_.reserve(lists.size());
  std::vector<uint32_t> ownerOf;
  size_t lines = 0;
  for (const std::string& list : lists) {
    std::string body;
    if (!ReadFile(::dirfd(dir), list.c_str(), body)) continue;
    std::string key = list.substr(0, list.size() - 5);
    auto it = byName.find(key);
    PackageOwner owner;
    if (it != byName.end()) {
      const Installed& p = installed[it->second];
      owner.package = p.name + ":" + p.arch;
      owner.version = p.version;
    } else {
      owner.package = key;  // listed, but the status file does not know it
    }
    if (!db.only) lines += static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    owners_.push_back(std::move(owner));
    ownerOf.push_back(static_cast<uint32_t>(owners_.size() - 1));
    texts_.push_back(std::move(body));
  }
  ::closedir(dir);

  // For an index of a few paths: the lines that can matter are those paths and the paths
  // diverted to or from them. A fingerprint of length and last byte turns most other
  // lines away before they are hashed.
  std::unordered_set<std::string_view> only, candidates;
  std::vector<bool> fingerprints;
  auto fingerprint = [](std::string_view key) { return ((key.size() & 0xFF) << 8) | static_cast<unsigned char>(key.back()); };
  if (db.only) {
    only.reserve(db.only->size() * 2);
    for (const std::string& path : *db.only)
      if (!path.empty()) only.insert(Canonical(path, merged_));
    candidates = only;
    for (const auto& [from, d] : diversions)
      if (only.count(from) || only.count(divertedTo_[d.to])) candidates.insert(from);
    fingerprints.assign(1 << 16, false);
    for (std::string_view c : candidates)
      if (!c.empty()) fingerprints[fingerprint(c)] = true;
  }
  Reserve(db.only ? only.size() : lines + diversions.size());
  for (size_t t = 0; t < texts_.size(); ++t) {
    uint32_t owner = ownerOf[t];
    std::string_view bare = owners_[owner].package;
    bare = bare.substr(0, bare.find(':'));
    ForEachLine(texts_[t], [&](std::string_view line) {
      if (line.empty() || line[0] != '/') return;
      std::string_view key = Canonical(line, merged_);
      if (db.only && (!fingerprints[fingerprint(key)] || !candidates.count(key))) return;
      if (!diversions.empty()) {
        auto d = diversions.find(key);
        // A diverted path of any package but the diverting one is installed elsewhere.
        if (d != diversions.end() && d->second.by != bare) key = divertedTo_[d->second.to];
      }
      if (db.only && !only.count(key)) return;
      Add(key, owner);
    });
  }
  if (db.only) {
    // A few keys: copies of their own, so the lists need not be kept.
    keys_.reserve(used_);
    for (Slot& slot : slots_) {
      if (slot.owner == kEmpty) continue;
      keys_.emplace_back(slot.key);
      slot.key = keys_.back();
    }
    std::vector<std::string>().swap(texts_);
  }
}

}  // namespace

bool HasMergedUsr(const std::string& root) {
  struct stat st;
  std::string lib = root + "/lib";
  if (::lstat(lib.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char target[256];
  ssize_t n = ::readlink(lib.c_str(), target, sizeof target - 1);
  if (n <= 0) return false;
  std::string_view t(target, static_cast<size_t>(n));
  return t == "usr/lib" || t == "/usr/lib" || t == "usr/lib/" || t == "/usr/lib/";
}

std::unique_ptr<PackageIndex> ReadDpkgIndex(const DpkgDatabase& database) {
  auto index = std::make_unique<DpkgIndex>(database.mergedUsr);
  index->Read(database);
  return index;
}

std::unique_ptr<PackageIndex> OpenPackageIndex(const std::string& root) {
  DpkgDatabase db;
  struct stat st;
  if (root.empty()) {
    if (::stat("/var/lib/dpkg/status", &st) != 0) return nullptr;
  } else if (!StatInRoot(root, "/var/lib/dpkg/status")) {
    return nullptr;
  }
  db.adminDir = "/var/lib/dpkg";
  db.root = root;
  db.mergedUsr = HasMergedUsr(root);
  return ReadDpkgIndex(db);
}

}  // namespace vk::linuxhost

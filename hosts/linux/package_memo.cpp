#include "hosts/linux/package_memo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/linux/loaded_image.h"
#include "platform/ini/atomic_file.h"
#include "platform/util.h"

namespace vk::linuxhost {

namespace {

constexpr std::string_view kMagic = "vorkane package memo 1\n";
// Sections of other databases (other mount namespaces) kept beside the current one.
constexpr size_t kMaxSections = 8;
constexpr size_t kMaxEntries = 20000;
constexpr off_t kMaxSize = 4 << 20;

struct Answer {
  bool owned = false;
  PackageOwner owner;
};
using Section = std::unordered_map<std::string, Answer>;

// A folder of ours that no other user can write to, made when missing.
bool OwnFolder(const std::string& path, bool create) {
  if (create) (void)::mkdir(path.c_str(), 0700);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The memo's text, or empty when it is missing, no regular file of ours, or too large.
std::string ReadMemo(const std::string& path) {
  if (!OwnFolder(FolderOf(path), false)) return {};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  vk::util::UniqueFd file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0 ||
      st.st_size > kMaxSize)
    return {};
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  return text;
}

// The sections of a memo, by stamp, in the file's order; nothing at all when any line is
// damaged.
std::vector<std::pair<std::string, Section>> ParseMemo(std::string_view text) {
  std::vector<std::pair<std::string, Section>> sections;
  if (!text.starts_with(kMagic) || !text.ends_with('\n')) return {};
  text.remove_prefix(kMagic.size());
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    if (line.starts_with('@')) {
      sections.emplace_back(std::string(line.substr(1)), Section{});
      continue;
    }
    // path TAB package TAB version; an empty package is a path no package owns.
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (sections.empty() || t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos ||
        !line.starts_with('/'))
      return {};
    Answer a;
    a.owner.package = line.substr(t1 + 1, t2 - t1 - 1);
    a.owner.version = line.substr(t2 + 1);
    a.owned = !a.owner.package.empty();
    if (!a.owned && !a.owner.version.empty()) return {};
    sections.back().second.emplace(std::string(line.substr(0, t1)), std::move(a));
  }
  return sections;
}

bool Storable(std::string_view s) { return s.find_first_of("\t\n") == std::string_view::npos; }

void WriteMemo(const std::string& path, const std::vector<std::pair<std::string, Section>>& sections) {
  std::string folder = FolderOf(path);
  if (!OwnFolder(FolderOf(folder), true) || !OwnFolder(folder, true)) return;
  std::string text(kMagic);
  for (const auto& [stamp, section] : sections) {
    text += '@';
    text += stamp;
    text += '\n';
    for (const auto& [p, a] : section) {
      text += p;
      text += '\t';
      text += a.owned ? a.owner.package : std::string();
      text += '\t';
      text += a.owned ? a.owner.version : std::string();
      text += '\n';
    }
  }
  // A new memo is made private first: the replacement keeps the mode of the file it
  // replaces.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  (void)vk::ini::detail::ReplaceFile(path, text, false);
}

// The index of a memo's answers; a path it does not know is asked of the database.
class MemoIndex : public PackageIndex {
 public:
  MemoIndex(Section answers, const DpkgDatabase& db) : answers_(std::move(answers)), db_(db) { db_.only = nullptr; }

  const PackageOwner* Owner(std::string_view path) const override {
    if (!path.starts_with('/')) return nullptr;  // the lists hold absolute paths only
    auto it = answers_.find(std::string(path));
    if (it != answers_.end()) return it->second.owned ? &it->second.owner : nullptr;
    if (!whole_) whole_ = ReadDpkgIndex(db_);
    return whole_->Owner(path);
  }
  size_t size() const override { return answers_.size(); }

 private:
  Section answers_;
  DpkgDatabase db_;
  mutable std::unique_ptr<PackageIndex> whole_;
};

void AppendStamp(std::string& out, int dir, const char* name) {
  struct stat st;
  out += ' ';
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    out += '-';
    return;
  }
  out += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

std::string PackageMemoPath(const Environment& env) {
  auto trimmed = [](std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
  };
  if (auto cache = env.NonEmpty("XDG_CACHE_HOME"); cache && cache->starts_with('/'))
    return trimmed(*cache) + "/vorkane/packages";
  if (auto home = env.NonEmpty("HOME"); home && home->starts_with('/'))
    return trimmed(*home) + "/.cache/vorkane/packages";
  return {};
}

std::string DpkgDatabaseStamp(const DpkgDatabase& db) {
  if (!Storable(db.root) || !Storable(db.adminDir)) return {};
  int fd = db.root.empty() ? ::open(db.adminDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : OpenInRoot(db.root, db.adminDir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return {};
  vk::util::UniqueFd admin(fd);
  std::string stamp = db.root + "\t" + db.adminDir + (db.mergedUsr ? "\tm" : "\t-");
  AppendStamp(stamp, fd, ".");
  for (const char* name : {"status", "diversions", "info", "updates"}) AppendStamp(stamp, fd, name);
  return stamp;
}

std::unique_ptr<PackageIndex> ReadDpkgIndexRemembered(const DpkgDatabase& db, const std::string& memoPath) {
  if (memoPath.empty() || !db.only) return ReadDpkgIndex(db);
  std::string stamp = DpkgDatabaseStamp(db);
  if (stamp.empty()) return ReadDpkgIndex(db);
  auto sections = ParseMemo(ReadMemo(memoPath));
  Section known;
  for (auto& [s, section] : sections)
    if (s == stamp) known = std::move(section);
  bool all = true;
  // A path the memo cannot hold is no miss: no package owns a relative one, and one with
  // a tab or line end in it is asked of the database only when a caller asks for it.
  for (const std::string& p : *db.only)
    if (p.starts_with('/') && Storable(p) && !known.count(p)) all = false;
  if (all) return std::make_unique<MemoIndex>(std::move(known), db);

  std::unique_ptr<PackageIndex> index = ReadDpkgIndex(db);
  // A database that changed while it was read may have given answers of neither state.
  if (DpkgDatabaseStamp(db) != stamp) return index;
  if (known.size() + db.only->size() > kMaxEntries) known.clear();
  for (const std::string& p : *db.only) {
    if (p.empty() || p[0] != '/' || !Storable(p)) continue;
    Answer a;
    if (const PackageOwner* o = index->Owner(p); o && Storable(o->package) && Storable(o->version) && !o->package.empty()) {
      a.owned = true;
      a.owner = *o;
    } else if (o) {
      continue;  // an answer the memo cannot hold
    }
    known[p] = std::move(a);
  }
  std::vector<std::pair<std::string, Section>> out;
  out.emplace_back(stamp, std::move(known));
  // The databases of other roots stay; another state of this one's is stale.
  std::string prefix = stamp.substr(0, db.root.size() + db.adminDir.size() + 4);
  for (auto& entry : sections) {
    if (out.size() >= kMaxSections) break;
    if (!entry.first.starts_with(prefix)) out.push_back(std::move(entry));
  }
  WriteMemo(memoPath, out);
  return index;
}

}  // namespace vk::linuxhost

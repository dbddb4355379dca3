// What the live host knows of a loaded module beyond its record: where its loaded image is
// read, its package, its build id, its marks and the processes that hold it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "hosts/linux/elf_build_id.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/loaded_image.h"
#include "hosts/linux/package_memo.h"
#include "platform/host_details.h"
#include "platform/util.h"

namespace vk::linuxhost {

namespace {

// "mnt:[N]" without the container's label.
std::string_view NamespaceIdOf(std::string_view text) { return text.substr(0, text.find(' ')); }

}  // namespace

const LoadedFile* LinuxMachine::LoadedAt(const std::string& path) const {
  if (path.empty()) return nullptr;
  HMODULE h = scanner_.ModuleAt(path);
  return h ? scanner_.Loaded(h) : nullptr;
}

// An action builds its package indexes afresh: the database may have changed between two.
void LinuxMachine::BeginAction() {
  packages_.clear();
  packageKeys_.clear();
  LiveMachine::BeginAction();
}

void LinuxMachine::EndAction() {
  LiveMachine::EndAction();
  packages_.clear();
  packageKeys_.clear();
}

int LinuxMachine::OpenImage(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (path.empty()) return -1;
  const LoadedFile* e = LoadedAt(path);
  if (!e) return ::open(path.c_str(), kFlags);
  std::string process = options_.procRoot + "/" + std::to_string(e->pid);
  if (e->mark == ImageMark::kDeleted || e->mark == ImageMark::kReplaced) {
    // Never the newer file at the path: the mapping itself, or nothing.
    std::string image = process + (e->range.empty() ? std::string("/exe") : "/map_files/" + e->range);
    return ::open(image.c_str(), kFlags);
  }
  if (e->foreign) return OpenInRoot(process + "/root", FromMapsForm(e->mapsPath), kFlags);
  return ::open(FromMapsForm(path).c_str(), kFlags);
}

std::optional<std::string> LinuxMachine::PlainImagePath(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  const LoadedFile* e = LoadedAt(path);
  if (!e) return path;
  if (e->mark == ImageMark::kDeleted || e->mark == ImageMark::kReplaced || e->foreign) return std::nullopt;
  return FromMapsForm(path);
}

const PackageIndex* LinuxMachine::PackagesFor(const LoadedFile* e) {
  std::string root = e && e->foreign ? options_.procRoot + "/" + std::to_string(e->pid) + "/root" : std::string();
  // Mount namespaces that share the root file system share its database: one index per
  // database file, for the files of every module of the walk.
  auto known = packageKeys_.find(root);
  if (known == packageKeys_.end()) {
    // Another namespace's database lies under its root, resolved inside it.
    std::string admin = root.empty() ? options_.packageDatabase : std::string("/var/lib/dpkg");
    std::optional<FileIdentity> status;
    struct stat st;
    if (!root.empty()) {
      status = StatInRoot(root, admin + "/status");
    } else if (::stat((admin + "/status").c_str(), &st) == 0) {
      status = FileIdentity{::major(st.st_dev), ::minor(st.st_dev), static_cast<uint64_t>(st.st_ino), 0};
    }
    std::string key;
    if (status)
      key = std::to_string(status->major) + ":" + std::to_string(status->minor) + ":" + std::to_string(status->inode) +
            (HasMergedUsr(root) ? "m" : "");
    known = packageKeys_.emplace(root, PackageKey{key, admin}).first;
  }
  const std::string& key = known->second.key;
  const std::string& admin = known->second.admin;
  if (key.empty()) return nullptr;
  auto it = packages_.find(key);
  if (it != packages_.end()) return it->second.get();
  // Only the files of the latest scan's modules are asked about.
  std::vector<std::string> wanted;
  wanted.reserve(scanner_.LatestModules().size());
  for (HMODULE h : scanner_.LatestModules())
    if (const LoadedFile* m = scanner_.Loaded(h)) wanted.push_back(FromMapsForm(m->mapsPath));
  // A module shown without the kernel's mark is asked about under that path too.
  for (HMODULE h : scanner_.LatestModules()) {
    const LoadedFile* m = scanner_.Loaded(h);
    if (m && m->mapsPath.ends_with(kDeletedSuffix))
      wanted.push_back(FromMapsForm(std::string_view(m->mapsPath).substr(0, m->mapsPath.size() - kDeletedSuffix.size())));
  }
  DpkgDatabase db;
  db.adminDir = admin;
  db.mergedUsr = key.back() == 'm';
  db.root = root;
  if (!wanted.empty()) db.only = &wanted;
  std::shared_ptr<const PackageIndex> index = ReadDpkgIndexRemembered(db, PackageMemoPath(env_));
  return packages_.emplace(key, std::move(index)).first->second.get();
}

std::vector<int> LinuxMachine::ExtraDetailKinds() const {
  std::vector<int> kinds;
  struct stat st;
  if (::stat((options_.packageDatabase + "/status").c_str(), &st) == 0) {
    kinds.push_back(kDetailPackageVersion);
    kinds.push_back(kDetailPackage);
  }
  kinds.push_back(kDetailBuildId);
  return kinds;
}

std::optional<std::string> LinuxMachine::ExtraFileDetail(int kind, const std::string& path) {
  const std::optional<std::string> none;
  switch (kind) {
    case kDetailPackageVersion:
    case kDetailPackage: {
      if (path.empty()) return none;
      const LoadedFile* e = LoadedAt(path);
      const PackageIndex* index = PackagesFor(e);
      const PackageOwner* owner = index ? index->Owner(FromMapsForm(path)) : nullptr;
      if (!owner) return none;
      if (kind == kDetailPackage) return owner->package + "\t";
      // The database describes the file now at the path; a process that loaded an older
      // one runs a build whose version it no longer knows.
      if (e && e->mark != ImageMark::kNone) return none;
      if (owner->version.empty()) return none;
      return owner->version + "\t";
    }
    case kDetailBuildId: {
      int fd = OpenImage(path);
      if (fd < 0) return none;
      vk::util::UniqueFd file(fd);
      struct stat st;
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return none;
      std::optional<std::string> id = ElfBuildIdOfFile(fd);
      return id ? *id + "\t" : none;
    }
    default: return std::nullopt;
  }
}

std::optional<ModuleFacts> LinuxMachine::DescribeModule(HMODULE module) {
  const LoadedFile* e = scanner_.Loaded(module);
  if (!e) return std::nullopt;
  ModuleFacts facts;
  if (e->mark != ImageMark::kNone) facts.marks.push_back(ImageMarkName(e->mark));
  facts.mountNamespace = e->mountNamespace;
  return facts;
}

std::optional<std::vector<ModuleHolder>> LinuxMachine::ModuleHolders(HMODULE module) {
  const LoadedFile* found = scanner_.Loaded(module);
  if (!found) return std::nullopt;
  const LoadedFile e = *found;  // the walk below scans again
  std::string_view raw = e.mapsPath;
  std::string_view wantedNs = NamespaceIdOf(e.mountNamespace);
  std::vector<HTASK> tasks;
  TASKENTRY t;
  for (bool ok = TaskFirst(t); ok; ok = TaskNext(t)) tasks.push_back(t.hTask);
  std::vector<ModuleHolder> holders;
  std::vector<char> buffer;
  std::string link;
  for (HTASK pid : tasks) {
    struct {
      HTASK pid;
    } task{pid};
    std::string folder = options_.procRoot + "/" + std::to_string(task.pid);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) continue;
    vk::util::UniqueFd pidDir(dir);
    std::string ns;
    if (!ReadLinkAt(dir, "ns/mnt", ns)) ns.clear();
    // The same path in another mount namespace is another file.
    if (e.foreign ? ns != wantedNs : (!ns.empty() && !wantedNs.empty() && ns != wantedNs)) continue;
    bool holds = ReadLinkAt(dir, "exe", link) && InMapsForm(link) == raw;
    size_t length = 0;
    if (!holds && ReadWholeAt(dir, "maps", buffer, length)) {
      ExecutableMappings mappings(std::string_view(buffer.data(), length));
      std::string_view path;
      while (!holds && mappings.Next(path)) holds = path == raw;
    }
    if (!holds) continue;
    ModuleHolder h;
    if (auto d = DescribeTask(static_cast<HTASK>(task.pid))) h.task = *d;
    else h.task.id = static_cast<HTASK>(task.pid);
    h.mountNamespace = e.foreign ? e.mountNamespace : ns;
    holders.push_back(std::move(h));
  }
  return holders;
}

}  // namespace vk::linuxhost

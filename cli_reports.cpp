/*
 * Gathers the host's module records and turns them into report rows and one-line descriptions. The
 * records are copied out first, and the questions about single modules follow once the walk is
 * over. ReportModules builds the full rows; the function that EntryFacts returns keeps such rows
 * in a cache and matches list entries against them. ReportHolders makes a walk of its own and
 * expands each matching module into one row per holder.
 */
#include "cli_reports.h"

#include <chrono>
#include <memory>

#include "platform/host_details.h"

namespace vk {

namespace {

std::string FileNameOf(SystemServices& host, const std::string& path) {
  size_t sep = path.rfind(host.DirectorySeparator());
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string Upper(SystemServices& host, std::string text) {
  host.AnsiUpper(text);
  return text;
}

// A missing detail becomes an empty string, which EntryFacts leaves out of its line. Trailing tabs
// are dropped, so "1.2\t\t" gives "1.2".
std::string Value(std::optional<std::string> detail) {
  if (!detail) return std::string();
  while (!detail->empty() && detail->back() == '\t') detail->pop_back();
  return *detail;
}

// The records of one walk, in a user action of their own (one reading of the machine).
template <typename F>
void Walk(SystemServices& host, F&& each) {
  host.BeginAction();
  MODULEENTRY e;
  for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) each(e);
  host.EndAction();
}

}  // namespace

std::vector<cli::ModuleReport> ReportModules(SystemServices& host, bool ownAction) {
  std::vector<cli::ModuleReport> reports;
  std::vector<int> kinds = host.ExtraDetailKinds();
  // A kind of detail the host does not list is not asked for, and its field stays empty.
  auto offers = [&](int kind) {
    for (int k : kinds)
      if (k == kind) return true;
    return false;
  };
  std::vector<MODULEENTRY> modules;
  // With ownAction, Walk closes its action before a second one opens for the detail calls, so the
  // two do not nest. Without it, no action is begun or ended here.
  if (ownAction) {
    Walk(host, [&](const MODULEENTRY& e) { modules.push_back(e); });
    host.BeginAction();
  } else {
    MODULEENTRY e;
    for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) modules.push_back(e);
  }
  for (const MODULEENTRY& e : modules) {
    cli::ModuleReport r;
    r.fileName = Upper(host, FileNameOf(host, e.szExePath));
    r.path = e.szExePath;
    r.holders = e.wcUsage;
    if (auto facts = host.DescribeModule(e.hModule)) {
      r.marks = facts->marks;
      r.mountNamespace = facts->mountNamespace;
    }
    if (offers(kDetailPackage)) r.package = Value(host.ExtraFileDetail(kDetailPackage, e.szExePath));
    if (offers(kDetailPackageVersion))
      r.packageVersion = Value(host.ExtraFileDetail(kDetailPackageVersion, e.szExePath));
    if (offers(kDetailBuildId)) r.buildId = Value(host.ExtraFileDetail(kDetailBuildId, e.szExePath));
    reports.push_back(std::move(r));
  }
  if (ownAction) host.EndAction();
  return reports;
}

std::function<std::string(const std::string&)> EntryFacts(SystemServices& host, std::string ownNamespace) {
  struct Cache {
    std::chrono::steady_clock::time_point read;
    std::vector<cli::ModuleReport> reports;
  };
  // Copies of the returned function share this cache. They hold host by reference, so it must
  // outlive them.
  auto cache = std::make_shared<Cache>();
  return [&host, cache, ownNamespace](const std::string& entry) -> std::string {
    auto now = std::chrono::steady_clock::now();
    // An empty cache is read again on every call, whatever its age.
    if (cache->reports.empty() || now - cache->read > std::chrono::seconds(2)) {
      cache->reports = ReportModules(host, false);
      cache->read = now;
    }
    // A path (the System list's entries end with one), else the name after the last tab
    // or comma.
    const cli::ModuleReport* found = nullptr;
    size_t slash = entry.find(host.DirectorySeparator());
    if (slash != std::string::npos) {
      // The path starts after the last tab or comma before its first separator. With '/' as the
      // separator, "foo, /lib/a,b.so" gives " /lib/a,b.so": the comma inside the path survives,
      // and the leading blank goes next.
      std::string path = entry.substr(entry.find_last_of("\t,", slash) == std::string::npos ? 0 : entry.find_last_of("\t,", slash) + 1);
      path.erase(0, path.find_first_not_of(' '));
      for (const cli::ModuleReport& r : cache->reports) {
        std::string lower = r.path;
        host.AnsiLower(lower);
        // The entry may carry the path as reported or in the host's lower case. The first match in
        // walk order is kept.
        if (!found && (r.path == path || lower == path)) found = &r;
      }
    } else {
      size_t cut = entry.find_last_of("\t,");
      std::string name = cut == std::string::npos ? entry : entry.substr(cut + 1);
      name.erase(0, name.find_first_not_of(' '));
      name = Upper(host, name);
      for (const cli::ModuleReport& r : cache->reports)
        if (!found && r.fileName == name) found = &r;
    }
    if (!found) return std::string();
    // Package "zlib", version "1.3" and 2 holders, with no marks, build id or foreign namespace,
    // give "zlib 1.3 · 2 processes".
    std::vector<std::string> parts = found->marks;
    if (!found->package.empty())
      parts.push_back(found->package + (found->packageVersion.empty() ? "" : " " + found->packageVersion));
    if (!found->buildId.empty()) parts.push_back("build " + found->buildId.substr(0, 12));
    parts.push_back(std::to_string(found->holders) + (found->holders == 1 ? " process" : " processes"));
    if (!found->mountNamespace.empty() && found->mountNamespace != ownNamespace) parts.push_back(found->mountNamespace);
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : " \u00b7 ") + p;
    return line;
  };
}

std::optional<std::vector<cli::HolderReport>> ReportHolders(SystemServices& host, const std::string& name) {
  std::string wanted = Upper(host, name);
  bool byFile = name.find('.') != std::string::npos;
  std::vector<MODULEENTRY> matches;
  Walk(host, [&](const MODULEENTRY& e) {
    std::string key = byFile ? Upper(host, FileNameOf(host, e.szExePath)) : Upper(host, e.szModule);
    if (key == wanted) matches.push_back(e);
  });
  std::vector<cli::HolderReport> out;
  for (const MODULEENTRY& e : matches) {
    auto holders = host.ModuleHolders(e.hModule);
    // One module whose holders cannot be had voids the whole answer, whereas a name that matches
    // nothing gives an empty list.
    if (!holders) return std::nullopt;
    for (const ModuleHolder& h : *holders) {
      cli::HolderReport r;
      r.pid = h.task.id;
      r.owner = h.task.owner;
      r.commandLine = h.task.commandLine;
      r.mountNamespace = h.mountNamespace;
      r.path = e.szExePath;
      out.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace vk

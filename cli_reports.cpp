#include "cli_reports.h"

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

std::vector<cli::ModuleReport> ReportModules(SystemServices& host) {
  std::vector<cli::ModuleReport> reports;
  std::vector<int> kinds = host.ExtraDetailKinds();
  auto offers = [&](int kind) {
    for (int k : kinds)
      if (k == kind) return true;
    return false;
  };
  std::vector<MODULEENTRY> modules;
  Walk(host, [&](const MODULEENTRY& e) { modules.push_back(e); });
  host.BeginAction();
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
  host.EndAction();
  return reports;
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

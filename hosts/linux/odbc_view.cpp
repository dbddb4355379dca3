/*
 * Merges two optional data-source files into one INI text. ReadOdbcFile turns each text into a
 * list of sources and an index of sections, both keyed by lowercased names, and ComposeOdbcView
 * joins the two with the user's file taking precedence. OdbcFilePaths only works out where the
 * files should be; reading them is left to the caller.
 */
#include "hosts/linux/odbc_view.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hosts/linux/names.h"
#include "platform/ini/engine.h"

namespace vk::linuxhost {

namespace {

constexpr std::string_view kListSection = "ODBC Data Sources";

using Entries = std::vector<ini::Document::Entry>;

struct DataSource {
  std::string name;
  std::string description;  // the value the list gives it, as written
};

// One file's data sources and their sections (the first section of a name wins, as it
// does when the file is read), found by their names with ASCII letters folded.
struct OdbcFile {
  std::vector<DataSource> sources;
  std::vector<std::pair<std::string, Entries>> sections;
  // Holds positions rather than pointers, because the vector may move its elements while it grows.
  std::unordered_map<std::string, size_t> sectionIndex;  // folded name -> sections
  std::unordered_set<std::string> listed;                // folded names of sources

  // The result points into this object, so it is valid only while the object lives and its
  // sections do not change.
  const Entries* Section(std::string_view name) const {
    auto it = sectionIndex.find(AsciiLower(name));
    return it == sectionIndex.end() ? nullptr : &sections[it->second].second;
  }
  bool Lists(std::string_view name) const { return listed.count(AsciiLower(name)) > 0; }
};

const std::string* FirstValue(const Entries& entries, std::string_view key) {
  for (const auto& e : entries) {
    if (EqualsIgnoreAsciiCase(e.key, key)) return &e.value;
  }
  return nullptr;
}

OdbcFile ReadOdbcFile(const std::optional<std::string>& text) {
  OdbcFile file;
  if (!text) return file;
  ini::Document doc = ini::Document::Parse(*text);
  for (auto& [section, entries] : doc.All()) {
    if (section.name.empty()) continue;
    // The position is recorded before the section is appended, so the current size is its future
    // index. A repeated name is dropped whole, its entries not merged into the first.
    if (!file.sectionIndex.try_emplace(AsciiLower(section.name), file.sections.size()).second) continue;
    file.sections.emplace_back(section.name, std::move(entries));
  }
  auto add = [&](const std::string& name, const std::string& description) {
    // Two names that differ only in ASCII case count as one, and the first spelling is kept.
    if (!name.empty() && file.listed.insert(AsciiLower(name)).second) file.sources.push_back({name, description});
  };
  // A list section that is present but empty still counts: the file then lists nothing, and its
  // other sections are not taken as sources.
  if (const Entries* list = file.Section(kListSection)) {
    for (const auto& e : *list) add(e.key, e.value);
  } else {
    for (const auto& [name, entries] : file.sections) {
      if (EqualsIgnoreAsciiCase(name, "ODBC") || EqualsIgnoreAsciiCase(name, kListSection)) continue;
      const std::string* driver = FirstValue(entries, "Driver");
      add(name, driver ? *driver : std::string());
    }
  }
  return file;
}

}  // namespace

OdbcFiles OdbcFilePaths(const Environment& env) {
  OdbcFiles files;
  if (auto user = env.NonEmpty("ODBCINI")) {
    files.user = *user;
  } else {
    std::string home;
    // The account's home is preferred over $HOME, which serves only when the account gives none.
    // With neither, the user path stays empty.
    if (env.account) {
      if (auto account = env.account()) home = account->home;
    }
    if (home.empty()) home = env.NonEmpty("HOME").value_or("");
    if (!home.empty()) files.user = home + "/.odbc.ini";
  }
  auto sys = env.NonEmpty("ODBCSYSINI");
  files.system = sys ? *sys + "/odbc.ini" : "/etc/odbc.ini";
  return files;
}

std::string ComposeOdbcView(const std::optional<std::string>& userText, const std::optional<std::string>& systemText) {
  OdbcFile user = ReadOdbcFile(userText);
  OdbcFile system = ReadOdbcFile(systemText);

  std::vector<DataSource> sources = user.sources;
  for (const DataSource& s : system.sources) {
    if (!user.Lists(s.name)) sources.push_back(s);
  }

  std::string out = "[ODBC Data Sources]\n";
  for (const DataSource& s : sources) out += s.name + "=" + s.description + "\n";
  for (const DataSource& s : sources) {
    // The user's section wins even for a source that only the system file lists, since the lookup
    // does not depend on the list.
    const Entries* entries = user.Section(s.name);
    if (!entries) entries = system.Section(s.name);
    // A listed source without a section in either file keeps its line in the list and gets no
    // section of its own.
    if (!entries) continue;
    out += "\n[" + s.name + "]\n";
    for (const auto& e : *entries) out += e.key + "=" + e.value + "\n";
  }
  return out;
}

}  // namespace vk::linuxhost

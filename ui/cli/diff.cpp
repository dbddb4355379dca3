/*
 * Compares the lists of two snapshot files and prints what differs, as text or as JSON lines. Diff
 * parses the arguments, has ReadSnapshot load both files, and stops if SettingsMismatch finds the
 * two taken with other settings, unless forced. It then filters both lists, and DiffEntries pairs
 * what is left by name. From there on the code passes pointers to the entries inside the two
 * Snapshot objects, so these must stay alive and unchanged until the last difference is printed.
 */
#include "ui/cli/diff.h"

#include <map>
#include <ostream>

#include "model/case_map.h"
#include "model/modules.h"
#include "model/snapshot_entries.h"
#include "platform/framework/resources.h"
#include "platform/ini/engine.h"
#include "platform/quote.h"
#include "ui/cli/json.h"
#include "ui/cli/output.h"

namespace vk::cli {
namespace {

// The Compare page's filter box: its items are the file types a comparison takes.
constexpr int kCompareDialog = 111, kCompareFilter = 1019;

const char kDiffUsage[] =
    "Usage: vorkane diff MASTER SLAVE [--filter TYPE] [--section NAME] [--key NAME]\n"
    "                    [--format text|json] [--force]\n"
    "Compare the lists of the snapshot files MASTER and SLAVE both ways, entry by entry\n"
    "through the entries' names (the text after the detail): an entry is changed when both\n"
    "lists have its name with other details, missing when only MASTER has it and extra when\n"
    "only SLAVE has it. MASTER's entries come first, in its order, then SLAVE's extra ones.\n"
    "\n"
    "  --filter TYPE    only entries of these module types, as for vorkane compare\n"
    "  --section NAME   the section of the lists in both files (default: [Snapshot], else\n"
    "                   [Master] in MASTER and [Slave] in SLAVE)\n"
    "  --key NAME       the key of the lists (default: List)\n"
    "  --format text    for each difference a line with its kind and name, then the\n"
    "                   MASTER entry after \"< \" and the SLAVE entry after \"> \" (default)\n"
    "  --format json    one JSON object a difference: {\"host\": ..., \"kind\": ..., \"name\":\n"
    "                   ..., \"master\": ..., \"slave\": ...}, the two details, null for the\n"
    "                   side that lacks the entry\n"
    "  --force          compare snapshots taken with other details or another filter\n"
    "  --help           show this help and exit\n"
    "\n"
    "Exit status: 0 when nothing differs, 1 when entries differ, 2 on an error.\n";

// Fields of the entries that a snapshot may carry beside its list, each a value of its own
// with one element for every element of the list, in the same order: the key in the file
// and the name in the JSON records (prefixed with "master_" and "slave_").
struct ExtraField {
  const char* key;
  const char* json;
};
// The position in this table is also the index into Entry::extra and Snapshot::extras, and the
// order in which DifferenceJson writes the fields.
constexpr ExtraField kExtraFields[] = {
    {"Marks", "marks"}, {"Package", "package"}, {"Package Version", "package_version"}, {"Build ID", "build_id"}};
constexpr size_t kExtraCount = sizeof kExtraFields / sizeof kExtraFields[0];

// text is the whole entry as listed, and detail and name are cut from it by SplitEntry. An extra
// stays unset when the file lacks that field or its value has fewer elements than the list.
struct Entry {
  std::string text, detail, name;
  std::optional<std::string> extra[kExtraCount];
};

// An entry's detail and name: split at its first comma, the blanks after it dropped; an
// entry without a comma is a name alone.
Entry SplitEntry(const std::string& text) {
  // Starts as a name alone, which stands if no comma is found. "1.2, LIBZ" gives the detail "1.2"
  // and the name "LIBZ"; "1.2," gives an empty name.
  Entry e{text, "", text, {}};
  if (auto comma = text.find(','); comma != std::string::npos) {
    e.detail = text.substr(0, comma);
    size_t start = text.find_first_not_of(' ', comma + 1);
    e.name = start == std::string::npos ? "" : text.substr(start);
  }
  return e;
}

// extras[f] tells whether the file has field f at all, apart from whether a single entry got a
// value for it.
struct Snapshot {
  std::string file, host;
  std::vector<Entry> entries;
  SnapshotSettings settings;
  bool extras[kExtraCount] = {};
};

// Reads the list of one file, or says why it has none to compare.
std::optional<Snapshot> ReadSnapshot(const std::string& file, const std::vector<std::string>& sections,
                                     const std::string& key, std::string& reason) {
  auto read = ReadUserFile(file, reason);
  if (!read) return std::nullopt;
  const vk::ini::Document& doc = *read;
  // The first section that has the key decides: if its list is empty, the read fails and later
  // sections are not tried.
  for (const std::string& section : sections) {
    auto value = doc.Get(section, key);
    if (!value) continue;
    Snapshot s;
    s.file = file;
    for (const std::string& text : vk::model::SnapshotEntries(*value)) s.entries.push_back(SplitEntry(text));
    // An empty list, or one that holds only the placeholder, is no snapshot: comparing it
    // would answer for a machine that was never looked at.
    if (s.entries.empty() || (s.entries.size() == 1 && s.entries[0].text == "None.")) {
      reason = "the list at [" + section + "] " + key +
               (s.entries.empty() ? " is empty" : " holds only the placeholder \"None.\"");
      return std::nullopt;
    }
    // Host, the settings and the extra fields come from the section where the list was found.
    // Without a Host the file's path stands in, so the JSON "host" has a value.
    s.host = doc.Get(section, "Host").value_or(file);
    s.settings = {file, doc.Get(section, "Details"), doc.Get(section, "Filter")};
    for (size_t f = 0; f < kExtraCount; ++f) {
      auto extra = doc.Get(section, kExtraFields[f].key);
      if (!extra) continue;
      s.extras[f] = true;
      // Split as the list is, but keeping empty elements: an entry may have no marks.
      std::vector<std::string> values;
      size_t start = 0;
      // An element counts once a ";" ends it: "a;;b;" gives "a", "" and "b". Dropping the empty
      // one would shift "b" to the wrong entry.
      for (size_t end; (end = extra->find(';', start)) != std::string::npos; start = end + 1)
        values.push_back(extra->substr(start, end - start));
      // Pairs by position and stops at the shorter side; surplus values are ignored.
      for (size_t i = 0; i < s.entries.size() && i < values.size(); ++i) s.entries[i].extra[f] = values[i];
    }
    return s;
  }
  // Names the places tried, such as "[Snapshot] List or [Master] List".
  std::string places;
  for (size_t i = 0; i < sections.size(); ++i)
    places += (i == 0 ? "" : " or ") + ("[" + sections[i] + "] " + key);
  reason = "no list at " + places;
  return std::nullopt;
}

// At least one of the two pointers is set, and both are for "changed"; the printing code relies on
// this when it takes the name from whichever side is there. The entries are borrowed, not owned.
struct Difference {
  const char* kind;
  const Entry* master;
  const Entry* slave;
};

// Changed and missing entries in the master's order, then the extra ones in the slave's.
// A name that stands more than once pairs its n-th master entry with its n-th slave entry.
std::vector<Difference> DiffEntries(const std::vector<const Entry*>& master, const std::vector<const Entry*>& slave) {
  std::map<std::string, std::vector<const Entry*>> byName;
  for (const Entry* e : slave) byName[e->name].push_back(e);
  // For each name, how many slave entries the master's entries have taken so far. The last loop
  // needs the final counts, so it can run only after the master loop.
  std::map<std::string, size_t> used;
  std::vector<Difference> out;
  for (const Entry* m : master) {
    auto it = byName.find(m->name);
    size_t& n = used[m->name];
    // Either the slave lacks the name or its entries of that name are used up: with two "A" in the
    // master and one in the slave, the second "A" is missing.
    if (it == byName.end() || n >= it->second.size()) {
      out.push_back({"missing", m, nullptr});
      continue;
    }
    const Entry* s = it->second[n++];
    // The whole text is compared, while the extra fields take no part: entries that differ in
    // their marks alone are not reported.
    if (s->text != m->text) out.push_back({"changed", m, s});
  }
  std::map<std::string, size_t> seen;
  for (const Entry* s : slave)
    if (++seen[s->name] > used[s->name]) out.push_back({"extra", nullptr, s});
  return out;
}

std::string JsonOrNull(const Entry* e, const std::string Entry::*field) { return e ? JsonString(e->*field) : "null"; }

// Builds one record. Which extra fields appear depends on the two snapshots and not on the entry,
// so the records of one run share the same keys.
std::string DifferenceJson(const Difference& d, const Snapshot& master, const Snapshot& slave) {
  const Entry& any = d.master ? *d.master : *d.slave;
  std::string line = "{\"host\": " + JsonString(slave.host) + ", \"kind\": \"" + d.kind +
                     "\", \"name\": " + JsonString(any.name) + ", \"master\": " + JsonOrNull(d.master, &Entry::detail) +
                     ", \"slave\": " + JsonOrNull(d.slave, &Entry::detail);
  const struct {
    const char* side;
    const Snapshot& snapshot;
    const Entry* entry;
  } sides[] = {{"master_", master, d.master}, {"slave_", slave, d.slave}};
  for (size_t f = 0; f < kExtraCount; ++f)
    for (const auto& side : sides) {
      // A field the file does not carry is left out; one it carries is written as null when this
      // side has no entry or the entry has no value.
      if (!side.snapshot.extras[f]) continue;
      line += ", \"" + std::string(side.side) + kExtraFields[f].json + "\": ";
      line += side.entry && side.entry->extra[f] ? JsonString(*side.entry->extra[f]) : "null";
    }
  return line + "}";
}

// Returns the exit status for an error, so that a caller can report and return in one statement.
int UsageError(std::ostream& err, const std::string& reason) {
  err << "vorkane: " << vk::Printable(reason) << "\nTry 'vorkane diff --help'.\n";
  return 2;
}

}  // namespace

std::optional<std::string> SettingsMismatch(const SnapshotSettings& master, const SnapshotSettings& slave) {
  const struct {
    const char* key;
    const std::optional<std::string>& m;
    const std::optional<std::string>& s;
  } settings[] = {{"Details", master.details, slave.details}, {"Filter", master.filter, slave.filter}};
  for (const auto& setting : settings)
    if (setting.m && setting.s && *setting.m != *setting.s)
      return master.file + " has " + setting.key + "=" + *setting.m + ", " + slave.file + " has " + setting.key +
             "=" + *setting.s + " (--force compares them all the same)";
  return std::nullopt;
}

// Apart from the help text, nothing goes to out until both files are read and their settings
// accepted, so those errors leave no partial result.
int Diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;
  bool force = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string word = args[i];
    // Whatever follows "--" is an operand, which lets a file name start with a dash.
    if (word == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // An empty word and a lone "-" count as operands too.
    if (word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
      continue;
    }
    if (word == "--help" || word == "-h") {
      out << kDiffUsage;
      return 0;
    }
    if (word == "--force") {
      force = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    // Splits at the first "=", so "--key=a=b" gives the key "a=b". "--force=1" is cut to "--force"
    // here and then refused as unknown, since the flag was matched before the split.
    if (auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = word.substr(eq + 1);
      word.resize(eq);
      inlineValue = true;
    }
    if (word != "--filter" && word != "--section" && word != "--key" && word != "--format")
      return UsageError(err, "unknown option: " + word);
    if (!inlineValue) {
      if (i + 1 >= args.size()) return UsageError(err, "missing argument for: " + word);
      // The next word is taken whatever it looks like, even with a leading dash.
      value = args[++i];
    }
    // An option given twice keeps its last value.
    options[word] = value;
  }
  if (operands.size() != 2)
    return UsageError(err, operands.size() < 2 ? "a MASTER and a SLAVE file are needed"
                                               : "unexpected argument: " + operands[2]);
  std::string format = options.count("--format") ? options["--format"] : "text";
  if (format != "text" && format != "json") return UsageError(err, "the format is text or json, not " + format);
  int filter = 0;
  if (options.count("--filter")) {
    const std::string& text = options["--filter"];
    std::vector<std::string> names;
    if (const auto* t = vk::fw::FindDialog(kCompareDialog))
      for (const auto& c : t->controls)
        if (c.id == kCompareFilter) names = c.items;
    // -1 marks no match, because 0 is a valid index and also the value used without --filter. If
    // the dialog or its filter box is not found, names is empty and any --filter is refused.
    filter = -1;
    for (size_t i = 0; i < names.size(); ++i)
      if (text == names[i] || text == std::to_string(i)) filter = static_cast<int>(i);
    if (filter < 0) return UsageError(err, "unknown file type: " + text);
  }
  std::string key = options.count("--key") ? options["--key"] : "List";

  std::optional<Snapshot> snapshots[2];
  const char* const ownSection[] = {"Master", "Slave"};
  for (int i = 0; i < 2; ++i) {
    // An explicit section replaces the defaults for both files, with no fallback.
    std::vector<std::string> sections = options.count("--section")
                                            ? std::vector<std::string>{options["--section"]}
                                            : std::vector<std::string>{"Snapshot", ownSection[i]};
    std::string reason;
    snapshots[i] = ReadSnapshot(operands[static_cast<size_t>(i)], sections, key, reason);
    if (!snapshots[i]) {
      err << "vorkane: " << vk::Printable(operands[static_cast<size_t>(i)]) << ": " << vk::Printable(reason) << '\n';
      return 2;
    }
  }
  const Snapshot& master = *snapshots[0];
  const Snapshot& slave = *snapshots[1];
  if (!force)
    if (auto why = SettingsMismatch(master.settings, slave.settings)) {
      err << "vorkane: " << vk::Printable(*why) << '\n';
      return 2;
    }

  // The filter narrows both lists before they meet, as the Compare page's filter does.
  vk::model::CaseMap cases = vk::model::AsciiCase();
  // Keeps the order of the list, on which the order of the output depends, and points into
  // s.entries without copying.
  auto passing = [&](const Snapshot& s) {
    std::vector<const Entry*> kept;
    for (const Entry& e : s.entries)
      if (vk::model::FilterModuleName(e.text, filter, cases)) kept.push_back(&e);
    return kept;
  };
  std::vector<Difference> differences = DiffEntries(passing(master), passing(slave));
  for (const Difference& d : differences) {
    if (format == "json") {
      out << DifferenceJson(d, master, slave) << '\n';
      continue;
    }
    out << d.kind << ' ' << vk::Printable((d.master ? d.master : d.slave)->name) << '\n';
    if (d.master) out << "< " << vk::Printable(d.master->text) << '\n';
    if (d.slave) out << "> " << vk::Printable(d.slave->text) << '\n';
  }
  // Flushed before the test so that a failure of buffered output is still seen; it then returns 2
  // instead of a status that would pass for a complete result.
  out.flush();
  if (!out) {
    err << "vorkane: standard output: write failed\n";
    return 2;
  }
  return differences.empty() ? 0 : 1;
}

}  // namespace vk::cli

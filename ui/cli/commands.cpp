#include "ui/cli/commands.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "model/options.h"
#include "model/profile_keys.h"
#include "model/snapshot_entries.h"
#include "model/texts.h"
#include "platform/framework/input.h"
#include "platform/framework/resources.h"
#include "platform/framework/wnd.h"
#include "platform/ini/engine.h"
#include "platform/notice.h"
#include "platform/quote.h"
#include "ui/cli/diff.h"
#include "res/ids.h"
#include "ui/cli/host_facts.h"
#include "ui/cli/holders.h"
#include "ui/cli/json.h"
#include "ui/cli/output.h"
#include "ui/cli/page_player.h"

namespace vk::cli {
namespace {

using namespace vk::res;
namespace keys = vk::model::keys;

const char* const kDetailNames[] = {"date", "time", "signature", "structure", "file-version", "product-version"};

const char kSnapshotUsage[] =
    "Usage: vorkane snapshot [--details KIND] [--filter TYPE] [--format ini|json] [--scenario FILE]\n"
    "                        [-o FILE]\n"
    "Take the snapshot that the Config page saves as the Master list: every loaded module\n"
    "that passes the filter, with one file detail. It is written as an INI document, section\n"
    "[Snapshot] with the keys List, Host, Taken (UTC), Details and Filter.\n"
    "\n"
    "  --details KIND   the file detail: date (default), time, signature, structure,\n"
    "                   file-version, product-version; where this machine offers them,\n"
    "                   package-version, package, build-id\n"
    "  --filter TYPE    the module types: *.* (default), *.cpl, *.dll, *.drv, *.exe,\n"
    "                   *.exe;*.dll, *.fon;*.fot, *.ocx, *.scr, *.vbx, or the index 0 to 9;\n"
    "                   where this machine offers it, *.so (shared objects, libz.so.1.2.13)\n"
    "  --format json    one JSON object a line for each entry: name, path, detail, marks,\n"
    "                   package, package_version, build_id, holders, mount_namespace\n"
    "  --scenario FILE  take it on the simulated machine that FILE describes\n"
    "  -o FILE, --output FILE\n"
    "                   write the document to FILE (replaced whole, at once) instead of\n"
    "                   standard output\n"
    "  --help           show this help and exit\n"
    "\n"
    "Your settings and stored lists are neither used nor changed.\n"
    "Exit status: 0, or 2 on an error.\n";

const char kCompareUsage[] =
    "Usage: vorkane compare MASTER SLAVE [--rule 0|1] [--filter TYPE] [--section NAME]\n"
    "                       [--key NAME] [--format text|json] [--scenario FILE] [--force]\n"
    "Load the lists of the files MASTER and SLAVE as the Compare page loads them, compare\n"
    "them as it does, and print the Compared list, one entry a line.\n"
    "\n"
    "  --rule 1         the master entries that have no identical slave entry (default)\n"
    "  --rule 0         the master entries that have one\n"
    "  --filter TYPE    only entries of these module types, as for vorkane snapshot\n"
    "  --section NAME   the section of the lists in both files (default: [Snapshot], as\n"
    "                   vorkane snapshot writes it, else [Master] in MASTER and [Slave] in\n"
    "                   SLAVE, as in the program's own profile)\n"
    "  --key NAME       the key of the lists (default: List)\n"
    "  --format text    entries in display form, tabs between the columns (default)\n"
    "  --format json    one JSON object a line: {\"entry\": ..., \"detail\": ..., \"name\": ...}\n"
    "  --scenario FILE  compare on the simulated machine that FILE describes\n"
    "  --force          compare snapshots taken with other details or another filter\n"
    "  --help           show this help and exit\n"
    "\n"
    "Your settings and stored lists are neither used nor changed.\n"
    "Exit status: 0 when the Compared list is empty, 1 when it holds entries, 2 on an error.\n";

// The command line of one command: options with their values, and the other words.
struct Arguments {
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
};

struct KnownOption {
  const char* name;   // "--details"
  const char* alias;  // "-o", or nullptr
  bool help;          // --help: takes no value
};

// Usage errors say what is wrong and where to look.
int UsageError(std::ostream& err, const std::string& command, const std::string& reason) {
  err << "vorkane: " << vk::Printable(reason) << "\nTry 'vorkane " << command << " --help'.\n";
  return 2;
}

bool Parse(const std::vector<std::string>& args, const std::vector<KnownOption>& known, Arguments& parsed,
           std::string& reason) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() < 2 || word[0] != '-' || word == "--") {
      if (word == "--") {
        parsed.operands.insert(parsed.operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
        return true;
      }
      parsed.operands.push_back(word);
      continue;
    }
    std::string name = word, value;
    bool inlineValue = false;
    if (auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      inlineValue = true;
    }
    const KnownOption* option = nullptr;
    for (const KnownOption& k : known)
      if (name == k.name || (k.alias && name == k.alias)) option = &k;
    if (!option) {
      reason = "unknown option: " + name;
      return false;
    }
    if (option->help) {
      parsed.options.emplace_back(option->name, "");
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        reason = "missing argument for: " + name;
        return false;
      }
      value = args[++i];
    }
    parsed.options.emplace_back(option->name, value);
  }
  return true;
}

std::optional<std::string> Option(const Arguments& a, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& [n, v] : a.options)
    if (n == name) found = v;  // the last one counts
  return found;
}

// The file types a host may add after the filter boxes' own items.
bool IsHostFilterName(const std::string& name) { return name == "*.so"; }

// The filter box's items, as the page templates give them.
std::vector<std::string> FilterNames(int dialog, int control) {
  if (const auto* t = vk::fw::FindDialog(dialog))
    for (const auto& c : t->controls)
      if (c.id == control) return c.items;
  return {};
}

// An item given by its text or by its index.
// A name of `names` in any case (the file types are names of files, which ignore case on
// the machines they come from: *.EXE is *.exe), or its index.
std::optional<int> Pick(const std::string& text, const std::vector<std::string>& names) {
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (size_t i = 0; i < names.size(); ++i)
    if (lower(text) == lower(names[i])) return static_cast<int>(i);
  if (!text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos) {
    int n = std::stoi(text);
    if (n < static_cast<int>(names.size())) return n;
  }
  return std::nullopt;
}

// The run of the application with a player as its user. Profile writes that fail are
// reported, as a page does not report them.
class PlayedRun {
 public:
  PlayedRun() {
    notices_ = vk::AddNoticeSink([this](const vk::Notice& n) {
      if (n.kind == vk::NoticeKind::kWriteFailed && writeFailure_.empty()) writeFailure_ = n.text;
    });
  }
  ~PlayedRun() { vk::RemoveNoticeSink(notices_); }
  PlayedRun(const PlayedRun&) = delete;
  PlayedRun& operator=(const PlayedRun&) = delete;

  // False with the reason of the first failure (a step, a message box, a failed write).
  bool Run(const CommandHooks& hooks, PagePlayer& player, std::string& reason) {
    hooks.runApplication(player);
    reason = !player.Failure().empty() ? player.Failure() : writeFailure_;
    return reason.empty();
  }

 private:
  std::string writeFailure_;
  int notices_ = 0;
};

// The machine of --scenario, or this one; false after saying why not.
bool MakeHost(const CommandHooks& hooks, const Arguments& a, std::ostream& err) {
  std::string reason;
  if (hooks.makeHost(Option(a, "--scenario").value_or(""), reason)) return true;
  err << "vorkane: " << vk::Printable(reason) << '\n';
  return false;
}

// Steps share one form: each input action, stopping at the first that fails.
struct Steps {
  std::string& error;
  bool ok = true;
  Steps& Tab(const char* name) { return Do([&] { return vk::fw::ActivateTab(name, error); }); }
  Steps& Select(int id, int item) { return Do([&] { return vk::fw::Select(id, item, error); }); }
  // A choice the box already shows is left alone, as a user would: picking it again
  // would only refill the page.
  Steps& Choose(int id, int item) {
    return Do([&] {
      auto* box = dynamic_cast<CComboBox*>(vk::fw::FindControl(id));
      return (box && box->GetCurSel() == item) || vk::fw::Select(id, item, error);
    });
  }
  // An item a host adds after the box's own ones, found by its text: `index` is set to
  // its place, or the step fails when this host's box has no such item.
  Steps& Find(int id, std::optional<int>& index, const std::string& text, const std::string& what) {
    return Do([&] {
      if (index) return true;
      if (auto* box = dynamic_cast<CComboBox*>(vk::fw::FindControl(id)))
        for (int i = 0; i < box->GetCount(); ++i)
          if (box->ItemText(i) == text) index = i;
      if (!index) error = "this machine offers no " + what;
      return index.has_value();
    });
  }
  Steps& Click(int id) { return Do([&] { return vk::fw::Click(id, error); }); }
  Steps& Type(int id, const std::string& text) { return Do([&] { return vk::fw::Type(id, text, error); }); }
  template <typename F>
  Steps& Do(F step) {
    if (ok) ok = step();
    return *this;
  }
};

// False, after saying so, when standard output lost what was written to it (a full disk,
// a closed pipe): the result must not pass for one that was read.
bool Flushed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return true;
  err << "vorkane: standard output: write failed\n";
  return false;
}

std::string SnapshotJson(const std::string& list, const CommandHooks& hooks);

int Snapshot(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out,
             std::ostream& err) {
  Arguments a;
  std::string reason;
  if (!Parse(args, {{"--details", nullptr, false}, {"--filter", nullptr, false}, {"--scenario", nullptr, false},
                    {"--output", "-o", false}, {"--format", nullptr, false}, {"--help", "-h", true}},
             a, reason))
    return UsageError(err, "snapshot", reason);
  std::string format = Option(a, "--format").value_or("ini");
  if (format != "ini" && format != "json") return UsageError(err, "snapshot", "the format is ini or json, not " + format);
  if (Option(a, "--help")) {
    out << kSnapshotUsage;
    return 0;
  }
  if (!a.operands.empty()) return UsageError(err, "snapshot", "unexpected argument: " + a.operands[0]);

  std::vector<std::string> details(std::begin(kDetailNames), std::end(kDetailNames));
  std::string detailName = Option(a, "--details").value_or("date");
  auto kind = Pick(detailName, details);
  // A kind a host adds is found by its item in the Options list, where this host offers it.
  const char* hostItem = nullptr;
  for (const HostDetailOption& h : kHostDetailOptions)
    if (detailName == h.name) hostItem = h.item;
  if (!kind && !hostItem) return UsageError(err, "snapshot", "unknown detail kind: " + detailName);
  std::vector<std::string> filters = FilterNames(IDD_CONFIG, IDC_CONFIG_FILTER);
  std::string filterName = Option(a, "--filter").value_or("*.*");
  auto filter = Pick(filterName, filters);
  if (!filter && !IsHostFilterName(filterName)) return UsageError(err, "snapshot", "unknown file type: " + filterName);
  std::string output = Option(a, "--output").value_or("-");

  std::string taken = UtcNow();
  if (!MakeHost(hooks, a, err)) return 2;
  PlayedRun run;
  PagePlayer player;
  std::optional<std::string> list;
  player.sheetSteps = [&](std::string& error) {
    // The Options page picks the detail and the Master list as the save target; the
    // Config page's SaveAs then saves Memory Files through the filter. No user acts
    // between the steps, so they are one action: the page's fill and SaveAs's check of
    // what is still loaded read one snapshot of the machine.
    vk::fw::StepsAsOneAction oneAction;
    return Steps{error}
        .Tab("Options")
        .Find(IDC_OPTIONS_DISPLAY, kind, hostItem ? hostItem : "", "detail kind " + detailName)
        .Choose(IDC_OPTIONS_DISPLAY, kind.value_or(0))
        .Select(IDC_OPTIONS_SAVE_AS, vk::model::kSaveMaster)
        .Tab("Config")
        .Find(IDC_CONFIG_FILTER, filter, filterName, "file type " + filterName)
        .Choose(IDC_CONFIG_FILTER, filter.value_or(0))
        .Click(IDC_CONFIG_SAVE_AS)
        .Do([&] {
          // What the page saved, read while the program still runs.
          auto text = vk::fw::ReadProfileFile(AfxGetApp()->m_pszProfileName.c_str());
          list = vk::ini::Document::Parse(text ? *text : "").Get(keys::kMaster, keys::kList);
          return true;
        })
        .ok;
  };
  if (!run.Run(hooks, player, reason)) {
    err << "vorkane: snapshot: " << vk::Printable(reason) << '\n';
    return 2;
  }
  if (!list) {
    err << "vorkane: snapshot: the Config page saved no Master list\n";
    return 2;
  }

  vk::ini::Document doc = vk::ini::Document::Parse("");
  doc.Set("Snapshot", "List", *list);
  doc.Set("Snapshot", "Host", HostName());
  doc.Set("Snapshot", "Taken", taken);
  doc.Set("Snapshot", "Details", detailName);
  doc.Set("Snapshot", "Filter", static_cast<size_t>(*filter) < filters.size() ? filters[static_cast<size_t>(*filter)] : filterName);
  std::string text = format == "json" ? SnapshotJson(*list, hooks) : doc.Serialize();
  if (output == "-") {
    // On a terminal the document is shown, not stored: no name in it may command the
    // terminal. Anywhere else it goes as it is.
    bool shown = hooks.outputIsTerminal && hooks.outputIsTerminal();
    out << (shown ? vk::PrintableText(text) : text);
    return Flushed(out, err) ? 0 : 2;
  }
  if (!WriteWholeFile(output, text, reason)) {
    err << "vorkane: " << vk::Printable(output) << ": " << vk::Printable(reason) << '\n';
    return 2;
  }
  return 0;
}

// Where a list stands in a file: the section and key given, or the usual places.
struct ListPlace {
  std::string section, key;
};

std::optional<ListPlace> FindList(const vk::ini::Document& doc, const std::vector<ListPlace>& places) {
  for (const ListPlace& p : places)
    if (doc.Get(p.section, p.key)) return p;
  return std::nullopt;
}

// One JSON record a line for each entry of a snapshot value, with what the host knows of
// the module (the first of the walk with that file name).
std::string SnapshotJson(const std::string& list, const CommandHooks& hooks) {
  std::vector<ModuleReport> reports = hooks.moduleReports ? hooks.moduleReports() : std::vector<ModuleReport>{};
  // Entries of one name take that name's modules in walk order (several builds of a file,
  // or the same path in other mount namespaces); the last one stands for any further.
  std::map<std::string, std::vector<const ModuleReport*>> byName;
  for (const ModuleReport& r : reports) byName[r.fileName].push_back(&r);
  std::map<std::string, size_t> used;
  std::string text;
  for (const std::string& entry : vk::model::SnapshotEntries(list)) {
    size_t comma = entry.find(',');
    std::string name = comma == std::string::npos ? entry : entry.substr(comma + 1);
    name.erase(0, name.find_first_not_of(' '));
    const ModuleReport* report = nullptr;
    auto it = byName.find(name);
    if (it != byName.end()) report = it->second[std::min(used[name]++, it->second.size() - 1)];
    text += ModuleJson(entry, report) + "\n";
  }
  return text;
}

std::string PlacesText(const std::vector<ListPlace>& places) {
  std::string text;
  for (size_t i = 0; i < places.size(); ++i)
    text += (i == 0 ? "" : i + 1 == places.size() ? " or " : ", ") + ("[" + places[i].section + "] " + places[i].key);
  return text;
}

int Compare(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out,
            std::ostream& err) {
  Arguments a;
  std::string reason;
  if (!Parse(args, {{"--rule", nullptr, false}, {"--filter", nullptr, false}, {"--section", nullptr, false},
                    {"--key", nullptr, false}, {"--format", nullptr, false}, {"--scenario", nullptr, false},
                    {"--force", nullptr, true}, {"--help", "-h", true}},
             a, reason))
    return UsageError(err, "compare", reason);
  if (Option(a, "--help")) {
    out << kCompareUsage;
    return 0;
  }
  if (a.operands.size() != 2)
    return UsageError(err, "compare", a.operands.size() < 2 ? "a MASTER and a SLAVE file are needed"
                                                            : "unexpected argument: " + a.operands[2]);
  std::string rule = Option(a, "--rule").value_or("1");
  if (rule != "0" && rule != "1") return UsageError(err, "compare", "the rule is 0 or 1, not " + rule);
  std::vector<std::string> filters = FilterNames(IDD_COMPARE, IDC_COMPARE_FILTER);
  std::string filterName = Option(a, "--filter").value_or("*.*");
  auto filter = Pick(filterName, filters);
  if (!filter && !IsHostFilterName(filterName)) return UsageError(err, "compare", "unknown file type: " + filterName);
  std::string format = Option(a, "--format").value_or("text");
  if (format != "text" && format != "json")
    return UsageError(err, "compare", "the format is text or json, not " + format);

  // Both lists must be found before anything runs: a missing one is an error, never an
  // empty list that would compare as "no difference". Each file is read once, here: the
  // page loads the very text that was checked, from a copy in the run's private folder,
  // so a file that changes meanwhile cannot pass the check with one list and be compared
  // with another.
  std::string key = Option(a, "--key").value_or(keys::kList);
  auto section = Option(a, "--section");
  const char* const ownSection[] = {keys::kMaster, keys::kSlave};
  ListPlace found[2];
  SnapshotSettings settings[2];
  std::string texts[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& file = a.operands[static_cast<size_t>(i)];
    std::vector<ListPlace> places;
    if (section) {
      places = {{*section, key}};
    } else {
      places = {{"Snapshot", key}, {ownSection[i], key}};
    }
    auto read = ReadUserFile(file, reason);
    if (!read) {
      err << "vorkane: " << vk::Printable(file) << ": " << vk::Printable(reason) << '\n';
      return 2;
    }
    const vk::ini::Document& doc = *read;
    auto place = FindList(doc, places);
    if (!place) {
      err << "vorkane: " << vk::Printable(file) << ": no list at " << vk::Printable(PlacesText(places)) << '\n';
      return 2;
    }
    // The page compares nothing when a list is empty or holds only its placeholder (a list
    // saved while it showed "None."): the Compared list would stay empty and the command
    // would answer "the same" for a machine it never compared.
    // Two entries tell: the list is no list when it has none, or just the one placeholder.
    const std::string list = *doc.Get(place->section, place->key);
    std::vector<std::string_view> entries = vk::model::FirstSnapshotEntries(list, 2);
    if (entries.empty() || (entries.size() == 1 && entries[0] == vk::model::kPlaceholder)) {
      err << "vorkane: " << vk::Printable(file) << ": the list at [" << vk::Printable(place->section) << "] "
          << vk::Printable(place->key)
          << (entries.empty() ? " is empty" : " holds only the placeholder \"None.\"") << '\n';
      return 2;
    }
    found[i] = *place;
    settings[i] = {file, doc.Get(place->section, "Details"), doc.Get(place->section, "Filter")};
    texts[i] = doc.Serialize();
  }
  if (!Option(a, "--force"))
    if (auto why = SettingsMismatch(settings[0], settings[1])) {
      err << "vorkane: " << *why << '\n';
      return 2;
    }

  if (!MakeHost(hooks, a, err)) return 2;
  PlayedRun run;
  // The copies the page loads, by bare names of the private profile folder.
  const char* const copies[] = {"vorkane-master.ini", "vorkane-slave.ini"};

  std::vector<std::string> shown, stored;
  int loading = 0;
  PagePlayer player;
  int prompts = 0;
  player.dialogSteps = [&](CDialog&, std::string& error) {
    // The location prompt of a Load: the file, section and key of the list.
    ++prompts;
    const ListPlace& place = found[loading];
    return Steps{error}
        .Type(IDC_PROFILE_FILE_NAME, copies[loading])
        .Type(IDC_PROFILE_SECTION, place.section)
        .Type(IDC_PROFILE_ENTRY, place.key)
        .Click(IDOK)
        .ok;
  };
  player.sheetSteps = [&](std::string& error) {
    for (int i = 0; i < 2; ++i) {
      if (!vk::fw::WriteProfileFile(copies[i], texts[i])) {
        error = std::string("cannot keep a copy of ") + a.operands[static_cast<size_t>(i)] + " to compare";
        return false;
      }
      // A remembered file name, so the prompt opens even where the machine has no
      // current directory to propose.
      AfxGetApp()->WriteProfileString(ownSection[i], keys::kLoadFile, copies[i]);
    }
    Steps steps{error};
    steps.Tab("Options");
    // The rule is the Options page's check box.
    steps.Do([&] {
      auto* box = static_cast<CButton*>(vk::fw::FindControl(IDC_OPTIONS_COMPARE));
      return (box->GetCheck() == 1) == (rule == "1") || vk::fw::Click(IDC_OPTIONS_COMPARE, error);
    });
    steps.Tab("Compare");
    for (loading = 0; loading < 2 && steps.ok; ++loading)
      steps.Select(IDC_COMPARE_TYPE, vk::model::kListMaster + loading).Click(IDC_COMPARE_LOAD);
    if (steps.ok && prompts != 2) {
      error = "the Compare page did not ask where to load from";
      return false;
    }
    // The Compared type compares with the filter shown; a filter other than that one
    // compares again.
    steps.Select(IDC_COMPARE_TYPE, vk::model::kListCompared)
        .Find(IDC_COMPARE_FILTER, filter, filterName, "file type " + filterName)
        .Choose(IDC_COMPARE_FILTER, filter.value_or(0));
    if (!steps.ok) return false;
    // The page's Compared list (its store) and the visible list that shows it.
    auto* view = static_cast<CListBox*>(vk::fw::FindControl(IDC_COMPARE_LIST));
    auto* store = static_cast<CListBox*>(vk::fw::FindControl(IDC_COMPARE_COMPARED_STORE));
    // An empty Compared list shows the placeholder, which is no entry.
    if (store->GetCount() > 0) {
      for (int i = 0; i < view->GetCount(); ++i) shown.push_back(view->ItemText(i));
      for (int i = 0; i < store->GetCount(); ++i) stored.push_back(store->ItemText(i));
    }
    return true;
  };
  if (!run.Run(hooks, player, reason)) {
    err << "vorkane: compare: " << vk::Printable(reason) << '\n';
    return 2;
  }

  if (format == "json") {
    for (const std::string& entry : stored) out << EntryJson(entry) << '\n';
  } else {
    // Display form, as the page shows it: tabs between the columns, control characters
    // of the names escaped, so a name chosen by any user cannot command the terminal.
    for (const std::string& line : shown) out << vk::PrintableLine(line) << '\n';
  }
  if (!Flushed(out, err)) return 2;
  return stored.empty() ? 0 : 1;
}

// The commands, by the word that names them.
struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out,
             std::ostream& err);
};
constexpr Command kCommands[] = {
    {"snapshot", Snapshot},
    {"compare", Compare},
    {"diff", [](const std::vector<std::string>& args, const CommandHooks&, std::ostream& out,
                std::ostream& err) { return Diff(args, out, err); }},
    {"holders", Holders},
};

}  // namespace

bool IsCommand(const std::string& word) {
  for (const Command& c : kCommands)
    if (word == c.name) return true;
  return false;
}

int RunCommand(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out,
               std::ostream& err) {
  if (args.empty()) return 2;
  for (const Command& c : kCommands)
    if (args[0] == c.name) return c.run(args, hooks, out, err);
  return 2;
}

}  // namespace vk::cli

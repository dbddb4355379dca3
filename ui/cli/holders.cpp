// `vorkane holders NAME`: the processes that have a module loaded.
#include "ui/cli/holders.h"

#include <ostream>

#include "platform/quote.h"
#include "ui/cli/json.h"

namespace vk::cli {

namespace {

const char kHoldersUsage[] =
    "Usage: vorkane holders NAME [--format text|json]\n"
    "List the processes that have the module NAME loaded: a file name (libz.so.1) or a\n"
    "module name (LIBZ), in any case. One line each: process id, owner, mount namespace\n"
    "and command line, separated by tabs; with --format json one JSON object a line.\n"
    "\n"
    "  --format text    tabs between the columns (default)\n"
    "  --format json    {\"pid\": ..., \"owner\": ..., \"command_line\": ..., \"mount_namespace\": ..., \"path\": ...}\n"
    "  --scenario FILE  ask the simulated machine that FILE describes\n"
    "  --help           show this help and exit\n"
    "\n"
    "Exit status: 0 when a process holds it, 1 when none does, 2 on an error.\n";

// Returns 2, the status for an error, so callers can return its result directly.
int Usage(std::ostream& err, const std::string& reason) {
  err << "vorkane: " << vk::Printable(reason) << "\nTry 'vorkane holders --help'.\n";
  return 2;
}

}  // namespace

// Parses the arguments, has hooks.makeHost set up the machine, then asks hooks.holders for the
// processes. The scenario stays empty when none is given, and makeHost is called either way.
int Holders(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out, std::ostream& err) {
  std::string name, format = "text", scenario;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& w = args[i];
    // Takes the option's value from "--format=json" or from the next word. In the second form it
    // advances i, which the loop shares, so that the value is not read again as an argument; w
    // still refers to the option.
    auto value = [&](const char* option, std::string& into) {
      std::string prefix = std::string(option) + "=";
      if (w.rfind(prefix, 0) == 0) {
        into = w.substr(prefix.size());
        return true;
      }
      if (w != option) return false;
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (w == "--help" || w == "-h") {
      out << kHoldersUsage;
      return 0;
    }
    if (w.rfind("--format", 0) == 0) {
      if (!value("--format", format)) return Usage(err, "missing argument for: --format");
    } else if (w.rfind("--scenario", 0) == 0) {
      if (!value("--scenario", scenario)) return Usage(err, "missing argument for: --scenario");
    } else if (w.size() > 1 && w[0] == '-') {
      return Usage(err, "unknown option: " + w);
    } else if (name.empty()) {
      name = w;
    } else {
      return Usage(err, "unexpected argument: " + w);
    }
  }
  if (name.empty()) return Usage(err, "a module NAME is needed");
  if (format != "text" && format != "json") return Usage(err, "the format is text or json, not " + format);
  std::string reason;
  if (!hooks.makeHost(scenario, reason)) {
    err << "vorkane: " << vk::Printable(reason) << '\n';
    return 2;
  }
  // An unset hook and a hook that returns nothing both mean the question cannot be answered, which
  // is status 2. An empty list is an answer, that no process holds the module, and gives status 1.
  std::optional<std::vector<HolderReport>> holders = hooks.holders ? hooks.holders(name) : std::nullopt;
  if (!holders) {
    err << "vorkane: holders: this machine cannot tell which processes hold a module\n";
    return 2;
  }
  for (const HolderReport& h : *holders) {
    if (format == "json") {
      // Needs no Printable, as JsonString escapes control characters.
      out << HolderJson(h) << '\n';
    } else {
      // Owners and command lines are any local user's text: no terminal control reaches
      // the reader.
      out << h.pid << '\t' << vk::Printable(h.owner) << '\t' << vk::Printable(h.mountNamespace) << '\t'
          << vk::Printable(h.commandLine) << '\n';
    }
  }
  // Flushing first brings out a buffered write error before the status is chosen.
  out.flush();
  if (!out) {
    err << "vorkane: standard output: write failed\n";
    return 2;
  }
  return holders->empty() ? 1 : 0;
}

}  // namespace vk::cli

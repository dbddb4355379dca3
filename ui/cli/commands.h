// The automation commands: `vorkane snapshot`, `vorkane compare` and `vorkane diff`. The
// first two drive the program's own pages through the input layer, headless and in a
// private profile, so their results are the pages' results; diff reads the two files.
#pragma once

#include <functional>
#include <optional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/framework/frontend.h"
#include "ui/cli/module_report.h"

namespace vk::cli {

// What the program gives the commands.
struct CommandHooks {
  // Makes the machine of `--scenario FILE` (an empty name: this machine) behind a host
  // whose bare profile names live in a private folder of this run; false with the reason
  // to print (a scenario's `file:line: reason`). It stays for the rest of the run.
  std::function<bool(const std::string& scenario, std::string& error)> makeHost;
  // Runs the application on that host with `frontEnd` as its user, in a run session of
  // its own: the sheet opens, the front end plays the user, the sheet closes.
  std::function<void(vk::fw::FrontEnd& frontEnd)> runApplication;
  // What the host knows of every module of a fresh walk (for --format json); and the
  // processes that hold the modules of a file or module name, nothing when the host
  // cannot tell. Either may be left empty.
  std::function<std::vector<ModuleReport>()> moduleReports;
  std::function<std::optional<std::vector<HolderReport>>(const std::string& name)> holders;
  // Whether the output stream goes to a terminal, where a document is shown rather than
  // stored (none given: it does not).
  std::function<bool()> outputIsTerminal;
};

// True for a first argument that names a command.
bool IsCommand(const std::string& word);

// Runs the command in args[0] with the words after it. Exit status: snapshot 0 or 2;
// diff 0 (the same), 1 (entries differ) or 2 (an error); compare 0 (the Compared list is empty), 1 (it holds entries) or 2 (an error).
int RunCommand(const std::vector<std::string>& args, const CommandHooks& hooks, std::ostream& out,
               std::ostream& err);

}  // namespace vk::cli

// Picks a host and a front end and runs the application.
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_reports.h"
#include "app/session.h"
#include "app/vorkane_app.h"
#include "hosts/sim/sim_machine.h"
#include "platform/private_profile_host.h"
#include "platform/call_log.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/os_console.h"
#include "platform/os_paths.h"
#include "platform/quote.h"
#include "ui/cli/commands.h"
#include "ui/script/script_driver.h"
#ifdef _WIN32
#include "hosts/win32/win32_machine.h"
#include "ui/win32/front_end.h"
#else
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/manual_page.h"
#include "ui/tui/tui.h"
#endif

// The sanitizer builds, which free everything at the end so that leaks show (GCC and
// Clang tell them apart in different words).
#if defined(__SANITIZE_ADDRESS__)
#define VORKANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORKANE_SANITIZED 1
#endif
#endif
#ifndef VORKANE_SANITIZED
#define VORKANE_SANITIZED 0
#endif

namespace {

// The run ends where the simulated machine accepts ExitWindows.
struct SessionEnded {
  DWORD code;
};

const char kUsage[] =
    "Usage: vorkane [--scenario FILE] [--script FILE|-]\n"
    "       vorkane snapshot [--details KIND] [--filter TYPE] [--scenario FILE] [-o FILE]\n"
    "       vorkane compare MASTER SLAVE [--rule 0|1] [--filter TYPE] [--format text|json]\n"
    "       vorkane diff MASTER SLAVE [--filter TYPE] [--format text|json]\n"
    "       vorkane holders NAME [--format text|json]\n"
    "Watch the programs and libraries loaded on this machine.\n"
    "\n"
    "  --scenario FILE  run on a simulated machine described by FILE instead of this one\n"
    "  --script FILE    play the user from FILE (- for standard input) and print what\n"
    "                   happens, without the terminal interface\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
#ifdef _WIN32
    "Without --script the window opens; the commands snapshot and compare run without it\n"
    "(see vorkane snapshot --help, vorkane compare --help). Settings live in\n"
    "%APPDATA%\\Vorkane on this machine. The manual beside vorkane.exe has the pages, the\n"
    "options and the files.\n";
#else
    "Without --script the terminal interface starts. The commands snapshot, compare, diff\n"
    "and holders run without it (see vorkane snapshot --help and the others). Settings live in\n"
    "$XDG_CONFIG_HOME/vorkane (else ~/.config/vorkane) on this machine.\n"
    "See vorkane(1) for the pages, the options and the files.\n";

std::string ManualPage(const vk::linuxhost::LinuxMachine& machine) {
  // The installed page beside an installed program, the source tree's for a program run
  // from its build folder.
  return vk::linuxhost::FindManualPage(machine.ProgramPath(), VORKANE_MANUAL_FROM_PROGRAM,
                                       VORKANE_SOURCE_DIR "/docs/vorkane.1");
}
#endif

// The list capacities a scenario gives.
vk::fw::ListCapacityFn ListCapacities(vk::sim::SimMachine& sim) {
  return [&sim](int dialog, int control, int& capacity, bool& errSpace) {
    auto c = sim.ListCapacity(dialog, control);
    if (!c) return false;
    capacity = *c;
    errSpace = sim.ListOutOfSpace(dialog, control);
    return true;
  };
}

// `vorkane snapshot ...` and `vorkane compare ...`: a command asks for the machine, then
// runs the program on it with its own front end, behind a host with a private profile.
int RunCommand(const std::vector<std::string>& args) {
  std::unique_ptr<vk::sim::SimMachine> sim;
  std::unique_ptr<vk::SystemServices> live;
  std::unique_ptr<vk::PrivateProfileHost> host;
  // The session from the start: the commands read the templates before anything runs.
  vk::VorkaneSession session;
  vk::cli::CommandHooks hooks;
  hooks.makeHost = [&](const std::string& scenario, std::string& error) {
    vk::SystemServices* machine = nullptr;
    if (!scenario.empty()) {
      sim = vk::sim::SimMachine::Load(scenario, error);
      machine = sim.get();
    } else {
#ifdef _WIN32
      live = std::make_unique<vk::win32::Win32Machine>();
#else
      // No manual page: a command presses no Help, and looking for the page costs its stats.
      live = std::make_unique<vk::linuxhost::LinuxMachine>();
#endif
      machine = live.get();
    }
    if (!machine) return false;
    host = std::make_unique<vk::PrivateProfileHost>(*machine);
    return true;
  };
  hooks.moduleReports = [&] { return vk::ReportModules(*host); };
  hooks.holders = [&](const std::string& name) { return vk::ReportHolders(*host, name); };
  hooks.runApplication = [&](vk::fw::FrontEnd& frontEnd) {
    session.SetHost(*host);
    if (sim) session.SetListCapacities(ListCapacities(*sim));
    session.SetFrontEnd(frontEnd);
    // The commands show no window: their dialogs are placed on a screen of the classic
    // size, so that asking the system for its own does not start the window system.
    session.SetScreen(640, 480);
    CVorkaneApp& app = session.StartApp<CVorkaneApp>();
    vk::fw::UserAction action;
    app.InitInstance();
  };
  hooks.outputIsTerminal = [] { return vk::os::StandardOutputIsTerminal(); };
  int status = vk::cli::RunCommand(args, hooks, std::cout, std::cerr);
#if !defined(_WIN32) && !VORKANE_SANITIZED
  // The command has written and closed what it writes. All the machine's destructor does
  // is free its walk and close the files it opened to read, which the end of the process
  // does at once; the sanitizer builds still free it, so that their leak checks cover it.
  if (live) static_cast<void>(live.release());
#endif
  return status;
}

// Plays the script; 0, or 1 after a script error reported as `file:line: reason`.
int RunScript(CVorkaneApp& app, vk::script::ScriptDriver& driver, const std::string& name) {
  try {
    try {
      vk::fw::UserAction action;
      app.InitInstance();
    } catch (const SessionEnded&) {
      // The machine went down with the program: what is left of the script may only look.
      // Its windows and its wait cursor went with it as the exception left them.
      for (const auto& line : vk::TakeCallLog()) std::cout << line << '\n';
      std::cout << "session ended\n";
    }
    driver.RunRemaining();
  } catch (const vk::script::ScriptError& e) {
    std::cout.flush();
    std::fprintf(stderr, "%s:%d: %s\n", vk::Printable(name).c_str(), e.line, vk::Printable(e.what()).c_str());
    return 1;
  }
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vk::os::PrepareStandardStreams();
  vk::os::InstallScratchCleanup();
  std::vector<std::string> argList = vk::os::CommandLineArguments(argc, argv);
  int count = static_cast<int>(argList.size());
  if (count > 0 && vk::cli::IsCommand(argList[0])) return RunCommand(argList);
  std::string scenario, script;
  bool haveScript = false;
  for (int i = 0; i < count; ++i) {
    const std::string& arg = argList[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vorkane %s\n", VORKANE_VERSION);
      return 0;
    }
    if ((arg == "--scenario" || arg == "--script") && i + 1 < count) {
      (arg == "--scenario" ? scenario : script) = argList[++i];
      if (arg == "--script") haveScript = true;
      continue;
    }
    if (arg.rfind("--scenario=", 0) == 0) {
      scenario = arg.substr(11);
      continue;
    }
    if (arg.rfind("--script=", 0) == 0) {
      script = arg.substr(9);
      haveScript = true;
      continue;
    }
    std::fprintf(stderr, "vorkane: %s: %s\nTry 'vorkane --help'.\n",
                 (arg == "--scenario" || arg == "--script") ? "missing argument for" : "unknown option",
                 vk::Printable(arg).c_str());
    return 2;
  }

  vk::VorkaneSession session;
  vk::sim::SimMachine* sim = nullptr;
#ifdef _WIN32
  // The full list view of the Windows window names what this machine knows of the chosen
  // module.
  std::function<std::string(const std::string&)> describe;
#endif
  if (!scenario.empty()) {
    std::string error;
    auto machine = vk::sim::SimMachine::Load(scenario, error);
    if (!machine) {
      // The reason may quote the scenario's own text: shown safely.
      std::fprintf(stderr, "%s\n", vk::Printable(error).c_str());
      return 2;
    }
    machine->onExitWindows = [](DWORD code) { throw SessionEnded{code}; };
    sim = &session.AdoptHost(std::move(machine));
    session.SetListCapacities(ListCapacities(*sim));
  } else {
#ifdef _WIN32
    vk::win32::Win32MachineOptions options;
    if (haveScript)
      // A script's sheet is placed twice before the script's first line runs: centred as
      // it opens (no window is open yet), then by its own show, at its stored position or
      // centred anew. Only the second place can be seen (dumped, or stored at exit): the
      // first page's work in between opens no dialog, and a message box reads no script
      // line but its answer. So the first needs no screen of the system's, whose first
      // question starts the window system; every later one asks it.
      options.placementUnseen = [] { return vk::fw::TopmostWindow() == nullptr; };
    auto& live = session.AdoptHost(std::make_unique<vk::win32::Win32Machine>(std::move(options)));
    describe = vk::EntryFacts(live, std::string());
#else
    auto& live = session.AdoptHost(std::make_unique<vk::linuxhost::LinuxMachine>());
    live.SetManualPage(ManualPage(live));
    // The full list view names what this machine knows of the module at the cursor.
    char ns[64] = {};
    ssize_t n = ::readlink("/proc/self/ns/mnt", ns, sizeof ns - 1);
    vk::tui::SetEntryDescriber(vk::EntryFacts(live, n > 0 ? std::string(ns, static_cast<size_t>(n)) : std::string()));
#endif
  }
  CVorkaneApp& app = session.StartApp<CVorkaneApp>();

  if (!haveScript) {
#ifdef _WIN32
    vk::os::ReleaseOwnConsole();
    try {
      return vk::win32ui::Run([&app] { app.InitInstance(); }, describe);
    } catch (const SessionEnded&) {
      return 0;
    }
#else
    try {
      return vk::tui::Run([&app] { app.InitInstance(); });
    } catch (const SessionEnded&) {
      // The simulated machine went down with the program; the terminal is restored.
      std::printf("vorkane: the simulated machine ended the session\n");
      return 0;
    }
#endif
  }

  std::vector<std::string> lines;
  if (!vk::script::ScriptDriver::ReadLines(script == "-" ? script : vk::os::NativePath(script), lines)) {
    std::fprintf(stderr, "vorkane: %s: cannot read the script: %s\n", vk::Printable(script).c_str(),
                 std::strerror(errno));
    return 2;
  }
  vk::script::DriverHooks hooks;
  if (sim)
    hooks.simCommand = [sim](const std::vector<std::string>& args, std::string& error) {
      return sim->Command(args, error);
    };
  vk::script::ScriptDriver driver(std::move(lines), std::cout, hooks);
  session.SetFrontEnd(driver);
  int status = RunScript(app, driver, script);
  // A lost write must not pass for success (a snapshot taken by a cron job, say).
  if (status == 0 && driver.WriteFailed()) status = 3;
  return status;
}

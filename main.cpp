// Picks a host and a front end and runs the application.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/vorkane_app.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/manual_page.h"
#include "hosts/sim/sim_machine.h"
#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "res/program_resources.h"
#include "ui/script/script_driver.h"
#include "ui/tui/tui.h"

namespace {

CVorkaneApp theApp;

// The run ends where the simulated machine accepts ExitWindows.
struct SessionEnded {
  DWORD code;
};

const char kUsage[] =
    "Usage: vorkane [--scenario FILE] [--script FILE|-]\n"
    "Watch the programs and libraries loaded on this machine.\n"
    "\n"
    "  --scenario FILE  run on a simulated machine described by FILE instead of this one\n"
    "  --script FILE    play the user from FILE (- for standard input) and print what\n"
    "                   happens, without the terminal interface\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Without --script the terminal interface starts. Settings live in\n"
    "$XDG_CONFIG_HOME/vorkane (else ~/.config/vorkane) on this machine.\n"
    "See vorkane(1) for the pages, the options and the files.\n";

std::string ManualPage(const vk::linuxhost::LinuxMachine& machine) {
  // The installed page beside an installed program, the source tree's for a program run
  // from its build folder.
  return vk::linuxhost::FindManualPage(machine.ProgramPath(), VORKANE_MANUAL_FROM_PROGRAM,
                                       VORKANE_SOURCE_DIR "/docs/vorkane.1");
}

void RunApplication() {
  theApp.InitProfileName();
  theApp.InitInstance();
}

// Plays the script; 0, or 1 after a script error reported as `file:line: reason`.
int RunScript(vk::script::ScriptDriver& driver, const std::string& name) {
  try {
    try {
      vk::System().BeginAction();
      RunApplication();
      vk::System().EndAction();
    } catch (const SessionEnded&) {
      // The machine went down with the program: what is left of the script may only look.
      // The program is gone, and so is the wait cursor its last command had begun.
      vk::fw::ModalStack().clear();
      vk::fw::ResetWaitCursor();
      for (const auto& line : vk::System().TakeLog()) std::cout << line << '\n';
      std::cout << "session ended\n";
    }
    driver.RunRemaining();
  } catch (const vk::script::ScriptError& e) {
    std::cout.flush();
    std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), e.line, e.what());
    return 1;
  }
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario, script;
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vorkane %s\n", VORKANE_VERSION);
      return 0;
    }
    if ((arg == "--scenario" || arg == "--script") && i + 1 < argc) {
      (arg == "--scenario" ? scenario : script) = argv[++i];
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
                 arg.c_str());
    return 2;
  }

  vk::fw::SetResources(vk::res::ProgramResources());

  std::unique_ptr<vk::sim::SimMachine> sim;
  std::unique_ptr<vk::linuxhost::LinuxMachine> live;
  if (!scenario.empty()) {
    std::string error;
    sim = vk::sim::SimMachine::Load(scenario, error);
    if (!sim) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    sim->onExitWindows = [](DWORD code) { throw SessionEnded{code}; };
    vk::SetSystem(sim.get());
    vk::fw::SetListCapacityProvider([machine = sim.get()](int dialog, int control, int& capacity, bool& errSpace) {
      auto c = machine->ListCapacity(dialog, control);
      if (!c) return false;
      capacity = *c;
      errSpace = machine->ListOutOfSpace(dialog, control);
      return true;
    });
  } else {
    live = std::make_unique<vk::linuxhost::LinuxMachine>();
    live->SetManualPage(ManualPage(*live));
    vk::SetSystem(live.get());
  }

  if (!haveScript) {
    try {
      return vk::tui::Run(RunApplication);
    } catch (const SessionEnded&) {
      // The simulated machine went down with the program; the terminal is restored.
      std::printf("vorkane: the simulated machine ended the session\n");
      return 0;
    }
  }

  std::vector<std::string> lines;
  if (!vk::script::ScriptDriver::ReadLines(script, lines)) {
    std::fprintf(stderr, "vorkane: %s: cannot read the script: %s\n", script.c_str(), std::strerror(errno));
    return 2;
  }
  vk::script::DriverHooks hooks;
  if (sim)
    hooks.simCommand = [machine = sim.get()](const std::vector<std::string>& args, std::string& error) {
      return machine->Command(args, error);
    };
  vk::script::ScriptDriver driver(std::move(lines), std::cout, hooks);
  vk::fw::SetFrontEnd(&driver);
  int status = RunScript(driver, script);
  vk::fw::SetFrontEnd(nullptr);
  // A lost write must not pass for success (a snapshot taken by a cron job, say).
  if (status == 0 && driver.WriteFailed()) status = 3;
  return status;
}

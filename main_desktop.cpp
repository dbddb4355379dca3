// vorkane-desktop: picks a host and runs the application in a desktop window.
#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/session.h"
#include "app/vorkane_app.h"
#include "cli_reports.h"
#include "hosts/linux/linux_machine.h"
#include "hosts/linux/manual_page.h"
#include "hosts/sim/sim_machine.h"
#include "platform/framework/input.h"
#include "platform/os_paths.h"
#include "platform/quote.h"
#include "ui/desktop/font_warm_up.h"
#include "ui/desktop/front_end.h"
#include "ui/desktop/widgets.h"

namespace {

struct SessionEnded {};

const char kUsage[] =
    "Usage: vorkane-desktop [--scenario FILE]\n"
    "Watch the programs and libraries loaded on this machine, in a desktop window.\n"
    "\n"
    "  --scenario FILE  run on a simulated machine described by FILE instead of this one\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Settings live in $XDG_CONFIG_HOME/vorkane (else ~/.config/vorkane) on this machine.\n"
    "See vorkane(1) for the pages, the options and the files.\n";


}  // namespace

int main(int argc, char** argv) {
  std::string scenario;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vorkane-desktop %s\n", VORKANE_VERSION);
      return 0;
    }
    if (arg == "--scenario" && i + 1 < argc) {
      scenario = argv[++i];
      continue;
    }
    if (arg.rfind("--scenario=", 0) == 0) {
      scenario = arg.substr(11);
      continue;
    }
    std::fprintf(stderr, "vorkane-desktop: %s: %s\nTry 'vorkane-desktop --help'.\n",
                 arg == "--scenario" ? "missing argument for" : "unknown option", vk::Printable(arg).c_str());
    return 2;
  }

  // The font configuration is read beside the machine's load and the toolkit's start,
  // and is ready before the first font is asked for.
  vk::desktop::FontWarmUp fonts;
  vk::os::InstallScratchCleanup();
  vk::VorkaneSession session;
  vk::mirror::EntryDescriber describe;
  if (!scenario.empty()) {
    std::string error;
    auto machine = vk::sim::SimMachine::Load(scenario, error);
    if (!machine) {
      // The reason may quote the scenario's own text: shown safely.
      std::fprintf(stderr, "%s\n", vk::Printable(error).c_str());
      return 2;
    }
    machine->onExitWindows = [](DWORD) { throw SessionEnded{}; };
    auto* sim = &session.AdoptHost(std::move(machine));
    session.SetListCapacities([sim](int dialog, int control, int& capacity, bool& errSpace) {
      auto c = sim->ListCapacity(dialog, control);
      if (!c) return false;
      capacity = *c;
      errSpace = sim->ListOutOfSpace(dialog, control);
      return true;
    });
  } else {
    auto& live = session.AdoptHost(std::make_unique<vk::linuxhost::LinuxMachine>());
    live.SetManualPage(vk::linuxhost::FindManualPage(live.ProgramPath(), VORKANE_MANUAL_FROM_PROGRAM,
                                                     VORKANE_SOURCE_DIR "/docs/vorkane.1"));
    // The full list view names what this machine knows of the chosen module.
    char ns[64] = {};
    ssize_t n = ::readlink("/proc/self/ns/mnt", ns, sizeof ns - 1);
    describe = vk::EntryFacts(live, n > 0 ? std::string(ns, static_cast<size_t>(n)) : std::string());
  }
  CVorkaneApp& app = session.StartApp<CVorkaneApp>();
  // The profile is named after the program file; the desktop window is the same program
  // as the terminal one and shares its settings (vorkane.ini, not vorkane-desktop.ini).
  const std::string suffix = "-desktop.INI";
  std::string& profile = app.m_pszProfileName;
  if (profile.size() > suffix.size() && profile.ends_with(suffix))
    profile.replace(profile.size() - suffix.size(), suffix.size(), ".INI");

  QApplication qt(argc, argv);
  if (fonts.Reading()) vk::desktop::WarmWidgetKinds();
  fonts.Wait();
  QApplication::setApplicationName(QStringLiteral("vorkane"));
  QApplication::setDesktopFileName(QStringLiteral("vorkane"));
  auto setUp = [&describe](vk::desktop::DesktopFrontEnd& frontEnd) {
    frontEnd.describeEntry = describe;
    // For the start-up benchmark (bench/desktop): say when the first frame is painted, then
    // close as the system menu's Close does.
    if (!std::getenv("VORKANE_EXIT_AFTER_FIRST_FRAME")) return;
    frontEnd.firstFrame = [] {
      std::fputs("first frame\n", stdout);
      std::fflush(stdout);
      std::string error;
      vk::fw::SysCommand(SC_CLOSE, error);
    };
  };
  try {
    return vk::desktop::Run([&app] { app.InitInstance(); }, setUp);
  } catch (const SessionEnded&) {
    std::printf("vorkane-desktop: the simulated machine ended the session\n");
    return 0;
  }
}

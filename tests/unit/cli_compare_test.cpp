// vorkane compare compares what it read: the page loads the text the command checked, so
// a file that changes after the check changes nothing of the answer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/session.h"
#include "app/vorkane_app.h"
#include "hosts/sim/sim_machine.h"
#include "linux_fixtures.h"
#include "platform/framework/input.h"
#include "platform/private_profile_host.h"
#include "ui/cli/commands.h"

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(CliCompare, ComparesTheFilesAsTheyWereRead) {
  vk::linuxhost::testing::TempDir dir;
  const std::string scenario = dir.path() + "/machine.ini", master = dir.path() + "/master.ini",
                    slave = dir.path() + "/slave.ini";
  WriteText(scenario, "[Machine]\n");
  WriteText(master, "[Snapshot]\nList=03/15/9, GDI.EXE;01/31/9, NOTEPAD.EXE;\n");
  WriteText(slave, "[Snapshot]\nList=03/15/9, GDI.EXE;\n");

  std::unique_ptr<vk::sim::SimMachine> sim;
  std::unique_ptr<vk::PrivateProfileHost> host;
  vk::VorkaneSession session;
  vk::cli::CommandHooks hooks;
  hooks.makeHost = [&](const std::string& file, std::string& error) {
    sim = vk::sim::SimMachine::Load(file, error);
    if (!sim) return false;
    host = std::make_unique<vk::PrivateProfileHost>(*sim);
    return true;
  };
  hooks.runApplication = [&](vk::fw::FrontEnd& frontEnd) {
    // The slave's list is emptied between the check and the page's run: a page that read
    // the file again would compare nothing and answer "the same".
    WriteText(slave, "[Snapshot]\nList=\n");
    session.SetHost(*host);
    session.SetFrontEnd(frontEnd);
    CVorkaneApp& app = session.StartApp<CVorkaneApp>();
    vk::fw::UserAction action;
    app.InitInstance();
  };
  std::ostringstream out, err;
  EXPECT_EQ(vk::cli::RunCommand({"compare", master, slave, "--scenario", scenario}, hooks, out, err), 1)
      << err.str();
  EXPECT_EQ(out.str(), "01/31/9\t\t NOTEPAD.EXE\n");
}

}  // namespace

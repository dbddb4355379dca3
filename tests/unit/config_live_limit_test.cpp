// The Config page on the live host, over a canned /proc tree: the Module Name takes
// the host's longest file name, so long library names are neither cut in the edit nor
// stored cut by the replace button; names that hold ";" or "," show whole and are stored
// escaped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/session.h"
#include "hosts/linux/linux_machine.h"
#include "linux_fixtures.h"
#include "pages/config/configure.h"
#include "pages/task/display.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "tests/unit/sheet_steps.h"

namespace {

using namespace vk::linuxhost;
using namespace vk::linuxhost::testing;
using vk::unit::StepsFrontEnd;

class ConfigLiveLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    proc.Process(300, "/usr/bin/viewer",
                 MapLine("r-xp", "/usr/bin/viewer") + MapLine("r-xp", "/usr/lib/" + kLongName) +
                     MapLine("r-xp", "/usr/lib/semi;colon.so") + MapLine("r-xp", "/usr/lib/com,ma.so"));
    env.vars["XDG_CONFIG_HOME"] = configHome.path();
    env.vars["HOME"] = configHome.path();
    machine = CannedMachine(proc.root(), env);
    session.SetHost(*machine);
    session.SetFrontEnd(frontEnd);
    app = &session.StartApp();
    app->m_pszProfileName = "VORKANE.INI";
  }

  // Runs a sheet with the Task and Config pages, the steps playing the user.
  void RunSheet(const std::function<void()>& steps) {
    CPropertySheet sheet(0xE000);
    CDisplay task;
    CConfigure config;
    sheet.AddPage(&task);
    sheet.AddPage(&config);
    frontEnd.steps = steps;
    sheet.DoModal();
  }

  static void Act(bool ok, const std::string& error) { ASSERT_TRUE(ok) << error; }
  static CEdit* ModuleName() { return static_cast<CEdit*>(vk::fw::FindControl(1003)); }
  static CListBox* List(int id) { return static_cast<CListBox*>(vk::fw::FindControl(id)); }

  // 23 characters: far past the classic 12.
  const std::string kLongName = "libvorkane-example.so.1";
  CannedProc proc;
  TempDir configHome;
  FakeEnvironment env;
  vk::VorkaneSession session;
  std::unique_ptr<LinuxMachine> machine;
  StepsFrontEnd frontEnd;
  CWinApp* app = nullptr;
};

TEST_F(ConfigLiveLimit, LongFileNamesPassWholeThroughModuleNameAndReplace) {
  const std::string longer = "libvorkane-example-with-a-longer-name.so.2";
  RunSheet([&] {
    std::string error;
    Act(vk::fw::ActivateTab("Config", error), error);
    EXPECT_EQ(ModuleName()->GetLimitText(), 255);

    // Copied from Memory Files, the current entry shows whole in the Module Name.
    CListBox* memory = List(1016);
    int at = -1;
    for (int i = 0; i < memory->GetCount(); ++i)
      if (memory->ItemText(i) == kLongName) at = i;
    ASSERT_GE(at, 0) << "the library is not in Memory Files";
    Act(vk::fw::Select(1016, at, error), error);
    Act(vk::fw::Click(1010, error), error);
    EXPECT_EQ(std::string(ModuleName()->GetWindowText()), kLongName);

    // Replacing it by a longer name stores that name whole.
    Act(vk::fw::Type(1003, longer, error), error);
    Act(vk::fw::Click(1007, error), error);
    ASSERT_EQ(List(1002)->GetCount(), 1);
    EXPECT_EQ(List(1002)->ItemText(0), longer);
    Act(vk::fw::Click(1008, error), error);

    // Leaving the page validates the Module Name against the same limit: no complaint.
    Act(vk::fw::ActivateTab("Task", error), error);
  });
  EXPECT_TRUE(frontEnd.boxes.empty()) << frontEnd.boxes.front();
  EXPECT_EQ(std::string(app->GetProfileString("Task", "List", "")), longer + ";");
}

TEST_F(ConfigLiveLimit, NamesWithTheValuesSeparatorsAreStoredEscaped) {
  app->WriteProfileInt("Options", "SaveAs", 1);
  RunSheet([&] {
    std::string error;
    Act(vk::fw::ActivateTab("Config", error), error);
    std::vector<std::string> shown;
    for (int i = 0; i < List(1016)->GetCount(); ++i) shown.push_back(List(1016)->ItemText(i));
    EXPECT_EQ(shown, (std::vector<std::string>{"com,ma.so", kLongName, "semi;colon.so", "viewer"}));
    Act(vk::fw::Click(1008, error), error);
  });
  EXPECT_TRUE(frontEnd.boxes.empty()) << frontEnd.boxes.front();
  // One entry for each loaded module, each naming it (the files are not there to date).
  EXPECT_EQ(std::string(app->GetProfileString("Master", "List", "")),
            "No Info, COM\\x2cMA.SO;No Info, LIBVORKANE-EXAMPLE.SO.1;No Info, SEMI\\x3bCOLON.SO;No Info, VIEWER;");
}

}  // namespace

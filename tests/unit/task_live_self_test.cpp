// Clear Item on the live host, over a canned /proc tree: the program lists itself by its
// bare module name (no extension), and ending that entry must be refused, not signalled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/session.h"
#include "hosts/linux/linux_machine.h"
#include "linux_fixtures.h"
#include "pages/task/display.h"
#include "platform/framework/input.h"
#include "tests/unit/sheet_steps.h"

namespace {

using namespace vk::linuxhost;
using namespace vk::linuxhost::testing;

TEST(TaskLiveSelf, ClearItemRefusesTheProgramsBareModuleName) {
  CannedProc proc;
  // Process 400 runs the program's own binary and 401 is an unrelated one, so the list has an
  // entry that could be ended beside the one that must be refused.
  proc.Process(400, "/usr/local/bin/vorkane", MapLine("r-xp", "/usr/local/bin/vorkane"));
  proc.Process(401, "/usr/bin/viewer", MapLine("r-xp", "/usr/bin/viewer"));
  TempDir configHome;
  FakeEnvironment env;
  // Both variables lead to the temporary directory, so a configuration path built from either one
  // stays inside it.
  env.vars["XDG_CONFIG_HOME"] = configHome.path();
  env.vars["HOME"] = configHome.path();
  // Shared with the machine through the options, so the test can still read the recorded calls
  // after the sheet has closed.
  auto control = std::make_shared<FakeProcessControl>();
  LinuxMachineOptions options;
  options.procRoot = proc.root();
  options.processControl = control;
  options.environment = env.Make();
  LinuxMachine machine(options);
  vk::unit::StepsFrontEnd frontEnd;
  vk::VorkaneSession session;
  session.SetHost(machine);
  session.SetFrontEnd(frontEnd);
  CWinApp& app = session.StartApp();
  app.m_pszProfileName = "VORKANE.INI";
  app.WriteProfileString("Task", "List", "vorkane;viewer;");

  // Declared outside the steps because it is checked after DoModal. An ASSERT inside the lambda
  // leaves only the lambda, and the code after DoModal still runs.
  std::string listed;
  frontEnd.steps = [&] {
    std::string error;
    auto* list = static_cast<CListBox*>(vk::fw::FindControl(1000));
    ASSERT_EQ(list->GetCount(), 2);
    // Row 1 is the program's own entry, listed in upper case although its path is in lower case.
    listed = list->ItemText(1);
    ASSERT_TRUE(vk::fw::Select(1000, 1, error)) << error;
    ASSERT_TRUE(vk::fw::Click(1004, error)) << error;
  };
  CPropertySheet sheet(0xE000);
  CDisplay task;
  sheet.AddPage(&task);
  sheet.DoModal();

  EXPECT_EQ(listed, "VORKANE");
  ASSERT_EQ(frontEnd.boxes.size(), 1u);
  EXPECT_EQ(frontEnd.boxes[0], "Sorry - Vorkane cannot delete itself.");
  // Other kinds of call are allowed; only a signal, to whichever process, fails the test.
  for (const auto& call : control->calls) EXPECT_NE(call.kind, "signal") << "pid " << call.pid;
}

}  // namespace

// Which file the Task page's details read, on a machine where several loaded modules
// share one module name (libraries with several versions mapped at once).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "linux_fixtures.h"
#include "pages/task/display.h"

namespace {

using vk::linuxhost::LinuxMachine;
using vk::linuxhost::LinuxMachineOptions;
using vk::linuxhost::testing::CannedProc;
using vk::linuxhost::testing::FakeEnvironment;
using vk::linuxhost::testing::FakeProcessControl;
using vk::linuxhost::testing::MapLine;

class TaskModulePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proc.Process(10, "/opt/app/bin/tool",
                 MapLine("r-xp", "/opt/app/bin/tool", 11) + MapLine("r-xp", "/usr/lib/a/libfoo.so.1", 12) +
                     MapLine("r-xp", "/usr/lib/b/libfoo.so.2", 13));
    LinuxMachineOptions options;
    options.procRoot = proc.root();
    options.processControl = std::make_shared<FakeProcessControl>();
    options.environment = env.Make();
    machine = std::make_unique<LinuxMachine>(options);
    vk::SetSystem(machine.get());
  }
  void TearDown() override { vk::SetSystem(nullptr); }

  CannedProc proc;
  FakeEnvironment env;
  std::unique_ptr<LinuxMachine> machine;
  CDisplay page;  // no window: these routines use no page state
};

TEST_F(TaskModulePathTest, TheModuleWhoseFileIsTheNameWinsElseTheFirst) {
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"LIBFOO.SO.2", "/usr/lib/b/libfoo.so.2"},
      {"LIBFOO.SO.1", "/usr/lib/a/libfoo.so.1"},
      {"LIBFOO.SO.9", "/usr/lib/a/libfoo.so.1"},  // no file of that name: the first LIBFOO
      {"TOOL", "/opt/app/bin/tool"},              // no ".": the whole name is the module name
      {"NOSUCH.SO", ""},                          // no module: no path, so "No Info."
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, page.GetModulePath(c.name).str()) << c.name;
  // A module name in the configuration list names the first module of that name.
  EXPECT_EQ("LIBFOO.SO.1", page.ResolveFileName("libfoo").str());
}

}  // namespace

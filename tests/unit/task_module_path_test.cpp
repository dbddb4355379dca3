// The Task page's details on the live host: which file they read where several loaded
// modules share one module name (libraries with several versions mapped at once), and
// what a malformed version resource in such a file gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/unit/linux_fixtures.h"
#include "pages/task/display.h"
#include "platform/session/session.h"

namespace {

using vk::linuxhost::LinuxMachine;
using vk::linuxhost::testing::CannedMachine;
using vk::linuxhost::testing::CannedProc;
using vk::linuxhost::testing::FakeEnvironment;
using vk::linuxhost::testing::MapLine;
using vk::linuxhost::testing::TempDir;

void Put16(std::string& b, size_t at, unsigned v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A 16-bit executable whose version resource slot is one 16-byte unit long, while the
// version block written there says it is 72 bytes long (its fixed block at offset 20).
std::string NeWithShortVersionSlot() {
  std::string b(0x200, '\0');
  b[0] = 'M', b[1] = 'Z';
  const size_t ne = 0x80;
  Put16(b, 0x3C, ne);
  b[ne] = 'N', b[ne + 1] = 'E';
  Put16(b, ne + 0x24, 0x40);  // the resource table, from the NE header
  size_t at = ne + 0x40;
  Put16(b, at, 4), at += 2;                                 // 16-byte units
  Put16(b, at, 0x8010), Put16(b, at + 2, 1), at += 8;       // RT_VERSION, one resource
  Put16(b, at, 0x20), Put16(b, at + 2, 1), at += 12;        // at unit 0x20, one unit long
  Put16(b, at, 0), at += 2;                                 // end of the types
  Put16(b, ne + 0x26, static_cast<unsigned>(at + 1 - ne));  // resident names follow
  Put16(b, 0x200, 72), Put16(b, 0x202, 52);
  b += std::string("VS_VERSION_INFO") + '\0';
  b.resize(0x200 + 72, '\0');
  Put16(b, 0x200 + 20, 0x04BD), Put16(b, 0x200 + 22, 0xFEEF);
  return b;
}

class TaskModulePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proc.Process(10, "/opt/app/bin/tool",
                 MapLine("r-xp", "/opt/app/bin/tool", 11) + MapLine("r-xp", "/usr/lib/a/libfoo.so.1", 12) +
                     MapLine("r-xp", "/usr/lib/b/libfoo.so.2", 13));
    machine = CannedMachine(proc.root(), env);
    session.SetHost(*machine);
  }

  vk::fw::RunSession session;
  CannedProc proc;
  TempDir dir;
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
      {"libfoo.so.1", ""},                        // module names compare exactly
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, page.GetModulePath(c.name).str()) << c.name;
  // A module name in the configuration list names the first module of that name.
  EXPECT_EQ("LIBFOO.SO.1", page.ResolveFileName("libfoo").str());
}

// The host reads only the slot, so the block it hands over is shorter than the block says
// it is; walking it by its own length would read past the memory it was read into (the
// sanitizer build catches that). It reads as no information.
TEST_F(TaskModulePathTest, AVersionBlockLongerThanItsSlotReadsAsNoInfo) {
  dir.Write("app.exe", NeWithShortVersionSlot());
  const std::string path = dir / "app.exe";
  for (int kind : {2, 3, 4, 5}) EXPECT_EQ("No Info.", page.GetVersionText(kind, path).str()) << kind;
}

}  // namespace

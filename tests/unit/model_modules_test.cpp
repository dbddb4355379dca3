// The rules on loaded modules: the module-type filter and the entry forms made from a
// module's path.
#include <gtest/gtest.h>

#include "model/modules.h"

namespace vk::model {
namespace {

TEST(ModuleFilter, Table) {
  struct Case {
    const char* entry;
    int16_t index;
    const char* result;  // kRejectMarker for a rejected entry
  } cases[] = {
      {"KRNL386.EXE, C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", 4, "krnl386.exe"},
      {"KRNL386.EXE, C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", 5, "krnl386.exe"},
      {"KRNL386.EXE, C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", 2, "NOPE"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", 0, "gdi.exe"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", 10, "gdi.exe"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", 11, "gdi.exe"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", -1, "gdi.exe"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", 32767, "gdi.exe"},
      {"GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE", -32768, "gdi.exe"},
      // The extension is upper-cased before it is compared.
      {"Lower.exe, c:\\apps\\lower.exe", 4, "lower.exe"},
      // The name part ends at the first comma, the extension starts at the last dot.
      {"03/15/9, KRNL386.EXE", 4, "03/15/9"},
      {"SETUP.EXE, C:\\APPS.V2\\SETUP", 4, "NOPE"},
      {"SETUP.EXE, C:\\APPS.V2\\SETUP", 0, "setup.exe"},
      // Without a dot the extension is the whole text.
      {"dll", 2, "dll"},
      {"dll", 4, "NOPE"},
      {"", 0, ""},
      {"", 1, "NOPE"},
      // Each of the other rows of the table.
      {"MAIN.CPL, C:\\WINDOWS\\SYSTEM\\MAIN.CPL", 1, "main.cpl"},
      {"SOUND.DRV, C:\\WINDOWS\\SYSTEM\\SOUND.DRV", 3, "sound.drv"},
      {"SOUND.DRV, C:\\WINDOWS\\SYSTEM\\SOUND.DRV", 5, "NOPE"},
      {"TOOLHELP.DLL, C:\\WINDOWS\\SYSTEM\\TOOLHELP.DLL", 5, "toolhelp.dll"},
      {"COURE.FON, C:\\WINDOWS\\SYSTEM\\COURE.FON", 6, "coure.fon"},
      {"ARIAL.FOT, C:\\WINDOWS\\SYSTEM\\ARIAL.FOT", 6, "arial.fot"},
      {"GRID.OCX, C:\\WINDOWS\\SYSTEM\\GRID.OCX", 7, "grid.ocx"},
      {"SSSTARS.SCR, C:\\WINDOWS\\SSSTARS.SCR", 8, "ssstars.scr"},
      {"GRID.VBX, C:\\WINDOWS\\SYSTEM\\GRID.VBX", 9, "grid.vbx"},
      {"GRID.VBX, C:\\WINDOWS\\SYSTEM\\GRID.VBX", 7, "NOPE"},
      // System list entries carry tabs, not a comma: the name part is the whole entry.
      {"GDI.EXE\t\tc:\\windows\\system\\gdi.exe", 4, "gdi.exe\t\tc:\\windows\\system\\gdi.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " @ " + std::to_string(c.index));
    EXPECT_EQ(FilterModuleName(c.entry, c.index, AsciiCase()).value_or(kRejectMarker), c.result);
  }
}

// The shared objects a live host adds to its filter boxes, in the three entry forms the
// pages filter: Config's "name, path", System's "name<tabs>path", Compare's "detail, NAME".
TEST(ModuleFilter, SharedObjects) {
  struct Case {
    const char* entry;
    bool accepted;
  } cases[] = {
      {"libz.so.1.2.13, /usr/lib/x86_64-linux-gnu/libz.so.1.2.13", true},
      {"libc.so.6\t\t/usr/lib/x86_64-linux-gnu/libc.so.6", true},
      {"02/03/10, LIBVKDEMO.SO.1", true},
      {"1.2.13\t, LIBZ.SO", true},
      {"_bz2.cpython-311-x86_64-linux-gnu.so, /usr/lib/python3.11/lib-dynload/_bz2.cpython-311-x86_64-linux-gnu.so", true},
      {"bash, /usr/bin/bash", false},
      {"libfoo.so.1a, /opt/libfoo.so.1a", false},
      {"libfoo.so., /opt/libfoo.so.", false},
      {"soname.txt, /opt/soname.txt", false},
      {".so, /opt/.so", false},
      // The folder's name does not count, only the file's.
      {"data, /opt/lib.so/data", false},
  };
  const CaseMap ascii = AsciiCase();
  for (const Case& c : cases) {
    EXPECT_EQ(c.accepted, FilterModuleName(c.entry, kFilterSharedObjects, ascii).has_value()) << c.entry;
  }
  EXPECT_STREQ("*.so", HostFilterItem(kFilterSharedObjects));
  EXPECT_EQ(nullptr, HostFilterItem(10));
}

TEST(ModuleEntries, SystemAndFileEntries) {
  struct Case {
    char separator;
    const char* path;
    const char* systemEntry;
    const char* fileEntry;
  } cases[] = {
      // Seven characters or fewer take two tabs, eight or more one.
      {'\\', "C:\\WINDOWS\\SYSTEM\\GDI.EXE", "GDI.EXE\t\tc:\\windows\\system\\gdi.exe",
       "GDI.EXE, C:\\WINDOWS\\SYSTEM\\GDI.EXE"},
      {'\\', "C:\\WINDOWS\\SYSTEM\\USER.EXE", "USER.EXE\tc:\\windows\\system\\user.exe",
       "USER.EXE, C:\\WINDOWS\\SYSTEM\\USER.EXE"},
      {'\\', "C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", "KRNL386.EXE\tc:\\windows\\system\\krnl386.exe",
       "KRNL386.EXE, C:\\WINDOWS\\SYSTEM\\KRNL386.EXE"},
      // No separator: the path is its own file name.
      {'\\', "BARE.EXE", "BARE.EXE\tbare.exe", "BARE.EXE, BARE.EXE"},
      {'\\', "A", "A\t\ta", "A, A"},
      {'\\', "", "\t\t", ", "},
      // The name keeps its case in both forms; only the path part is lowered.
      {'\\', "C:\\Apps\\Mixed.Dll", "Mixed.Dll\tc:\\apps\\mixed.dll", "Mixed.Dll, C:\\Apps\\Mixed.Dll"},
      // On a host with "/" the name follows the last "/", and "\" is an ordinary character.
      {'/', "/usr/lib/libc.so.6", "libc.so.6\t/usr/lib/libc.so.6", "libc.so.6, /usr/lib/libc.so.6"},
      {'/', "C:\\WINDOWS\\GDI.EXE", "C:\\WINDOWS\\GDI.EXE\tc:\\windows\\gdi.exe",
       "C:\\WINDOWS\\GDI.EXE, C:\\WINDOWS\\GDI.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakeSystemEntry(c.path, c.separator, AsciiCase()), c.systemEntry);
    EXPECT_EQ(MakeFileEntry(c.path, c.separator), c.fileEntry);
  }
  MODULEENTRY module;
  module.szModule = "GDI";
  module.szExePath = "C:\\WINDOWS\\SYSTEM\\GDI.EXE";
  EXPECT_EQ(MakeModuleComboEntry(module), "GDI, C:\\WINDOWS\\SYSTEM\\GDI.EXE");
}

}  // namespace
}  // namespace vk::model

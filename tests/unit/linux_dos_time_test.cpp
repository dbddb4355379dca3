// DOS packed stamps on the live host.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "hosts/linux/dos_time.h"
#include "tests/unit/linux_fixtures.h"

namespace vk::linuxhost {
namespace {

// Runs the test body with TZ set, and puts the old setting back afterwards.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Expected stamps are literals, worked out by hand from the DOS layout: the date is
// year - 1980 in bits 9-15, month in 5-8, day in 0-4; the time is hours in 11-15, minutes
// in 5-10, seconds / 2 in 0-4. For 2107-06-15 12:34:56 that is
//   date (127 << 9) | (6 << 5) | 15 = 0xFE00 + 0xC0 + 0x0F = 0xFECF,
//   time (12 << 11) | (34 << 5) | 28 = 0x6000 + 0x440 + 0x1C = 0x645C.
TEST(LinuxDosTime, PacksUtcTimesAndClampsTheRange) {
  ZoneGuard utc("UTC0");
  struct Case {
    time_t when;
    WORD date, time;
  } cases[] = {
      {315532800, 0x0021, 0x0000},     // 1980-01-01 00:00:00, the first packable second
      {315532802, 0x0021, 0x0001},     // 1980-01-01 00:00:02
      {347155199, 0x019F, 0xBF7D},     // 1980-12-31 23:59:59: the first year is not clamped
      {315532799, 0x0021, 0x0000},     // 1979-12-31 23:59:59
      {0, 0x0021, 0x0000},
      {-86400LL * 365 * 300, 0x0021, 0x0000},
      {791561107, 0x1E3F, 0x70A3},     // 1995-01-31 14:05:07: odd seconds round down
      {951782400, 0x285D, 0x0000},     // 2000-02-29, a leap day
      {1735689599, 0x599F, 0xBF7D},    // 2024-12-31 23:59:59
      {4323283200, 0xFE21, 0x0000},    // 2107-01-01 00:00:00: the last year is not clamped
      {4337584496, 0xFECF, 0x645C},    // 2107-06-15 12:34:56
      {4354819198, 0xFF9F, 0xBF7D},    // 2107-12-31 23:59:58, the last packable second
      {4354819199, 0xFF9F, 0xBF7D},
      {4354819200, 0xFF9F, 0xBF7D},    // 2108-01-01
      {253402300799, 0xFF9F, 0xBF7D},  // 9999-12-31
      {INT64_MAX, 0xFF9F, 0xBF7D},     // beyond localtime
      {INT64_MIN, 0x0021, 0x0000},
  };
  for (const Case& c : cases) {
    WORD date = 1, time = 1;
    PackDosDateTime(c.when, date, time);
    EXPECT_EQ(date, c.date) << c.when;
    EXPECT_EQ(time, c.time) << c.when;
  }
}

TEST(LinuxDosTime, UsesLocalTime) {
  ZoneGuard zone("XST-2");  // two hours east of UTC, no daylight saving
  WORD date, time;
  PackDosDateTime(791561107, date, time);  // 14:05:07 UTC
  EXPECT_EQ(date, 0x1E3F);  // 1995-01-31
  EXPECT_EQ(time, 0x80A3);  // 16:05:07
  PackDosDateTime(315532800 - 3600, date, time);  // 1979-12-31 23:00 UTC is 1980 here
  EXPECT_EQ(date, 0x0021);  // 1980-01-01
  EXPECT_EQ(time, 0x0800);  // 01:00:00
}

TEST(LinuxDosTime, FileServices) {
  ZoneGuard utc("UTC0");
  testing::TempDir dir;
  dir.Write("a.dll", "x");
  timespec times[2] = {{791561107, 0}, {791561107, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "a.dll").c_str(), times, 0), 0);
  LinuxMachineOptions o;
  o.processControl = std::make_shared<testing::FakeProcessControl>();
  LinuxMachine m(o);

  int h = m.DosOpen(dir / "a.dll");
  ASSERT_GE(h, 0);
  WORD date = 0, time = 0;
  ASSERT_TRUE(m.DosGetFileTime(h, date, time));
  EXPECT_EQ(date, 0x1E3F);  // 1995-01-31
  EXPECT_EQ(time, 0x70A3);  // 14:05:07
  m.DosClose(h);
  EXPECT_FALSE(m.DosGetFileTime(h, date, time));

  EXPECT_EQ(m.DosOpen(dir / "missing.dll"), -1);
  // Descriptors the host did not open are neither read nor closed.
  EXPECT_FALSE(m.DosGetFileTime(0, date, time));
  m.DosClose(1);
  EXPECT_NE(fcntl(1, F_GETFD), -1);

  // A FIFO opens at once instead of waiting for a writer.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  int f = m.DosOpen(dir / "fifo");
  EXPECT_GE(f, 0);
  m.DosClose(f);

  // A socket cannot be opened for reading, so it has no date either.
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = dir / "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(m.DosOpen(socketPath), -1);
  close(sock);
}

// Within an action, the scan that found a module has stated its file: the date is the
// one it saw. The next action reads the file again, as does a look with no walk behind it.
TEST(LinuxDosTime, AWalksDateServesItsOwnActionOnly) {
  ZoneGuard utc("UTC0");
  testing::TempDir dir;
  dir.Write("libold.so", "x");
  const std::string lib = dir / "libold.so";
  auto stamp = [&](time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, lib.c_str(), times, 0), 0);
  };
  stamp(791561107);  // 1995-01-31 14:05:07
  testing::CannedProc proc;
  proc.Process(10, lib, testing::MapLine("r-xp", lib));
  testing::FakeEnvironment env;
  auto m = testing::CannedMachine(proc.root(), env);
  auto date = [&] {
    int h = m->DosOpen(lib);
    WORD d = 0, t = 0;
    bool stamped = h >= 0 && m->DosGetFileTime(h, d, t);
    m->DosClose(h);
    return stamped ? d : WORD{0};
  };

  m->BeginAction();
  MODULEENTRY e;
  ASSERT_TRUE(m->ModuleFirst(e));
  ASSERT_EQ(e.szExePath, lib);
  stamp(951782400);  // 2000-02-29
  EXPECT_EQ(date(), 0x1E3F);
  m->EndAction();
  EXPECT_EQ(date(), 0x285D);

  m->BeginAction();
  stamp(791561107);
  EXPECT_EQ(date(), 0x1E3F);  // no walk in this action yet
  ASSERT_TRUE(m->ModuleFirst(e));
  stamp(951782400);
  EXPECT_EQ(date(), 0x1E3F);
  m->EndAction();
  // A file gone since the walk has no date once the action is over.
  std::filesystem::remove(lib);
  EXPECT_EQ(date(), 0);
}

}  // namespace
}  // namespace vk::linuxhost

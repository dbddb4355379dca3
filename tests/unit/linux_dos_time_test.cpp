// DOS packed stamps on the live host.
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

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

WORD Date(int y, int mo, int d) { return static_cast<WORD>(((y - 1980) << 9) | (mo << 5) | d); }
WORD Time(int h, int mi, int s) { return static_cast<WORD>((h << 11) | (mi << 5) | (s / 2)); }

TEST(LinuxDosTime, PacksUtcTimesAndClampsTheRange) {
  ZoneGuard utc("UTC0");
  struct Case {
    time_t when;
    WORD date, time;
  } cases[] = {
      {315532800, Date(1980, 1, 1), Time(0, 0, 0)},             // the first packable second
      {315532799, Date(1980, 1, 1), Time(0, 0, 0)},             // 1979-12-31 23:59:59
      {0, Date(1980, 1, 1), Time(0, 0, 0)},
      {-86400LL * 365 * 300, Date(1980, 1, 1), Time(0, 0, 0)},
      {791561107, Date(1995, 1, 31), Time(14, 5, 7)},           // odd seconds round down
      {951782400, Date(2000, 2, 29), Time(0, 0, 0)},            // leap day
      {1735689599, Date(2024, 12, 31), Time(23, 59, 59)},
      {4354819198, Date(2107, 12, 31), Time(23, 59, 58)},       // the last packable second
      {4354819199, Date(2107, 12, 31), Time(23, 59, 58)},
      {4354819200, Date(2107, 12, 31), Time(23, 59, 58)},       // 2108-01-01
      {253402300799, Date(2107, 12, 31), Time(23, 59, 58)},     // 9999-12-31
      {INT64_MAX, Date(2107, 12, 31), Time(23, 59, 58)},        // beyond localtime
      {INT64_MIN, Date(1980, 1, 1), Time(0, 0, 0)},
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
  EXPECT_EQ(date, Date(1995, 1, 31));
  EXPECT_EQ(time, Time(16, 5, 7));
  PackDosDateTime(315532800 - 3600, date, time);  // 1979-12-31 23:00 UTC is 1980 here
  EXPECT_EQ(date, Date(1980, 1, 1));
  EXPECT_EQ(time, Time(1, 0, 0));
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
  EXPECT_EQ(date, Date(1995, 1, 31));
  EXPECT_EQ(time, Time(14, 5, 7));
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
}

}  // namespace
}  // namespace vk::linuxhost

#include "hosts/linux/dos_time.h"

namespace vk::linuxhost {

namespace {

constexpr WORD kFirstDate = (0 << 9) | (1 << 5) | 1;
constexpr WORD kFirstTime = 0;
constexpr WORD kLastDate = (127 << 9) | (12 << 5) | 31;
constexpr WORD kLastTime = (23 << 11) | (59 << 5) | 29;

}  // namespace

void PackDosDateTime(time_t when, WORD& date, WORD& time) {
  struct tm local {};
  if (!localtime_r(&when, &local)) {
    // Beyond what the C library can break down: far outside the range either way.
    date = when < 0 ? kFirstDate : kLastDate;
    time = when < 0 ? kFirstTime : kLastTime;
    return;
  }
  int year = local.tm_year + 1900;
  if (year < 1980) {
    date = kFirstDate, time = kFirstTime;
  } else if (year > 2107) {
    date = kLastDate, time = kLastTime;
  } else {
    date = static_cast<WORD>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) packs as the last even second of its minute.
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
  }
}

}  // namespace vk::linuxhost

// DOS packed file stamps from a POSIX time, in local time.
#pragma once

#include <ctime>

#include "platform/types.h"

namespace vk::linuxhost {

// date = (year - 1980) << 9 | month << 5 | day; time = hours << 11 | minutes << 5 | seconds / 2.
// The packed form covers 1980-01-01 00:00:00 to 2107-12-31 23:59:58; times outside it pack
// as the nearest end.
void PackDosDateTime(time_t when, WORD& date, WORD& time);

}  // namespace vk::linuxhost

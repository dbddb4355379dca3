// What the pages share: the list text helper and the System page's refresh flag.
#pragma once

#include <cstdint>

#include "platform/framework/wnd.h"

// The text of entry `index` of a list, or an empty string when the list holds no entry
// there (its length query answers LB_ERR).
CString GetListItemText(CListBox* list, int16_t index);

// 1 when the System page must refill its list and counters the next time it is shown.
extern int16_t g_bRefreshSystemPage;

// Caption of every message the program shows.
constexpr const char* kMessageCaption = "Vorkane Manager";

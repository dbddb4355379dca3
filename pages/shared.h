// What the pages share: the list text helper, the host's case mapping for the rules, and
// the System page's refresh flag.
#pragma once

#include <cstdint>

#include "model/case_map.h"
#include "model/profile_keys.h"
#include "model/texts.h"
#include "platform/framework/wnd.h"

// The text of entry `index` of a list, or an empty string when the list holds no entry
// there (its length query answers LB_ERR).
CString GetListItemText(CListBox* list, int16_t index);

// The file name of a path: the part after the host's last directory separator (the
// whole path when it has none).
CString FileNameOf(const CString& path);

// Replaces the whole text of an edit as the user sees it replaced: select all, clear,
// insert (each change notifies the page).
void ReplaceEditText(CWnd* edit, const CString& text);

// An integer key of the application profile (its default when missing), and its write.
int GetProfileInt(const vk::model::IntKey& key);
BOOL WriteProfileInt(const vk::model::IntKey& key, int value);

// The host's case mapping (AnsiUpper, AnsiLower), for the rules of model/; lowering
// leaves the text as it is where file names keep their case.
vk::model::CaseMap HostCase();

// 1 when the System page must refill its list and counters the next time it is shown.
extern int16_t g_bRefreshSystemPage;

// Caption of every message the program shows.
constexpr const char* kMessageCaption = vk::model::kMessageCaption;

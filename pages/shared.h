// What the pages share: the list text helper, the host's case mapping for the rules, and
// the System page's refresh flag.
#pragma once

#include <cstdint>
#include <string>

#include "model/case_map.h"
#include "model/list_records.h"
#include "model/profile_keys.h"
#include "model/texts.h"
#include "platform/framework/wnd.h"

// The text of entry `index` of a list, or an empty string when the list holds no entry
// there (its length query answers LB_ERR).
CString GetListItemText(CListBox* list, int index);

// The lists a page keeps as records and shows in a list control. An entry goes into the
// records only when the control takes it, so the records hold what the list shows, in its
// order; a refused entry (LB_ERR, or LB_ERRSPACE, which the pages do not notice) is
// neither shown nor kept. Answers the control's answer.
template <class Entry>
int AddListEntry(CListBox* view, vk::model::ListRecords<Entry>& records, Entry entry) {
  int answer = view->AddString(vk::model::ListTextOf(entry).c_str());
  if (answer >= 0) records.Add(std::move(entry));
  return answer;
}
// Empties the control (when it holds entries) and the records.
template <class Entry>
void ResetList(CListBox* view, vk::model::ListRecords<Entry>& records) {
  if (view->GetCount() > 0) view->ResetContent();
  records.Clear();
}
// Names that may hold ";" and "," (the long names of a modern machine; the classic
// machine's cannot): the entries stored for them carry the escape of model/.
bool NamesNeedEscapes();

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

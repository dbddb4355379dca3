// What the pages share: the list text helper, the host's case mapping for the rules, and
// the System page's refresh flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Many entries, in the order they were made, as AddListEntry would add them one after
// another: the control takes them up to its capacity and refuses the rest, and the ones it
// took go into the records. Answers 0 when it took them all, else its answer to the rest
// (LB_ERR or LB_ERRSPACE).
template <class Entry>
int AddListEntries(CListBox* view, vk::model::ListRecords<Entry>& records, std::vector<Entry> entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const Entry& entry : entries) texts.push_back(vk::model::ListTextOf(entry));
  int refusal = 0;
  size_t taken = view->AddStrings(std::move(texts), refusal);
  for (size_t i = 0; i < taken && i < entries.size(); ++i) records.Add(std::move(entries[i]));
  return refusal;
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
// The same as a view into `path`.
std::string_view FileNamePart(std::string_view path);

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

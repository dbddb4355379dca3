// The full view of a list that the native windows open on F3: the entries in columns
// (their text cut at the tabs) and a search that goes round the list.
#pragma once

#include <string>
#include <vector>

class CWnd;

namespace vk::mirror {

// The view's title: the label just before the list in its window, else the page's tab
// or the window's caption, without its letter mark and a closing colon.
std::string ListViewTitle(const CWnd& list);

// An entry's columns: its text cut at its tabs, a run of tabs (which reaches a later tab
// stop) one cut; an entry without tabs is one column, tabs at its end add none.
std::vector<std::string> ListColumns(const std::string& entry);
// The most columns any of `entries` has (at least 1).
int ListColumnCount(const std::vector<std::string>& entries);

// The entry after `from` (before it with `direction` -1), going round the list and ending
// at `from` itself, whose text holds `text`, letters A to Z in either case; -1 when none
// does or `text` is empty. A `from` outside the list starts before the first entry (after
// the last one going back).
int FindEntry(const std::vector<std::string>& entries, const std::string& text, int from, int direction);

}  // namespace vk::mirror

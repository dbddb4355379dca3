// The full view of a list that the native windows open on F3: the entries in columns
// (their text cut at the tabs) and a search that goes round the list.
#pragma once

#include <functional>
#include <string>
#include <utility>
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

// What the host knows of the module a list entry names, in one line; empty for nothing.
using EntryDescriber = std::function<std::string(const std::string& entry)>;

// The line under the view's table: the facts of the chosen entry. The describer is asked
// only when the chosen entry's text differs from the one it was last asked about.
class EntryFactsLine {
 public:
  explicit EntryFactsLine(EntryDescriber describe = {}) : describe_(std::move(describe)) {}
  // Follows entry `current` of `entries` (none when out of range); true when the text changed.
  bool Follow(const std::vector<std::string>& entries, int current);
  const std::string& Text() const { return text_; }

 private:
  EntryDescriber describe_;
  bool asked_ = false;
  std::string entry_, text_;
};

}  // namespace vk::mirror

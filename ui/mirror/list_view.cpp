/*
 * Supplies the text side of a list's full view: its title, its entries cut into columns, a search
 * that wraps round, and the line of facts for the chosen entry. The functions work on plain
 * strings and keep nothing; EntryFactsLine alone remembers its last question and answer, to spare
 * repeated calls to the describer.
 */
#include "ui/mirror/list_view.h"

#include <algorithm>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/wnd.h"

namespace vk::mirror {
namespace {

std::string Fold(std::string s) {
  // Bytes outside A to Z pass unchanged, so the length and any multi-byte characters stay intact.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string ListViewTitle(const CWnd& list) {
  std::string title = vk::fw::ListLabel(list);
  while (!title.empty() && (title.back() == ' ' || title.back() == ':')) title.pop_back();
  size_t lead = title.find_first_not_of(' ');
  return lead == std::string::npos ? std::string() : title.substr(lead);
}

std::vector<std::string> ListColumns(const std::string& entry) {
  // The lists set their columns at tab stops, a short text with more tabs than a long
  // one: a run of tabs is one step to the next column.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t tab = entry.find('\t', start);
    out.push_back(entry.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    // Skips the whole run of tabs: "a", two tabs, "b" gives two columns. A tab at the very start
    // still leaves an empty first column.
    start = entry.find_first_not_of('\t', tab);
    if (start == std::string::npos) return out;
  }
}

int ListColumnCount(const std::vector<std::string>& entries) {
  size_t most = 1;
  for (const std::string& e : entries) most = std::max(most, ListColumns(e).size());
  return static_cast<int>(most);
}

int FindEntry(const std::vector<std::string>& entries, const std::string& text, int from, int direction) {
  int count = static_cast<int>(entries.size());
  if (text.empty() || count == 0) return -1;
  int step = direction < 0 ? -1 : 1;
  // An outside start is put one step before the first entry to be tried, so the loop still visits
  // each entry once.
  if (from < 0 || from >= count) from = step > 0 ? -1 : count;
  std::string want = Fold(text);
  for (int n = 1; n <= count; ++n) {
    // The second modulo brings a negative remainder back into range: going back from 0 in a list
    // of 5 gives -1, then 4.
    int i = ((from + step * n) % count + count) % count;
    if (Fold(entries[static_cast<size_t>(i)]).find(want) != std::string::npos) return i;
  }
  return -1;
}

bool EntryFactsLine::Follow(const std::vector<std::string>& entries, int current) {
  std::string text;
  if (describe_ && current >= 0 && static_cast<size_t>(current) < entries.size()) {
    const std::string& entry = entries[static_cast<size_t>(current)];
    // asked_ tells an entry with empty text from no question asked yet. The same text means the
    // same answer, so the line stands.
    if (asked_ && entry == entry_) return false;
    asked_ = true;
    entry_ = entry;
    text = describe_(entry);
  } else {
    // Forgets the question, so coming back to the same entry asks the describer again.
    asked_ = false;
  }
  // Two entries with equal facts count as no change, and the caller need not redraw.
  if (text == text_) return false;
  text_ = std::move(text);
  return true;
}

}  // namespace vk::mirror

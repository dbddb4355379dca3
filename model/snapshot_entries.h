// Snapshot values and the forms of their entries: a list kept as one profile value, every
// entry followed by ";"; the display form the lists show; the detailed form the Master
// and Slave lists store; the Task page's detailed line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::model {

// The entries in the given order, each followed by ";". Nothing is checked: an empty
// entry gives a lone ";", and a ";" inside an entry is written as it is.
std::string JoinSnapshot(const std::vector<std::string>& entries);

// The entries of a snapshot value in value order: the texts that a ";" ends, empty ones
// (a leading or doubled ";") left out; text after the last ";" is no entry.
std::vector<std::string> SnapshotEntries(std::string_view value);

// The same entries, each handed to `f` as a view into `value`, in value order.
template <class F>
void ForEachSnapshotEntry(std::string_view value, F f) {
  size_t start = 0;
  for (size_t end = value.find(';'); end != std::string_view::npos; end = value.find(';', start)) {
    if (end > start) f(value.substr(start, end - start));
    start = end + 1;
  }
}

// The first `count` entries of a value (fewer when it holds fewer), as views into it.
std::vector<std::string_view> FirstSnapshotEntries(std::string_view value, size_t count);

// The display form: every comma becomes two tabs when fewer than nine characters of the
// entry precede it, one tab otherwise.
std::string EntryToDisplay(std::string_view entry);
// The display forms of many entries, written one after the other into `text` (which it
// replaces): the answer views them there, in the entries' order.
std::vector<std::string_view> EntriesToDisplay(const std::vector<std::string_view>& entries, std::string& text);

// The stored form of a displayed entry: the first tab becomes ",", later tabs are dropped.
std::string EntryFromDisplay(std::string_view text);

// The Master and Slave form of an entry whose module is loaded, from its file detail and
// its file name: the detail without its last character, ", ", the name; the name alone
// when the detail is empty or one character long. Files already saved rely on this form
// (a date of 03/15/95 is stored as 03/15/9).
std::string MakeDetailedEntry(std::string_view details, std::string_view name);

// The Master and Slave form of an entry whose module is not loaded.
std::string MakeUnloadedEntry(std::string_view entry);

// Names as the entries of a snapshot value carry them. A long file name may hold the two
// characters the value gives a meaning to (";" ends an entry, "," ends the name in a file
// entry and the detail in a stored one); such a name is stored with them, and with the
// "\" that introduces the escape, written as "\x3b", "\x2c" and "\x5c". Any other
// name is stored as it is, so a list of classic names (which cannot hold these three
// characters) is the same text with or without the escape.
std::string EscapeListName(std::string_view name);
// True when `name` holds one of the three: any other name is its own escaped form.
bool ListNameNeedsEscape(std::string_view name);
// The name an escaped entry stands for: "\x3b", "\x2c" and "\x5c" (hex digits and x
// in either case, as a case mapping may have left them) become the character again;
// every other text is kept.
std::string UnescapeListName(std::string_view text);

// The Task page's line for a loaded file with its detail: the detail, tabs so that the
// name sits after the last tab, the name; the name alone when there is no detail.
std::string MakeTaskDetailEntry(std::string_view details, std::string_view name);

}  // namespace vk::model

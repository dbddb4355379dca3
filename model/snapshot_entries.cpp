#include "model/snapshot_entries.h"

#include <algorithm>
#include <cstring>

#include "model/texts.h"

namespace vk::model {

std::string JoinSnapshot(const std::vector<std::string>& entries) {
  std::string value;
  for (const std::string& entry : entries) {
    value += entry;
    value += ';';
  }
  return value;
}

std::vector<std::string> SnapshotEntries(std::string_view value) {
  std::vector<std::string> entries;
  ForEachSnapshotEntry(value, [&](std::string_view entry) { entries.emplace_back(entry); });
  return entries;
}

std::vector<std::string_view> FirstSnapshotEntries(std::string_view value, size_t count) {
  std::vector<std::string_view> entries;
  size_t start = 0;
  for (size_t end = value.find(';'); end != std::string_view::npos && entries.size() < count;
       end = value.find(';', start)) {
    if (end > start) entries.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

namespace {

// A form is at most nine characters longer than its entry: a comma among the first nine
// characters takes two tabs, any later one a single tab.
size_t DisplayBound(std::string_view entry) { return entry.size() + std::min<size_t>(entry.size(), 9); }

// Writes the display form of `entry` at `out`, which has room for DisplayBound(entry)
// characters, copying the runs between the commas whole; answers the form's end.
char* WriteDisplayForm(char* out, std::string_view entry) {
  const char* at = entry.data();
  size_t left = entry.size(), position = 0;
  for (;;) {
    const char* comma = left == 0 ? nullptr : static_cast<const char*>(std::memchr(at, ',', left));
    size_t run = comma == nullptr ? left : static_cast<size_t>(comma - at);
    std::memcpy(out, at, run);
    out += run;
    if (comma == nullptr) return out;
    position += run;
    *out++ = '\t';
    if (position < 9) *out++ = '\t';
    ++position;
    at = comma + 1;
    left -= run + 1;
  }
}

}  // namespace

std::string EntryToDisplay(std::string_view entry) {
  std::string text(DisplayBound(entry), '\0');
  text.resize(static_cast<size_t>(WriteDisplayForm(text.data(), entry) - text.data()));
  return text;
}

std::vector<std::string_view> EntriesToDisplay(const std::vector<std::string_view>& entries, std::string& text) {
  // The text is sized once for the longest forms, the forms are written one after the
  // other, and the text is cut to what was written.
  size_t bound = 0;
  for (std::string_view entry : entries) bound += DisplayBound(entry);
  text.resize(bound);
  char* const base = text.data();
  char* out = base;
  std::vector<std::string_view> lines;
  lines.reserve(entries.size());
  for (std::string_view entry : entries) {
    char* start = out;
    out = WriteDisplayForm(out, entry);
    lines.emplace_back(start, static_cast<size_t>(out - start));
  }
  text.resize(static_cast<size_t>(out - base));  // shorter: the views stay where they are
  return lines;
}

std::string EntryFromDisplay(std::string_view text) {
  std::string entry;
  entry.reserve(text.size());
  bool first = true;
  for (char c : text) {
    if (c != '\t') {
      entry += c;
    } else if (first) {
      entry += ',';
      first = false;
    }
  }
  return entry;
}

std::string MakeDetailedEntry(std::string_view details, std::string_view name) {
  // The stored lists carry the detail without its last character: the tab that ends the
  // time and version-number forms, and the last real character of the others.
  if (!details.empty()) details.remove_suffix(1);
  if (details.empty()) return std::string(name);
  std::string entry(details);
  entry += ", ";
  entry += name;
  return entry;
}

std::string MakeUnloadedEntry(std::string_view entry) { return std::string(kNoInfo) + ", " + std::string(entry); }

bool ListNameNeedsEscape(std::string_view name) {
  // One pass over the name: a search for any of a set looks the set up at every byte.
  for (char c : name)
    if (c == ';' || c == ',' || c == '\\') return true;
  return false;
}

std::string EscapeListName(std::string_view name) {
  if (!ListNameNeedsEscape(name)) return std::string(name);
  std::string text;
  text.reserve(name.size() + 8);
  for (char c : name) {
    switch (c) {
      case ';': text += "\\x3b"; break;
      case ',': text += "\\x2c"; break;
      case '\\': text += "\\x5c"; break;
      default: text += c;
    }
  }
  return text;
}

std::string UnescapeListName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      std::string code(text.substr(i + 2, 2));
      for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      char decoded = code == "3b" ? ';' : code == "2c" ? ',' : code == "5c" ? '\\' : 0;
      if (decoded != 0) {
        name += decoded;
        i += 3;
        continue;
      }
    }
    name += text[i];
  }
  return name;
}

std::string MakeTaskDetailEntry(std::string_view details, std::string_view name) {
  if (details.empty()) return std::string(name);
  std::string entry(details);
  if (details.size() < 10) entry += '\t';
  if (details == kNoInfo) entry += '\t';
  // Details of ten characters or more that carry no tab of their own still need one, so
  // that the name after the last tab is the entry's name.
  if (details.size() >= 10 && details.back() != '\t') entry += '\t';
  entry += name;
  return entry;
}

}  // namespace vk::model

#include "platform/ini/engine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ini/atomic_file.h"
#include "platform/util.h"

namespace vk::ini {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

using vk::util::IsBlank;
using vk::util::Trim;
using vk::util::TrimRight;
using vk::util::Unquote;

// Names match with ASCII letters folded: the folded name is the key of the indexes.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// A written name or value must stay on its one line.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return out;
}

// What one line of the file is. Names and values are trimmed views into the line.
struct LineInfo {
  enum Kind { kOther, kComment, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name
  std::string_view value;  // key lines only, quotes kept
};

LineInfo Classify(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty()) return {};
  if (t.front() == ';') return {LineInfo::kComment, {}, {}};
  if (t.front() == '[') {
    size_t close = t.rfind(']');
    if (close != std::string_view::npos) {
      return {LineInfo::kSection, Trim(t.substr(1, close - 1)), {}};
    }
    // No closing bracket: not a section header; it may still be a key line below.
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return {LineInfo::kKey, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Decimal reading as the classic integer read does it, in unsigned arithmetic so that
// overflow wraps modulo 2^32 instead of being undefined.
int32_t ParseInt(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
    negative = v[i] == '-';
    ++i;
  }
  uint32_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10u + static_cast<uint32_t>(v[i] - '0');
  }
  if (negative) n = 0u - n;
  return static_cast<int32_t>(n);  // modular since C++20
}

std::string Listing(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (name.empty()) continue;  // it would read as the end of the listing
    out += name;
    out += '\0';
  }
  return out;
}

}  // namespace

// Line-level access to a document, kept out of the public header.
struct DocumentAccess {
  using Line = Document::Line;

  static LineInfo Info(const Document& d, size_t i) { return Classify(d.Text(d.lines_[i])); }

  // Whether Set(section, key, value) would leave the document as it is: the key is there
  // and its line already reads key=value.
  static bool Holds(const Document& d, std::string_view section, std::string_view key,
                    std::string_view value) {
    auto header = FindSection(d, Trim(OneLine(section)));
    if (!header) return false;
    auto line = FindKey(d, *header, Trim(OneLine(key)));
    if (!line) return false;
    std::string_view text = d.Text(d.lines_[*line]);
    std::string_view name = Info(d, *line).name;
    std::string written = OneLine(value);
    return text.size() == name.size() + 1 + written.size() && text.starts_with(name) &&
           text[name.size()] == '=' && std::string_view(text).substr(name.size() + 1) == written;
  }

  // Index of the header of the first section with this (trimmed) name.
  static std::optional<size_t> FindSection(const Document& d, std::string_view name) {
    auto it = d.sectionLines_.find(Folded(name));
    if (it == d.sectionLines_.end()) return std::nullopt;
    return it->second;
  }

  // One past the last line of the section whose header is at `header`.
  static size_t SectionEnd(const Document& d, size_t header) {
    size_t i = header + 1;
    while (i < d.lines_.size() && Info(d, i).kind != LineInfo::kSection) ++i;
    return i;
  }

  // The first key of that name in the section at `header`, as FindSection answered it.
  static std::optional<size_t> FindKey(const Document& d, size_t header, std::string_view key) {
    auto section = d.keyLines_.find(header);
    if (section == d.keyLines_.end()) return std::nullopt;
    auto it = section->second.find(Folded(key));
    if (it == section->second.end()) return std::nullopt;
    return it->second;
  }

  static Document::End EndOf(std::string_view newline) {
    if (newline == "\r\n") return Document::End::kCrLf;
    if (newline == "\r") return Document::End::kCr;
    return Document::End::kLf;
  }

  static std::string_view EndText(Document::End end) {
    switch (end) {
      case Document::End::kNone: return "";
      case Document::End::kLf: return "\n";
      case Document::End::kCrLf: return "\r\n";
      case Document::End::kCr: return "\r";
    }
    return "";
  }

  // New lines copy the line end the file already uses (its first one).
  static Document::End NewLine(const Document& d) {
    for (const Line& line : d.lines_) {
      if (line.end != Document::End::kNone) return line.end;
    }
    return EndOf(d.defaultNewLine_);
  }

  static void InsertAfter(Document& d, size_t index, std::string text) {
    Document::End nl = NewLine(d);
    if (d.lines_[index].end == Document::End::kNone) d.lines_[index].end = nl;
    d.lines_.insert(d.lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                    d.Added(std::move(text), nl));
  }

  static void Append(Document& d, std::string text) {
    Document::End nl = NewLine(d);
    if (!d.lines_.empty() && d.lines_.back().end == Document::End::kNone) d.lines_.back().end = nl;
    d.lines_.push_back(d.Added(std::move(text), nl));
  }
};

Document Document::Parse(std::string_view bytes) { return Adopt(std::string(bytes)); }

namespace {

// UTF-16 (with its mark already taken off) as UTF-8; false when something could not be
// decoded (a lone surrogate, an odd last byte), which becomes U+FFFD.
bool Utf8FromUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
  out.clear();
  out.reserve(bytes.size());
  bool whole = (bytes.size() % 2) == 0;
  size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) -> uint32_t {
    auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  auto put = [&out](uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      put(0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      put(0xFFFD);
      whole = false;
    } else {
      put(c);
    }
  }
  if (bytes.size() % 2) put(0xFFFD);
  return whole;
}

// UTF-8 as UTF-16 in the given byte order; what is no UTF-8 becomes U+FFFD.
std::string Utf16FromUtf8(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  auto put = [&](uint32_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (size_t i = 0; i < text.size();) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    uint32_t c = b(i), min = 0;
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = n != 0 && i + n <= text.size();
    if (ok && n > 1) {
      c &= 0x7F >> n;
      min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
      for (size_t k = 1; k < n && ok; ++k) {
        ok = (b(i + k) & 0xC0) == 0x80;
        c = (c << 6) | (b(i + k) & 0x3F);
      }
      ok = ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (!ok) {
      put(0xFFFD);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
    i += n;
  }
  return out;
}

}  // namespace

Document Document::Adopt(std::string bytes) {
  Document doc;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    bool big = bytes[0] == '\xFE';
    doc.encoding_ = big ? Encoding::kUtf16Be : Encoding::kUtf16Le;
    std::string text;
    doc.lossy_ = !Utf8FromUtf16(std::string_view(bytes).substr(2), big, text);
    bytes = std::move(text);
  }
  doc.bytes_ = std::move(bytes);
  const std::string_view all = doc.bytes_;
  size_t p = 0;
  if (!doc.IsUtf16() && all.starts_with(kBom)) {
    doc.bom_ = kBom;
    p = kBom.size();
  }
  const size_t end = all.size();
  while (p < end) {
    size_t cut = std::min(vk::util::LineEnd(all, p), end);
    if (cut == end) {
      doc.lines_.push_back(Line{p, end - p, End::kNone, false});
      break;
    }
    size_t endLength = all[cut] == '\r' && cut + 1 < end && all[cut + 1] == '\n' ? 2 : 1;
    End lineEnd = endLength == 2 ? End::kCrLf : all[cut] == '\r' ? End::kCr : End::kLf;
    doc.lines_.push_back(Line{p, cut - p, lineEnd, false});
    p = cut + endLength;
  }
  doc.Reindex();
  return doc;
}

void Document::Reindex() {
  sectionLines_.clear();
  keyLines_.clear();
  std::unordered_map<std::string, size_t>* keys = nullptr;  // of the first section of its name
  for (size_t i = 0; i < lines_.size(); ++i) {
    LineInfo info = Classify(Text(lines_[i]));
    if (info.kind == LineInfo::kSection) {
      keys = sectionLines_.try_emplace(Folded(info.name), i).second ? &keyLines_[i] : nullptr;
    } else if (info.kind == LineInfo::kKey && keys) {
      keys->try_emplace(Folded(info.name), i);
    }
  }
}

std::string Document::Serialize() const {
  size_t size = bom_.size();
  for (const Line& line : lines_) size += Text(line).size() + 2;
  std::string out;
  out.reserve(size);
  out += bom_;
  for (const Line& line : lines_) {
    out += Text(line);
    out += DocumentAccess::EndText(line.end);
  }
  if (IsUtf16()) {
    bool big = encoding_ == Encoding::kUtf16Be;
    return (big ? "\xFE\xFF" : "\xFF\xFE") + Utf16FromUtf8(out, big);
  }
  return out;
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const {
  auto header = DocumentAccess::FindSection(*this, Trim(section));
  if (!header) return std::nullopt;
  auto line = DocumentAccess::FindKey(*this, *header, Trim(key));
  if (!line) return std::nullopt;
  return std::string(Unquote(DocumentAccess::Info(*this, *line).value));
}

std::vector<std::string> Document::SectionNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < lines_.size(); ++i) {
    LineInfo info = DocumentAccess::Info(*this, i);
    if (info.kind == LineInfo::kSection) names.emplace_back(info.name);
  }
  return names;
}

std::optional<std::vector<std::string>> Document::KeyNames(std::string_view section) const {
  auto header = DocumentAccess::FindSection(*this, Trim(section));
  if (!header) return std::nullopt;
  std::vector<std::string> names;
  size_t end = DocumentAccess::SectionEnd(*this, *header);
  for (size_t i = *header + 1; i < end; ++i) {
    LineInfo info = DocumentAccess::Info(*this, i);
    if (info.kind == LineInfo::kKey) names.emplace_back(info.name);
  }
  return names;
}

std::vector<std::pair<Document::Section, std::vector<Document::Entry>>> Document::All() const {
  std::vector<std::pair<Section, std::vector<Entry>>> all;
  for (size_t i = 0; i < lines_.size(); ++i) {
    LineInfo info = DocumentAccess::Info(*this, i);
    int number = static_cast<int>(i) + 1;
    if (info.kind == LineInfo::kSection) {
      all.push_back({Section{std::string(info.name), number}, {}});
    } else if (info.kind == LineInfo::kKey && !all.empty()) {
      all.back().second.push_back(Entry{std::string(info.name), std::string(info.value), number});
    }
  }
  return all;
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string name = std::string(Trim(OneLine(section)));
  std::string keyName = std::string(Trim(OneLine(key)));
  std::string text = OneLine(value);

  auto header = DocumentAccess::FindSection(*this, name);
  if (!header) {
    DocumentAccess::Append(*this, "[" + name + "]");
    DocumentAccess::Append(*this, keyName + "=" + text);
    Reindex();
    return true;
  }
  if (auto line = DocumentAccess::FindKey(*this, *header, keyName)) {
    // The file's own spelling of the key is kept; only the value changes.
    std::string updated = std::string(DocumentAccess::Info(*this, *line).name) + "=" + text;
    if (updated == Text(lines_[*line])) return false;
    lines_[*line] = Added(std::move(updated), lines_[*line].end);
    Reindex();
    return true;
  }
  // After the section's last key line, so blank lines and comments that end the section
  // stay where they are; right after the header when the section has no key yet.
  size_t after = *header;
  size_t end = DocumentAccess::SectionEnd(*this, *header);
  for (size_t i = *header + 1; i < end; ++i) {
    if (DocumentAccess::Info(*this, i).kind == LineInfo::kKey) after = i;
  }
  DocumentAccess::InsertAfter(*this, after, keyName + "=" + text);
  Reindex();
  return true;
}

bool Document::DeleteKey(std::string_view section, std::string_view key) {
  auto header = DocumentAccess::FindSection(*this, Trim(OneLine(section)));
  if (!header) return false;
  auto line = DocumentAccess::FindKey(*this, *header, Trim(OneLine(key)));
  if (!line) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  Reindex();
  return true;
}

bool Document::DeleteSection(std::string_view section) {
  auto header = DocumentAccess::FindSection(*this, Trim(OneLine(section)));
  if (!header) return false;
  size_t end = DocumentAccess::SectionEnd(*this, *header);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*header),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  Reindex();
  return true;
}

std::string GetString(const Document& doc, const char* section, const char* key,
                      const char* defaultValue) {
  if (section == nullptr) return Listing(doc.SectionNames());
  if (key == nullptr) {
    auto names = doc.KeyNames(section);
    return names ? Listing(*names) : std::string();
  }
  if (auto value = doc.Get(section, key)) return *value;
  return std::string(TrimRight(defaultValue ? defaultValue : ""));
}

int32_t GetInt(const Document& doc, const char* section, const char* key, int32_t defaultValue) {
  if (section == nullptr || key == nullptr) return defaultValue;
  auto value = doc.Get(section, key);
  if (!value || value->empty()) return defaultValue;
  return ParseInt(*value);
}

const char* WhyUnwritable(std::string_view section, std::string_view key) {
  // Checked as written: after the line breaks are blanked and the names trimmed.
  std::string name = OneLine(section);
  std::string keyName = OneLine(key);
  std::string_view k = Trim(keyName);
  if (Trim(name).find(']') != std::string_view::npos) return "the section name holds \"]\"";
  if (k.empty()) return "the key name is empty";
  if (k.front() == '[') return "the key name starts with \"[\"";
  if (k.front() == ';') return "the key name starts with \";\"";
  if (k.find('=') != std::string_view::npos) return "the key name holds \"=\"";
  return nullptr;
}

namespace {

std::atomic<long long> lockWaitMs{5000};

std::mutex scratchMutex;
std::vector<std::string> scratchFolders;  // one entry per mark

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

std::string FolderKey(std::string folder) {
  while (folder.size() > 1 && std::strchr(kSeparators, folder.back())) folder.pop_back();
  return folder;
}


// The last parse of each file read, reused while the file is unchanged: pages read one
// key at a time, and a profile that holds saved snapshots is worth parsing once. Each
// read still opens the file and compares its stamp, so a change by anyone is seen at
// the next read; only the parsed form is kept, not a second copy of the bytes.
struct ParseCache {
  struct Entry {
    detail::FileStamp stamp;
    std::shared_ptr<const Document> doc;
  };
  std::mutex mutex;
  std::map<std::string, Entry> entries;
};

ParseCache& Cache() {
  static ParseCache cache;
  return cache;
}

std::shared_ptr<const Document> ParsedFile(const std::string& path, bool& exists) {
  ParseCache& cache = Cache();
  std::optional<ParseCache::Entry> known;
  {
    std::lock_guard<std::mutex> hold(cache.mutex);
    auto it = cache.entries.find(path);
    if (it != cache.entries.end()) known = it->second;
  }
  std::string bytes;
  detail::FileStamp stamp;
  detail::ReadStatus status = detail::ReadWholeFile(path, bytes, known ? &known->stamp : nullptr, stamp);
  if (status == detail::ReadStatus::kUnchanged) {
    exists = true;
    return known->doc;
  }
  exists = status == detail::ReadStatus::kOk;
  // The old parse is gone before the new one is built, so they never coexist.
  known.reset();
  {
    std::lock_guard<std::mutex> hold(cache.mutex);
    cache.entries.erase(path);
  }
  if (!exists) return std::make_shared<const Document>();
  // The parse takes the bytes over: one copy of the file, plus a few words a line.
  auto doc = std::make_shared<const Document>(Document::Adopt(std::move(bytes)));
  std::lock_guard<std::mutex> hold(cache.mutex);
  if (cache.entries.size() >= 16) cache.entries.clear();
  cache.entries[path] = ParseCache::Entry{stamp, doc};
  return doc;
}

// The cached parse of `path`, when the file (`target`, the end of its links) still has
// the stamp it was parsed from.
std::shared_ptr<const Document> UnchangedParse(const std::string& path, const std::string& target) {
  auto stamp = detail::StampOf(target);
  if (!stamp) return nullptr;
  ParseCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  auto it = cache.entries.find(path);
  if (it == cache.entries.end() || !(it->second.stamp == *stamp)) return nullptr;
  return it->second.doc;
}

// A write makes the cached parse of its file stale; dropping it at once keeps the
// writer's own copies from adding to it.
void ForgetParse(const std::string& path) {
  ParseCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  cache.entries.erase(path);
}

bool IsSeparator(char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; }

// The files of the memory folders.
struct MemoryFile {
  std::string bytes;
  std::shared_ptr<const Document> parse;  // of `bytes`, made at the first read after a write
};
struct MemoryStore {
  struct Folder {
    int mounts = 0;
    std::map<std::string, MemoryFile> files;  // by name
  };
  std::atomic<int> folderCount{0};  // so that a run without memory folders takes no lock
  // Held for every look at the folders, and for the whole of a read-modify-write: it is
  // the lock of every file in them.
  std::mutex mutex;
  std::map<std::string, Folder> folders;  // by FolderKey
};

MemoryStore& Memory() {
  static MemoryStore store;
  return store;
}

// Where a path lies among the memory folders (asked with their mutex held).
struct MemoryPlace {
  std::map<std::string, MemoryFile>* files = nullptr;  // of its folder; null in none
  std::string name;    // the file's name in the folder; empty for no file that can be there
  const char* why = nullptr;  // for an empty name: why it cannot be written
};

MemoryPlace Locate(MemoryStore& store, const std::string& path) {
  for (auto& [folder, entry] : store.folders) {
    if (path.compare(0, folder.size(), folder) != 0) continue;
    if (path.size() == folder.size()) return {&entry.files, "", "not a regular file"};  // the folder itself
    if (!IsSeparator(path[folder.size()])) continue;  // a sibling whose name starts alike
    std::string name = path.substr(folder.size() + 1);
    if (name.empty()) return {&entry.files, "", std::strerror(EISDIR)};
    // A folder in memory has no subfolders.
    if (std::any_of(name.begin(), name.end(), IsSeparator)) return {&entry.files, "", std::strerror(ENOENT)};
    return {&entry.files, std::move(name), nullptr};
  }
  return {};
}

const Document& ParseOf(MemoryFile& file) {
  if (!file.parse) file.parse = std::make_shared<const Document>(Document::Parse(file.bytes));
  return *file.parse;
}

// The parse of `path` when it lies in a memory folder (an empty document for a file that
// is not there, `exists` false), null when it lies in none.
std::shared_ptr<const Document> MemoryParse(const std::string& path, bool& exists) {
  MemoryStore& store = Memory();
  if (store.folderCount.load() == 0) return nullptr;
  std::lock_guard<std::mutex> hold(store.mutex);
  MemoryPlace place = Locate(store, path);
  if (!place.files) return nullptr;
  auto it = place.name.empty() ? place.files->end() : place.files->find(place.name);
  exists = it != place.files->end();
  if (!exists) return std::make_shared<const Document>();
  ParseOf(it->second);
  return it->second.parse;
}

// Applies a write to the document of a file: the reason when the file must not be
// rewritten, else nullptr, with `changed` telling whether the document changed.
const char* ApplyWrite(Document& doc, const char* section, const char* key, const char* value,
                       const std::string& newline, bool& changed) {
  changed = false;
  if (const char* why = doc.WhyNotRewritable()) return why;
  doc.SetDefaultNewLine(newline);
  if (key == nullptr) {
    changed = doc.DeleteSection(section);
  } else if (value == nullptr) {
    changed = doc.DeleteKey(section, key);
  } else {
    changed = doc.Set(section, key, value);
  }
  return nullptr;
}

}  // namespace

MemoryFolder::MemoryFolder(std::string path) : path_(std::move(path)) {
  MemoryStore& store = Memory();
  std::lock_guard<std::mutex> hold(store.mutex);
  if (store.folders[FolderKey(path_)].mounts++ == 0) ++store.folderCount;
}

MemoryFolder::~MemoryFolder() {
  MemoryStore& store = Memory();
  std::lock_guard<std::mutex> hold(store.mutex);
  auto it = store.folders.find(FolderKey(path_));
  if (it == store.folders.end() || --it->second.mounts > 0) return;
  store.folders.erase(it);
  --store.folderCount;
}

bool InMemory(const std::string& path) {
  MemoryStore& store = Memory();
  if (store.folderCount.load() == 0) return false;
  std::lock_guard<std::mutex> hold(store.mutex);
  return Locate(store, path).files != nullptr;
}

void SetLockWait(std::chrono::milliseconds wait) { lockWaitMs = wait.count(); }

void MarkScratchFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(scratchMutex);
  scratchFolders.push_back(FolderKey(folder));
}

void UnmarkScratchFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(scratchMutex);
  auto mark = std::find(scratchFolders.begin(), scratchFolders.end(), FolderKey(folder));
  if (mark != scratchFolders.end()) scratchFolders.erase(mark);
}

bool IsScratch(const std::string& target) {
  std::lock_guard<std::mutex> hold(scratchMutex);
  for (const auto& scratch : scratchFolders) {
    if (target.size() > scratch.size() && target.compare(0, scratch.size(), scratch) == 0 &&
        std::strchr(kSeparators, target[scratch.size()]))
      return true;
  }
  return false;
}

std::string GetString(const std::string& path, const char* section, const char* key,
                      const char* defaultValue) {
  // No lock: writers replace the file by rename, so a read sees one whole version.
  bool exists = false;
  auto doc = MemoryParse(path, exists);
  if (!doc) doc = ParsedFile(path, exists);
  return GetString(*doc, section, key, defaultValue);
}

int32_t GetInt(const std::string& path, const char* section, const char* key, int32_t defaultValue) {
  bool exists = false;
  auto doc = MemoryParse(path, exists);
  if (!doc) doc = ParsedFile(path, exists);
  if (!exists) return defaultValue;
  return GetInt(*doc, section, key, defaultValue);
}

namespace {

// An edit of a file's document: the reason when the file must not be rewritten, else
// nullptr, with `changed` telling whether the document changed.
using Edit = std::function<const char*(Document& doc, bool& changed)>;
// Whether the document of an unchanged file already holds what the edit would write.
using Holds = std::function<bool(const Document& doc)>;

// Rewrites a profile with `edit`: a file of a memory folder in place, one on disk locked,
// read and replaced whole (flushed, but in a scratch folder). Nothing is written when the
// edit changes nothing or when `holds` answers from the parse of an unchanged file.
bool Rewrite(const std::string& path, const Edit& edit, const Holds& holds, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  auto failErrno = [&fail](const char* fallback) {
    return fail(errno == 0 ? fallback : std::strerror(errno));
  };
  if (Memory().folderCount.load() > 0) {
    MemoryStore& store = Memory();
    std::lock_guard<std::mutex> hold(store.mutex);
    MemoryPlace place = Locate(store, path);
    if (place.files) {
      if (place.name.empty()) return fail(place.why);
      auto it = place.files->find(place.name);
      MemoryFile* file = it == place.files->end() ? nullptr : &it->second;
      if (file && holds && holds(ParseOf(*file))) return true;
      Document doc = Document::Parse(file ? std::string_view(file->bytes) : std::string_view());
      bool changed = false;
      if (const char* why = edit(doc, changed)) return fail(why);
      if (!changed) return true;  // as on disk: deleting from a missing file makes none
      MemoryFile& written = (*place.files)[place.name];
      written.bytes = doc.Serialize();
      // The edited document reads as a parse of what it wrote: the next read or write
      // needs no parse. But for UTF-16, where writing turned bytes that are no UTF-8 into
      // U+FFFD, which only a parse of the file shows.
      written.parse = doc.IsUtf16() ? nullptr : std::make_shared<const Document>(std::move(doc));
      return true;
    }
  }
  std::string reason;
  auto target = detail::ResolveWriteTarget(path, reason);
  if (!target) return fail(reason);
  auto lock = detail::FileLock::Acquire(*target, std::chrono::milliseconds(lockWaitMs.load()), reason);
  if (!lock) return fail(reason);
  detail::RemoveStaleTemporaries(*target);
  // Pages write some keys every time they are shown, mostly with the value already there:
  // the parse of an unchanged file answers that without reading a large profile again.
  if (holds) {
    auto cached = UnchangedParse(path, *target);
    if (cached && holds(*cached)) return true;
  }

  std::string updated;
  {
    std::string old;
    errno = 0;
    detail::ReadStatus status = detail::ReadWholeFile(*target, old);
    // A file that exists but cannot be read must not be replaced by one built from nothing.
    if (status == detail::ReadStatus::kError) return failErrno("not a regular file");

    Document doc = Document::Adopt(std::move(old));
    bool changed = false;
    if (const char* why = edit(doc, changed)) return fail(why);
    if (!changed) return true;  // nothing to do (for a missing file: nothing to delete)
    updated = doc.Serialize();
  }
  // The cached parse of the old version goes before the new one is written beside it.
  ForgetParse(path);
  errno = 0;
  if (!detail::ReplaceFile(*target, updated, !IsScratch(*target))) return failErrno("cannot be replaced");
  return true;
}

}  // namespace

bool WriteString(const std::string& path, const char* section, const char* key,
                 const char* value, const std::string& newline, std::string* error) {
  if (section == nullptr) {
    if (error) *error = "no section given";
    return false;
  }
  Holds holds;
  if (key != nullptr && value != nullptr) {
    if (const char* why = WhyUnwritable(section, key)) {
      if (error) *error = why;
      return false;
    }
    holds = [&](const Document& doc) { return DocumentAccess::Holds(doc, section, key, value); };
  }
  return Rewrite(
      path, [&](Document& doc, bool& changed) { return ApplyWrite(doc, section, key, value, newline, changed); },
      holds, error);
}

bool WriteStrings(const std::string& path, const std::vector<Value>& values, const std::string& newline,
                  std::string* error) {
  for (const Value& v : values) {
    if (const char* why = WhyUnwritable(v.section, v.key)) {
      if (error) *error = why;
      return false;
    }
  }
  if (values.empty()) return true;
  auto edit = [&](Document& doc, bool& changed) -> const char* {
    changed = false;
    if (const char* why = doc.WhyNotRewritable()) return why;
    doc.SetDefaultNewLine(newline);
    for (const Value& v : values) changed = doc.Set(v.section, v.key, v.value) || changed;
    return nullptr;
  };
  return Rewrite(path, edit, nullptr, error);
}

std::optional<std::string> WriteTargetOf(const std::string& path, std::string& reason) {
  return detail::ResolveWriteTarget(path, reason);
}

bool ReplaceWholeFile(const std::string& target, std::string_view content, std::string& reason) {
  // Temporaries of killed runs are told by their age and their lock, as no lock is held.
  detail::RemoveDeadTemporaries(target);
  ForgetParse(target);
  errno = 0;
  if (detail::ReplaceFile(target, content)) return true;
  reason = errno == 0 ? "cannot be replaced" : std::strerror(errno);
  return false;
}

std::optional<std::string> ReadFile(const std::string& path) {
  if (Memory().folderCount.load() > 0) {
    MemoryStore& store = Memory();
    std::lock_guard<std::mutex> hold(store.mutex);
    MemoryPlace place = Locate(store, path);
    if (place.files) {
      auto it = place.name.empty() ? place.files->end() : place.files->find(place.name);
      if (it == place.files->end()) return std::nullopt;
      return it->second.bytes;
    }
  }
  std::string bytes;
  if (detail::ReadWholeFile(path, bytes) != detail::ReadStatus::kOk) return std::nullopt;
  return bytes;
}

bool OverwriteFile(const std::string& path, std::string_view text) {
  if (Memory().folderCount.load() > 0) {
    MemoryStore& store = Memory();
    std::lock_guard<std::mutex> hold(store.mutex);
    MemoryPlace place = Locate(store, path);
    if (place.files) {
      if (place.name.empty()) return false;
      MemoryFile& file = (*place.files)[place.name];
      file.bytes.assign(text);
      file.parse.reset();
      return true;
    }
  }
  ForgetParse(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace vk::ini

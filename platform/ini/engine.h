// The private-profile engine: INI files read and written with the observable semantics
// of the classic profile functions. Paths here are real file-system paths; mapping the
// program's file names onto them is the host's job (SystemServices::ResolveProfilePath).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vk::ini {

// A parsed file that keeps every line, so a rewrite changes only what it must.
class Document {
 public:
  struct Entry {
    std::string key;    // trimmed
    std::string value;  // trimmed, quotes kept (Get strips them)
    int line = 0;       // 1-based line number in the file
  };
  struct Section {
    std::string name;  // trimmed
    int line = 0;
  };

  static Document Parse(std::string_view bytes);
  // The same, keeping `bytes` as the document's storage instead of a copy of them.
  static Document Adopt(std::string bytes);
  std::string Serialize() const;

  // The value of the first matching key in the first matching section, with the
  // surrounding quote pair removed; nullopt when the section or key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Section names in file order (every section line, duplicates included).
  std::vector<std::string> SectionNames() const;
  // Key names of the first matching section in file order; nullopt when it is missing.
  std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;
  // Every section with its entries, in file order (for readers that report line numbers).
  // Key lines above the first section belong to no section and are not listed.
  std::vector<std::pair<Section, std::vector<Entry>>> All() const;

  // Sets a value (creating section and key as needed), deletes a key, deletes a section.
  // CR, LF and NUL in names and values become blanks. Each tells whether the document
  // changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

  // Line end used for lines added to a file that had none to copy (a new file).
  void SetDefaultNewLine(std::string newline) { defaultNewLine_ = std::move(newline); }

  // A file that starts with a UTF-16 byte-order mark (as the wide profile calls of the
  // classic system write it) is read as UTF-16 and serialized as UTF-16 again, with its
  // mark: a rewrite never leaves a file in two encodings. Names and values are UTF-8 here.
  bool IsUtf16() const { return encoding_ != Encoding::kUtf8; }
  // Why a rewrite would not give back the file's own text (UTF-16 that is cut short or
  // holds unpaired surrogates, which reads with U+FFFD in their place), or nullptr.
  const char* WhyNotRewritable() const {
    return lossy_ ? "the file is not valid UTF-16 text; it is read but never written into" : nullptr;
  }

 private:
  // Line ends as a small code, not a string of their own.
  enum class End : uint8_t { kNone, kLf, kCrLf, kCr };  // kNone: a last line without one
  // A line is a stretch of `bytes_`, the file as it was read, until it is written to; then
  // its text is one of `added_`. So the parse costs a few words a line beside the file.
  struct Line {
    size_t offset = 0;  // into bytes_, or the index in added_
    size_t length = 0;  // in bytes_ (unused for an added line)
    End end = End::kNone;
    bool added = false;
  };
  std::string_view Text(const Line& line) const {
    return line.added ? std::string_view(added_[line.offset])
                      : std::string_view(bytes_).substr(line.offset, line.length);
  }
  Line Added(std::string text, End end) {
    added_.push_back(std::move(text));
    return Line{added_.size() - 1, 0, end, true};
  }
  // Where the first section of each name and, within it, the first key of each name
  // are (names folded), rebuilt after every change, so a read is a lookup however large
  // the file.
  void Reindex();
  enum class Encoding : uint8_t { kUtf8, kUtf16Le, kUtf16Be };
  Encoding encoding_ = Encoding::kUtf8;
  bool lossy_ = false;
  std::string bom_;
  std::string bytes_;
  std::vector<std::string> added_;
  std::vector<Line> lines_;
  std::unordered_map<std::string, size_t> sectionLines_;
  std::unordered_map<size_t, std::unordered_map<std::string, size_t>> keyLines_;  // by header line
  std::string defaultNewLine_ = "\n";
  friend struct DocumentAccess;
};

// Reading, with the classic semantics:
//   section == nullptr: every section name followed by '\0'
//   key == nullptr:     every key name of the section followed by '\0' ("" when the
//                       file or section is missing; the default is not a key name)
//   otherwise:          the value, or the default (trailing blanks trimmed; null is "")
// An empty name cannot be told from the end of a '\0'-separated listing, so listings
// leave empty section and key names out.
std::string GetString(const std::string& path, const char* section, const char* key,
                      const char* defaultValue);
// The same reads on a document already in memory (a profile the host composes as text).
std::string GetString(const Document& doc, const char* section, const char* key,
                      const char* defaultValue);
int32_t GetInt(const Document& doc, const char* section, const char* key, int32_t defaultValue);

// Integer reading: blanks skipped, optional sign, digits up to the first non-digit, no
// digits gives 0; an empty value or a missing key gives the default. Wraps modulo 2^32.
int32_t GetInt(const std::string& path, const char* section, const char* key, int32_t defaultValue);

// Why a value cannot be written under this section and key, or nullptr when it can. A
// name that would not read back as itself is refused rather than written: a key that
// starts with "[" or ";", holds "=" or is empty (after trimming), a section that holds
// "]". CR, LF and NUL are not refused: the writer blanks them first.
const char* WhyUnwritable(std::string_view section, std::string_view key);

// How long a writer waits for another writer's lock before it gives up (5 s unless
// changed; tests shorten it).
void SetLockWait(std::chrono::milliseconds wait);

// Folders of scratch profiles on disk (a simulated machine's own drives, removed when the
// run ends): a write of a file in one or below it is atomic and locked as any other but is
// not flushed to disk, so a crash may lose it. The user's own profile folder is never
// marked. Marks count: a folder marked twice stays scratch until it is unmarked twice.
void MarkScratchFolder(const std::string& folder);
void UnmarkScratchFolder(const std::string& folder);
// Whether a write of `path` skips the flushes (it lies in or below a marked folder).
bool IsScratch(const std::string& path);

// A folder whose profiles this process keeps in memory instead of on disk, for files that
// end with the run and that nothing outside the process reads (the commands' private
// profile). Within the process the files in it behave as files of a folder on disk that
// no one else uses: GetString, GetInt, WriteString and ReadFile read and write them with
// the same results, a missing file reads as missing, a reader sees every write at once,
// and a read-modify-write is exclusive, so two threads writing different keys lose
// neither. Only files directly in the folder exist (a path below it reads as missing and
// is not written, as in a folder with no subfolders); nothing in it is flushed, linked or
// seen by another process, and its files go with it. `path` names the folder; name it
// where no folder on disk can be (below a file that is no folder), so that it hides no
// file of the disk and no one else can have a file of that name.
class MemoryFolder {
 public:
  explicit MemoryFolder(std::string path);
  ~MemoryFolder();
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
// Whether `path` is in or below a memory folder.
bool InMemory(const std::string& path);

// Writes `text` over the file at `path`, creating it, in one plain write that is neither
// locked nor atomic (a profile the program fills whole for itself); in a memory folder,
// in memory. False when it cannot be written.
bool OverwriteFile(const std::string& path, std::string_view text);

// Writing: value == nullptr deletes the key, key == nullptr deletes the section.
// A value is written only under names WhyUnwritable accepts; otherwise nothing is
// written and the reason is given. Creates the file (not its folder). Crash-safe (temporary file in the same folder,
// flushed, renamed over the old one; a symlink stays a symlink and its target is
// replaced) and holds an advisory lock around the read-modify-write, waiting for it a
// bounded time; temporaries left by writers killed mid-write are removed under that
// lock. `newline` is the
// line end of a new file. False when the file could not be written (a missing folder
// included) or the section is null; then `error`, when given, receives the reason in a
// few words ("Permission denied", "No such file or directory", ...). A change that leaves
// the file as it was (deleting what is not there) writes nothing, creates no file and
// gives true.
bool WriteString(const std::string& path, const char* section, const char* key,
                 const char* value, const std::string& newline, std::string* error = nullptr);

// Several values in one read-modify-write, as that many WriteString calls in turn would
// leave the file but with one lock and one replacement: the values are set in order (a
// key given twice keeps the later value). Nothing is written when any of them has names
// WhyUnwritable refuses.
struct Value {
  std::string section, key, value;
};
bool WriteStrings(const std::string& path, const std::vector<Value>& values, const std::string& newline,
                  std::string* error = nullptr);

// Files replaced whole (a list the user saves to a file of their choice), which need no
// lock as nothing of the old file is kept: of two writers, the last one's file stands.
// Where a write of `path` lands: the file at the end of its chain of links, followed only
// where the system itself would follow them; nullopt with the reason in a few words for a
// loop of links, a path with no file name, or a link another user may have planted.
std::optional<std::string> WriteTargetOf(const std::string& path, std::string& reason);
// Replaces `target` (a WriteTargetOf answer) by `content` as a profile is replaced: a
// reader or a crash sees the old file or the new one. Temporaries that writers killed
// mid-write left beside it go first. False with the reason in a few words.
bool ReplaceWholeFile(const std::string& target, std::string_view content, std::string& reason);

// Reads a whole file (of a memory folder too); nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

}  // namespace vk::ini

// The profile engine on any bytes: a parse gives the file back byte for byte, every read
// answers, and a write under names the writer accepts reads back as written without
// disturbing the sections already there. A file of a memory folder reads and writes as
// the document does.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "platform/ini/engine.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The writer blanks line breaks in names and values.
std::string Blanked(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return text;
}

// What a value reads back as: blanked, then trimmed and one pair of matching quotes
// removed by the reader.
std::string ReadBack(const std::string& written) {
  std::string value = Trim(Blanked(written));
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(64);
  const std::string key = in.ConsumeRandomLengthString(64);
  const std::string value = in.ConsumeRandomLengthString(256);
  const int op = in.ConsumeIntegralInRange(0, 2);
  const std::string file = in.ConsumeRemainingBytesAsString();

  vk::ini::Document doc = vk::ini::Document::Parse(file);
  // A file is given back as it was, unless it is damaged UTF-16, which is never written into.
  FUZZ_CHECK(doc.WhyNotRewritable() != nullptr || doc.Serialize() == file);

  // Every read answers, listings included.
  (void)vk::ini::GetString(doc, nullptr, nullptr, nullptr);
  (void)vk::ini::GetString(doc, section.c_str(), nullptr, "");
  (void)vk::ini::GetString(doc, section.c_str(), key.c_str(), value.c_str());
  (void)vk::ini::GetInt(doc, section.c_str(), key.c_str(), 7);
  (void)doc.All();

  // The same file in a memory folder, read and later written through the engine's calls.
  static vk::ini::MemoryFolder memory("/nonexistent/vorkane-fuzz-memory");
  const std::string path = memory.Path() + "/fuzz.ini";
  FUZZ_CHECK(vk::ini::OverwriteFile(path, file));
  FUZZ_CHECK(vk::ini::ReadFile(path) == file);
  FUZZ_CHECK(vk::ini::GetString(path, section.c_str(), key.c_str(), value.c_str()) ==
             vk::ini::GetString(doc, section.c_str(), key.c_str(), value.c_str()));
  FUZZ_CHECK(vk::ini::GetString(path, section.c_str(), nullptr, "") == vk::ini::GetString(doc, section.c_str(), nullptr, ""));
  FUZZ_CHECK(vk::ini::GetInt(path, section.c_str(), key.c_str(), 7) == vk::ini::GetInt(doc, section.c_str(), key.c_str(), 7));
  // C strings end at a NUL: the calls on a path see names without what follows one.
  const bool plain = section.find('\0') == std::string::npos && key.find('\0') == std::string::npos &&
                     value.find('\0') == std::string::npos;
  bool stored = false;
  if (plain) {
    std::string error;
    stored = vk::ini::WriteString(path, section.c_str(), op == 2 ? nullptr : key.c_str(),
                                  op == 0 ? value.c_str() : nullptr, "\n", &error);
    // Refused only for what a write refuses on disk too.
    FUZZ_CHECK(stored || doc.WhyNotRewritable() != nullptr || (op == 0 && vk::ini::WhyUnwritable(section, key)));
  }

  const std::vector<std::string> sectionsBefore = doc.SectionNames();
  if (op == 0) {
    if (vk::ini::WhyUnwritable(section, key) != nullptr) return 0;  // the writer refuses these
    doc.Set(section, key, value);
    // Read under the names as written, that is with their line breaks blanked.
    auto got = doc.Get(Blanked(section), Blanked(key));
    FUZZ_CHECK(got.has_value());
    FUZZ_CHECK(*got == ReadBack(value));
    // The sections already there stay, in their order; at most the new one is added.
    std::vector<std::string> after = doc.SectionNames();
    FUZZ_CHECK(after.size() == sectionsBefore.size() || after.size() == sectionsBefore.size() + 1);
    FUZZ_CHECK(std::equal(sectionsBefore.begin(), sectionsBefore.end(), after.begin()));
  } else if (op == 1) {
    doc.DeleteKey(section, key);
    FUZZ_CHECK(doc.SectionNames() == sectionsBefore);
  } else {
    doc.DeleteSection(section);
    FUZZ_CHECK(doc.SectionNames().size() <= sectionsBefore.size());
  }
  // What a write produced parses back to itself.
  const std::string written = doc.Serialize();
  FUZZ_CHECK(vk::ini::Document::Parse(written).Serialize() == written);
  // The memory folder's file holds what the document's write gave.
  if (stored && doc.WhyNotRewritable() == nullptr) {
    FUZZ_CHECK(vk::ini::ReadFile(path) == written);
    // And reads as a parse of that file reads, from the document the write kept.
    const vk::ini::Document reread = vk::ini::Document::Parse(written);
    FUZZ_CHECK(vk::ini::GetString(path, nullptr, nullptr, "") == vk::ini::GetString(reread, nullptr, nullptr, ""));
    FUZZ_CHECK(vk::ini::GetString(path, section.c_str(), nullptr, "") == vk::ini::GetString(reread, section.c_str(), nullptr, ""));
    FUZZ_CHECK(vk::ini::GetString(path, section.c_str(), key.c_str(), "-") ==
               vk::ini::GetString(reread, section.c_str(), key.c_str(), "-"));
  }
  return 0;
}

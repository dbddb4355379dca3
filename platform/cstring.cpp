/*
 * Cuts, searches and formats byte strings for CString. Positions and counts are bytes, so a cut
 * can split a UTF-8 character. Out-of-range arguments are clamped or give an empty string, and a
 * failed search gives -1. Both Format and the variadic FormatString end in the va_list overload.
 */
#include "platform/cstring.h"

#include <cstdio>
#include <vector>

namespace {
StringTableFn stringTable = nullptr;
}

void SetStringTable(StringTableFn find) { stringTable = find; }

CString CString::Left(int count) const {
  if (count <= 0) return {};
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  // Needed because substr throws when the start lies beyond the end.
  if (static_cast<size_t>(first) >= s_.size()) return {};
  return CString(s_.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0 || static_cast<size_t>(first) >= s_.size()) return {};
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return {};
  if (static_cast<size_t>(count) >= s_.size()) return *this;
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // A start beyond the end is harmless: find answers npos, which becomes -1.
  auto pos = s_.find(ch, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  auto pos = s_.find(sub ? sub : "", static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  auto pos = s_.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

bool CString::LoadString(UINT id) {
  const char* text = stringTable ? stringTable(id) : nullptr;
  // An unknown id leaves the old text in place.
  if (!text) return false;
  s_ = text;
  return true;
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The result is built apart and assigned afterwards, so an argument may point into this string's
  // own text.
  s_ = FormatString(fmt, args);
  va_end(args);
}

std::string FormatString(const char* fmt, va_list args) {
  va_list copy;
  // The first vsnprintf uses up its argument list, and a long text needs a second pass over
  // `args`.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  // n leaves out the terminator: 255 bytes still fit in `small`, while 256 need a second pass into
  // 257.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  return std::string(big.data(), static_cast<size_t>(n));
}

std::string FormatString(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = FormatString(fmt, args);
  va_end(args);
  return out;
}

// Small text and file helpers the layers share: trimming, the quote pair of a profile
// value, ASCII case-insensitive names, and a file descriptor that closes itself.
#pragma once

#include <string_view>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vk::util {

// A blank of a profile or scenario line: a space or a tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the line that starts at `from` ends: its first CR or LF (npos when it has none).
// Two single-byte searches, the line feed and a carriage return before it: a search for
// either of a set costs a library call per byte, and profile and scenario lines that
// hold a list run to many kilobytes.
inline size_t LineEnd(std::string_view text, size_t from) {
  size_t lf = text.find('\n', from);
  size_t cr = text.substr(0, lf).find('\r', from);
  return cr != std::string_view::npos ? cr : lf;
}

// `text` without the blanks at both ends, or at its end.
inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without the characters `c` at both ends.
inline std::string_view Trim(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

// A value without its quote pair: when its first character is ' or " and its last is the
// same (and it is longer than one character).
inline std::string_view Unquote(std::string_view value) {
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Equal when ASCII letters are folded; every other byte compares as it is.
inline bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

#ifndef _WIN32
// Owns a file descriptor and closes it at the end of its scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports the close's own error (a deferred write error shows up there).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};
#endif

}  // namespace vk::util

// CString: the value-semantics string the program's classes use.
// Bytes, not characters: names are 8-bit text on the classic machine and UTF-8 on Linux.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : s_(text ? text : "") {}
  CString(const char* text, int length) : s_(text, static_cast<size_t>(length)) {}
  CString(std::string text) : s_(std::move(text)) {}
  CString(std::string_view text) : s_(text) {}
  CString(char ch, int repeat = 1) : s_(static_cast<size_t>(repeat), ch) {}

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  char operator[](int i) const { return s_[static_cast<size_t>(i)]; }

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  // Position of the first match at or after start, -1 when none.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  // Position of the last occurrence, -1 when none.
  int ReverseFind(char ch) const;

  // lstrcmp-style exact comparison: <0, 0, >0.
  int Compare(const char* other) const { return s_.compare(other ? other : ""); }

  // Loads a text of the string table (see SetStringTable); false when the id is unknown.
  bool LoadString(UINT id);
  // wsprintf-style formatting (the printf conversions the program uses).
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  CString& operator=(const char* text) { s_ = text ? text : ""; return *this; }
  CString& operator+=(const CString& other) { s_ += other.s_; return *this; }
  CString& operator+=(const char* text) { s_ += text ? text : ""; return *this; }
  CString& operator+=(char ch) { s_ += ch; return *this; }

  operator const char*() const { return s_.c_str(); }
  const char* c_str() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
  friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

 private:
  std::string s_;
};

// Where LoadString finds its texts: a lookup that answers nullptr for an unknown id. The
// window model points it at the program's string table when its resources are set; with
// none set, every id is unknown.
using StringTableFn = const char* (*)(UINT id);
void SetStringTable(StringTableFn find);

// printf-style formatting into a std::string; the one formatting routine of the platform.
std::string FormatString(const char* fmt, va_list args);
std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

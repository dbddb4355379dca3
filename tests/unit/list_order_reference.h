// The list order written out plainly, byte by byte, for tests to hold the library's
// faster comparison and sorts against: ASCII letters folded to lower case, every other
// byte compared as unsigned, a text before every longer one it begins. Negative, zero or
// positive, as strcmp answers.
#pragma once

#include <string>

inline int ReferenceListOrder(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

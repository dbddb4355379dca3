/*
 * Turns text into forms that are fit to print. Quote escapes byte by byte down to plain ASCII,
 * while the Printable family shares Escaped, which lets valid UTF-8 through and asks
 * Utf8SequenceLength where each sequence ends. PrintableText cuts its input into lines first, so
 * that line ends survive the escaping.
 */
#include <cstdio>
#include "platform/quote.h"

namespace vk {

std::string Quote(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    // Plain char may be signed; a negative value would index kHex out of bounds.
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text` (shortest form, no
// surrogates, at most U+10FFFF), or 0 when the first byte starts none.
size_t Utf8SequenceLength(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must not be empty: the first byte is read unchecked.
  unsigned char lead = at(0);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the valid range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // A lower second byte after 0xE0 would be an overlong form of something below U+0800; after
    // 0xED, one above 0x9F would be a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so the reads of later bytes stay inside the text.
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

namespace {

std::string Escaped(std::string_view text, bool keepTabs) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= 0x20 && byte < 0x7F) || (keepTabs && byte == '\t')) {
      out += text[i++];
      continue;
    }
    if (byte >= 0x80) {
      size_t n = Utf8SequenceLength(text.substr(i));
      // U+0080 to U+009F are control characters too: some terminals act on them.
      if (n == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) n = 0;
      if (n) {
        out.append(text, i, n);
        i += n;
        continue;
      }
    }
    // Only one byte is escaped before decoding resumes, so a broken sequence does not swallow what
    // follows: the bytes E2 28 give "\xE2(".
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
    ++i;
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text) { return Escaped(text, false); }
std::string PrintableLine(std::string_view text) { return Escaped(text, true); }

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A carriage return counts as part of the line end only directly before the line feed; any
    // other is escaped, so "a\r\r\n" gives "a\x0D" and then CR LF.
    bool crlf = end != std::string_view::npos && !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    out += Escaped(line, true);
    if (end == std::string_view::npos) break;
    out += crlf ? "\r\n" : "\n";
    text.remove_prefix(end + 1);
  }
  return out;
}

std::string MessageName(UINT message) {
  switch (message) {
    case WM_COMMAND: return "WM_COMMAND";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_CLEAR: return "WM_CLEAR";
    default: {
      char text[16];
      // Four digits are a minimum: 0x10 gives "0x0010", and a full 32-bit value still fits the
      // buffer.
      std::snprintf(text, sizeof text, "0x%04X", message);
      return text;
    }
  }
}

}  // namespace vk

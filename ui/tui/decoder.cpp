/*
 * Cuts the terminal's byte stream into key and mouse events. Feed appends to pending_ and decodes
 * from its front until a decoder returns 0, which means that the sequence is still incomplete;
 * Flush does the same with `final` set, which settles what is left. The decoders append at most
 * one event per call and return the number of bytes used, counted from the front of pending_ and
 * including any ESC prefix. They leave the erasing to Feed and Flush.
 */
#include "ui/tui/decoder.h"

#include "ui/tui/cells.h"

namespace vk::tui {
namespace {

constexpr char kEsc = 0x1B;

InputEvent KeyOf(Key key, bool alt = false) {
  InputEvent e;
  e.key.key = key;
  e.key.alt = alt;
  return e;
}

InputEvent CharOf(char32_t ch, bool alt = false, bool ctrl = false) {
  InputEvent e;
  e.key.key = Key::Char;
  e.key.ch = ch;
  e.key.alt = alt;
  e.key.ctrl = ctrl;
  return e;
}

// Every number in a sequence is read through this: the terminal (or whatever writes to
// it) may send any number of digits, and no key or cell needs more than this.
constexpr int kNumberCap = 100000;

// Capping after each digit keeps the next step far from int overflow: at most 100000 * 10 + 9.
// Further digits leave a capped value at the cap.
void AddDigit(int& value, char digit) {
  value = value * 10 + (digit - '0');
  if (value > kNumberCap) value = kNumberCap;
}

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
void ApplyModifiers(KeyEvent& key, int param) {
  // 0 stands for a missing parameter and 1 for no modifier, so neither changes the key.
  if (param < 2) return;
  // Parameter 6 gives bits 5, which is shift and ctrl. The flags are or-ed in, so an Alt already
  // set by an ESC prefix survives.
  int bits = param - 1;
  key.shift = key.shift || (bits & 1);
  key.alt = key.alt || (bits & 2) || (bits & 8);
  key.ctrl = key.ctrl || (bits & 4);
}

// The codes have gaps, such as 16 and 22, so they are listed rather than computed. On false, `key`
// is left unset.
bool TildeKey(int code, Key& key) {
  switch (code) {
    case 1: case 7: key = Key::Home; return true;
    case 2: key = Key::Insert; return true;
    case 3: key = Key::Delete; return true;
    case 4: case 8: key = Key::End; return true;
    case 5: key = Key::PageUp; return true;
    case 6: key = Key::PageDown; return true;
    case 11: key = Key::F1; return true;
    case 12: key = Key::F2; return true;
    case 13: key = Key::F3; return true;
    case 14: key = Key::F4; return true;
    case 15: key = Key::F5; return true;
    case 17: key = Key::F6; return true;
    case 18: key = Key::F7; return true;
    case 19: key = Key::F8; return true;
    case 20: key = Key::F9; return true;
    case 21: key = Key::F10; return true;
    case 23: key = Key::F11; return true;
    case 24: key = Key::F12; return true;
    default: return false;
  }
}

// The final letters shared by CSI and SS3 sequences.
bool LetterKey(char c, Key& key) {
  switch (c) {
    case 'A': key = Key::Up; return true;
    case 'B': key = Key::Down; return true;
    case 'C': key = Key::Right; return true;
    case 'D': key = Key::Left; return true;
    case 'H': key = Key::Home; return true;
    case 'F': key = Key::End; return true;
    case 'P': key = Key::F1; return true;
    case 'Q': key = Key::F2; return true;
    case 'R': key = Key::F3; return true;
    case 'S': key = Key::F4; return true;
    default: return false;
  }
}

// A mouse report's button byte: low bits the button, then shift 4, meta 8, ctrl 16,
// motion 32, wheel 64.
InputEvent MouseOf(int b, int x, int y, bool release) {
  InputEvent e;
  e.type = InputEvent::Type::Mouse;
  MouseEvent& m = e.mouse;
  m.x = x;
  m.y = y;
  m.shift = (b & 4) != 0;
  m.alt = (b & 8) != 0;
  m.ctrl = (b & 16) != 0;
  int low = b & 3;
  // Tested first because with the wheel bit the low bits give a direction, not a button: 64 is up,
  // 65 is down.
  if (b & 64) {
    m.action = low == 0 ? MouseEvent::Action::WheelUp : MouseEvent::Action::WheelDown;
    m.button = 3 + low;
  } else if (release || low == 3) {
    // Low bits of 3 do not tell which button was let go, so button 0 is reported. An SGR release
    // names its button and keeps it.
    m.action = MouseEvent::Action::Release;
    m.button = low == 3 ? 0 : low;
  } else {
    m.action = (b & 32) ? MouseEvent::Action::Drag : MouseEvent::Action::Press;
    m.button = low;
  }
  return e;
}

}  // namespace

void InputDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    size_t used = DecodeOne(false, out);
    // The rest waits for more bytes: ESC [ in one read and A in the next give a single Up.
    if (used == 0) break;
    pending_.erase(0, used);
  }
}

void InputDecoder::Flush(std::vector<InputEvent>& out) {
  while (!pending_.empty()) {
    size_t used = DecodeOne(true, out);
    // Makes sure that the loop ends even if a decoder uses nothing.
    if (used == 0) used = pending_.size();
    pending_.erase(0, used);
  }
}

// Needs a non-empty pending_, which both callers check.
size_t InputDecoder::DecodeOne(bool final, std::vector<InputEvent>& out) {
  if (pending_[0] == kEsc) return DecodeEscape(final, out);
  return DecodePlain(0, false, final, out);
}

size_t InputDecoder::DecodeEscape(bool final, std::vector<InputEvent>& out) {
  const size_t n = pending_.size();
  if (n == 1) {
    // ESC alone could still begin a sequence, so only Flush turns it into the Escape key.
    if (!final) return 0;
    out.push_back(KeyOf(Key::Escape));
    return 1;
  }
  char next = pending_[1];
  if (next == '[' || next == 'O') {
    if (n == 2 && final) {
      // Nothing followed: the user typed Alt with the bracket or the letter.
      out.push_back(CharOf(static_cast<unsigned char>(next), true));
      return 2;
    }
    return next == '[' ? DecodeCsi(2, false, final, out) : DecodeSs3(2, false, final, out);
  }
  if (next == kEsc) {
    // ESC ESC [ ... is Alt with a key sequence (terminals that send meta as ESC).
    if (n == 2 && !final) return 0;
    if (n >= 4 && (pending_[2] == '[' || pending_[2] == 'O'))
      return pending_[2] == '[' ? DecodeCsi(3, true, final, out) : DecodeSs3(3, true, final, out);
    // ESC ESC [ may still grow into Alt with a key, so it waits. On Flush it falls through and
    // becomes Escape, then Alt+[.
    if (n == 3 && !final && (pending_[2] == '[' || pending_[2] == 'O')) return 0;
    // Uses just the first ESC. The second stays in front and may join what follows: ESC ESC x
    // gives Escape, then Alt+x.
    out.push_back(KeyOf(Key::Escape));
    return 1;
  }
  // Starting at 1 skips the ESC, yet the returned count includes it, so ESC x uses 2 bytes.
  return DecodePlain(1, true, final, out);
}

size_t InputDecoder::DecodePlain(size_t start, bool alt, bool final, std::vector<InputEvent>& out) {
  const size_t n = pending_.size();
  unsigned char c = static_cast<unsigned char>(pending_[start]);
  // These bytes must be handled before the general Ctrl case below, which would turn 0x0D into
  // Ctrl+m and 0x09 into Ctrl+i.
  switch (c) {
    case 0x0D:
    case 0x0A: out.push_back(KeyOf(Key::Enter, alt)); return start + 1;
    case 0x09: out.push_back(KeyOf(Key::Tab, alt)); return start + 1;
    case 0x7F:
    case 0x08: out.push_back(KeyOf(Key::Backspace, alt)); return start + 1;
    case 0x00: out.push_back(CharOf(U' ', alt, true)); return start + 1;
    default: break;
  }
  // 0x03 becomes Ctrl+c and 0x1D becomes Ctrl+]. ESC itself does not get here, as DecodeEscape
  // handles it in either position.
  if (c < 0x20) {
    // Ctrl with a letter or one of @ [ \ ] ^ _.
    char32_t ch = c <= 0x1A ? static_cast<char32_t>('a' + c - 1) : static_cast<char32_t>('@' + c);
    out.push_back(CharOf(ch, alt, true));
    return start + 1;
  }
  if (c < 0x80) {
    out.push_back(CharOf(c, alt));
    return start + 1;
  }
  // A byte that cannot start a character counts as length 1 and ends up as U+FFFD.
  size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  size_t have = 1;
  while (have < len && start + have < n &&
         (static_cast<unsigned char>(pending_[start + have]) & 0xC0) == 0x80)
    ++have;
  // Waits only if the input ran out inside the character. If another kind of byte cut it short,
  // waiting would not help.
  if (have < len && start + have == n && !final) return 0;
  // A broken character may decode to several U+FFFD, but one event is sent for all its bytes: E2
  // 94 followed by A gives U+FFFD, then A.
  std::u32string chars = DecodeUtf8(std::string_view(pending_).substr(start, have));
  out.push_back(CharOf(chars.empty() ? U'\uFFFD' : chars[0], alt));
  return start + have;
}

size_t InputDecoder::DecodeSs3(size_t start, bool alt, bool final, std::vector<InputEvent>& out) {
  const size_t n = pending_.size();
  size_t i = start;
  // Digits before the letter are a modifier parameter: ESC O 5 P is Ctrl+F1.
  int modifier = 0;
  while (i < n && pending_[i] >= '0' && pending_[i] <= '9') AddDigit(modifier, pending_[i++]);
  if (i >= n) return final ? n : 0;
  char c = pending_[i];
  Key key;
  if (c == 'M') {
    out.push_back(KeyOf(Key::Enter, alt));
  } else if (LetterKey(c, key)) {
    InputEvent e = KeyOf(key, alt);
    ApplyModifiers(e.key, modifier);
    out.push_back(e);
  }
  // An unknown letter is used up without an event, so it does not show up as typed text.
  return i + 1;
}

size_t InputDecoder::DecodeCsi(size_t start, bool alt, bool final, std::vector<InputEvent>& out) {
  const size_t n = pending_.size();
  if (start >= n) return final ? n : 0;

  // Must come before the general parsing, which would take M as the final byte and leave the three
  // data bytes to be read as typed keys.
  if (pending_[start] == 'M') {
    // The classic mouse report: three bytes, each offset by 32.
    if (start + 4 > n) return final ? n : 0;
    int b = static_cast<unsigned char>(pending_[start + 1]) - 32;
    // Positions count from 1 on top of the offset of 32, hence 33: a byte of 33 is column 0.
    int x = static_cast<unsigned char>(pending_[start + 2]) - 33;
    int y = static_cast<unsigned char>(pending_[start + 3]) - 33;
    // This form marks a release by low bits of 3, which MouseOf recognises, so the flag stays
    // false.
    out.push_back(MouseOf(b, x, y, false));
    return start + 4;
  }
  // Without this case the second bracket would pass for the final byte and the letter would arrive
  // as typed.
  if (pending_[start] == '[') {
    // The Linux console's function keys: ESC [ [ A to E.
    if (start + 2 > n) return final ? n : 0;
    char c = pending_[start + 1];
    // Relies on F1 to F5 being consecutive in the key enum: C is F1 + 2, so F3.
    if (c >= 'A' && c <= 'E') out.push_back(KeyOf(static_cast<Key>(static_cast<int>(Key::F1) + (c - 'A')), alt));
    return start + 2;
  }

  // Parameter bytes, intermediate bytes, one final byte.
  size_t i = start;
  while (i < n && static_cast<unsigned char>(pending_[i]) >= 0x30 && static_cast<unsigned char>(pending_[i]) <= 0x3F) ++i;
  while (i < n && static_cast<unsigned char>(pending_[i]) >= 0x20 && static_cast<unsigned char>(pending_[i]) <= 0x2F) ++i;
  if (i >= n) return final ? n : 0;
  unsigned char finalByte = static_cast<unsigned char>(pending_[i]);
  // Returning `start` leaves the parameter bytes in pending_: ESC [ 5 followed by a carriage
  // return gives the character 5, then Enter.
  if (finalByte < 0x40 || finalByte > 0x7E) {
    // Not a sequence after all: drop the introducer and decode the rest as typed.
    return start;
  }
  std::string params = pending_.substr(start, i - start);
  size_t used = i + 1;

  bool sgrMouse = !params.empty() && params[0] == '<';
  std::vector<int> p;
  {
    int v = 0;
    bool any = false;
    // An omitted number counts as 0, so ";5" gives 0 and 5.
    for (size_t k = sgrMouse ? 1 : 0; k < params.size(); ++k) {
      char ch = params[k];
      if (ch >= '0' && ch <= '9') {
        AddDigit(v, ch);
        any = true;
      } else if (ch == ';') {
        p.push_back(any ? v : 0);
        v = 0;
        any = false;
      }
    }
    // The last number has no semicolon after it. This push also gives `p` at least one entry, so
    // p[0] can be read below without a check.
    p.push_back(any ? v : 0);
  }

  if (sgrMouse) {
    // SGR positions count from 1: "<0;3;4M" is a left press at 2,3, and a final m is the release.
    // A report with fewer than three numbers is dropped.
    if ((finalByte == 'M' || finalByte == 'm') && p.size() >= 3)
      out.push_back(MouseOf(p[0], p[1] - 1, p[2] - 1, finalByte == 'm'));
    return used;
  }

  Key key;
  // In ESC [ 1 ; 5 C the second number makes it Ctrl+Right.
  int modifier = p.size() >= 2 ? p[1] : 0;
  // Modified keys that have no sequence of their own (Ctrl+Tab): xterm's
  // "CSI 27 ; modifier ; code ~" and the "CSI code ; modifier u" form.
  if ((finalByte == '~' && p.size() >= 3 && p[0] == 27) || finalByte == 'u') {
    // Both "27;5;9~" and "9;5u" yield code 9 with modifier 5, which is Ctrl+Tab.
    int code = finalByte == 'u' ? p[0] : p[2];
    if (finalByte == '~') modifier = p[1];
    InputEvent e;
    switch (code) {
      case 9: e = KeyOf(Key::Tab, alt); break;
      case 13: e = KeyOf(Key::Enter, alt); break;
      case 27: e = KeyOf(Key::Escape, alt); break;
      case 127: e = KeyOf(Key::Backspace, alt); break;
      default:
        if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return used;
        // Code 97 with modifier 5 gives Ctrl+a, the same event that DecodePlain makes from byte
        // 0x01.
        e = CharOf(static_cast<char32_t>(code), alt);
        break;
    }
    ApplyModifiers(e.key, modifier);
    out.push_back(e);
    return used;
  }
  if (finalByte == '~') {
    if (!TildeKey(p[0], key)) return used;
  } else if (finalByte == 'Z') {
    // Shift+Tab has a key of its own, so the shift flag is not set here.
    key = Key::BackTab;
  } else if (!LetterKey(static_cast<char>(finalByte), key)) {
    return used;  // a report or a key we do not know: ignored
  }
  InputEvent e = KeyOf(key, alt);
  ApplyModifiers(e.key, modifier);
  out.push_back(e);
  return used;
}

std::string Describe(const InputEvent& event) {
  // The fixed order Ctrl, Alt, Shift gives equal events equal text.
  auto mods = [](bool ctrl, bool alt, bool shift) {
    std::string s;
    if (ctrl) s += "Ctrl+";
    if (alt) s += "Alt+";
    if (shift) s += "Shift+";
    return s;
  };
  if (event.type == InputEvent::Type::Mouse) {
    const MouseEvent& m = event.mouse;
    std::string s = mods(m.ctrl, m.alt, m.shift);
    switch (m.action) {
      case MouseEvent::Action::Press: s += "press " + std::to_string(m.button); break;
      case MouseEvent::Action::Release: s += "release " + std::to_string(m.button); break;
      case MouseEvent::Action::Drag: s += "drag " + std::to_string(m.button); break;
      case MouseEvent::Action::WheelUp: s += "wheel up"; break;
      case MouseEvent::Action::WheelDown: s += "wheel down"; break;
    }
    return s + " at " + std::to_string(m.x) + "," + std::to_string(m.y);
  }
  // Indexed by the numeric value of the key, so the names must stay in the order of the key enum,
  // and a new key needs its name at the same position.
  static const char* const kNames[] = {"Char",  "Enter", "Tab",    "BackTab",  "Escape", "Backspace",
                                       "Delete", "Insert", "Up",   "Down",     "Left",   "Right",
                                       "Home",  "End",   "PageUp", "PageDown", "F1",     "F2",
                                       "F3",    "F4",    "F5",     "F6",       "F7",     "F8",
                                       "F9",    "F10",   "F11",    "F12"};
  const KeyEvent& k = event.key;
  std::string s = mods(k.ctrl, k.alt, k.shift);
  if (k.key == Key::Char) {
    // Spelled out because a bare blank would be hard to see in the output.
    if (k.ch == U' ') return s + "Space";
    AppendUtf8(s, k.ch);
    return s;
  }
  return s + kNames[static_cast<int>(k.key)];
}

}  // namespace vk::tui

// Decoding of terminal input: the bytes the terminal sends for keys and mouse reports
// become events in this one place, so every key sequence is tested from byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/keys.h"

namespace vk::tui {

// Keys are the dialog manager's (platform/framework/keys.h).
using vk::fw::KeyEvent;

struct MouseEvent {
  enum class Action { Press, Release, Drag, WheelUp, WheelDown };
  Action action = Action::Press;
  int button = 0;  // 0 left, 1 middle, 2 right
  int x = 0, y = 0;  // cell, from 0
  bool shift = false, alt = false, ctrl = false;
  long long timeMs = 0;  // set by the reader, for double clicks
};

struct InputEvent {
  enum class Type { Key, Mouse };
  Type type = Type::Key;
  KeyEvent key;
  MouseEvent mouse;
};

// Declared after InputEvent, whose Type::Key it would shadow.
using Key = vk::fw::KeyCode;

// Fed with bytes as they arrive. A sequence may be split across reads: the decoder keeps
// what is incomplete. A lone ESC stays pending (it may start a sequence or be Alt); the
// reader waits a short time for more and then calls Flush.
class InputDecoder {
 public:
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);
  bool Pending() const { return !pending_.empty(); }
  // Takes what is pending as it stands: a lone ESC is the Escape key, ESC and a character
  // is Alt with it, an unfinished sequence is dropped.
  void Flush(std::vector<InputEvent>& out);

 private:
  // Decodes one event from the front of `pending_`; returns the bytes used, 0 when more
  // bytes are needed (and `final` is false).
  size_t DecodeOne(bool final, std::vector<InputEvent>& out);
  size_t DecodeEscape(bool final, std::vector<InputEvent>& out);
  size_t DecodeCsi(size_t start, bool alt, bool final, std::vector<InputEvent>& out);
  size_t DecodeSs3(size_t start, bool alt, bool final, std::vector<InputEvent>& out);
  size_t DecodePlain(size_t start, bool alt, bool final, std::vector<InputEvent>& out);
  std::string pending_;
};

// A readable name of an event ("Ctrl+PageDown", "Alt+x", "Mouse press 0 at 3,4"), for tests
// and diagnostics.
std::string Describe(const InputEvent& event);

}  // namespace vk::tui

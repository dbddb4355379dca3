// Keys as every front end hands them to the dialog manager (dialog_manager.h): the
// terminal decodes them from bytes, the desktop and Windows front ends translate their
// toolkit's key events. Plain types only, so a front end that includes its system's
// headers can include this too.
#pragma once

namespace vk::fw {

enum class KeyCode {
  Char,  // a character (ch); Ctrl+letter arrives as the letter with ctrl set
  Enter,
  Tab,
  BackTab,
  Escape,
  Backspace,
  Delete,
  Insert,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct KeyEvent {
  KeyCode key = KeyCode::Char;
  char32_t ch = 0;
  bool shift = false, alt = false, ctrl = false;
};

// The keys the input layer takes for the topmost window as a whole (input.h Key).
enum class DialogKey { Enter, Escape, F1, AltF4 };

}  // namespace vk::fw

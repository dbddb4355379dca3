// The keyboard in a list box, as the platform handles it, decided without a toolkit: a
// native front end asks what a key means and makes the input-layer call it answers.
#pragma once

#include <functional>
#include <string>

namespace vk::mirror {

enum class ListKey { Up, Down, Home, End, PageUp, PageDown, Space, Letter };

struct ListKeyState {
  int count = 0;
  int curSel = -1;     // single selection: the selected entry, -1 for none
  int cursor = 0;      // extended selection: the entry with the focus rectangle
  int rows = 1;        // entries in view (a page for PgUp / PgDn)
  int selCount = 0;    // extended selection: how many are selected
  bool extended = false;
  std::function<std::string(int)> text;  // an entry's text, for letters
};

struct ListKeyAction {
  enum Kind {
    None,        // the key does nothing here
    Select,      // input layer Select: the only selection (and the caret)
    Toggle,      // input layer Toggle: flips the entry, caret to it
    ExtendTo,    // input layer ExtendTo: from the anchor to the entry
    MoveCursor,  // only the focus rectangle moves (Ctrl+arrows)
  } kind = None;
  int item = -1;
};

// `letter` is the typed character for ListKey::Letter (type-ahead on the first letter of
// the entries, letters folded, wrapping from the current entry).
ListKeyAction DecideListKey(ListKey key, bool ctrl, bool shift, char32_t letter, const ListKeyState& state);

}  // namespace vk::mirror

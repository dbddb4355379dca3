/*
 * Maps a key press in a list box to the one action it stands for, from a snapshot of the list's
 * state and without changing anything. DecideListKey splits single from extended selection, then
 * takes its target from Navigate for movement keys or TypeAhead for letters. Their results are
 * entry indexes, with -1 from TypeAhead for no match.
 */
#include "ui/mirror/list_keys.h"

#include <algorithm>

namespace vk::mirror {
namespace {

char32_t Fold(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }

int Navigate(ListKey key, int base, int count, int rows) {
  // A page is one entry less than the view, so one stays in sight: 10 rows move by 9. A one-row
  // list still moves by 1.
  int page = std::max(1, rows - 1);
  int target = base;
  switch (key) {
    case ListKey::Up: target = base - 1; break;
    case ListKey::Down: target = base + 1; break;
    case ListKey::Home: target = 0; break;
    case ListKey::End: target = count - 1; break;
    case ListKey::PageUp: target = base - page; break;
    case ListKey::PageDown: target = base + page; break;
    default: break;
  }
  return std::clamp(target, 0, std::max(0, count - 1));
}

int TypeAhead(char32_t letter, int from, const ListKeyState& s) {
  if (!s.text) return -1;
  letter = Fold(letter);
  for (int step = 1; step <= s.count; ++step) {
    // The entry at from is tried last: with 5 entries and from = 3 the order is 4, 0, 1, 2, 3.
    // Without a current entry the search starts at 0.
    int i = ((from < 0 ? -1 : from) + step) % s.count;
    // Only the first byte is compared; the cast below keeps a byte above 127 from being
    // sign-extended into a huge char32_t.
    std::string t = s.text(i);
    if (!t.empty() && Fold(static_cast<unsigned char>(t[0])) == letter) return i;
  }
  return -1;
}

}  // namespace

ListKeyAction DecideListKey(ListKey key, bool ctrl, bool shift, char32_t letter, const ListKeyState& s) {
  // The clamps and the modulo further down rely on at least one entry.
  if (s.count == 0) return {};
  const bool space = key == ListKey::Space;
  const bool typed = key == ListKey::Letter;
  if (!s.extended) {
    int base = s.curSel;
    int target;
    if (space) target = base < 0 ? std::clamp(s.cursor, 0, s.count - 1) : base;
    else if (typed) target = TypeAhead(letter, base, s);
    else if (base < 0 && (key == ListKey::Up || key == ListKey::Down)) target = 0;
    else target = Navigate(key, base < 0 ? 0 : base, s.count, s.rows);
    // A move that ends where it began, such as Down on the last entry, reports nothing, while
    // Space selects the current entry again.
    if (target < 0 || (target == base && !space)) return {};
    return {ListKeyAction::Select, target};
  }
  int cursor = std::clamp(s.cursor, 0, s.count - 1);
  if (space) {
    if (ctrl) return {ListKeyAction::Toggle, cursor};
    if (shift) return {ListKeyAction::ExtendTo, cursor};
    return {ListKeyAction::Select, cursor};
  }
  if (typed) {
    int target = TypeAhead(letter, cursor, s);
    return target < 0 ? ListKeyAction{} : ListKeyAction{ListKeyAction::Select, target};
  }
  int target = Navigate(key, cursor, s.count, s.rows);
  // The first arrow in a list without a selection selects the entry under the cursor.
  if (!ctrl && !shift && s.selCount == 0 && (key == ListKey::Up || key == ListKey::Down)) target = cursor;
  // Ctrl is tested before Shift, so with both held only the cursor moves.
  if (ctrl) return {ListKeyAction::MoveCursor, target};
  if (shift) return {ListKeyAction::ExtendTo, target};
  return {ListKeyAction::Select, target};
}

}  // namespace vk::mirror

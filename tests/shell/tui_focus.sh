#!/usr/bin/env bash
# The focus as the user sees it: without colours (NO_COLOR, a vt100) the focused button is
# the bold one among the reversed buttons, wherever Tab takes it; tabbing into an edit
# selects its text, and what is typed replaces it; a terminal smaller than the sheet keeps
# the focus and the default button in view.
#
# Usage: tui_focus.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

# is_bold TEXT / is_plain_reverse TEXT: the look of the first character of TEXT.
is_bold() { case "$(attrs_at "$1")" in *bold*reverse*) return 0 ;; *) return 1 ;; esac; }
is_plain_reverse() { case "$(attrs_at "$1")" in *bold*) return 1 ;; *reverse*) return 0 ;; *) return 1 ;; esac; }

for case in "nocolor xterm-256color" "vt100 vt100"; do
  set -- $case
  if [ "$1" = nocolor ]; then export NO_COLOR=1; else unset NO_COLOR; fi
  tui_start "$1" 80 24 "$2" --scenario "$src/examples/win31.ini"
  wait_for "Shell" "Reboot"
  # The focus starts in the list; Tab takes it to Clear Item, then to Shell. (Their first
  # letters are marked: the look of "lear" and "hell" is the button's.)
  keys Tab
  sleep 0.3
  is_bold "lear Item" || fail "$1: the focused Clear Item is not the bold reversed button ($(attrs_at 'lear Item'))"
  is_plain_reverse "hell" || fail "$1: Shell looks focused ($(attrs_at hell))"
  keys Tab
  sleep 0.3
  is_bold "hell" || fail "$1: after Tab the focused Shell is not bold ($(attrs_at hell))"
  is_plain_reverse "lear Item" || fail "$1: after Tab Clear Item still looks focused ($(attrs_at 'lear Item'))"
  is_plain_reverse "eboot" || fail "$1: Reboot looks focused ($(attrs_at eboot))"
  tui_quit
done
unset NO_COLOR

# The location prompt of the Compare page's Load: File Name holds the current directory.
tui_start edit 80 24 xterm-256color --scenario "$src/examples/win31.ini"
wait_for "Shell"
keys M-5
wait_for "Compared:" "Count:"
# The focus starts in the Compare list; Load is three tab stops on.
keys Tab Tab Tab Enter
wait_for "File Name"
keys Tab BTab
sleep 0.3
keys 'D:\OUT.INI'
wait_for 'D:\OUT.INI'
grep -qF 'C:\D:\OUT.INI' "$work/screen" && fail "the typed name went after the selected text"
keys Escape
wait_gone "File Name"
tui_quit

# A terminal smaller than the sheet (57 x 22 cells): it says so once, and the screen keeps
# the focused control and the default button in view (the focus where both do not fit).
tui_start small 60 20 xterm-256color --scenario "$src/examples/win31.ini"
wait_for "The sheet needs a terminal of 80x24" "Exit"
keys Tab Tab
sleep 0.3
wait_for "Shell" "Exit"
# The About box is wider than the screen: its logo has the focus, Tab brings OK into view.
keys M-a
wait_for "Vorkane, Version"
keys Tab
wait_for "OK"
keys Escape
wait_gone "Vorkane, Version"
wait_for "Exit"
tui_quit
echo "tui focus test passed"
exit 0

#!/usr/bin/env bash
# Terminal types: one that cannot place the cursor is refused with one line that names
# --script (exit status 2); on a terminal without colours or dimming (vt100) a disabled
# button still looks unlike an enabled one.
#
# Usage: tui_terminals.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

tui_start dumb 80 24 dumb --scenario "$src/examples/win31.ini"
status=$(wait_exit)
[ "$status" = 2 ] || fail "TERM=dumb ended with status $status"
lines=$(wc -l <"$work/dumb.stderr")
[ "$lines" = 1 ] || fail "TERM=dumb printed $lines lines: $(cat "$work/dumb.stderr")"
grep -q -- "--script" "$work/dumb.stderr" || fail "the refusal does not name --script: $(cat "$work/dumb.stderr")"
screen
grep -q '[^[:space:]]' "$work/screen" && fail "TERM=dumb drew on the screen"

# On the Task page Power Off is always disabled, Reboot enabled (and not focused).
tui_start vt100 80 24 vt100 --scenario "$src/examples/win31.ini"
wait_for "Power Off" "Reboot"
screen -e
# True when reverse video is on somewhere before TEXT on its line (a mnemonic's underline
# splits a label, so TEXT is the part after the marked letter).
reverse_before() {
  grep -F -- "$1" "$work/screen" | sed "s/$1.*//" | grep -qE $'\033\\[([0-9]+;)*7(;[0-9]+)*m'
}
reverse_before "eboot" || fail "an enabled button is not drawn in reverse video on vt100"
reverse_before "ower Off" && fail "a disabled button is drawn in reverse video on vt100"
echo "tui terminals test passed"
exit 0

#!/usr/bin/env bash
# Smoke test of the terminal interface: runs vorkane on the example machine under tmux,
# switches through every tab with the keyboard, opens and closes the About box, reads the
# screen at each step and ends with Exit.
#
# Usage: tui_smoke.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

# The example, but with a help program that fails, for a message box to look at.
sed 's/^winhelp.exe vorkane.hlp=33/winhelp.exe vorkane.hlp=2/' "$src/examples/win31.ini" >"$work/example.ini"
grep -q '^winhelp.exe vorkane.hlp=2' "$work/example.ini" || fail "the example has no winhelp answer to change"
tui_start smoke 100 35 xterm-256color --scenario "$work/example.ini"

# The example's configuration list is on the first page.
wait_for "Vorkane" "Task:" "Compare:" "Existing files:" "NOTEPAD.EXE" "Clear Item" "Shell" "Exit" "About..."
keys C-NPage
wait_for "System Memory List:" "Memory:" "900 kb" "Tasks:" "Print Selected Tasks" "CLOCK.EXE"
keys C-NPage
wait_for "Module Name:" "Memory Files:" "SaveAs"
keys C-NPage
wait_for "Confirm Action of Tasking" "Configure Save As:" "Print Compared to:"
keys C-NPage
wait_for "Compared:" "Count:" "Load..." "Save..."
keys C-NPage
wait_for "Clear Item" "Power Off"

# The About box, by its button's letter; Escape closes it.
keys M-a
wait_for "About Vorkane" "Vorkane, Version 1.0" "V O R K A N E"
keys Escape
wait_gone "Vorkane, Version 1.0"

# A message box (the help program is missing), centred anew when the terminal is resized.
keys M-h
wait_for "Vorkane Manager" "File not found."
before=$(grep -n "Vorkane Manager" "$work/screen")
tm resize-window -t smoke -x 120 -y 41 || fail "tmux could not resize the window"
for _ in $(seq 100); do
  screen
  after=$(grep -n "Vorkane Manager" "$work/screen")
  [ -n "$after" ] && [ "$after" != "$before" ] && break
  sleep 0.1
done
[ "$after" != "$before" ] || fail "the screen was not drawn anew after a resize"
keys Enter
wait_gone "File not found."

# Exit.
keys M-x
status=$(wait_exit)
[ "$status" = 0 ] || fail "vorkane ended with status $status: $(cat "$work/smoke.stderr")"
echo "tui smoke test passed"
exit 0

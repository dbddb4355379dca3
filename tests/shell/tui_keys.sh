#!/usr/bin/env bash
# Keys that reach the pages from any keyboard: Alt+1 to Alt+5 pick a page, Ctrl+Tab and
# Ctrl+Shift+Tab step through them where the terminal sends them, F10 closes the sheet,
# and so does Enter on the first screen (the focus is in the Task page's list, on no push
# button, so Enter presses the default button, Exit).
# The last row names the keys, and for a few seconds tells what left the program.
#
# Usage: tui_keys.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

tui_start keys 80 24 xterm-256color --scenario "$src/examples/win31.ini"
wait_for "Existing files:" "Clear Item" "F1 Help" "F10 Quit"
# Help starts on the example machine: its call shows, then the hints return.
keys F1
wait_for 'simulated: WinExec "winhelp.exe vorkane.hlp" 5 -> 33'
wait_for "F1 Help"
keys M-3
wait_for "Module Name:" "Memory Files:"
keys M-5
wait_for "Compared:" "Count:"
keys M-2
wait_for "System Memory List:"
# Ctrl+Tab and Ctrl+Shift+Tab as xterm reports them with its modified-key reports on.
keys -l $'\033[27;5;9~'
wait_for "Module Name:"
keys -l $'\033[27;6;9~'
wait_for "System Memory List:"
keys -l $'\033[9;6u'
wait_for "Clear Item"
tui_quit

tui_start enter 80 24 xterm-256color --scenario "$src/examples/win31.ini"
wait_for "Existing files:" "F10 Quit"
keys Enter
status=$(wait_exit)
[ "$status" = 0 ] || fail "Enter on the first screen did not end the program with status 0 ($status)"
echo "tui keys test passed"
exit 0

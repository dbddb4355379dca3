#!/usr/bin/env bash
# The full view of a list: F3 shows the focused list over the whole terminal, / searches,
# Escape goes back, and the entry found is the list's selection on the page.
#
# Usage: tui_list_view.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

tui_start view 80 24 xterm-256color --scenario "$src/examples/win31.ini"
wait_for "Existing files:"
keys M-2
wait_for "System Memory List:" "CLOCK.EXE"
grep -qF "VGA.DRV" "$work/screen" && fail "the last module shows before the view was used"
keys F3
wait_for "Enter/Esc Back" "c:\\windows\\system\\vga.drv" "1/19"
grep -qF "Print Selected Tasks" "$work/screen" && fail "the page still shows under the view"
keys / v g a Enter
wait_for "18/19"
keys Escape
wait_for "Print Selected Tasks" "VGA.DRV"
# + opens it too; Enter goes back as well.
keys +
wait_for "Enter/Esc Back" "18/19"
keys Enter
wait_for "Print Selected Tasks"
tui_quit
echo "tui list view test passed"
exit 0

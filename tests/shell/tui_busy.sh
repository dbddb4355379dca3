#!/usr/bin/env bash
# A busy machine: while the first page walks, the sheet's frame and the busy mark show;
# while a tab switch runs (the Task page refills as it hides, the System
# page fills as it shows), the screen shows the new tab and the busy mark from the start,
# not the old page. The simulated machine takes 3 seconds for every module walk.
#
# Usage: tui_busy.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"

mkdir -p "$work/root/C/WINDOWS"
printf '[Task]\nList=notepad.exe;\n' >"$work/root/C/WINDOWS/VORKANE.INI"
sed -e 's/^WalkDelay=0 /WalkDelay=3000 /' -e "s|^Root= |Root=$work/root |" -e 's/^Task.List=.*/Task.List=notepad.exe;/' \
  "$src/examples/win31.ini" >"$work/busy.ini"
grep -q '^WalkDelay=3000' "$work/busy.ini" || fail "the example has no WalkDelay line to change"

tui_start busy 80 24 xterm-256color --scenario "$work/busy.ini"
# The first page walks before it is there: the frame, the tabs and the busy mark show
# meanwhile, the sheet's buttons not yet (the sheet renames them once it shows).
wait_for "Vorkane [busy]" "Compare:"
grep -qF "Existing files:" "$work/screen" && fail "the first page was there before the busy mark"
grep -qF "Cancel" "$work/screen" && fail "the framework's buttons showed before the sheet set them"
wait_for "Existing files:" "NOTEPAD.EXE"
wait_gone "[busy]"
keys M-2
wait_for "[busy]"
grep -qF "Existing files:" "$work/screen" && fail "the old page stayed on the screen while busy"
# The Task page is still refilling: the System page does not exist yet.
grep -qF "System Memory List:" "$work/screen" && fail "the busy mark came only once the new page was there"
wait_for "System Memory List:" "CLOCK.EXE"
wait_gone "[busy]"
tui_quit
echo "tui busy test passed"
exit 0

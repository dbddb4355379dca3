#!/usr/bin/env bash
# The terminal interface ended by SIGTERM or SIGHUP (what supervisors and a closed
# terminal send): it gives the terminal back, removes the simulated machine's drive
# folder, and ends of the signal.
#
# Usage: tui_signals.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$@"
mkdir "$work/tmp"
export TMPDIR=$work/tmp  # the tmux server, and so vorkane, inherit it

for sig in TERM HUP; do
  tui_start "sig$sig" 80 24 xterm-256color --scenario "$src/examples/win31.ini"
  wait_for "Existing files:"
  [ -n "$(ls "$work/tmp")" ] || fail "no drive folder in $work/tmp"
  pane=$(tm display-message -p -t "sig$sig" '#{pane_pid}')
  program=$(ps -o pid= --ppid "$pane" | tr -d ' ')
  [ -n "$program" ] || fail "vorkane's pid not found"
  kill -"$sig" "$program"
  status=$(wait_exit)
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: status $status"
  [ -z "$(ls "$work/tmp")" ] || fail "SIG$sig left $(ls "$work/tmp")"
  tm kill-session -t "sig$sig"
done
echo "tui signals test passed"
exit 0

#!/usr/bin/env bash
# Smoke test of the terminal interface: runs vorkane on the example machine under tmux,
# switches through every tab with the keyboard, opens and closes the About box, reads the
# screen at each step and ends with Exit.
#
# Usage: tui_smoke.sh VORKANE_BINARY SOURCE_DIR. Needs tmux.
set -u
. "$(dirname "$0")/lib/skip.sh"

bin=$1
src=$2

command -v tmux >/dev/null 2>&1 || skip "tmux is not installed (Debian package tmux)"

work=$(mktemp -d)
sock="vorkane-test-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  if [ -f "$work/screen" ]; then
    echo "--- screen"
    cat "$work/screen"
  fi
  exit 1
}

screen() { tm capture-pane -p -t smoke >"$work/screen" 2>/dev/null; }

# Waits up to 10 seconds until the screen shows every text given.
wait_for() {
  local tries=0 text missing
  while :; do
    screen
    missing=
    for text in "$@"; do
      grep -qF -- "$text" "$work/screen" || { missing=$text; break; }
    done
    [ -z "$missing" ] && return 0
    tries=$((tries + 1))
    [ $tries -ge 100 ] && fail "\"$missing\" did not appear"
    sleep 0.1
  done
}

# Waits up to 10 seconds until the screen no longer shows the text.
wait_gone() {
  local tries=0
  while :; do
    screen
    grep -qF -- "$1" "$work/screen" || return 0
    tries=$((tries + 1))
    [ $tries -ge 100 ] && fail "\"$1\" did not go away"
    sleep 0.1
  done
}

keys() { tm send-keys -t smoke "$@"; }

mkdir -p "$work/home" "$work/config"
cat >"$work/run.sh" <<EOF
#!/bin/sh
export TERM=xterm-256color HOME='$work/home' XDG_CONFIG_HOME='$work/config'
'$bin' --scenario '$src/examples/win31.ini' 2>'$work/stderr'
echo \$? >'$work/status'
EOF
chmod +x "$work/run.sh"

tm new-session -d -s smoke -x 100 -y 35 "$work/run.sh" || fail "tmux did not start"

wait_for "Vorkane" "Task:" "Compare:" "Existing files:" "Clear Item" "Shell" "Exit" "About..."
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
for _ in $(seq 100); do
  [ -f "$work/status" ] && break
  sleep 0.1
done
[ -f "$work/status" ] || { screen; fail "vorkane did not end after Exit"; }
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "vorkane ended with status $status: $(cat "$work/stderr")"
echo "tui smoke test passed"
exit 0

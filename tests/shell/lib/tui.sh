# Helpers for the terminal interface's tmux tests: source it, then call tui_setup.
#   tui_setup BINARY SOURCE_DIR   a work folder, a private tmux server, cleanup at exit
#   tui_start NAME COLS ROWS TERM [ARGS...]   vorkane in a tmux session of that size
#   screen, wait_for TEXT..., wait_gone TEXT, keys KEY..., wait_exit, tui_quit
# Without tmux the test is skipped (lib/skip.sh).

. "$(dirname "${BASH_SOURCE[0]}")/skip.sh"

tui_setup() {
  bin=$1
  src=$2
  command -v tmux >/dev/null 2>&1 || skip "tmux is not installed (Debian package tmux)"
  work=$(mktemp -d)
  sock="vorkane-test-$$"
  session=
  trap tui_cleanup EXIT
  trap 'exit 1' INT TERM HUP
  mkdir -p "$work/home" "$work/config"
}

tm() { tmux -L "$sock" -f /dev/null "$@"; }

tui_cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  if [ -f "$work/screen" ]; then
    echo "--- screen"
    cat "$work/screen"
  fi
  exit 1
}

# Starts vorkane in a new session NAME of COLS x ROWS with TERM; the rest are its arguments.
# Its status goes to $work/NAME.status, its standard error to $work/NAME.stderr.
tui_start() {
  local name=$1 cols=$2 rows=$3 term=$4 arg
  shift 4
  session=$name
  {
    echo '#!/bin/sh'
    echo "export TERM='$term' HOME='$work/home' XDG_CONFIG_HOME='$work/config'"
    # Monochrome where the caller asks for it.
    [ -n "${NO_COLOR+set}" ] && echo "export NO_COLOR='$NO_COLOR'"
    printf "'%s'" "$bin"
    for arg in "$@"; do printf " '%s'" "$arg"; done
    echo " 2>'$work/$name.stderr'"
    echo "echo \$? >'$work/$name.status'"
    # Keeps the pane open, so what was printed last can still be read.
    echo "sleep 600"
  } >"$work/$name.sh"
  chmod +x "$work/$name.sh"
  tm new-session -d -s "$name" -x "$cols" -y "$rows" "$work/$name.sh" || fail "tmux did not start"
}

# The screen of the current session; with -e, with its attributes as escape sequences.
screen() { tm capture-pane -p "$@" -t "$session" >"$work/screen" 2>/dev/null; }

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

keys() { tm send-keys -t "$session" "$@"; }

# The attributes of the first character of TEXT on the screen, by the escape sequences
# of "screen -e" before it: a word each of "bold", "reverse", "underline" that is on.
attrs_at() {
  screen -e
  grep -F -- "$1" "$work/screen" | head -n 1 | awk -v text="$1" '
    {
      line = $0; plain = ""; bold = 0; rev = 0; und = 0; n = 0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == "[" && match(line, /^\[[0-9;]*m/)) {
          params = substr(line, 3, RLENGTH - 3); line = substr(line, RLENGTH + 1)
          if (params == "") params = "0"
          count = split(params, p, ";")
          for (i = 1; i <= count; i++) {
            if (p[i] == 38 || p[i] == 48) { i += (p[i + 1] == 5 ? 2 : 4); continue }
            if (p[i] == 0) { bold = 0; rev = 0; und = 0 }
            else if (p[i] == 1) bold = 1
            else if (p[i] == 22) bold = 0
            else if (p[i] == 7) rev = 1
            else if (p[i] == 27) rev = 0
            else if (p[i] == 4) und = 1
            else if (p[i] == 24) und = 0
          }
          continue
        }
        plain = plain substr(line, 1, 1); line = substr(line, 2); n++
        state[n] = (bold ? "bold " : "") (rev ? "reverse " : "") (und ? "underline" : "")
      }
      at = index(plain, text)
      if (at > 0) print state[at]
      exit
    }'
}

# Waits up to 10 seconds for vorkane to end; prints its exit status.
wait_exit() {
  local tries=0
  while [ ! -f "$work/$session.status" ]; do
    tries=$((tries + 1))
    [ $tries -ge 100 ] && { screen; fail "vorkane did not end"; }
    sleep 0.1
  done
  cat "$work/$session.status"
}

# Quits with F10 and fails unless vorkane ended with status 0.
tui_quit() {
  keys F10
  local status
  status=$(wait_exit)
  [ "$status" = 0 ] || fail "vorkane ended with status $status after F10: $(cat "$work/$session.stderr")"
}

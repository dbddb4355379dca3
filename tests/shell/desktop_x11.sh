#!/usr/bin/env bash
# The desktop window in a real X server (Xvfb): vorkane-desktop on the example machine,
# page switches, a button pressed and a tab clicked as real X input (xdotool), a
# screenshot of every page taken with the X server's tools and checked to be drawn and
# different from the others, then Alt+F4 closes it and the position is stored.
#
# Arguments: the vorkane binary (in the top of its build folder), the source folder.
# Needs Xvfb, xdotool, xdpyinfo (x11-utils) and ImageMagick. The X server takes the first
# free display of $VORKANE_XVFB_DISPLAYS (default 91 92 93). With VORKANE_UPDATE_SCREENSHOT
# set, the pages' screenshots are written to docs/desktop-PAGE.png (task, system, config,
# options, compare) for the README.
set -u
. "$(dirname "$0")/lib/skip.sh"
. "$(dirname "$0")/lib/x11.sh"
build=$(dirname "$1")
src=$2
desktop=$build/vorkane-desktop
[ -x "$desktop" ] || skip "no vorkane-desktop in $build (Qt 6 development files, Debian package qt6-base-dev)"
for tool in Xvfb:xvfb xdotool:xdotool xdpyinfo:x11-utils import:imagemagick compare:imagemagick identify:imagemagick; do
  command -v "${tool%:*}" > /dev/null || skip "${tool%:*} is not installed (Debian package ${tool#*:})"
done

work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"
  exit 1
}

start_xvfb "$work/xvfb.log" ${VORKANE_XVFB_DISPLAYS:-91 92 93}
[ -n "$xvfb" ] || fail "no X server could be started on displays ${VORKANE_XVFB_DISPLAYS:-91 92 93}"

# Under the sanitizers: what the system's D-Bus library keeps for the process's life (Qt
# talks to the session bus on X11) is not ours to free.
printf 'leak:libdbus-1.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# The example machine with its drives in our folder, so its profile outlives the run;
# without the configuration list it seeds, so the Task page looks the same each time.
mkdir -p "$work/drives"
sed -e "s|^Root=.*|Root=$work/drives|" -e '/^Task\.List=/d' "$src/examples/win31.ini" > "$work/win31.ini"
"$desktop" --scenario "$work/win31.ini" > "$work/app.log" 2>&1 &
app=$!

poll 100 xdotool search --onlyvisible --name '^Vorkane$' || fail "no window named Vorkane appeared"
window=$(xdotool search --onlyvisible --name '^Vorkane$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -gt 200 ] || fail "the window is only ${WIDTH}x$HEIGHT"
# Without a window manager the keyboard goes where the pointer is.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))

# A screenshot of the window once it has settled (two shots alike), and whether it is drawn.
shot() {
  local out=$work/$1.png previous=$work/$1.prev.png
  for _ in $(seq 30); do
    sleep 0.2
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out" 2> /dev/null || continue
    if [ -f "$previous" ] && [ "$(compare -metric AE "$out" "$previous" null: 2>&1)" = 0 ]; then
      colours=$(identify -format '%k' "$out")
      [ "$colours" -gt 8 ] || fail "$1: the window is blank ($colours colours)"
      return 0
    fi
    cp "$out" "$previous"
  done
  fail "$1: the window did not settle"
}
differs() {
  [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" != 0 ] || fail "$1 and $2 look the same"
}

shot task
pages=(task system config options compare)
for i in 1 2 3 4; do
  xdotool key ctrl+Next
  shot "${pages[$i]}"
  differs "${pages[$i]}" "${pages[$((i - 1))]}"
done

# The first tab, clicked with the pointer: the Task page as it was.
xdotool mousemove $((X + 20)) $((Y + 15)) click 1
shot task-again
[ "$(compare -metric AE "$work/task.png" "$work/task-again.png" null: 2>&1)" -lt 200 ] ||
  fail "a click on the first tab did not bring the Task page back"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))

# The About button by its letter: a second window, closed again with Escape.
xdotool key alt+a
poll 50 xdotool search --onlyvisible --name '^About Vorkane$' || fail "Alt+A did not open the About box"
about=$(xdotool search --onlyvisible --name '^About Vorkane$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/ABOUT_/')"
xdotool mousemove $((ABOUT_X + ABOUT_WIDTH / 2)) $((ABOUT_Y + ABOUT_HEIGHT / 2))
xdotool key Escape
poll 50 sh -c "! xdotool search --onlyvisible --name '^About Vorkane\$'" || fail "Escape did not close the About box"

if [ -n "${VORKANE_UPDATE_SCREENSHOT:-}" ]; then
  keep_screenshots "$work" "$src/docs" desktop "${pages[@]}" || fail "the screenshots could not be written to $src/docs"
fi

# Alt+F4 ends the program, which stores where its window was.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))
xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 "$app" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$app" 2> /dev/null && fail "Alt+F4 did not end the program"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "vorkane-desktop ended with status $status"
profile=$(find "$work/drives" -iname vorkane.ini | head -n 1)
[ -n "$profile" ] && grep -qi "^Left=$X" "$profile" || fail "the position $X,$Y was not stored ($profile)"
echo "ok: five pages drawn, the About box opened and closed, the window closed"

#!/usr/bin/env bash
# The native window of vorkane.exe under Wine in a real X server (Xvfb): the example
# machine's sheet, every page shown (Ctrl+PgDn), a tab clicked with the pointer, Ctrl+Tab
# and Ctrl+Shift+Tab, the Task list's full view on F3 (resized, searched, closed), Shell's
# simulated call told on the status line, the About button pressed by its letter and
# closed with Escape, the same box opened from the system menu and closed with Escape and
# with Enter, screenshots of every page checked to be drawn and different, then Alt+F4
# ends the program, which stores its position.
#
# Arguments: the wrapper beside vorkane.exe, the build's Wine prefix, the source folder.
# The window gets a Wine prefix of its own (beside the build's), so that its desktop
# process has the X server; its Wine server is ended here. Displays of
# $VORKANE_WIN32_XVFB_DISPLAYS (default 95 96 97). With VORKANE_UPDATE_SCREENSHOT set, the
# pages' screenshots are written to docs/windows-PAGE.png (task, system, config, options,
# compare) for the README.
set -u
build=$(dirname "$1")
src=$3
prefix=$build/wine-x11
wine_sh=$src/tests/win32/wine.sh
. "$src/tests/shell/lib/skip.sh"
. "$src/tests/shell/lib/x11.sh"
for tool in Xvfb:xvfb xdotool:xdotool xdpyinfo:x11-utils import:imagemagick compare:imagemagick identify:imagemagick; do
  command -v "${tool%:*}" > /dev/null || skip "${tool%:*} is not installed (Debian package ${tool#*:})"
done

work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null
  bash "$wine_sh" "$prefix" stop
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
bash "$wine_sh" "$prefix" start || fail "the Wine prefix could not be started"
start_xvfb "$work/xvfb.log" ${VORKANE_WIN32_XVFB_DISPLAYS:-95 96 97}
[ -n "$xvfb" ] || fail "no X server could be started"

mkdir -p "$work/drives"
sed "s|^Root=.*|Root=$work/drives|" "$src/examples/win31.ini" > "$work/win31.ini"
bash "$wine_sh" "$prefix" run "$build/vorkane.exe" --scenario "$work/win31.ini" > "$work/app.log" 2>&1 &
app=$!

poll 300 xdotool search --onlyvisible --name '^Vorkane$' || fail "no window named Vorkane appeared"
window=$(xdotool search --onlyvisible --name '^Vorkane$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -gt 200 ] || fail "the window is only ${WIDTH}x$HEIGHT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))

# shot NAME [OTHER]: a screenshot once two in a row agree (and, with OTHER, once it differs
# from OTHER's: a busy Wine may take a while to act on the key that changes the page).
shot() {
  local out=$work/$1.png previous=$work/$1.prev.png other=${2:+$work/$2.png}
  for _ in $(seq 75); do
    sleep 0.2
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out" 2> /dev/null || continue
    if [ -n "$other" ] && [ "$(compare -metric AE "$out" "$other" null: 2>&1)" = 0 ]; then
      continue
    fi
    if [ -f "$previous" ] && [ "$(compare -metric AE "$out" "$previous" null: 2>&1)" = 0 ]; then
      colours=$(identify -format '%k' "$out")
      [ "$colours" -gt 4 ] || fail "$1: the window is blank ($colours colours)"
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
  shot "${pages[$i]}" "${pages[$((i - 1))]}"
  differs "${pages[$i]}" "${pages[$((i - 1))]}"
done

# The first tab, clicked with the pointer: the Task page as it was.
xdotool mousemove $((X + 20)) $((Y + 12)) click 1
shot task-again
[ "$(compare -metric AE "$work/task.png" "$work/task-again.png" null: 2>&1)" -lt 200 ] ||
  fail "a click on the first tab did not bring the Task page back"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))

# Ctrl+Tab and Ctrl+Shift+Tab step through the pages as Ctrl+PgDn and Ctrl+PgUp do. (The
# pages are compared below the tab strip, where the pointer's last place may still show.)
same_page() {
  # (and the focus rectangle of the list, which a page switch may leave or take)
  [ "$(compare -metric AE -extract "${WIDTH}x$((HEIGHT - 30))+0+30" "$work/$1.png" "$work/$2.png" null: 2>&1)" -lt 600 ]
}
xdotool key ctrl+Tab
shot system-again task-again
same_page system system-again || fail "Ctrl+Tab did not show the System page"
xdotool key ctrl+shift+Tab
shot task-back system-again
same_page task task-back || fail "Ctrl+Shift+Tab did not bring the Task page back"

# F3 on the Task page's list (the page key left the keyboard there): its full view, a
# window of its own that can be resized; "/" and a search, then Escape twice (out of the
# search box, then out of the view) give the sheet the keyboard back for what follows.
xdotool key F3
poll 50 xdotool search --onlyvisible --name '^Existing files$' || fail "F3 did not open the list's full view"
view=$(xdotool search --onlyvisible --name '^Existing files$' | head -n 1)
xdotool windowsize "$view" 700 480
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$view" | sed 's/^/VIEW_/')"
[ "$VIEW_WIDTH" -ge 650 ] || fail "the full view was not resized (${VIEW_WIDTH}x$VIEW_HEIGHT)"
xdotool key slash
xdotool type --delay 50 notepad
xdotool key Return Escape Escape
poll 50 sh -c "! xdotool search --onlyvisible --name '^Existing files\$'" || fail "Escape did not close the full view"

# Shell by its letter, answered Yes: the simulated machine's call shows on the status line
# at the foot of the window.
xdotool key alt+s
poll 50 xdotool search --onlyvisible --name '^Vorkane Manager$' || fail "Alt+S did not ask before the shell"
xdotool key Return
poll 50 sh -c "! xdotool search --onlyvisible --name '^Vorkane Manager\$'" || fail "Enter did not answer the question"
shot simulated task-back
[ "$(compare -metric AE -extract "${WIDTH}x24+0+$((HEIGHT - 24))" "$work/task-back.png" "$work/simulated.png" null: 2>&1)" != 0 ] ||
  fail "the simulated call did not show on the status line"

# The About button by its letter: a second window, closed again with Escape.
xdotool key alt+a
poll 50 xdotool search --onlyvisible --name '^About Vorkane$' || fail "Alt+A did not open the About box"
# Its logo is the picture, not the button's text: the iris's teal and the outline's navy
# cover a good part of the box.
about=$(xdotool search --onlyvisible --name '^About Vorkane$' | head -n 1)
logo_drawn=0 teal=0 navy=0
for _ in $(seq 50); do
  sleep 0.2
  eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/ABOUT_/')"
  # As text, a line a pixel: "x,y: (red,green,blue) ...".
  import -window root -crop "${ABOUT_WIDTH}x${ABOUT_HEIGHT}+${ABOUT_X}+${ABOUT_Y}" +repage -depth 8 \
    "txt:$work/about.txt" 2> /dev/null || continue
  teal=$(grep -c ': (0,128,128) ' "$work/about.txt")
  navy=$(grep -c ': (0,0,128) ' "$work/about.txt")
  if [ "$teal" -gt 1000 ] && [ "$navy" -gt 1000 ]; then logo_drawn=1; break; fi
done
[ $logo_drawn = 1 ] || fail "the About box shows no logo ($teal teal and $navy navy pixels)"
xdotool key Escape
poll 50 sh -c "! xdotool search --onlyvisible --name '^About Vorkane\$'" || fail "Escape did not close the About box"

# The same box from the system menu, closed once with Escape and once with Enter (its OK
# button): each time the window goes away, and the sheet takes the keyboard again. The item
# is reached with the arrows (Up from the first item wraps to Exit, the one above is About):
# its letter is also that of an item Wine adds to every system menu.
for close in Escape Return; do
  xdotool key alt+space
  sleep 0.5
  xdotool key Up Up Return
  poll 50 xdotool search --onlyvisible --name '^About Vorkane$' || fail "the system menu did not open the About box"
  xdotool key $close
  poll 50 sh -c "! xdotool search --onlyvisible --name '^About Vorkane\$'" ||
    fail "$close did not close the About box opened from the system menu"
done

if [ -n "${VORKANE_UPDATE_SCREENSHOT:-}" ]; then
  keep_screenshots "$work" "$src/docs" windows "${pages[@]}" || fail "the screenshots could not be written to $src/docs"
fi

# Alt+F4 ends the program, which stores where its window was.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 4))
xdotool key alt+F4
for _ in $(seq 100); do
  kill -0 "$app" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$app" 2> /dev/null && fail "Alt+F4 did not end the program"
wait "$app"
status=$?
app=
[ "$status" = 0 ] || fail "vorkane.exe ended with status $status"
profile=$(find "$work/drives" -iname vorkane.ini | head -n 1)
[ -n "$profile" ] && grep -qi "^Left=" "$profile" || fail "the position was not stored ($profile)"
echo "ok: five pages drawn (also by Ctrl+Tab), the full view opened and closed, the simulated call told, the About box opened and closed (button and system menu), the window closed"

# Shared by the X server tests: polling, and an X server (Xvfb) of the test's own.

# Polls `command` every 0.1 s for at most `tenths` tenths of a second.
poll() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# start_xvfb LOG N...: Xvfb on the first of the displays N... that is free and answers;
# sets `xvfb` to its pid (for the test's clean-up) and exports DISPLAY. Fails when none did.
start_xvfb() {
  local log=$1 n
  shift
  for n in "$@"; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp > "$log" 2>&1 &
    xvfb=$!
    if poll 50 xdpyinfo -display ":$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb" 2> /dev/null
    wait "$xvfb" 2> /dev/null
    xvfb=
  done
  return 1
}

# keep_screenshots FROM TO NAME PAGE...: copies each FROM/PAGE.png to TO/NAME-PAGE.png, made
# small for the README: without metadata, in a palette of at most 256 colours (a window's
# flat faces and its text's few shades lose nothing one can see) and compressed hardest.
keep_screenshots() {
  local from=$1 to=$2 name=$3 page
  shift 3
  for page in "$@"; do
    cp "$from/$page.png" "$to/$name-$page.png" || return 1
    mogrify -strip +dither -colors 256 -define png:format=png8 -define png:compression-level=9 \
      "$to/$name-$page.png" || return 1
  done
}

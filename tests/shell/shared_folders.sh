#!/usr/bin/env bash
# What the commands do in folders that other users share, and what they leave behind:
# snapshot -o refuses a link that another user planted in a sticky world-writable folder;
# the private profile is kept in memory, so no folder of it is made on disk, whatever the
# umask; temporaries of killed runs beside a -o file are
# removed (only one's own, only dead ones); SIGTERM, SIGINT and SIGHUP remove the
# temporary folders; names that name no file are refused with the true reason. Another user's part is played with setpriv, as root only.
#   $1 the vorkane binary, $2 the source folder.
set -u
vorkane=$1
machine=$2/examples/win31.ini
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" TMPDIR="$work/tmp"
mkdir "$work/tmp"
fail=0
root=0
[ "$(id -u)" = 0 ] && command -v setpriv > /dev/null && id nobody > /dev/null 2>&1 && root=1
as_nobody() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"; }

# A link planted by another user in a shared folder is not written through.
if [ $root = 1 ]; then
  mkdir "$work/shared" && chmod 1777 "$work/shared"
  printf 'secret\n' > "$work/secret" && chmod 600 "$work/secret"
  as_nobody ln -s "$work/secret" "$work/shared/now.ini"
  "$vorkane" snapshot --scenario "$machine" -o "$work/shared/now.ini" > /dev/null 2> "$work/err"
  status=$?
  [ $status = 2 ] && [ "$(cat "$work/secret")" = secret ] && [ -L "$work/shared/now.ini" ] &&
    grep -q "now.ini: not following a symbolic link that another user owns" "$work/err" ||
    { echo "FAIL: snapshot -o through another user's link: status $status, $(cat "$work/err")"; fail=1; }
  # One's own link there is followed.
  ln -s "$work/mine.ini" "$work/shared/mine.ini"
  "$vorkane" snapshot --scenario "$machine" -o "$work/shared/mine.ini" 2> "$work/err" &&
    grep -q '^\[Snapshot\]$' "$work/mine.ini" ||
    { echo "FAIL: snapshot -o through one's own link: $(cat "$work/err")"; fail=1; }
fi

# Blocks a snapshot in its write into a pipe, with its simulated drives made; $1 the umask.
start_blocked() {
  rm -f "$work/pipe" && mkfifo "$work/pipe"
  (umask "$1"; exec "$vorkane" snapshot --scenario "$machine" -o "$work/pipe") 2> "$work/err" &
  blocked=$!
  pids+=("$blocked")
  for _ in $(seq 200); do
    [ -n "$(ls "$work/tmp")" ] && [ -z "$(find "$work/tmp" -newer "$work/pipe" -name '*.tmp-*')" ] && break
    sleep 0.05
  done
  sleep 0.2
}

# Under umask 0000, once the run has written its profile: no private folder on disk, as
# the profile lives in memory; the simulated machine's drives are all there is.
start_blocked 0000
made=$(find "$work/tmp" -maxdepth 1 -mindepth 1 ! -name 'vorkane-sim-*')
[ -z "$made" ] || { echo "FAIL: made on disk beside the simulated drives: $made"; fail=1; }
[ -n "$(ls "$work/tmp")" ] || { echo "FAIL: the snapshot did not start"; fail=1; }
cat "$work/pipe" > /dev/null
wait "$blocked"

# The temporary folders go with a run that a signal ends, and the signal ends it.
set -m  # background runs get SIGINT as a foreground program would, not ignored
for sig in TERM INT HUP; do
  start_blocked 022
  kill -"$sig" "$blocked"
  wait "$blocked"
  status=$?
  [ $status = $((128 + $(kill -l "$sig"))) ] || { echo "FAIL: SIG$sig: snapshot ended with $status"; fail=1; }
  [ -z "$(ls "$work/tmp")" ] || { echo "FAIL: SIG$sig left $(ls "$work/tmp")"; fail=1; }
  # The script driver on the simulated machine, waiting for its script.
  rm -f "$work/pipe" && mkfifo "$work/pipe"
  "$vorkane" --scenario "$machine" --script - < "$work/pipe" > /dev/null 2>&1 &
  script=$!
  pids+=("$script")
  exec 3> "$work/pipe"
  for _ in $(seq 200); do [ -n "$(ls "$work/tmp")" ] && break; sleep 0.05; done
  kill -"$sig" "$script"
  wait "$script"
  status=$?
  exec 3>&-
  [ $status = $((128 + $(kill -l "$sig"))) ] || { echo "FAIL: SIG$sig: script run ended with $status"; fail=1; }
  [ -z "$(ls "$work/tmp")" ] || { echo "FAIL: SIG$sig left $(ls "$work/tmp")"; fail=1; }
done
set +m

# Temporaries beside a -o file: one's own that a killed run left go; a fresh one (a
# writer at work) and another user's stay.
mkdir "$work/out" && chmod 1777 "$work/out"
printf 'x\n' > "$work/out/.now.ini.tmp-0123456789abcdef"
touch -d '1 minute ago' "$work/out/.now.ini.tmp-0123456789abcdef"
printf 'x\n' > "$work/out/.now.ini.tmp-1111111111111111"
keep=(.now.ini.tmp-1111111111111111)
# An old one that a live writer still holds (locked) stays too.
if command -v flock > /dev/null; then
  printf 'x\n' > "$work/out/.now.ini.tmp-3333333333333333"
  touch -d '1 minute ago' "$work/out/.now.ini.tmp-3333333333333333"
  exec 4< "$work/out/.now.ini.tmp-3333333333333333"
  flock -n 4 || { echo "FAIL: cannot lock the live temporary"; fail=1; }
  keep+=(.now.ini.tmp-3333333333333333)
fi
if [ $root = 1 ]; then
  as_nobody sh -c "printf 'x\n' > '$work/out/.now.ini.tmp-2222222222222222'"
  touch -d '1 minute ago' "$work/out/.now.ini.tmp-2222222222222222"
  keep+=(.now.ini.tmp-2222222222222222)
fi
"$vorkane" snapshot --scenario "$machine" -o "$work/out/now.ini" 2> "$work/err" ||
  { echo "FAIL: snapshot -o beside temporaries: $(cat "$work/err")"; fail=1; }
[ -e "$work/out/.now.ini.tmp-0123456789abcdef" ] && { echo "FAIL: a dead temporary was left"; fail=1; }
exec 4<&-
for name in "${keep[@]}"; do
  [ -e "$work/out/$name" ] || { echo "FAIL: $name was removed"; fail=1; }
done

# Names that can name no file to replace say why.
while IFS='|' read -r name reason; do
  "$vorkane" snapshot --scenario "$machine" -o "$name" > /dev/null 2> "$work/err"
  status=$?
  [ $status = 2 ] && [ "$(cat "$work/err")" = "vorkane: $name: $reason" ] ||
    { echo "FAIL: -o '$name': status $status, $(cat "$work/err") (expected: $reason)"; fail=1; }
done <<TABLE
|no file name given
$work/out/|Is a directory
$work/out|Is a directory
TABLE

[ $fail = 0 ] && echo "shared folders: all passed"
exit $fail

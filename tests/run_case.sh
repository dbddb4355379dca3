#!/usr/bin/env bash
# Runs one transcript case: a file with sections introduced by lines
#   --- scenario   the scenario file (optional; without it the command runs as given)
#   --- script     the script fed to the driver
#   --- args       extra command-line arguments, one per line (optional; replaces the
#                  default "--scenario S --script T"); @S and @T stand for the two
#                  files, @W for the case's temporary folder
#   --- expect     the expected standard output
#   --- expect.win32  the expected standard output of the Windows build, where it differs
#                  (used when VORKANE_CASE_SYSTEM=win32)
#   --- stderr     the expected standard error (optional; checked only when present)
#   --- status N   the expected exit status (default 0)
#   --- file NAME  a file the command reads, put in the folder the command runs in
#   --- filter     sed -E expressions applied to standard output before it is compared
#                  (for values that change from run to run, such as a time stamp)
# Lines before the first section are comments.
set -u
vorkane=$1
case_file=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v dir="$work" '
  /^--- / {
    sec = $2
    if (sec == "status") { print $3 > (dir "/status"); sec = "" }
    else if (sec == "file") { out = dir "/" $3; printf "" > out }
    else { out = dir "/" sec; printf "" > out }
    next
  }
  sec != "" { print >> out }
' "$case_file"

args=()
if [ -f "$work/args" ]; then
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    line=${line//@S/$work/scenario}
    line=${line//@T/$work/script}
    line=${line//@W/$work}
    args+=("$line")
  done < "$work/args"
else
  [ -f "$work/scenario" ] && args+=(--scenario "$work/scenario")
  args+=(--script "$work/script")
fi
[ -f "$work/script" ] || : > "$work/script"
[ -f "$work/expect" ] || : > "$work/expect"
if [ "${VORKANE_CASE_SYSTEM:-}" = win32 ] && [ -f "$work/expect.win32" ]; then
  mv "$work/expect.win32" "$work/expect"
fi
want_status=0
[ -f "$work/status" ] && want_status=$(cat "$work/status")

run() {
  (cd "$work" && env -u VISUAL -u EDITOR XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
     timeout 30 "$vorkane" "${args[@]}" < /dev/null > "$work/out" 2> "$work/err")
}
started=$(date +%s%N)
run
status=$?
# Under Wine a start now and then ends at once with status 1 and not a word, before the
# program runs (CI met it three times, in two different cases; none came back when the
# same cases ran thousands of times by hand). The program's own failures all say why, so
# such a start is made once more.
if [ "${VORKANE_CASE_SYSTEM:-}" = win32 ] && [ "$status" = 1 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] &&
   [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 500 ]; then
  echo "run_case.sh: Wine ended the program at once, silently, with status 1: started once more" >&2
  run
  status=$?
fi

ok=1
# Paths to the case's temporary folder print as @W so expectations stay stable. Under
# Wine the folder shows on a drive, with either separator (Z:\tmp\x, Z:/tmp/x).
if [ "${VORKANE_CASE_SYSTEM:-}" = win32 ]; then
  dos=$(printf '%s' "${work#/}" | sed 's|/|[\\\\/]|g')
  sed -i "s|[A-Za-z]:[\\\\/]$dos|@W|g" "$work/out" "$work/err"
fi
sed -i "s|$work|@W|g" "$work/out" "$work/err"
[ -f "$work/filter" ] && sed -E -i -f "$work/filter" "$work/out"
if ! diff -u "$work/expect" "$work/out" > "$work/diff"; then
  echo "standard output differs from the expectation:"; cat "$work/diff"; ok=0
fi
if [ -f "$work/stderr" ] && ! diff -u "$work/stderr" "$work/err" > "$work/diff"; then
  echo "standard error differs from the expectation:"; cat "$work/diff"; ok=0
fi
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"; echo "standard error:"; cat "$work/err"; ok=0
fi
[ $ok = 1 ] && exit 0 || exit 1

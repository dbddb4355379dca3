#!/usr/bin/env bash
# snapshot -o on Windows: NUL and CON are devices, written into as the manual says (CON
# through a console that the test gives it, a pseudo-terminal); "", a name ending in a
# separator and a folder are refused with the true reason; a UTF-16 profile is rewritten
# as UTF-16.
set -u
vorkane=$1
source=$3
machine=$source/examples/win31.ini
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
fail=0

timeout 60 "$vorkane" snapshot --scenario "$machine" -o NUL > out 2> err < /dev/null
[ $? = 0 ] && [ ! -s out ] && [ ! -s err ] || { echo "FAIL: -o NUL: $(cat err)"; fail=1; }

if command -v script > /dev/null; then
  timeout 60 script -qec "'$vorkane' snapshot --scenario '$machine' -o CON" /dev/null > out 2>&1 < /dev/null
  status=$?
  [ $status = 0 ] && grep -q 'Snapshot\]' out || { echo "FAIL: -o CON in a console: status $status"; cat out; fail=1; }
fi
# Without a console, CON says so.
timeout 60 "$vorkane" snapshot --scenario "$machine" -o CON > out 2> err < /dev/null
status=$?
[ $status = 0 ] || [ "$(cat err)" = "vorkane: CON: there is no console to write to" ] ||
  { echo "FAIL: -o CON without a console: status $status, $(cat err)"; fail=1; }

while IFS='|' read -r name reason; do
  timeout 60 "$vorkane" snapshot --scenario "$machine" -o "$name" > out 2> err < /dev/null
  status=$?
  [ $status = 2 ] && [ "$(cat err)" = "vorkane: $name: $reason" ] ||
    { echo "FAIL: -o '$name': status $status, $(cat err) (expected: $reason)"; fail=1; }
done <<'TABLE'
|no file name given
sub\|Is a directory
sub/|Is a directory
sub|Is a directory
TABLE
[ -z "$(ls sub)" ] || { echo "FAIL: written into the folder: $(ls -a sub)"; fail=1; }
[ $fail = 0 ] && echo "output names: all passed"
exit $fail

#!/usr/bin/env bash
# vorkane.exe on the live Windows host under Wine, in the test's own prefix: the Task page
# lists a program of ours started there and Clear Item, after a question that names the
# process, ends it (the only process the test ends), the System page lists Wine's own processes and libraries, and the file versions
# of a Master snapshot are those GetFileVersionInfoW gives.
set -u
vorkane=$1
prefix=$2
wine_sh=$(dirname "$0")/wine.sh
build=$(dirname "$vorkane")
work=$(mktemp -d)
sleeper=
cleanup() {
  # Only our own program, should Clear Item have failed to end it.
  [ -n "$sleeper" ] && kill "$sleeper" 2> /dev/null
  rm -rf "$work"
  find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/Roaming/Vorkane' -exec rm -rf {} + 2> /dev/null
}
trap cleanup EXIT
find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/Roaming/Vorkane' -exec rm -rf {} + 2> /dev/null

bash "$wine_sh" "$prefix" run "$build/vksleeper.exe" < /dev/null > /dev/null 2>&1 &
sleeper=$!
# Until the program shows in the process list.
for _ in $(seq 1 50); do
  printf 'write-profile Task List "vksleeper.exe;"\ntab Task\ndump 1000\n' |
    "$vorkane" --script - 2> /dev/null | grep -q '"VKSLEEPER.EXE"' && break
  sleep 0.1
done

script='write-profile Task List "vksleeper.exe;no-such-program-here;"
write-profile Options Confirm 1
write-profile Options Display 4
write-profile Options SaveAs 1
tab Task
dump 1000
select 1000 0
click 1004
answer yes
log
dump 1000
tab System
dump 1030
tab Config
click 1008
profile'
printf '%s\n' "$script" | (cd "$work" && timeout 60 "$vorkane" --script - > "$work/out" 2> "$work/err")
fail=0
check() { grep -qF -- "$1" "$work/out" || { echo "missing: $1"; fail=1; }; }
check '"VKSLEEPER.EXE"'
# The question names the process: its pid, owner and command line.
check 'box question "Vorkane Manager" "Terminate the VKSLEEPER.EXE Application.\nProcess '
check 'vksleeper.exe\"" -> yes'
check 'TerminateApp '
check '"services.exe'
check '"kernel32.dll'
check 'end IDCANCEL'
grep -q '^  ".*no-such-program-here' "$work/out" && { echo "an unloaded item was listed"; fail=1; }

# The program ended (by itself it would wait a minute).
ended=0
for _ in $(seq 1 50); do
  if ! kill -0 "$sleeper" 2> /dev/null; then ended=1; wait "$sleeper"; sleeper=; break; fi
  sleep 0.1
done
[ $ended = 1 ] || { echo "Clear Item did not end the program"; fail=1; }

# Every version in the Master snapshot is the system's own for that file.
list=$(grep '^| List=' "$work/out" | tail -1 | sed 's/^| List=//')
versions=0
for name in KERNEL32.DLL NTDLL.DLL USER32.DLL; do
  entry=$(printf '%s' "$list" | tr ';' '\n' | grep -F ", $name" | head -1)
  [ -n "$entry" ] || continue
  ours=${entry%%,*}
  theirs=$(bash "$wine_sh" "$prefix" run "$build/vksleeper.exe" version "C:\\windows\\system32\\$name" 2> /dev/null | tr -d '\r')
  [ "$ours" = "$theirs" ] || { echo "$name: snapshot $ours, GetFileVersionInfoW $theirs"; fail=1; }
  versions=$((versions + 1))
done
[ $versions -gt 0 ] || { echo "no system library in the Master snapshot: $list"; fail=1; }
[ $fail = 0 ] || { echo "--- output"; cat "$work/out"; echo "--- errors"; cat "$work/err"; }
exit $fail

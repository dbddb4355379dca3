#!/usr/bin/env bash
# A snapshot printed on a terminal shows the control characters of the names in it as
# \xHH, so a module name that any user chose cannot command the terminal; into a pipe
# or a file the document goes byte for byte. The terminal is a pseudo-terminal of
# script(1).
#   $1 the vorkane binary, $2 the source folder.
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
command -v script > /dev/null || skip "script is not installed (Debian package bsdutils)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
fail=0
# The simulated machine takes no C0 control in a name, but C1 (here U+009B, the CSI of
# 8-bit terminals).
printf '[Modules]\nEVIL=C:\\WINDOWS\\EVIL\302\2332J.DLL\n' > "$work/machine.ini"

"$vorkane" snapshot --scenario "$work/machine.ini" > "$work/piped" 2> "$work/err" ||
  { echo "FAIL: snapshot into a pipe: $(cat "$work/err")"; fail=1; }
grep -q $'EVIL\302\2332J.DLL;' "$work/piped" || { echo "FAIL: the stored document changed:"; cat -v "$work/piped"; fail=1; }

script -qec "'$vorkane' snapshot --scenario '$work/machine.ini'" /dev/null < /dev/null > "$work/shown" 2>&1 ||
  { echo "FAIL: snapshot on a terminal: $(cat "$work/shown")"; fail=1; }
grep -qF 'EVIL\xC2\x9B2J.DLL;' "$work/shown" || { echo "FAIL: not escaped on the terminal:"; cat -v "$work/shown"; fail=1; }
if LC_ALL=C grep -q $'\302\233' "$work/shown"; then echo "FAIL: a control character reached the terminal"; fail=1; fi

[ $fail = 0 ] && echo "terminal output: all passed"
exit $fail

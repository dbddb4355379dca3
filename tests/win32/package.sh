#!/usr/bin/env bash
# The Windows zip holds vorkane.exe and the manual as text with Windows line ends (the
# Windows manual, not the Linux one), and Help's manual lies beside the built program.
set -u
build=$(dirname "$1")
zip=$(ls "$build"/vorkane-*-win64.zip 2> /dev/null | head -1)
[ -n "$zip" ] || { echo "no zip in $build"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || exit 1
fail=0
[ "$(cd "$work" && ls | tr '\n' ' ')" = "vorkane.exe vorkane.txt " ] || { echo "zip holds: $(ls "$work")"; fail=1; }
head -c 2 "$work/vorkane.exe" | grep -q MZ || { echo "vorkane.exe is no Windows program"; fail=1; }
grep -q $'^NAME\r$' "$work/vorkane.txt" || { echo "the manual has no NAME line with a CR LF end"; fail=1; }
grep -q $'\x08' "$work/vorkane.txt" && { echo "the manual holds overstrikes"; fail=1; }
grep -qF '%APPDATA%\Vorkane\vorkane.ini' "$work/vorkane.txt" || { echo "the manual does not name the Windows profile"; fail=1; }
for linux in XDG_CONFIG_HOME SIGTERM .odbc.ini VISUAL "terminal interface" "service manager"; do
  grep -qF -- "$linux" "$work/vorkane.txt" && { echo "the manual is the Linux one: it names $linux"; fail=1; }
done
cmp -s "$work/vorkane.txt" "$build/vorkane.txt" || { echo "no manual beside the built program"; fail=1; }
exit $fail

#!/usr/bin/env bash
# A scenario's Root= and the command line's files given as absolute Unix paths are the
# Unix files under Wine, also when the current folder is on another drive than the one
# that maps the Unix root; names that are not ASCII (UTF-8) included.
set -u
vorkane=$1
prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work" "$prefix/drive_c/vk-unix-root-$$"' EXIT

drives=$work/drives-äß
printf '[Machine]\nRoot=%s\n' "$drives" > "$work/scenario-é"
printf 'write-file C:\\WINDOWS\\MARK.TXT here\ncat C:\\WINDOWS\\MARK.TXT\n' > "$work/script-ö"
# The current folder lies on drive C (the prefix's drive_c).
cwd=$prefix/drive_c/vk-unix-root-$$
mkdir -p "$cwd"
out=$(cd "$cwd" && "$vorkane" --scenario "$work/scenario-é" --script "$work/script-ö" 2>&1 < /dev/null)
status=$?
ok=1
if [ "$status" != 0 ] || [ "$out" != "$(printf "| here\nend IDCANCEL")" ]; then
  echo "run failed ($status): $out"; ok=0
fi
if [ "$(cat "$drives/C/WINDOWS/MARK.TXT" 2>/dev/null)" != here ]; then
  echo "the drives are not under the Unix folder $drives:"; find "$cwd" "$work"; ok=0
fi
[ $ok = 1 ]

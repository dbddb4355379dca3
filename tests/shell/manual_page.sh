#!/usr/bin/env bash
# The manual page formats without warnings and documents every option of --help, the
# commands' included.
# Arguments: the vorkane binary, the source folder. Needs groff (groff-base).
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
page=$2/docs/vorkane.1
command -v groff > /dev/null || skip "groff is not installed (Debian package groff-base)"

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"; echo "$warnings"; exit 1
fi

text=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
status=0
for option in $({ "$vorkane" --help; "$vorkane" snapshot --help; "$vorkane" compare --help; } |
                grep -o -- '--[a-z]*' | sort -u); do
  if ! grep -q -- "$option" <<< "$text"; then
    echo "the manual page does not mention $option"; status=1
  fi
done
exit $status

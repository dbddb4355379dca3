#!/usr/bin/env bash
# Installing into a prefix puts the program and its manual page where they belong: the
# installed page formats with man -l and the installed program runs.
# Arguments: the vorkane binary (in the top of its build folder), the source folder.
# Needs man (man-db).
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
build=$(dirname "$vorkane")
command -v man > /dev/null || skip "man is not installed (Debian package man-db)"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

status=0
page=$prefix/share/man/man1/vorkane.1
[ -x "$prefix/bin/vorkane" ] || { echo "no program in $prefix/bin"; status=1; }
[ -f "$page" ] || { echo "no manual page in $prefix/share/man/man1"; exit 1; }
version=$("$prefix/bin/vorkane" --version) || { echo "the installed program failed"; status=1; }
[ "$version" = "$("$vorkane" --version)" ] || { echo "the installed program says \"$version\""; status=1; }
text=$(MANWIDTH=80 man -l "$page" 2> /dev/null | sed 's/.\x08//g')
grep -q "^NAME" <<< "$text" && grep -q "vorkane" <<< "$text" || { echo "man -l did not format $page"; status=1; }
exit $status

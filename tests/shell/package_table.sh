#!/usr/bin/env bash
# scripts/ensure-deps.sh's package tables are true: every program that a test under tests/
# or a script under scripts/ or cmake/ (and ./test, ./run, .ci/run) calls by name is, as found on
# PATH, a file of an installed package that the tables list, or of a package such a
# package depends on, or of an Essential one. A program missing from PATH, a file no
# package owns (a stand-in of the same name) and a package the tables leave out all fail.
# First the check is tried on a fixture that has each of those faults.
# Arguments: the vorkane binary, the source folder.
set -u
. "$(dirname "$0")/lib/skip.sh"
src=$2
command -v dpkg-query > /dev/null || skip "no Debian package database (dpkg-query, Debian package dpkg)"
commands_pl=$src/tests/shell/lib/commands.pl

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# owners PATH: the packages that own the file, one a line (nothing when none does). The
# package database may know a file by its name before /usr was merged, or by its link.
owners() {
  local path=$1 real p
  real=$(readlink -f "$path")
  for p in "$path" "${path#/usr}" "$real" "${real#/usr}"; do
    # "PACKAGE[:ARCH], ...: PATH" lines, besides those of diversions.
    dpkg-query -S "$p" 2> /dev/null | grep -v '^diversion by' | sed 's/: .*//; s/, /\n/g' |
      sed 's/:.*//' | grep . && return 0
  done
  return 0
}

# check TABLE FILE...: prints one line for each program the files call that the package
# table TABLE (one package a line) does not hold true; fails when there was one.
check() {
  local table=$1
  shift
  # The tables' packages and what they depend on (one level: imagemagick's programs are
  # files of the imagemagick-6.q16 it depends on).
  local allowed=$work/allowed
  {
    cat "$table"
    dpkg-query -W -f='${Depends}\n' $(cat "$table") 2> /dev/null | tr ',|' '\n\n' |
      sed 's/([^)]*)//g; s/:any//; s/^ *//; s/ *$//' | grep .
  } | sort -u > "$allowed"
  # The scripts' own functions are no programs.
  local functions
  functions=" $(sed -n 's/^[[:space:]]*\(function[[:space:]]\+\)\?\([A-Za-z_][A-Za-z0-9_-]*\)[[:space:]]*()[[:space:]]*{\?.*/\2/p' "$@" |
                sort -u | tr '\n' ' ') "
  local bad=0 name where kind path package ok
  while read -r name where; do
    [[ $functions == *" $name "* ]] && continue
    kind=$(type -t "$name" 2> /dev/null)
    [ "$kind" = builtin ] || [ "$kind" = keyword ] && continue
    path=$(type -P "$name")
    if [ -z "$path" ]; then
      echo "$name ($where): not on PATH"
      bad=1
      continue
    fi
    local packages
    packages=$(owners "$path")
    if [ -z "$packages" ]; then
      echo "$name ($where): $path is a file of no package"
      bad=1
      continue
    fi
    ok=0
    for package in $packages; do
      grep -qx "$package" "$allowed" && ok=1
      [ "$(dpkg-query -W -f='${Essential}' "$package" 2> /dev/null)" = yes ] && ok=1
    done
    if [ $ok = 0 ]; then
      echo "$name ($where): $path is a file of $(echo $packages | sed 's/ /, /g'), which the tables do not list"
      bad=1
    fi
  done < <(perl "$commands_pl" "$@" | sort -u -k1,1)
  return $bad
}

fail=0
# The fixture: a script that calls a stand-in on PATH that no package owns, a program
# that is on no PATH, apt-get with apt left out of the table, and cat (Essential).
mkdir -p "$work/bin"
printf '#!/bin/sh\necho stand-in\n' > "$work/bin/vk-stand-in"
chmod +x "$work/bin/vk-stand-in"
cat > "$work/fixture.sh" << 'FIXTURE'
#!/usr/bin/env bash
helper() { cat "$1"; }
vk-stand-in -resize 10 out.png | helper
[ -f x ] || vk-no-such-program --version
out=$(apt-get --version 2>&1)
FIXTURE
bash "$src/scripts/ensure-deps.sh" --list | grep -vx apt > "$work/table"
PATH=$work/bin:$PATH check "$work/table" "$work/fixture.sh" > "$work/fixture.out"
for expected in "vk-stand-in (.*fixture.sh:3): $work/bin/vk-stand-in is a file of no package" \
                "vk-no-such-program (.*fixture.sh:4): not on PATH" \
                "apt-get (.*fixture.sh:5): .* is a file of apt, which the tables do not list"; do
  grep -q "^$expected\$" "$work/fixture.out" || {
    echo "FAIL: the check did not report: $expected"
    fail=1
  }
done
[ "$(wc -l < "$work/fixture.out")" = 3 ] || { echo "FAIL: the check reported more on the fixture:"; cat "$work/fixture.out"; fail=1; }

# The tree itself.
bash "$src/scripts/ensure-deps.sh" --list > "$work/table"
files=()
while IFS= read -r f; do files+=("$f"); done < <(
  cd "$src" && { find tests scripts cmake -name '*.sh'; printf '%s\n' test run .ci/run; } | sort)
(cd "$src" && check "$work/table" "${files[@]}") > "$work/tree.out" || {
  echo "FAIL: programs the tests and scripts call that scripts/ensure-deps.sh's tables do not account for:"
  sed 's/^/  /' "$work/tree.out"
  fail=1
}
[ $fail = 0 ] && echo "ok: every program the tests and scripts call comes from a package of the tables"
exit $fail

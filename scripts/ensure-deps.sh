#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are not installed. Quiet when all are.
#   ensure-deps.sh          what building and running the program needs (the run table)
#   ensure-deps.sh --tests  that, and what the tests need besides (the tests table)
#   ensure-deps.sh --fuzz   the run table and the fuzz targets' (scripts/fuzz.sh)
#   ensure-deps.sh --list   every package of every table, one a line
# It goes by the package database's status of each package, never by whether a command of
# that name is on PATH (a program of another origin can have the same name). The test
# shell/package_table holds the tables true: every program the tests and scripts call must
# come from a package listed here (or from an Essential one, which every Debian system has).
# One package a line, with what needs it.
set -euo pipefail

run=(
  apt                         # this script installs the others with apt-get
  cmake                       # the build (and ctest, cmake -E in the tests)
  g++                         # the compiler
  make                        # what cmake's build files run
  libncurses-dev              # the terminal interface
)
tests=(
  libgtest-dev                # the unit tests
  libgmock-dev                # the unit tests' mocks
  mawk                        # awk in tests/run_case.sh
  tmux                        # the terminal interface's tests
  groff-base                  # the manual page's test
  man-db                      # man, in the install test
  odbcinst                    # the ODBC driver manager test
  libsqliteodbc               # a driver for that test
  ansible-core                # ansible-playbook, the fleet example's test
  openssh-server              # sshd of the fleet test's hosts (started by the test, in namespaces)
  iproute2                    # ip and ss: the fleet test's namespaces and listening check
  procps                      # pgrep: the fleet test's clean-up check
  binutils                    # readelf: the build ids the loaded-builds test checks against
  qt6-base-dev                # the desktop window and its tests
  fonts-dejavu-core           # a font for Qt's offscreen platform
  xvfb                        # an X server for the window tests
  xdotool                     # X input in the window tests
  x11-utils                   # xdpyinfo: the X server answers
  imagemagick                 # import, compare, identify, mogrify: screenshots, the icons' sizes
  desktop-file-utils          # desktop-file-validate, in the desktop install test
  g++-mingw-w64-x86-64-posix  # the Windows build's cross compiler
  binutils-mingw-w64-x86-64   # x86_64-w64-mingw32-objdump: the import table the Windows start test reads
  googletest                  # GoogleTest's sources, built for Windows
  wine                        # the Windows build's tests
  wine64                      # the 64-bit Wine those run in
)
fuzz=(
  clang                       # the fuzz targets' compiler
  libclang-rt-dev             # libFuzzer's runtime
)

case "${1:-}" in
  "") wanted=("${run[@]}") ;;
  --tests) wanted=("${run[@]}" "${tests[@]}") ;;
  --fuzz) wanted=("${run[@]}" "${fuzz[@]}") ;;
  --list) printf '%s\n' "${run[@]}" "${tests[@]}" "${fuzz[@]}"; exit 0 ;;
  *) echo "usage: scripts/ensure-deps.sh [--tests|--fuzz|--list]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "ensure-deps.sh: no Debian package database here; the build needs (Debian names): ${wanted[*]}" >&2
  exit 0
fi
# One query for all: a package that is not installed prints no "ii" line, and one the
# database does not know at all none (dpkg-query then fails, which is no error here).
installed=" $({ dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2> /dev/null || true; } |
              sed -n 's/^\([^ ]*\) ii *$/\1/p' | tr '\n' ' ') "
missing=()
for package in "${wanted[@]}"; do
  [[ $installed == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing build dependencies: ${missing[*]}" >&2
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "Please install: ${missing[*]}" >&2; exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -q "${missing[@]}" >&2 || { $SUDO apt-get update -q >&2 && $SUDO apt-get install -y -q "${missing[@]}" >&2; }

#!/usr/bin/env bash
# Installs what the build needs when it is missing (Debian packages). Quiet when all is there.
#   ensure-deps.sh          what building and running the program needs
#   ensure-deps.sh --tests  that, and what the tests need besides
set -euo pipefail

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v make >/dev/null 2>&1 || missing+=(make)
[ -f /usr/include/ncursesw/ncurses.h ] || [ -f /usr/include/ncurses.h ] || missing+=(libncurses-dev)
# Only the tests need the test libraries; running the program does not.
if [ "${1:-}" = "--tests" ]; then
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  [ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
  # Everything the shell tests use: they never install anything themselves.
  command -v tmux >/dev/null 2>&1 || missing+=(tmux)
  command -v groff >/dev/null 2>&1 || missing+=(groff-base)
  command -v man >/dev/null 2>&1 || missing+=(man-db)
  command -v odbcinst >/dev/null 2>&1 || missing+=(odbcinst)
  dpkg -s libsqliteodbc >/dev/null 2>&1 || missing+=(libsqliteodbc)
  # The fleet example's test: ansible-playbook.
  command -v ansible-playbook >/dev/null 2>&1 || missing+=(ansible-core)
  # The fleet test over SSH: its hosts' sshd (the test starts its own, in namespaces).
  [ -x /usr/sbin/sshd ] || missing+=(openssh-server)
  command -v ss >/dev/null 2>&1 || missing+=(iproute2)
  command -v pgrep >/dev/null 2>&1 || missing+=(procps)
  # The desktop window and its tests: Qt 6 Widgets, a font for the offscreen platform.
  [ -f /usr/lib/x86_64-linux-gnu/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake ] ||
    [ -n "$(find /usr/lib -path '*/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake' -print -quit 2>/dev/null)" ] ||
    missing+=(qt6-base-dev)
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || missing+=(fonts-dejavu-core)
  # The desktop window's shell test: an X server, X input, screenshots, the desktop file.
  command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
  command -v xdotool >/dev/null 2>&1 || missing+=(xdotool)
  command -v xwininfo >/dev/null 2>&1 || missing+=(x11-utils)
  command -v convert >/dev/null 2>&1 || missing+=(imagemagick)
  command -v desktop-file-validate >/dev/null 2>&1 || missing+=(desktop-file-utils)
  # The Windows build: the cross compiler, GoogleTest's sources and Wine to run it.
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-x86-64-posix)
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
  command -v wine >/dev/null 2>&1 || missing+=(wine)
  [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
fi
if [ "${1:-}" = "--fuzz" ]; then
  # clang and its libFuzzer runtime (scripts/fuzz.sh).
  if command -v clang++ >/dev/null 2>&1; then
    runtime="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
    [ -f "$runtime" ] || missing+=(libclang-rt-dev)
  else
    missing+=(clang libclang-rt-dev)
  fi
fi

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

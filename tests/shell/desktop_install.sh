#!/usr/bin/env bash
# Installing into a prefix adds the desktop program, its menu entry (a valid freedesktop
# desktop file) and its icon at 48 and 256 pixels.
# Arguments: the vorkane binary (in the top of its build folder), the source folder.
# Needs desktop-file-validate (desktop-file-utils) and identify (imagemagick).
set -u
. "$(dirname "$0")/lib/skip.sh"
build=$(dirname "$1")
[ -x "$build/vorkane-desktop" ] || skip "no vorkane-desktop in $build (Qt 6 development files, Debian package qt6-base-dev)"
command -v desktop-file-validate > /dev/null || skip "desktop-file-validate is not installed (Debian package desktop-file-utils)"
command -v identify > /dev/null || skip "identify is not installed (Debian package imagemagick)"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix" "$prefix.log"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }

status=0
[ -x "$prefix/bin/vorkane-desktop" ] || { echo "no vorkane-desktop in $prefix/bin"; status=1; }
entry=$prefix/share/applications/vorkane.desktop
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || { echo "$entry is not valid"; status=1; }
  grep -qx "Exec=vorkane-desktop" "$entry" || { echo "$entry does not start vorkane-desktop"; status=1; }
else
  echo "no desktop file in $prefix/share/applications"; status=1
fi
for size in 48 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/vorkane.png
  [ -f "$icon" ] || { echo "no icon $icon"; status=1; continue; }
  got=$(identify -format '%m %wx%h' "$icon" 2> /dev/null)
  [ "$got" = "PNG ${size}x${size}" ] || { echo "$icon is \"$got\", not a ${size}x${size} PNG"; status=1; }
done
exit $status

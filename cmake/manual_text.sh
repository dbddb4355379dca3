#!/bin/sh
# Formats the manual page as plain text with Windows line ends (for the Windows zip), in
# its Windows form (register W: the window, %APPDATA%, the Windows programs it starts):
#   manual_text.sh PAGE OUTPUT
set -e
groff -man -rW1 -Tascii -P-cbou "$1" | sed 's/$/\r/' > "$2.new"
mv "$2.new" "$2"

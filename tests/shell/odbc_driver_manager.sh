#!/usr/bin/env bash
# The live host's odbc.ini view against the ODBC driver manager's own listing: two data
# sources (one the user's, one the system's) registered with odbcinst under temporary
# $ODBCINI and $ODBCSYSINI must be the names the host lists in [ODBC Data Sources].
#   $1 the vorkane binary, $2 the source folder, $3 the host tool (default: next to $1).
# Needs the driver manager and a driver (Debian packages odbcinst, libsqliteodbc).
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=${1:?usage: odbc_driver_manager.sh VORKANE SOURCE_DIR [HOST_TOOL]}
tool=${3:-$(dirname "$vorkane")/vorkane_hosttool}
[ -x "$tool" ] || skip "no host tool at $tool"
command -v odbcinst > /dev/null || skip "odbcinst is not installed (Debian package odbcinst)"
dpkg -s libsqliteodbc > /dev/null 2>&1 || skip "the SQLite ODBC driver is not installed (Debian package libsqliteodbc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sys" "$work/home"
export HOME="$work/home"
export ODBCSYSINI="$work/sys"
export ODBCINI="$work/user.odbc.ini"
unset ODBCINSTINI
# The driver manager adds to these files but does not create them.
touch "$ODBCSYSINI/odbc.ini" "$ODBCSYSINI/odbcinst.ini" "$ODBCINI"

library=$(dpkg -L libsqliteodbc | grep -m1 '/libsqlite3odbc\.so$')
cat > "$work/driver.tmpl" <<END
[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$library
END
cat > "$work/system.tmpl" <<END
[Inventory]
Driver=SQLite3
Database=$work/inventory.db
END
cat > "$work/user.tmpl" <<END
[Personal Notes]
Driver=SQLite3
Database=$work/notes.db
END

fail() {
  echo "FAIL: $*"
  exit 1
}
odbcinst -i -d -f "$work/driver.tmpl" > /dev/null || fail "odbcinst could not register the driver"
odbcinst -i -s -l -f "$work/system.tmpl" > /dev/null || fail "odbcinst could not register the system data source"
odbcinst -i -s -h -f "$work/user.tmpl" > /dev/null || fail "odbcinst could not register the user data source"
grep -qx '\[Inventory\]' "$ODBCSYSINI/odbc.ini" || fail "the system data source is not in \$ODBCSYSINI/odbc.ini"
grep -qx '\[Personal Notes\]' "$ODBCINI" || fail "the user data source is not in \$ODBCINI"

odbcinst -q -s | sed -n 's/^\[\(.*\)\]$/\1/p' | sort > "$work/manager"
"$tool" keys odbc.ini "ODBC Data Sources" | sort > "$work/host" || fail "the host tool failed"

if ! diff -u "$work/manager" "$work/host"; then
  fail "the host lists other data sources than the driver manager"
fi
[ "$(wc -l < "$work/host")" = 2 ] || fail "expected two data sources, got: $(tr '\n' ' ' < "$work/host")"
# The description the host gives each entry is its driver.
"$tool" text odbc.ini | grep -qx 'Inventory=SQLite3' || fail "no driver for Inventory in the host's view"
echo "1 passed, 0 failed"

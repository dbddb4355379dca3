#!/usr/bin/env bash
# The fleet example: ansible-playbook runs examples/fleet/fleet.yml against its local
# inventory (three hosts on this machine, connection local, each its own simulated
# machine): the summary names the one host that differs and how, a second run changes
# nothing, --check --diff runs and shows the drift. Then hosts that give no usable
# snapshot (a damaged one, a failing one, names that would lead out of the fetch folder)
# are "failed" with the reason and leave no temporary file, and a master that fails on a
# later run stops the comparison instead of an older master file standing in.
#   $1 the vorkane binary, $2 the source folder. Needs ansible-core.
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
fleet=$2/examples/fleet
command -v ansible-playbook > /dev/null || skip "ansible-playbook is not installed (Debian package ansible-core)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/hosttmp"
# Ansible keeps its temporary and state files under the test's own folder.
export HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 XDG_CONFIG_HOME="$work/config"
# No ansible.cfg of the machine or the caller applies.
export ANSIBLE_CONFIG="$work/ansible.cfg"
: > "$ANSIBLE_CONFIG"
fail=0

play() {  # play LOG INVENTORY ARGS...: the playbook with the test's folders
  local log=$1 inventory=$2
  shift 2
  timeout 100 ansible-playbook -i "$inventory" "$fleet/fleet.yml" -e "vorkane_fetch_dir=$work/out" \
    -e "vorkane_temp_dir=$work/hosttmp" "$@" < /dev/null > "$log" 2>&1
}

if ! play "$work/log" "$fleet/local/inventory.ini" -e "vorkane=$vorkane"; then
  echo "FAIL: ansible-playbook failed"; tail -40 "$work/log"; exit 1
fi
cat > "$work/expected" <<'END'
host             result      entries
hq               same        0
alpha            same        0
beta             differs     2
                 changed NOTEPAD.EXE: 3.10.0.103 -> 3.11.0.300
                 missing VER.DLL: 3.10.0.103 -> -
END
diff -u "$work/expected" "$work/out/summary.txt" || { echo "FAIL: the summary differs"; fail=1; }
cat > "$work/expected.jsonl" <<'END'
{"host": "hq", "result": "same"}
{"host": "alpha", "result": "same"}
{"host": "beta", "kind": "changed", "name": "NOTEPAD.EXE", "master": "3.10.0.103", "slave": "3.11.0.300", "result": "differs"}
{"host": "beta", "kind": "missing", "name": "VER.DLL", "master": "3.10.0.103", "slave": null, "result": "differs"}
END
# The snapshot's own host name is this machine's: left out of the comparison.
sed 's/, "snapshot_host": "[^"]*"//' "$work/out/summary.jsonl" | diff -u "$work/expected.jsonl" - ||
  { echo "FAIL: the JSON lines differ"; fail=1; }
# The table is shown in the run's output too, and no snapshot is left on the hosts.
grep -q '"beta             differs     2"' "$work/log" || { echo "FAIL: the run does not show the summary"; fail=1; }
for host in hq alpha beta; do
  grep -q '^List=.*NOTEPAD.EXE;' "$work/out/hosts/$host.ini" || { echo "FAIL: no snapshot fetched from $host"; fail=1; }
done
[ ! -e "$work/config" ] || { echo "FAIL: the snapshots wrote settings"; fail=1; }

# A second run changes nothing, and --check --diff runs through and shows beta's drift.
play "$work/log2" "$fleet/local/inventory.ini" -e "vorkane=$vorkane" || { echo "FAIL: second run"; fail=1; }
grep -E '^(hq|alpha|beta) .*changed=0 .*failed=0' "$work/log2" | wc -l | grep -qx 3 ||
  { echo "FAIL: the second run reports changes"; grep -A4 'PLAY RECAP' "$work/log2"; fail=1; }
play "$work/log3" "$fleet/local/inventory.ini" -e "vorkane=$vorkane" --check --diff ||
  { echo "FAIL: --check --diff"; tail -30 "$work/log3"; fail=1; }
grep -q '"+ 3.11.0.300, NOTEPAD.EXE"' "$work/log3" && grep -q '"- 3.10.0.103, VER.DLL"' "$work/log3" ||
  { echo "FAIL: --diff does not show the drift"; fail=1; }
diff -u "$work/expected" "$work/out/summary.txt" || { echo "FAIL: the summary under --check differs"; fail=1; }

# Hosts that give no usable snapshot. "damaged" writes a list that holds only the
# placeholder; "broken" has a scenario that does not exist; two names lead elsewhere.
cat > "$work/damaged" <<'END'
#!/bin/sh
while [ $# -gt 1 ]; do [ "$1" = -o ] && { printf '[Snapshot]\nList=None.;\n' > "$2"; exit 0; }; shift; done
exit 1
END
chmod +x "$work/damaged"
# (The program is a host variable: the playbook's group variables outrank the inventory's.)
cat > "$work/inventory.ini" <<END
[master]
hq vorkane=$vorkane vorkane_scenario=$fleet/local/master.ini

[office]
alpha vorkane=$vorkane vorkane_scenario=$fleet/local/alpha.ini
damaged vorkane=$work/damaged
broken vorkane=$vorkane vorkane_scenario=$work/none.ini
../escaped vorkane=$vorkane vorkane_scenario=$fleet/local/alpha.ini
x/../hq vorkane=$vorkane vorkane_scenario=$fleet/local/beta.ini

[all:vars]
ansible_connection=local
ansible_python_interpreter="{{ ansible_playbook_python }}"
END
play "$work/log4" "$work/inventory.ini" -e "vorkane_controller=$vorkane" || { echo "FAIL: the run with failing hosts failed"; tail -30 "$work/log4"; fail=1; }
cat > "$work/expected" <<END
host             result      entries
hq               same        0
alpha            same        0
damaged          failed      vorkane: $work/out/hosts/damaged.ini: the list at [Snapshot] List holds only the placeholder "None."
broken           failed      vorkane: $work/none.ini: cannot read the scenario: No such file or directory
../escaped       failed      the host name cannot name a file on the controller: ../escaped
x/../hq          failed      the host name cannot name a file on the controller: x/../hq
END
diff -u "$work/expected" "$work/out/summary.txt" || { echo "FAIL: the summary of the failing hosts differs"; fail=1; }
[ ! -e "$work/escaped.ini" ] && [ ! -e "$work/out/escaped.ini" ] || { echo "FAIL: a file outside the fetch folder"; fail=1; }
[ -z "$(ls -A "$work/hosttmp")" ] || { echo "FAIL: temporary files left on the hosts: $(ls "$work/hosttmp")"; fail=1; }

# The master fails on a later run: nothing is compared, with the reason, and no host is
# shown as the same through the earlier run's master file.
sed -i "s|^hq .*|hq vorkane=$vorkane vorkane_scenario=$work/none.ini|" "$work/inventory.ini"
if play "$work/log5" "$work/inventory.ini" -e "vorkane_controller=$vorkane"; then echo "FAIL: a run without its master succeeded"; fail=1; fi
echo "no comparison: the master hq gave no snapshot in this run (vorkane: $work/none.ini: cannot read the scenario: No such file or directory)" > "$work/expected"
diff -u "$work/expected" "$work/out/summary.txt" || { echo "FAIL: the summary without a master differs"; fail=1; }
[ ! -e "$work/out/hosts/hq.ini" ] || { echo "FAIL: the earlier master file is still there"; fail=1; }
[ -z "$(ls -A "$work/hosttmp")" ] || { echo "FAIL: temporary files left on the hosts: $(ls "$work/hosttmp")"; fail=1; }

# A master file given on the controller that is not there stops the comparison too.
if play "$work/log6" "$fleet/local/inventory.ini" -e "vorkane=$vorkane" -e "vorkane_master=$work/golden.ini"; then
  echo "FAIL: a run without its master file succeeded"; fail=1
fi
echo "no comparison: the master snapshot $work/golden.ini does not exist" > "$work/expected"
diff -u "$work/expected" "$work/out/summary.txt" || { echo "FAIL: the summary without a master file differs"; fail=1; }

# The facts script: the snapshot as JSON, or the reason there is none.
VORKANE="$vorkane" "$fleet/vorkane.fact" > "$work/fact.json" &&
  /usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["details"] == "date" and any(e["name"] for e in d["entries"]), d' \
    "$work/fact.json" || { echo "FAIL: vorkane.fact: $(head -c 300 "$work/fact.json")"; fail=1; }
VORKANE="$work/none" "$fleet/vorkane.fact" | grep -q '^{"error": ' || { echo "FAIL: vorkane.fact without vorkane"; fail=1; }

[ $fail = 0 ] && echo "fleet playbook: passed"
exit $fail

#!/usr/bin/env bash
# The fleet playbook over SSH. A network namespace of the test's own (loopback only) holds
# a handful of hosts, each in its own PID and mount namespaces with its own sshd and its
# own programs and libraries loaded (a sleeper of ours and a tiny shared library built
# here):
#   hq        the master
#   same      loaded as the master is
#   newer     a newer build of the library
#   replaced  the master's build loaded, then the file replaced by the newer one (still
#             the master's build, as loaded)
#   novk      vorkane not installed
#   gone      no sshd: unreachable
# ansible-playbook runs examples/fleet/fleet.yml against them over SSH, and the summary
# says exactly that; the facts script gives a host's snapshot as ansible_local.vorkane.
# Every namespace and process the test made is gone when it ends.
#   $1 the vorkane binary, $2 the source folder. Needs root, unshare, openssh-server,
#   ansible-core and a C compiler.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/skip.sh"

if [ "${1:-}" != --inside ]; then
  vorkane=$1 source=$2
  [ "$(id -u)" = 0 ] || skip "the SSH fleet test makes namespaces and runs sshd: it needs root"
  for tool in unshare ip ss pgrep ssh ssh-keygen ansible-playbook gcc; do
    command -v $tool > /dev/null || skip "$tool is not installed (openssh-server, iproute2, procps, ansible-core, gcc)"
  done
  [ -x /usr/sbin/sshd ] || skip "sshd is not installed (Debian package openssh-server)"
  unshare --net --pid --fork --mount-proc true 2> /dev/null || skip "unshare cannot make namespaces here"
  work=$(mktemp -d)
  chmod 0755 "$work"
  # Everything runs in a network namespace of its own, which ends with its last process:
  # no sshd of the test can listen on an address of this machine.
  timeout --kill-after=5 110 unshare --net -- bash "$0" --inside "$vorkane" "$source" "$work" &
  inner=$!
  own=$(readlink /proc/self/ns/net) netns=""
  for _ in $(seq 50); do
    child=$(pgrep -P $inner | head -1)
    [ -n "$child" ] && netns=$(readlink "/proc/$child/ns/net") && [ "$netns" != "$own" ] && break
    netns=""
    sleep 0.1
  done
  # While the hosts run, none of their sshds listens on this machine's addresses.
  outside=0
  while kill -0 $inner 2> /dev/null && [ ! -e "$work/up" ]; do sleep 0.1; done
  if [ -e "$work/up" ] && ss -Hltn | awk '{print $4}' | grep -q '^127\.0\.1\.'; then
    echo "FAIL: an sshd of the test listens outside its namespace"; outside=1
  fi
  wait $inner
  status=$?
  [ $outside = 0 ] || status=1
  # No process of the test's namespace may outlive it.
  left=()
  if [ -n "$netns" ]; then
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/ns/net" 2> /dev/null)" = "$netns" ] && left+=("${p#/proc/}")
    done
  fi
  if [ ${#left[@]} -gt 0 ]; then
    echo "FAIL: processes left in the test's namespace: ${left[*]}"
    kill -9 "${left[@]}" 2> /dev/null
    status=1
  fi
  rm -rf "$work"
  [ $status = 124 ] && echo "FAIL: the test took too long"
  exit $status
fi

# Inside the test's network namespace.
vorkane=$2 source=$3 work=$4
fleet=$source/examples/fleet
fail=0
ip link set lo up
hosts=(hq same newer replaced novk gone)
declare -A address=([hq]=127.0.1.1 [same]=127.0.1.2 [newer]=127.0.1.3 [replaced]=127.0.1.4 [novk]=127.0.1.5
                    [gone]=127.0.1.6)
pids=()
cleanup() {
  # unshare ignores SIGTERM while it waits; its end takes the host's PID 1, and with it
  # the whole PID namespace, along (--kill-child).
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2> /dev/null; done
  for pid in "${pids[@]}"; do wait "$pid"; done 2> /dev/null
}
trap cleanup EXIT

# The programs and libraries: two builds of the library, dated apart, and a sleeper that
# loads it. Each host's folder is a tmpfs of its own mount namespace at the same path.
mnt=$work/mnt
mkdir -p "$work/build" "$mnt" "$work/keys" "$work/home" "$work/remote"
cat > "$work/build/lib.c" <<'END'
int vkfleet_value(void) { return VALUE; }
END
cat > "$work/build/sleeper.c" <<'END'
#include <unistd.h>
int vkfleet_value(void);
int main(void) { int v = vkfleet_value(); for (;;) pause(); return v; }
END
(cd "$work/build" &&
  gcc -shared -fPIC -DVALUE=1 -Wl,-soname,libvkfleet.so.1 -o libvkfleet.so.1 lib.c &&
  gcc -shared -fPIC -DVALUE=2 -Wl,-soname,libvkfleet.so.1 -o libvkfleet-2.so.1 lib.c &&
  gcc -o vkfleet-sleeper sleeper.c -L. -l:libvkfleet.so.1 -Wl,-rpath,"$mnt/lib" &&
  touch -d 2021-03-04 libvkfleet.so.1 vkfleet-sleeper && touch -d 2022-05-06 libvkfleet-2.so.1) ||
  { echo "FAIL: cannot build the sleeper"; exit 1; }

# Keys made for the test: the hosts' keys (known to the controller) and the user's.
ssh-keygen -q -t ed25519 -N '' -f "$work/keys/id" || exit 1
cp "$work/keys/id.pub" "$work/keys/authorized_keys"
: > "$work/keys/known_hosts"

# One host: its own PID and mount namespaces; a tmpfs with its programs, and one over
# /run for sshd's privilege separation folder; the sleeper, then sshd on its address.
cat > "$work/host.sh" <<'END'
#!/usr/bin/env bash
name=$1 addr=$2 work=$3 vorkane=$4
mnt=$work/mnt
mount -t tmpfs -o mode=0755 tmpfs "$mnt" && mount -t tmpfs -o mode=0755 tmpfs /run || exit 1
mkdir -p "$mnt/lib" "$mnt/bin" /run/sshd
lib=libvkfleet.so.1
[ "$name" = newer ] && lib=libvkfleet-2.so.1
cp -p "$work/build/$lib" "$mnt/lib/libvkfleet.so.1"
cp -p "$work/build/vkfleet-sleeper" "$mnt/bin/"
[ "$name" = novk ] || cp -p "$vorkane" "$mnt/bin/vorkane"
"$mnt/bin/vkfleet-sleeper" &
if [ "$name" = replaced ]; then
  # Replaced as an upgrade does it: a new file renamed over the loaded one.
  while ! grep -q libvkfleet /proc/$!/maps 2> /dev/null; do sleep 0.05; done
  cp -p "$work/build/libvkfleet-2.so.1" "$mnt/lib/.new" && mv "$mnt/lib/.new" "$mnt/lib/libvkfleet.so.1"
fi
/usr/sbin/sshd -D -e -f "$work/sshd_config" -o "ListenAddress=$addr:22" -h "$work/keys/host-$name" \
  2> "$work/sshd-$name.log" &
wait
END
cat > "$work/sshd_config" <<END
AuthorizedKeysFile $work/keys/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
AcceptEnv LANG LC_*
Subsystem sftp internal-sftp
END
for name in "${hosts[@]}"; do
  ssh-keygen -q -t ed25519 -N '' -f "$work/keys/host-$name" || exit 1
  echo "${address[$name]} $(cut -d' ' -f1,2 "$work/keys/host-$name.pub")" >> "$work/keys/known_hosts"
  [ "$name" = gone ] && continue
  unshare --pid --fork --mount --mount-proc --propagation private --kill-child \
    bash "$work/host.sh" "$name" "${address[$name]}" "$work" "$vorkane" &
  pids+=($!)
done

# Every sshd answers before the playbook runs (a banner on its port), and none listens
# anywhere but on its own loopback address in this namespace.
for name in "${hosts[@]}"; do
  [ "$name" = gone ] && continue
  for _ in $(seq 100); do
    timeout 1 bash -c "exec 3<>/dev/tcp/${address[$name]}/22 && head -c 4 <&3" 2> /dev/null | grep -q SSH && break
    sleep 0.1
  done
done
listening=$(ss -Hltn | awk '{print $4}' | sort)
expected=$(for name in "${hosts[@]}"; do [ "$name" = gone ] || echo "${address[$name]}:22"; done | sort)
[ "$listening" = "$expected" ] || { echo "FAIL: listening: $listening, expected: $expected"; fail=1; }
touch "$work/up"

cat > "$work/inventory.ini" <<END
[master]
hq ansible_host=${address[hq]}

[desks]
same ansible_host=${address[same]}
newer ansible_host=${address[newer]}
replaced ansible_host=${address[replaced]}
novk ansible_host=${address[novk]}
gone ansible_host=${address[gone]}

[all:vars]
ansible_user=root
ansible_python_interpreter=/usr/bin/python3
ansible_ssh_private_key_file=$work/keys/id
ansible_ssh_common_args=-o UserKnownHostsFile=$work/keys/known_hosts -o StrictHostKeyChecking=yes -o ConnectTimeout=5
END
export HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PIPELINING=1 ANSIBLE_CONFIG="$work/ansible.cfg"
: > "$ANSIBLE_CONFIG"
timeout 100 ansible-playbook -i "$work/inventory.ini" "$fleet/fleet.yml" -e "vorkane=$mnt/bin/vorkane" \
  -e "vorkane_controller=$vorkane" -e vorkane_details=date -e "vorkane_fetch_dir=$work/out" \
  -e "vorkane_temp_dir=$work/remote" < /dev/null > "$work/log" 2>&1
echo "ansible-playbook: status $?"
if [ ! -f "$work/out/summary.txt" ]; then
  echo "FAIL: no summary"; tail -40 "$work/log"; exit 1
fi

# The library's date in the stored form of each build.
cat > "$work/expected" <<END
host             result      entries
hq               same        0
same             same        0
newer            differs     1
                 changed LIBVKFLEET.SO.1: 03/04/12 -> 05/06/12
replaced         same        0
novk             failed      [Errno 2] No such file or directory: b'$mnt/bin/vorkane'
gone             unreachable
END
# The replaced host still runs the master's build: its snapshot gives the loaded file's
# details (not the newer file's at the path), so it is the same as the master.
if ! diff -u "$work/expected" "$work/out/summary.txt"; then echo "FAIL: the summary differs"; fail=1; fi
if [ $fail != 0 ]; then
  cat "$work/out/summary.txt"; grep -B2 -A8 'fatal\|FAILED\|UNREACHABLE' "$work/log" | head -60
fi
# The facts script on a host: ansible_local.vorkane carries that host's snapshot (a
# wrapper gives it the program's place on the hosts).
mkdir -p "$work/facts"
printf '#!/bin/sh\nVORKANE=%s exec %s\n' "$mnt/bin/vorkane" "$fleet/vorkane.fact" > "$work/facts/vorkane.fact"
chmod +x "$work/facts/vorkane.fact"
timeout 60 ansible newer -i "$work/inventory.ini" -m ansible.builtin.setup \
  -a "fact_path=$work/facts gather_subset=!all,!min,local filter=ansible_local" < /dev/null > "$work/facts.log" 2>&1
grep -q '"name": "LIBVKFLEET.SO.1"' "$work/facts.log" && grep -q '"detail": "05/06/12"' "$work/facts.log" ||
  { echo "FAIL: ansible_local.vorkane of newer:"; head -40 "$work/facts.log"; fail=1; }
# Nothing is left on the hosts.
[ -z "$(ls -A "$work/remote" 2> /dev/null | grep -v '^ansible-tmp' )" ] ||
  { echo "FAIL: files left on the hosts: $(ls -A "$work/remote")"; fail=1; }
[ $fail = 0 ] && echo "fleet over SSH: passed"
exit $fail

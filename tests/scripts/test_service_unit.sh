#!/usr/bin/env bash
# corvane-dhcp.service's command line run as the unit runs it: as the unit's user (or nobody where
# that user does not exist yet, before the package is installed), with only the capability the
# unit grants and no way to gain others, with the unit's umask, in a state directory of its own,
# inside a private network namespace. A device's DHCP client (devicesim --dhcp-client) in a
# namespace of its own gets its address across a veth pair; the operator adds a second device
# with "corvane-cli --dir" as root while the server runs, and that device is served too; SIGTERM
# ends the server with exit status 0.
#
# Environment: CORVANE_CLI and DEVICESIM (the programs; the unit's own path when unset),
# NETNS_RUN, CORVANE_UNIT (default: packaging/corvane-dhcp.service of this tree),
# CORVANE_REQUIRE_USER=1 (the unit's user must exist: the package is installed).
# Needs root (another user, a veth pair); elsewhere it says why and exits 77 (skipped).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
unit=${CORVANE_UNIT:-$root/packaging/corvane-dhcp.service}
netns_run=${NETNS_RUN:-$root/tests/netns-run}

skip() {
    echo "test_service_unit: SKIPPED: $*"
    exit 77
}
fail() {
    echo "test_service_unit: FAILED: $*" >&2
    exit 1
}

[[ $(id -u) -eq 0 ]] || skip "running the server as another user needs root"
for tool in setpriv unshare nsenter ip; do
    command -v "$tool" >/dev/null || skip "no $tool here (util-linux, iproute2)"
done

# unit_value KEY: the unit's last KEY= line, as systemd reads it.
unit_value() {
    sed -n "s/^$1=//p" "$unit" | tail -n 1
}
exec_start=$(unit_value ExecStart)
user=$(unit_value User)
group=$(unit_value Group)
state_name=$(unit_value StateDirectory)
state_mode=$(unit_value StateDirectoryMode)
umask_value=$(unit_value UMask)
ambient=$(unit_value AmbientCapabilities)
bounding=$(unit_value CapabilityBoundingSet)
[[ -n $exec_start && -n $user && -n $state_name ]] || fail "$unit lacks ExecStart, User or StateDirectory"
[[ $ambient == CAP_NET_BIND_SERVICE && $bounding == CAP_NET_BIND_SERVICE ]] ||
    fail "the unit grants \"$ambient\" within \"$bounding\"; this test mirrors CAP_NET_BIND_SERVICE alone"
[[ $(unit_value NoNewPrivileges) == yes ]] || fail "the unit does not set NoNewPrivileges=yes"
if ! getent passwd "$user" >/dev/null; then
    [[ ${CORVANE_REQUIRE_USER:-0} != 1 ]] || fail "the service user $user does not exist"
    echo "test_service_unit: no user $user here (the package's postinst makes it): running as nobody"
    user=nobody
    group=nogroup
fi
group=${group:-$(id -gn "$user")}

tmp=$(mktemp -d /tmp/corvane-unit.XXXXXX)
chmod 711 "$tmp"
trap 'rm -rf "$tmp"' EXIT
state=$tmp/state/$state_name
mkdir -p "$state"
chown "$user:$group" "$state"
chmod "${state_mode:-0755}" "$state"

# The unit's command with this tree's program and the test's state directory.
read -r -a command <<<"$exec_start"
[[ ${command[0]} == /usr/bin/corvane-cli ]] || fail "ExecStart runs ${command[0]}, not /usr/bin/corvane-cli"
command[0]=${CORVANE_CLI:-${command[0]}}
for i in "${!command[@]}"; do
    command[i]=${command[i]//\/var\/lib\/$state_name/$state}
done
[[ " ${command[*]} " == *" --dir $state dhcp serve "* ]] || fail "ExecStart is not \"... --dir /var/lib/$state_name dhcp serve\": $exec_start"
cli=${command[0]}
devicesim=${DEVICESIM:-/usr/bin/devicesim}

# The operator's tables, written as root the way the README says, before the server starts.
printf '%s\n' "[Router]" "number = 1" "10.78.0.1" "" "[DNS]" "number = 0" "" "[NetBios]" "number = 0" "" \
    "[Server IP]" "1 10.78.0.1" "" "[Domain Name]" "1 removed" "" "[Lease Time]" "-1" >"$state/adsvr.ini"
"$cli" --dir "$state" dhcp add 02:5A:7E:00:00:01 10.78.0.21 --gateway 10.78.0.1 --mask 255.255.255.0 >/dev/null ||
    fail "corvane-cli --dir $state dhcp add"

cat >"$tmp/inner.sh" <<'INNER'
set -euo pipefail
tmp=$1 user=$2 group=$3 umask_value=$4 cli=$5 devicesim=$6 state=$7
shift 7
server_pid= holder_pid=
cleanup() {
    [[ -z $server_pid ]] || kill "$server_pid" 2>/dev/null || true
    [[ -z $holder_pid ]] || kill "$holder_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
say() { echo "$*" >>"$tmp/result"; }

# The device's end of the link in a network namespace of its own, held open by a sleeping process.
ip link add cvsrv0 type veth peer name cvdev0
ip addr add 10.78.0.1/24 dev cvsrv0
ip link set dev cvsrv0 up
unshare --net -- sleep 120 &
holder_pid=$!
own=$(readlink /proc/self/ns/net)
for ((i = 0; i < 200; i++)); do
    theirs=$(readlink "/proc/$holder_pid/ns/net" 2>/dev/null || true)
    [[ -n $theirs && $theirs != "$own" ]] && break
    sleep 0.01
done
ip link set dev cvdev0 netns "$holder_pid"
in_device() { nsenter --net="/proc/$holder_pid/ns/net" -- "$@"; }
in_device ip link set dev lo up
in_device ip link set dev cvdev0 up
# What is sent before both ends have their carrier (state UP, a real queue) is dropped.
for ((i = 0; i < 300; i++)); do
    if ip -o link show dev cvsrv0 | grep 'state UP' | grep -qv 'qdisc noop' &&
        in_device ip -o link show dev cvdev0 | grep 'state UP' | grep -qv 'qdisc noop'; then
        break
    fi
    sleep 0.01
done

umask "$umask_value"
setpriv --reuid="$user" --regid="$group" --init-groups \
    --inh-caps=-all,+net_bind_service --ambient-caps=-all,+net_bind_service \
    --bounding-set=-all,+net_bind_service --no-new-privs \
    -- env -i PATH=/usr/bin:/bin "$@" >"$tmp/server.out" 2>&1 &
server_pid=$!
umask 022
for ((i = 0; i < 100; i++)); do
    grep -qxF "Listening  DHCP request ...." "$tmp/server.out" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
say "user $(ps -o user= -p "$server_pid" || true)"
say "$(grep -E '^(CapEff|CapBnd|CapAmb|NoNewPrivs):' "/proc/$server_pid/status" | tr -s '\t ' ' ' | tr '\n' ' ')"
say "port $(ss -Hulnp 'sport = :67' | grep -c "pid=$server_pid," || true)"

in_device timeout 20 "$devicesim" --dhcp-client 02:5A:7E:00:00:01 --interface cvdev0 >"$tmp/client1.out" 2>&1 || true
# The operator's edit while the server runs, as root: served from the next request on.
"$cli" --dir "$state" dhcp add 02:5A:7E:00:00:02 10.78.0.22 --gateway 10.78.0.1 --mask 255.255.255.0 \
    >"$tmp/add.out" 2>&1 || true
in_device timeout 20 "$devicesim" --dhcp-client 02:5A:7E:00:00:02 --interface cvdev0 >"$tmp/client2.out" 2>&1 || true

# A server that has not ended 5 s after SIGTERM is killed: its exit status then says 137.
kill -TERM "$server_pid"
for ((i = 0; i < 50; i++)); do
    proc_state=$(ps -o stat= -p "$server_pid" || true)
    [[ -z $proc_state || $proc_state == Z* ]] && break
    sleep 0.1
done
[[ -z $proc_state || $proc_state == Z* ]] || kill -KILL "$server_pid"
rc=0
wait "$server_pid" || rc=$?
server_pid=
say "exit $rc"
INNER
"$netns_run" bash "$tmp/inner.sh" "$tmp" "$user" "$group" "${umask_value:-0022}" "$cli" "$devicesim" "$state" \
    "${command[@]}" || fail "the namespace: $(cat "$tmp/server.out" 2>/dev/null)"

result=$(cat "$tmp/result")
server_out=$(cat "$tmp/server.out")
expect() {
    grep -qxF -- "$1" <<<"$result" || fail "expected \"$1\" in"$'\n'"$result"$'\n'"the server said:"$'\n'"$server_out"
}
# Only CAP_NET_BIND_SERVICE (bit 10), in the effective, bounding and ambient sets, for good.
expect "user $user"
expect "CapEff: 0000000000000400 CapBnd: 0000000000000400 CapAmb: 0000000000000400 NoNewPrivs: 1 "
expect "port 1"
expect "exit 0"
for n in 1 2; do
    grep -qE "^devicesim: got ACK from 10\.78\.0\.1 .*yiaddr=10\.78\.0\.2$n .*server=10\.78\.0\.1$" "$tmp/client$n.out" ||
        fail "device $n got no ACK for 10.78.0.2$n: $(cat "$tmp/client$n.out")"$'\n'"the server said:"$'\n'"$server_out"$'\n'"dhcp add: $(cat "$tmp/add.out")"
done
grep -qxF "DHCP ACK sent... [  10. 78.  0. 22 ]" <<<"$server_out" || fail "no ACK for the added device:"$'\n'"$server_out"
[[ $(tail -n 1 <<<"$server_out") == "Stopped .." ]] || fail "the server did not end with \"Stopped ..\":"$'\n'"$server_out"
# What the server made in its directory is its user's, and for its user alone.
while IFS= read -r file; do
    fail "the server made $file ($(stat -c '%U %a' "$file"))"
done < <(find "$state" -mindepth 1 -user "$user" -perm /077)
echo "test_service_unit: served 10.78.0.21 and, after the edit, 10.78.0.22 as $user; stopped on SIGTERM"

#!/usr/bin/env bash
# Runs a command where the name server gives no answer: in a network namespace of its own, whose only name server
# (on its own loopback, so nothing leaves the machine) reads every query and answers none, as an offline laptop's
# resolver sees it. The queries it read are counted in $TRELM_NAME_QUERIES, a file the command may read.
#
#   testsupport/silent-name-server.sh <command> [args...]
#
# Needs root for the namespaces (sudo when not root); the command runs as the calling user again. The name server's
# start and the command are bounded steps, named in the output (testsupport/steps.sh); the name server ends with the
# script, whatever ends it. No PID namespace here: the command is a Windows program of the build's warm session,
# whose wineserver outside would not know the namespace's process ids.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -n --preserve-env "$0" "$@"
fi
# shellcheck source=testsupport/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/steps.sh"
# The reserve: a step that timed out gets KILL 10 s later.
steps_begin silent-name-server 20

if [ "${1:-}" != --in-namespace ]; then
    uid=${SUDO_UID:-0}
    gid=${SUDO_GID:-0}
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:2\n' >"$work/resolv.conf"
    : >"$work/queries"
    chown "$uid:$gid" "$work/queries"
    export TRELM_NAME_QUERIES="$work/queries"
    rc=0
    unshare --net --mount "$BASH" "$0" --in-namespace "$work" "$uid" "$gid" "$@" || rc=$?
    exit "$rc"
fi

work=$2 uid=$3 gid=$4
shift 4
ip link set lo up
mount --bind "$work/resolv.conf" /etc/resolv.conf
# Killed by the kernel when this script ends, however it ends.
setpriv --pdeathsig KILL python3 - "$work/queries" <<"EOF" &
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
count = 0
with open(sys.argv[1], "w") as f:
    f.write("0")
while True:
    s.recvfrom(4096)
    count += 1
    with open(sys.argv[1], "w") as f:
        f.write(str(count))
EOF
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
trap steps_signal TERM INT HUP
# The server writes its first count once it listens.
step 30 "starting the silent name server" wait_for_file "$work/queries" "$server"
rc=0
step 300 "running $(basename "$1") $(basename "${2:-}")" setpriv --reuid="$uid" --regid="$gid" --init-groups "$@" ||
    rc=$?
exit "$rc"

#!/usr/bin/env bash
# Runs a command where the name server gives no answer: in a network namespace of its own, whose only name server
# (on its own loopback, so nothing leaves the machine) reads every query and answers none, as an offline laptop's
# resolver sees it. The queries it read are counted in $TRELM_NAME_QUERIES, a file the command may read.
#
#   testsupport/silent-name-server.sh <command> [args...]
#
# Needs root for the namespaces (sudo when not root); the command runs as the calling user again.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -n --preserve-env "$0" "$@"
fi
uid=${SUDO_UID:-0}
gid=${SUDO_GID:-0}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:2\n' >"$work/resolv.conf"
: >"$work/queries"
chown "$uid:$gid" "$work/queries"
export TRELM_NAME_QUERIES="$work/queries"

# shellcheck disable=SC2016
unshare --net --mount bash -c '
    set -euo pipefail
    ip link set lo up
    mount --bind "$1/resolv.conf" /etc/resolv.conf
    python3 - "$1/queries" <<"EOF" &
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
    # The server writes its first count once it listens.
    for _ in $(seq 100); do
        [ -s "$1/queries" ] && break
        sleep 0.05
    done
    rc=0
    setpriv --reuid="$2" --regid="$3" --init-groups "${@:4}" || rc=$?
    kill "$server" 2>/dev/null || true
    exit "$rc"
' silent-name-server "$work" "$uid" "$gid" "$@"

#!/usr/bin/env bash
# Test fixture: a private Dovecot IMAP server on loopback with implicit TLS, for the mail-check tests.
#
#   dovecot-fixture.sh start <dir>   make a test PKI, config and users under <dir>, start Dovecot, write <dir>/info
#   dovecot-fixture.sh stop <dir>    stop that Dovecot by the pid it recorded
#
# <dir>/info holds KEY=VALUE lines for the Windows tests: the ports, the users and the PKI file names. The server
# has two addresses. 127.0.0.1 serves a certificate for "localhost" from the test CA (which the tests add to the
# Windows root store) only to clients that ask for "localhost" by SNI, and one for "other.test" from the same CA
# to the rest; 127.0.0.2 serves one from a CA nobody trusts. Post-login commands go to a rawlog per session, in a
# folder per user; the log records every authentication attempt. Each step is bounded and named in the output
# (testsupport/steps.sh); a start that fails stops the Dovecot it started.
# shellcheck disable=SC2317 # the functions run as steps
set -euo pipefail

cmd=${1:?usage: dovecot-fixture.sh start|stop <dir>}
dir=${2:?usage: dovecot-fixture.sh start|stop <dir>}
# shellcheck source=testsupport/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/steps.sh"
# The reserve: a step that timed out gets KILL 10 s later, then Dovecot's stop (5 s).
steps_begin dovecot-fixture 20

stop() {  # <dir>
    local dir=$1 pid
    if [ -f "$dir/base/master.pid" ]; then
        pid=$(cat "$dir/base/master.pid")
        # A pid file left by an earlier run may name a process that has since taken over the number: only the
        # Dovecot that runs on this folder's configuration is ours to stop.
        if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir/dovecot.conf"; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/base/master.pid"
    fi
}

make_pki() {  # <pki dir>
    local pki=$1
    # Test PKI: a trusted CA with a "localhost" server certificate, and an untrusted CA with its own.
    make_ca() { openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/$1.key" -out "$pki/$1.pem" -days 3650 \
        -subj "/CN=$2" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
        2>/dev/null; }
    make_cert() { # name ca san
        openssl req -newkey rsa:2048 -nodes -keyout "$pki/$1.key" -out "$pki/$1.csr" -subj "/CN=$1" 2>/dev/null
        printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$pki/$1.ext"
        openssl x509 -req -in "$pki/$1.csr" -CA "$pki/$2.pem" -CAkey "$pki/$2.key" -CAcreateserial \
            -out "$pki/$1.pem" -days 3650 -extfile "$pki/$1.ext" 2>/dev/null
    }
    make_ca ca "Trelm Test CA"
    make_ca rogue-ca "Trelm Rogue CA"
    make_cert localhost ca "DNS:localhost"
    make_cert other ca "DNS:other.test"
    make_cert rogue rogue-ca "DNS:localhost,IP:127.0.0.2"
    openssl x509 -in "$pki/ca.pem" -outform DER -out "$pki/ca.der"
    chmod 644 "$pki"/*
}

start_dovecot() {  # <dir>
    # Dovecot stays in the background: it must not hold ctest's pipes, or ctest waits for it for ever.
    dovecot -c "$1/dovecot.conf" </dev/null >"$1/dovecot.stderr" 2>&1
}

wait_for_port() {  # <dir> <port>
    until [ -s "$1/base/master.pid" ] && (echo >"/dev/tcp/127.0.0.1/$2") 2>/dev/null; do
        sleep 0.1
    done
}

# A port nothing listens on (the small race with other programs is acceptable for a test fixture).
free_port() {
    local p
    for _ in $(seq 200); do
        p=$((20000 + RANDOM % 40000))
        (echo >"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
    done
    echo "no free port" >&2
    return 1
}

case "$cmd" in
stop)
    step 30 "stopping Dovecot" stop "$dir"
    ;;
start)
    command -v dovecot >/dev/null || command -v /usr/sbin/dovecot >/dev/null || { echo "dovecot is not installed" >&2; exit 1; }
    step 30 "stopping an earlier Dovecot" stop "$dir"
    rm -rf "$dir"
    mkdir -p "$dir"/{pki,base,state,rawlog,home}
    dir=$(cd "$dir" && pwd)
    pki="$dir/pki"
    # Five RSA keys: about a second here.
    step 60 "making the test PKI" make_pki "$pki"

    # Mail users live as nobody; Dovecot's login processes run as dovenull.
    uid=$(id -u nobody); gid=$(id -g nobody)
    : >"$dir/passwd"
    for user in user@example.test other@example.test victim@example.test flaky@example.test; do
        printf '%s:{PLAIN}secret:%s:%s::%s/home/%s::\n' "$user" "$uid" "$gid" "$dir" "$user" >>"$dir/passwd"
        mkdir -p "$dir/home/$user" "$dir/rawlog/$user"
    done
    # A user whose password holds non-ASCII characters (Cyrillic "пароль" in UTF-8), for literal logins.
    printf '%s:{PLAIN}%s:%s:%s::%s/home/%s::\n' "utf@example.test" "пароль" "$uid" "$gid" "$dir" "utf@example.test" >>"$dir/passwd"
    mkdir -p "$dir/home/utf@example.test" "$dir/rawlog/utf@example.test"
    chown -R "$uid:$gid" "$dir/home" "$dir/rawlog"
    chmod 755 "$dir" "$dir/home"

    port=$(free_port)
    cat >"$dir/dovecot.conf" <<CONF
base_dir = $dir/base
state_dir = $dir/state
instance_name = trelm-test-$port
listen = 127.0.0.1, 127.0.0.2
protocols = imap
ssl = required
ssl_min_protocol = TLSv1.2
ssl_cert = <$pki/other.pem
ssl_key = <$pki/other.key
local_name localhost {
  ssl_cert = <$pki/localhost.pem
  ssl_key = <$pki/localhost.key
}
local 127.0.0.2 {
  ssl_cert = <$pki/rogue.pem
  ssl_key = <$pki/rogue.key
}
log_path = $dir/dovecot.log
auth_verbose = yes
# Failed logins are answered at once: the tests make many on purpose, and by default Dovecot holds each for two
# seconds, and up to six with each further failure from the same address.
auth_failure_delay = 0
# No statistics: every new login process first waits for the stats service's handshake, and beside busy neighbours
# that wait ran out after half a minute (the client's reads had long timed out).
stats_writer_socket_path =
disable_plaintext_auth = no
auth_mechanisms = plain login
default_internal_user = dovecot
default_internal_group = dovecot
default_login_user = dovenull
first_valid_uid = 1
mail_location = maildir:~/Maildir
passdb {
  driver = passwd-file
  args = $dir/passwd
}
userdb {
  driver = passwd-file
  args = $dir/passwd
}
service imap-login {
  chroot =
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = $port
    ssl = yes
  }
}
service anvil {
  chroot =
  # The authentication penalty (a login held up to 15 s after a failure from the same address) stays off: the
  # tests log in right after their failed logins, all from 127.0.0.1. Without this listener nothing is held.
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
protocol imap {
  rawlog_dir = $dir/rawlog/%u
}
CONF
    # A start that fails stops the Dovecot it started.
    trap 'steps_cleanup; step 30 "stopping the Dovecot that did not start" stop "$dir" || true' EXIT
    trap steps_signal TERM INT HUP
    step 30 "starting Dovecot" start_dovecot "$dir"
    step 60 "waiting for Dovecot's port $port" wait_for_port "$dir" "$port" ||
        { cat "$dir/dovecot.stderr" "$dir/dovecot.log" >&2 || true; exit 1; }
    cat >"$dir/info" <<INFO
PORT=$port
DIR=$dir
CA_DER=$pki/ca.der
CA_PEM=$pki/ca.pem
SERVER_CERT=$pki/localhost.pem
SERVER_KEY=$pki/localhost.key
ROGUE_CERT=$pki/rogue.pem
ROGUE_KEY=$pki/rogue.key
INFO
    trap - EXIT
    ;;
*)
    echo "usage: dovecot-fixture.sh start|stop <dir>" >&2
    exit 2
    ;;
esac

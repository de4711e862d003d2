# shellcheck shell=bash
# Named, bounded steps for the scripts that ctest runs (sourced by them).
#
# A step prints its name as it starts ("<script>: <step>"), so that the output of a test that was stopped shows where
# it stood, and runs under a time-out of its own (coreutils timeout: TERM to the step's process group, KILL ten seconds
# later). Each time-out is cut to what is left of the script's budget: ctest's TIMEOUT for the test
# (TRELM_TEST_TIMEOUT, which trelm_script_test sets) less a reserve for the cleanup. So a step that hangs ends while
# the script can still clean up and say which step it was. ctest itself, at its time-out, kills with SIGKILL only the
# processes it finds below the script: no trap runs, and what left its parent (a wineserver, Wine's services, any
# program a Windows program started) lives on, as do mounts; own_namespaces below takes care of those.
#
#   steps_begin <name> [<reserve s> [--quiet]]
#                                      start the clock (once: a script run again in its namespaces keeps it); quiet
#                                      names a step only when it fails
#   step <s> <label> <command...>      run a step; the command may be one of the script's functions, which then runs
#                                      in a bash of its own (pass it what it needs as arguments); returns the command's
#                                      status, 124 when it timed out, and says so when it is not 0
#   quiet <command...>                 a step's command with its streams on /dev/null (redirecting the step itself would
#                                      silence its lines too)
#   steps_cleanup                      first in the cleanup: ends the step that runs now; the cleanup's own steps then
#                                      run in the reserve, bounded by their own time-outs only
#   steps_signal                       a trap for TERM, INT and HUP: says in which step, exits (the EXIT trap cleans)
#   own_namespaces <script> [args...]  run the script again in a PID and mount namespace of its own, exit with its status
#   in_own_namespaces                  true in the script run again there
#   prefix_processes <prefix>          the processes started with WINEPREFIX=<prefix>: an Xvfb started with the
#                                      prefix's environment, its wineserver and every Wine process (they inherit it)
#   end_prefix_processes <prefix>      TERM to them, KILL five seconds later
#   unmount_below <folder>             unmount what is mounted at or below the folder, deepest first
#   wait_for_file <file> <pid>         wait until the file has something in it while the process lives (Xvfb's display)
#   stop_wineserver                    end the prefix's Wine processes, then wait for its server to save and end
#   reg_set <wine> <key> <args...>     wine reg add <key> <args...> /f, its output shown only when it fails
#   followed <file> <command...>       run a command whose output goes through a file, followed here (below)

steps_begin() {
    STEPS_NAME=$1
    STEPS_QUIET=
    if [ "${3:-}" = --quiet ]; then STEPS_QUIET=1; fi
    STEP=
    STEP_PID=
    if [ -z "${TRELM_STEPS_DEADLINE:-}" ] && [ -n "${TRELM_TEST_TIMEOUT:-}" ]; then
        export TRELM_STEPS_DEADLINE=$((EPOCHSECONDS + TRELM_TEST_TIMEOUT - ${2:-30}))
    fi
}

step() {
    local seconds=$1 label=$2 rc=0 started=$EPOCHSECONDS
    shift 2
    if [ -n "${TRELM_STEPS_DEADLINE:-}" ] && [ $((TRELM_STEPS_DEADLINE - started)) -lt "$seconds" ]; then
        seconds=$((TRELM_STEPS_DEADLINE - started))
        if [ "$seconds" -le 0 ]; then
            echo "$STEPS_NAME: $label: no time left (the test's time-out is near)" >&2
            return 124
        fi
    fi
    STEP=$label
    [ -n "$STEPS_QUIET" ] || echo "$STEPS_NAME: $label" >&2
    # In the background, so that a trapped signal ends the wait at once (bash runs a trap only after a foreground
    # command).
    if [ "$(type -t "$1")" = function ]; then
        timeout --kill-after=10 "$seconds" bash -c "$(declare -f); set -euo pipefail; \"\$@\"" "$STEPS_NAME" "$@" &
    else
        timeout --kill-after=10 "$seconds" "$@" &
    fi
    STEP_PID=$!
    wait "$STEP_PID" || rc=$?
    STEP_PID=
    if { [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; } && [ $((EPOCHSECONDS - started)) -ge "$seconds" ]; then
        echo "$STEPS_NAME: $label: still running after $seconds s, ended" >&2
        rc=124
    elif [ "$rc" -ne 0 ]; then
        echo "$STEPS_NAME: $label: failed (exit status $rc)" >&2
    fi
    return "$rc"
}

quiet() {
    "$@" </dev/null >/dev/null 2>&1
}

steps_cleanup() {
    if [ -n "${STEP_PID:-}" ]; then
        # timeout passes the signal on to the step's process group and sends KILL ten seconds later.
        kill -TERM "$STEP_PID" 2>/dev/null || true
        wait "$STEP_PID" 2>/dev/null || true
        STEP_PID=
    fi
    TRELM_STEPS_DEADLINE=
}

steps_signal() {
    echo "$STEPS_NAME: stopped by a signal${STEP:+ during: $STEP}" >&2
    exit 143
}

in_own_namespaces() {
    [ "${TRELM_STEPS_NAMESPACES:-}" = "$0" ]
}

# Only root may make the namespaces (and only where the machine allows it); elsewhere this returns and the script
# runs where it is, leaving the cleanup of what survives to its traps and to the next run (prefix_processes). Inside,
# the script is the namespace's first process: when it ends, for whatever reason, the kernel kills every process left
# in the namespace, and its mounts vanish with the last of them. They are never seen outside, so removing the build
# folder always works. unshare ignores TERM and INT, so a signal to this script is passed on to the first process,
# whose traps clean up; the kernel's parent-death signal (setpriv) and unshare's own (--kill-child) carry a KILL of
# this script down to it.
own_namespaces() {
    local script=$1 rc=0
    shift
    in_own_namespaces && return 0
    [ "$(id -u)" -eq 0 ] || return 0
    unshare --pid --fork --mount-proc --propagation private true 2>/dev/null || return 0
    TRELM_STEPS_NAMESPACES=$script setpriv --pdeathsig KILL \
        unshare --pid --fork --kill-child --mount-proc --propagation private "$BASH" "$script" "$@" &
    STEPS_NAMESPACES_PID=$!
    trap _steps_pass_signal TERM INT HUP
    wait "$STEPS_NAMESPACES_PID" || rc=$?
    exit "$rc"
}

_steps_pass_signal() {
    local first=
    # unshare's one child. Where the kernel does not list children, the KILL below ends the namespace without a cleanup.
    read -r first 2>/dev/null <"/proc/$STEPS_NAMESPACES_PID/task/$STEPS_NAMESPACES_PID/children" || true
    if [ -n "$first" ]; then kill -TERM "$first" 2>/dev/null || true; fi
    for _ in $(seq 600); do kill -0 "$STEPS_NAMESPACES_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$STEPS_NAMESPACES_PID" 2>/dev/null || true
    exit 143
}

prefix_processes() {
    local proc pid var
    local -a environ
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        if [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ]; then continue; fi
        # The builtin reads the environment: a child process would itself inherit the variable.
        mapfile -d '' environ 2>/dev/null <"$proc/environ" || continue
        for var in "${environ[@]}"; do
            if [ "$var" = "WINEPREFIX=$1" ]; then
                echo "$pid"
                break
            fi
        done
    done
}

end_prefix_processes() {
    local -a pids
    mapfile -t pids < <(prefix_processes "$1")
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
        mapfile -t pids < <(prefix_processes "$1")
        [ ${#pids[@]} -gt 0 ] || return 0
        sleep 0.1
    done
    kill -KILL "${pids[@]}" 2>/dev/null || true
}

unmount_below() {
    local dir=$1 point
    local -a points=()
    # /proc/self/mountinfo: the fifth field is the mount point, with blanks and backslashes as octal escapes.
    while read -r _ _ _ _ point _; do
        point=$(printf '%b' "$point")
        if [ "$point" = "$dir" ] || [ "${point#"$dir"/}" != "$point" ]; then
            points+=("$point")
        fi
    done </proc/self/mountinfo
    [ ${#points[@]} -gt 0 ] || return 0
    while read -r point; do
        timeout 10 umount "$point" 2>/dev/null || timeout 10 umount -l "$point" || true
    done < <(printf '%s\n' "${points[@]}" | sort -r)
}

wait_for_file() {
    until [ -s "$1" ]; do
        kill -0 "$2" 2>/dev/null || { echo "process $2 ended" >&2; return 1; }
        sleep 0.1
    done
}

# The keys every prefix of the tests needs, as the lanes' sessions have them: Wine draws the windows' frames itself
# and no window manager moves them (else a window's non-client pixels read back black and windows move about).
test_prefix_keys() {  # <wine>
    reg_set "$1" 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N
    reg_set "$1" 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
}

# Quiet when it works; a failure says why. The output goes through a file: the first command starts the prefix's
# server and services, which inherit its streams and outlive it, and a pipe would wait for them.
reg_set() {  # <wine> <key> <args...>
    local wine=$1 out rc=0
    shift
    out=$(mktemp)
    "$wine" reg add "$@" /f </dev/null >"$out" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || { echo "reg add $1: exit status $rc" && cat "$out"; } >&2
    rm -f "$out"
    return "$rc"
}

stop_wineserver() {
    /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver64 -w >/dev/null 2>&1 || true
}

# As scripts/wine-run: a Wine service that the program starts inherits its standard streams and may outlive it; held
# by such a service, ctest's pipe would keep ctest waiting. So the output goes to a file, followed while the program
# runs (a program that hangs still shows how far it came).
followed() {
    local out=$1 pid rc=0
    shift
    # The file is made before the program starts: the started program may open it only after tail looks for it,
    # and a tail that found no file failed the step of a program that passed.
    : >"$out"
    "$@" >>"$out" 2>&1 &
    pid=$!
    tail -n +1 -f --pid="$pid" "$out" &
    wait "$pid" || rc=$?
    wait $! || true  # only the program's status counts
    return "$rc"
}

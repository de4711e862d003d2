#!/usr/bin/env bash
# Runs a test program on screens of other sizes than the display lanes' 1280 x 1024: for each size an Xvfb of that
# size with a Wine session of its own, so that the program under test learns the screen and its work area the way
# it does on a user's machine (the lanes are left alone). The prefix is made at the first run and kept in
# <build-dir>/screens for the next (a screen of another size only needs a new server); TRELM_SCREEN tells the
# program the size it runs on. A size may name the tests to run on it (a gtest filter after a colon): a screen that
# only adds one case costs one case's time.
# Each step is bounded and named in the output, and as root the run lives in a PID namespace of its own, so that
# however it ends its Xvfb, wineserver and Wine processes end with it (testsupport/steps.sh).
#   popup-screens.sh <build-dir> <program.exe> <W>x<H>[:<filter>]... [-- arguments]
# shellcheck disable=SC2317 # the functions run as steps
set -euo pipefail
args=("$@")
build=$(cd "${1:?usage: popup-screens.sh <build-dir> <program> <W>x<H>... [-- args]}" && pwd)
program=${2:?program}
shift 2
sizes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    sizes+=("$1")
    shift
done
[ $# -gt 0 ] && shift
# shellcheck source=testsupport/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../testsupport/steps.sh"
# The reserve: a step that timed out gets KILL 10 s later, then the server's stop (30 s).
steps_begin popup-screens 45
wine=/usr/lib/wine/wine64
dir="$build/screens"

if ! in_own_namespaces; then
    step 20 "ending what an earlier run left" end_prefix_processes "$dir/prefix"
    own_namespaces "$0" "${args[@]}"
fi

mkdir -p "$dir"
export WINEPREFIX="$dir/prefix" HOME="$dir/home" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC

xvfb=
stop() {  # <size>: its wineserver and Xvfb
    step 30 "$1: stopping the wineserver" stop_wineserver || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
}
cleanup() {
    trap - TERM INT HUP
    steps_cleanup
    if [ -n "$xvfb" ]; then stop "$size"; fi
    end_prefix_processes "$WINEPREFIX"
}
trap cleanup EXIT
trap steps_signal TERM INT HUP

# A prefix left half made (a step of its making that failed) is made again.
if [ ! -f "$dir/ready" ]; then
    rm -rf "${dir:?}/prefix" "${dir:?}/home"
fi
mkdir -p "$dir/prefix" "$dir/home"
rc=0
size=
for size in "${sizes[@]}"; do
    only=()
    [ "${size%%:*}" != "$size" ] && only=("--gtest_filter=${size#*:}")
    size=${size%%:*}
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
    xvfb=$!
    step 30 "$size: starting Xvfb" wait_for_file "$dir/display" "$xvfb"
    DISPLAY=":$(tr -d '\n' <"$dir/display")"
    export DISPLAY
    if [ ! -f "$dir/ready" ]; then
        # About half a minute, once.
        step 180 "making the prefix (wineboot -i)" quiet "$wine" wineboot -i
        step 60 "setting the prefix's registry" test_prefix_keys "$wine"
        touch "$dir/ready"
    fi
    # Holds the desktop and a tray icon between the program's windows (scripts/wine-session.sh says why).
    if [ -f "$build/bin/desktop_keeper.exe" ]; then
        "$wine" "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
    fi
    # A run takes from a few seconds to a minute and a half here; the test's budget cuts a run that hangs.
    code=0
    step 420 "$size: running $(basename "$program")" \
        followed "$dir/output.txt" env TRELM_SCREEN="$size" "$wine" "$program" "$@" "${only[@]}" || code=$?
    # Timed out, the run has no time left for the other sizes: the cleanup stops this one.
    [ $code -ne 124 ] || exit 124
    [ $code -eq 0 ] || rc=$code
    stop "$size"
done
exit $rc

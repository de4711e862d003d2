#!/usr/bin/env bash
# Runs a test program on screens of other sizes than the display lanes' 1280 x 1024: for each size an Xvfb of that
# size with a Wine session of its own, so that the program under test learns the screen and its work area the way
# it does on a user's machine (the lanes are left alone). The prefix is made at the first run and kept in
# <build-dir>/screens for the next (a screen of another size only needs a new server); TRELM_SCREEN tells the
# program the size it runs on. A size may name the tests to run on it (a gtest filter after a colon): a screen that
# only adds one case costs one case's time.
#   popup-screens.sh <build-dir> <program.exe> <W>x<H>[:<filter>]... [-- arguments]
set -euo pipefail
build=$(cd "${1:?usage: popup-screens.sh <build-dir> <program> <W>x<H>... [-- args]}" && pwd)
program=${2:?program}
shift 2
sizes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    sizes+=("$1")
    shift
done
[ $# -gt 0 ] && shift
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
dir="$build/screens"
mkdir -p "$dir/prefix" "$dir/home"
export WINEPREFIX="$dir/prefix" HOME="$dir/home" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC

xvfb=
stop() {
    "$wineserver" -k >/dev/null 2>&1 || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        xvfb=
    fi
}
trap stop EXIT

rc=0
for size in "${sizes[@]}"; do
    only=()
    [ "${size%%:*}" != "$size" ] && only=("--gtest_filter=${size#*:}")
    size=${size%%:*}
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "Xvfb of $size did not start" >&2; exit 1; }
    DISPLAY=":$(tr -d '\n' <"$dir/display")"
    export DISPLAY
    if [ ! -f "$dir/prefix/system.reg" ]; then
        "$wine" wineboot -i </dev/null >/dev/null 2>&1
        # As the lanes' sessions: no window manager decorations or moves.
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    fi
    # Holds the desktop and a tray icon between the program's windows (scripts/wine-session.sh says why).
    if [ -f "$build/bin/desktop_keeper.exe" ]; then
        "$wine" "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
    fi
    echo "== screen $size"
    # The output goes through a file, as in scripts/wine-run: a Wine service must not hold ctest's pipe.
    out=$(mktemp)
    set +e
    TRELM_SCREEN=$size "$wine" "$program" "$@" "${only[@]}" >"$out" 2>&1 &
    pid=$!
    tail -n +1 -f --pid=$pid "$out" &
    tailer=$!
    wait $pid
    code=$?
    wait $tailer
    set -e
    rm -f "$out"
    [ $code -eq 0 ] || rc=$code
    stop
done
exit $rc

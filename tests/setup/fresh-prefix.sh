#!/usr/bin/env bash
# Runs the installer's end-to-end test program in a fresh Wine prefix and HOME of its own under
# <build>/setup-e2e, on an Xvfb of its own (the test holds lane 2's lock all the same): two Wine prefixes on one X
# display share its clipboard selection, and what this one left there reached the next window test of the lane
# through its clipboard manager. Setup finds no earlier
# installation, and what it writes (files, registry, shortcuts) stays in that prefix. Shortcuts make no desktop
# entries on the host (winemenubuilder is off, as in every session here). The prefix's http handler is the test's
# URL recorder, so that the maker's page opens nothing. Where the machine lets it mount (root), the prefix gets two
# small drives for the installer's failure cases: S: a tmpfs of 8 MB (a full disk) and R: a read-only tmpfs holding
# the folder "apps"; both are unmounted when the program ends, and the test skips those cases without them.
#   fresh-prefix.sh <build-dir> <url-recorder.exe> <program.exe> [arguments...]
set -euo pipefail
build=$(cd "${1:?usage: fresh-prefix.sh <build-dir> <recorder> <program> [args]}" && pwd)
recorder=${2:?recorder}
shift 2
lane="$build/wine2"
if [ ! -f "$lane/env" ]; then
    echo "no Wine session for this build: run scripts/wine-session.sh start $build" >&2
    exit 125
fi
# shellcheck source=/dev/null
. "$lane/env"
dir="$build/setup-e2e"
export WINEPREFIX="$dir/prefix" HOME="$dir/home"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
"$wineserver" -k >/dev/null 2>&1 || true
xvfb=
unmount_drives() {
    local m
    for m in "$dir/small" "$dir/readonly"; do
        if mountpoint -q "$m" 2>/dev/null; then umount "$m" || umount -l "$m"; fi
    done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
unmount_drives
rm -rf "$dir"
mkdir -p "$dir/prefix" "$dir/home" "$dir/small" "$dir/readonly"
trap unmount_drives EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(tr -d '\n' <"$dir/display")"
export DISPLAY
"$wine" wineboot -i </dev/null >/dev/null 2>&1
dos="$WINEPREFIX/dosdevices"
if mount -t tmpfs -o size=8m,mode=0777 trelm-small "$dir/small" 2>/dev/null; then
    ln -sfn "$dir/small" "$dos/s:"
else
    echo "fresh-prefix: no small drive S: (mounting a tmpfs needs root): the full-disk case is skipped" >&2
fi
if mount -t tmpfs -o size=1m,mode=0777 trelm-readonly "$dir/readonly" 2>/dev/null &&
    mkdir "$dir/readonly/apps" && mount -o remount,ro "$dir/readonly" 2>/dev/null; then
    ln -sfn "$dir/readonly" "$dos/r:"
else
    echo "fresh-prefix: no read-only drive R: (mounting a tmpfs needs root): the read-only case is skipped" >&2
fi
# Wine lists the drives it found when its server started: a new server sees the two.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
# As in the build's sessions: a crash ends the program with its backtrace, not on a dialog until the time-out.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
winrec="Z:${recorder//\//\\}"
for root in 'HKLM\Software\Classes' 'HKCU\Software\Classes'; do
    "$wine" reg add "$root\\http\\shell\\open\\command" /ve /d "\"$winrec\" %1" /f </dev/null >/dev/null 2>&1
done
rm -f "$(dirname "$recorder")/urls.log"
if [ -f "$build/bin/desktop_keeper.exe" ]; then
    "$wine" "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
fi
# As scripts/wine-run: the output goes through a file, so that a Wine service keeping the program's streams cannot
# hold ctest's pipe.
out=$(mktemp)
set +e
"$wine" "$@" >"$out" 2>&1 &
pid=$!
tail -n +1 -f --pid=$pid "$out" &
tailer=$!
wait $pid
rc=$?
wait $tailer
rm -f "$out"
"$wineserver" -k >/dev/null 2>&1
# The shortcuts Setup made stay inside the prefix: no menu or desktop entry was written for the host.
if find "$HOME" -name '*.desktop' 2>/dev/null | grep -q .; then
    echo "desktop entries were written under $HOME:" >&2
    find "$HOME" -name '*.desktop' >&2
    rc=1
fi
exit $rc

#!/usr/bin/env bash
# Runs the installer's end-to-end test program in a fresh Wine prefix and HOME of its own under
# <build>/setup-e2e, on an Xvfb of its own (the test holds lane 2's lock all the same): two Wine prefixes on one X
# display share its clipboard selection, and what this one left there reached the next window test of the lane
# through its clipboard manager. Setup finds no earlier
# installation, and what it writes (files, registry, shortcuts) stays in that prefix. Shortcuts make no desktop
# entries on the host (winemenubuilder is off, as in every session here). The prefix's http handler is the test's
# URL recorder, so that the maker's page opens nothing. Where the machine lets it mount (root), the prefix gets two
# small drives for the installer's failure cases: S: a tmpfs of 8 MB (a full disk) and R: a read-only tmpfs holding
# the folder "apps"; the test skips those cases without them.
#
# Each step is bounded and named in the output (testsupport/steps.sh). As root the run lives in a PID and mount
# namespace of its own: however it ends, killed by ctest at its time-out too, its Xvfb, wineserver and Wine processes
# end with it and the drives vanish; they are never mounted outside it, so removing the build folder always works.
# What an earlier run left all the same (without root, or from an older script: its processes, found by the prefix
# in their environment, and mounts under the folder) is cleared first. The program's output stays in
# <build>/setup-e2e/output.txt with the prefix, for a look until the next run.
#   fresh-prefix.sh <build-dir> <url-recorder.exe> <program.exe> [arguments...]
# shellcheck disable=SC2317 # the functions run as steps
set -euo pipefail
args=("$@")
build=$(cd "${1:?usage: fresh-prefix.sh <build-dir> <recorder> <program> [args]}" && pwd)
recorder=${2:?recorder}
shift 2
# shellcheck source=testsupport/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../testsupport/steps.sh"
# The reserve: a step that timed out gets KILL 10 s later, then the server's stop (30 s) and the processes (5 s).
steps_begin fresh-prefix 60
lane="$build/wine2"
if [ ! -f "$lane/env" ]; then
    echo "no Wine session for this build: run scripts/wine-session.sh start $build" >&2
    exit 125
fi
dir="$build/setup-e2e"
wine=/usr/lib/wine/wine64

clear_earlier_run() {  # <dir>
    end_prefix_processes "$1/prefix"
    unmount_below "$1"
    rm -rf "$1"
}

mount_drives() {  # <dir> <dosdevices>
    if mount -t tmpfs -o size=8m,mode=0777 trelm-small "$1/small" 2>/dev/null; then
        ln -sfn "$1/small" "$2/s:"
    else
        echo "fresh-prefix: no small drive S: (mounting a tmpfs needs root): the full-disk case is skipped" >&2
    fi
    if mount -t tmpfs -o size=1m,mode=0777 trelm-readonly "$1/readonly" 2>/dev/null &&
        mkdir "$1/readonly/apps" && mount -o remount,ro "$1/readonly" 2>/dev/null; then
        ln -sfn "$1/readonly" "$2/r:"
    else
        echo "fresh-prefix: no read-only drive R: (mounting a tmpfs needs root): the read-only case is skipped" >&2
    fi
}

set_registry() {  # <wine> <recorder>
    local wine=$1 winrec="Z:${2//\//\\}" root
    test_prefix_keys "$wine"
    # As in the build's sessions: a crash ends the program with its backtrace, not on a dialog until the time-out.
    reg_set "$wine" 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
    for root in 'HKLM\Software\Classes' 'HKCU\Software\Classes'; do
        reg_set "$wine" "$root\\http\\shell\\open\\command" /ve /d "\"$winrec\" %1"
    done
}

if ! in_own_namespaces; then
    step 40 "clearing what an earlier run left" clear_earlier_run "$dir"
    own_namespaces "$0" "${args[@]}"
fi

# shellcheck source=/dev/null
. "$lane/env"
export WINEPREFIX="$dir/prefix" HOME="$dir/home"
mkdir -p "$dir/prefix" "$dir/home" "$dir/small" "$dir/readonly"
server_stopped=
cleanup() {
    trap - TERM INT HUP
    steps_cleanup
    if [ -z "$server_stopped" ]; then
        step 30 "stopping the prefix's wineserver" stop_wineserver || true
    fi
    # Xvfb and desktop_keeper, and whatever the stop missed (in the namespace the kernel ends them anyway).
    end_prefix_processes "$WINEPREFIX"
    unmount_below "$dir"
}
trap cleanup EXIT
trap steps_signal TERM INT HUP

# Own bounds of the steps: each several times its usual time here; the test's budget (ctest's 900 s less the
# reserve) cuts the later ones when the earlier ones were slow.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
step 30 "starting Xvfb" wait_for_file "$dir/display" $!
DISPLAY=":$(tr -d '\n' <"$dir/display")"
export DISPLAY
# A cold start takes about 15 s here.
step 180 "making the prefix (wineboot -i)" quiet "$wine" wineboot -i
step 20 "mounting the drives S: and R:" mount_drives "$dir" "$WINEPREFIX/dosdevices"
# Wine lists the drives it found when its server started: a new server sees the two.
step 45 "stopping the prefix's wineserver (the next one sees the drives)" stop_wineserver
# The first command starts a new server (cold: about 8 s).
step 90 "setting the prefix's registry" set_registry "$wine" "$recorder"
rm -f "$(dirname "$recorder")/urls.log"
if [ -f "$build/bin/desktop_keeper.exe" ]; then
    "$wine" "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
fi
rc=0
# About 60 s here, three times that on a loaded machine.
step 600 "running $(basename "$1")" followed "$dir/output.txt" "$wine" "$@" || rc=$?
# Timed out, the run has no time left: the cleanup stops the server.
[ $rc -ne 124 ] || exit 124
step 30 "stopping the prefix's wineserver" stop_wineserver && server_stopped=1
# The shortcuts Setup made stay inside the prefix: no menu or desktop entry was written for the host.
if find "$HOME" -name '*.desktop' 2>/dev/null | grep -q .; then
    echo "desktop entries were written under $HOME:" >&2
    find "$HOME" -name '*.desktop' >&2
    rc=1
fi
exit $rc

#!/usr/bin/env bash
# Runs a test program in a Wine prefix of its own whose drives the drive cases expect: a: a floppy, c: labelled
# "Data" (its .windows-label), d: a CD-ROM without a label, z: fixed, and no other letter. The prefix lives under
# <build>/wine-drives and is made once; it borrows the display of lane 1 (the test holds that display's lock) and
# runs its own wineserver, stopped at the end by the prefix's own `wineserver -k`. Each step is bounded and named in
# the output, and as root the run lives in a PID namespace of its own, so that however it ends the prefix's
# wineserver and Wine processes (windows on lane 1's display among them) end with it (testsupport/steps.sh).
# The program sees TRELM_DRIVE_PREFIX=1.
#   drive-prefix.sh <build-dir> <program.exe> [arguments...]
# shellcheck disable=SC2317 # the functions run as steps
set -euo pipefail
args=("$@")
build=$(cd "${1:?usage: drive-prefix.sh <build-dir> <program> [args]}" && pwd)
shift
# shellcheck source=testsupport/steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../testsupport/steps.sh"
# The reserve: a step that timed out gets KILL 10 s later, then the server's stop (30 s).
steps_begin drive-prefix 45
lane="$build/wine"
if [ ! -f "$lane/env" ]; then
    echo "no Wine session for this build: run scripts/wine-session.sh start $build" >&2
    exit 125
fi
dir="$build/wine-drives"
wine=/usr/lib/wine/wine64

set_registry() {  # <wine>
    test_prefix_keys "$1"
    reg_set "$1" 'HKLM\Software\Wine\Drives' /v a: /d floppy
    reg_set "$1" 'HKLM\Software\Wine\Drives' /v c: /d hd
    reg_set "$1" 'HKLM\Software\Wine\Drives' /v d: /d cdrom
    reg_set "$1" 'HKLM\Software\Wine\Drives' /v z: /d hd
}

if ! in_own_namespaces; then
    step 20 "ending what an earlier run left" end_prefix_processes "$dir/prefix"
    own_namespaces "$0" "${args[@]}"
fi

# shellcheck source=/dev/null
. "$lane/env"
export WINEPREFIX="$dir/prefix" HOME="$dir/home"
cleanup() {
    trap - TERM INT HUP
    steps_cleanup
    step 30 "stopping the prefix's wineserver" stop_wineserver || true
    end_prefix_processes "$WINEPREFIX"
}
trap cleanup EXIT
trap steps_signal TERM INT HUP

if [ ! -f "$dir/ready" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/prefix" "$dir/home" "$dir/floppy" "$dir/cdrom"
    # About 15 s, once.
    step 180 "making the prefix (wineboot -i)" quiet "$wine" wineboot -i
    step 60 "setting the prefix's drives" set_registry "$wine"
    # The registry is saved when the server ends.
    step 60 "waiting for the prefix's wineserver to end" quiet /usr/lib/wine/wineserver64 -w
    touch "$dir/ready"
fi
# The drive letters, set again on every run (a program or wineboot may have added others).
dos="$WINEPREFIX/dosdevices"
for link in "$dos"/?:; do
    case "$(basename "$link")" in a: | c: | d: | z:) ;; *) rm -f "$link" ;; esac
done
rm -f "$dos"/a: "$dos"/d: "$dos"/a:: "$dos"/d::
ln -s "$dir/floppy" "$dos/a:"
ln -s "$dir/cdrom" "$dos/d:"
[ -e "$dos/z:" ] || ln -s / "$dos/z:"
printf 'Data\n' >"$WINEPREFIX/drive_c/.windows-label"
rm -f "$dir/cdrom/.windows-label"
export TRELM_DRIVE_PREFIX=1
# About 20 s here; the test's budget cuts a run that hangs.
rc=0
step 240 "running $(basename "$1")" followed "$dir/output.txt" "$wine" "$@" || rc=$?
exit $rc

#!/usr/bin/env bash
# Builds both architectures and runs every test under Wine (x86_64; this machine's kernel cannot run i686 code).
# Installs what is missing first. Ends with ctest's summary; exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

scripts/setup-deps.sh

# No debugging information: it is a quarter of the compile time and most of the programs' size, and nobody debugs
# a CI build (configure by hand, README, for a debuggable one). Every library and program compiles in units of eight
# sources (a unity build; the test programs are one unit each anyway): half the compile time.
configure() {  # <arch> [cmake args...]
    local arch=$1; shift
    cmake -S . -B "build/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DTRELM_OPENSSL_DIR="$(scripts/build-openssl.sh "$arch")" -DTRELM_DEBUG_INFO=OFF -DCMAKE_UNITY_BUILD=ON \
        "$@" >/dev/null
}

configure x86_64
# The 32-bit build proves that the programs and tools compile for it; its test programs could not run here, so they
# are not built (this halves the time of a run from empty caches). It runs beside the 64-bit build and the tests at
# the lowest priority: it takes only the processor time they leave (the window tests mostly wait on windows, timers
# and servers), and its log is shown at the end.
configure i686 -DTRELM_BUILD_TESTS=OFF
i686_log=build/i686-build.log
# Its own process group, so that a run ended early stops the whole build (cmake, ninja and the compilers), but in
# this session: the kernel's automatic grouping shares the processors equally between sessions whatever their
# priority, so a build in a session of its own would take half of them. Its input is /dev/null: run from a
# terminal, a background process group that read it would be stopped, and the wait for it below would never end.
set -m
nice -n 19 cmake --build build/i686 -j "$jobs" </dev/null >"$i686_log" 2>&1 &
i686_build=$!
set +m
cleanup() {
    kill -- "-$i686_build" 2>/dev/null || true
    scripts/wine-session.sh stop build/x86_64
}
trap cleanup EXIT

cmake --build build/x86_64 -j "$jobs"

scripts/wine-session.sh start build/x86_64
# One job more than cores: the window tests of the two display lanes spend most of their time waiting for windows,
# timers and servers, and the extra job lets a test that computes run meanwhile. A test without a time-out of its
# own (the Python checks) gets ten minutes.
tests=0
ctest --test-dir build/x86_64 --output-on-failure -j "$((jobs + 1))" --timeout 600 || tests=$?

# Beside other work at the normal priority (a busy machine) the lowest one gets next to no processor time: what is
# left of the build once the tests are done goes on at the normal priority (ninja takes up where it was stopped).
if kill -0 "$i686_build" 2>/dev/null; then
    kill -- "-$i686_build" 2>/dev/null || true
    wait "$i686_build" || true
    set -m
    cmake --build build/i686 -j "$jobs" </dev/null >>"$i686_log" 2>&1 &
    i686_build=$!
    set +m
fi
i686=0
wait "$i686_build" || i686=$?
if [ "$i686" -ne 0 ]; then
    cat "$i686_log"
    echo "i686 build FAILED (exit code $i686)"
else
    grep -i 'warning:' "$i686_log" || true
    echo "i686 build: $(tail -n 1 "$i686_log")"
fi
[ "$tests" -eq 0 ] && [ "$i686" -eq 0 ]

#!/usr/bin/env bash
# Builds both architectures and runs every test under Wine (x86_64; this machine's kernel cannot run i686 code).
# Installs what is missing first. Ends with ctest's summary; exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

scripts/setup-deps.sh

# No debugging information: it is a quarter of the compile time and most of the programs' size, and nobody debugs
# a CI build (configure by hand, README, for a debuggable one).
configure() {  # <arch> [cmake args...]
    local arch=$1; shift
    cmake -S . -B "build/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch-w64-mingw32.cmake" \
        -DTRELM_OPENSSL_DIR="$(scripts/build-openssl.sh "$arch")" -DTRELM_DEBUG_INFO=OFF "$@" >/dev/null
}

configure x86_64
cmake --build build/x86_64 -j "$jobs"
# The 32-bit build proves that the programs and tools compile for it; its test programs could not run here, so they
# are not built (this halves the time of a run from empty caches).
configure i686 -DTRELM_BUILD_TESTS=OFF
cmake --build build/i686 -j "$jobs"

trap 'scripts/wine-session.sh stop build/x86_64' EXIT
scripts/wine-session.sh start build/x86_64
# One job more than cores: the window tests of the two display lanes spend most of their time waiting for windows,
# timers and servers, and the extra job lets a test that computes run meanwhile.
ctest --test-dir build/x86_64 --output-on-failure -j "$((jobs + 1))"

# The set-up every fuzz script shares; sourced, not run.
#
#   source "$(dirname "$0")/fuzz_common.sh"; fuzz_build TARGET...
#
# Moves to the repository root, builds the named libFuzzer targets in
# build/fuzz, or the directory TESK_FUZZ_BUILD names (clang, ASan + UBSan,
# built so that UBSan never recovers, steps counted), and makes any
# sanitizer report end the run with a failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${TESK_FUZZ_BUILD:-build/fuzz}

# Belt and braces with -fno-sanitize-recover=all: a report stops the run.
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

fuzz_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DTESK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$@" -j"$(nproc)"
}

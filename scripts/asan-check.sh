#!/usr/bin/env bash
# Builds the window tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder
# of their own and runs the run-page tests under them against the running private services.
# Any finding of either sanitizer ends the run and fails the script. Not part of the test
# command: the instrumented build takes long.
#
# Usage: scripts/asan-check.sh [gtest filter]
#   BUILD_DIR  the instrumented build folder (default: build-asan beside build)
#   JOBS       parallel compile jobs (default: 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-asan}
filter=${1:-RunPagesTest.*:ProgressWidgets.*}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLITHOMERE_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target ui_tests

# shellcheck disable=SC1091
. "${LITHOMERE_SERVICES_DIR:-/tmp/lithomere-services}/env"
export QT_QPA_PLATFORM=offscreen
# Leaks are reported for the tests' own code; the libraries below keep caches until exit.
suppressions=$(mktemp)
trap 'rm -f "$suppressions"' EXIT
printf 'leak:libfontconfig\nleak:libQt6\nleak:libdbus\nleak:libglib\n' >"$suppressions"
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/tests/ui/ui_tests" --gtest_filter="$filter"

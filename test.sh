#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts the private services,
# runs every test and stops the services. Exits with the tests' status.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

scripts/test-services.sh start
trap 'scripts/test-services.sh stop' EXIT
# shellcheck disable=SC1091
. "${LITHOMERE_SERVICES_DIR:-/tmp/lithomere-services}/env"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)" "$@" || status=$?
# The pictures of the windows that the gui tests took, for a look by eye.
echo "Screenshots: $PWD/build/screenshots/"
exit "$status"

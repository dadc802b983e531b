#!/usr/bin/env bash
# Every table shape of the speed goals, copied by the built lithomere as a whole process (a
# session file through the command line) and by its two references: LOAD DATA LOCAL INFILE of a
# ready CSV file of the same rows, and the hand pipeline (the sqlite3 shell's CSV export into a
# file, then that LOAD DATA). Interleaved rounds, on loopback and through a relay adding 5 ms per
# round trip (the references go through it too); then lithomere's peak memory at 100 k, 1 M and
# 5 M narrow rows and for one blob of 2 MiB and of 100 MiB. Prints one Markdown table: median
# seconds, throughput ratios lithomere/reference (above 1: lithomere is faster; Update and Upsert
# against the references' append), lithomere's processor time (user and system: the narrow runs
# give its time per million rows) and its peak resident memory, with the machine's load.
# Each run's time and the program's messages go to the log file.
#
#   bench/run-shapes.sh [--quick] [--rounds N] [--relay-ms N] [--log FILE] [shape ...]
#
# Shapes: narrow binary wide blob tables update upsert memory (default: all). --quick takes small
# sizes, to check the script in a minute or two. The private MariaDB comes from the environment
# (the exports of the env file scripts/test-services.sh writes), else from
# /tmp/lithomere-services/env, else the script starts a server of its own and removes it at the
# end. Builds the target shape_bench in build/ (or $LITHOMERE_BUILD_DIR), configured beforehand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LITHOMERE_BUILD_DIR:-$root/build}

quick=0 rounds=3 relay_ms=5 log=/tmp/lithomere-shapes.log shapes=()
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --rounds) rounds=$2; shift ;;
    --relay-ms) relay_ms=$2; shift ;;
    --log) log=$2; shift ;;
    -*) echo "run-shapes: unknown option $1" >&2; exit 1 ;;
    *) shapes+=("$1") ;;
  esac
  shift
done
[ ${#shapes[@]} -gt 0 ] || shapes=(narrow binary wide blob tables update upsert memory)

command -v sqlite3 >/dev/null || { echo "run-shapes: the sqlite3 shell is missing (scripts/install-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target shape_bench >/dev/null
bench=$build/bench/shape_bench

if [ -z "${LITHOMERE_MYSQL_HOST:-}" ]; then
  env_file=${LITHOMERE_SERVICES_ENV:-/tmp/lithomere-services/env}
  if [ ! -f "$env_file" ]; then
    LITHOMERE_SERVICES_DIR=$(mktemp -d /tmp/lithomere-shapes-services-XXXXXX)
    export LITHOMERE_SERVICES_DIR
    "$root/scripts/test-services.sh" mariadb-start >/dev/null
    trap '"$root/scripts/test-services.sh" mariadb-remove >/dev/null' EXIT
    env_file=$LITHOMERE_SERVICES_DIR/env
  fi
  set -a
  # shellcheck disable=SC1090
  . "$env_file"
  set +a
fi

# Sizes per shape: on loopback, then through the relay, where every round trip a path waits for
# costs the delay: a tenth of the rows there, fewer where a row is large (300 columns, blobs).
mib=$((1024 * 1024))
if [ "$quick" -eq 1 ]; then
  narrow=(20000 5000) binary=(20000 1000) wide=(2000 1000) blobs=(5 3) tables=(50 20) schema_tables=300
  update=(20000 1000) memory_rows=(10000 50000 100000) memory_blobs=(2 16)
else
  narrow=(1000000 100000) binary=(1000000 100000) wide=(50000 10000) blobs=(100 20) tables=(1000 100)
  schema_tables=3000 update=(1000000 100000) memory_rows=(100000 1000000 5000000) memory_blobs=(2 100)
fi

run() { "$bench" "$@" 2>>"$log"; }

# Each shape once on loopback (relay 0) and once through the relay.
shape_rows() {
  local shape=$1 side=$2 delay=$3
  case $shape in
    narrow) run --shape narrow --rows "${narrow[$side]}" --rounds "$rounds" --relay-ms "$delay" ;;
    binary) run --shape binary --rows "${binary[$side]}" --rounds "$rounds" --relay-ms "$delay" ;;
    wide) run --shape wide --rows "${wide[$side]}" --rounds "$rounds" --relay-ms "$delay" ;;
    blob) run --shape blob --rows "${blobs[$side]}" --blob-bytes $((2 * mib)) --rounds "$rounds" --relay-ms "$delay" ;;
    tables) run --shape tables --rows 100 --tables "${tables[$side]}" --schema-tables "$schema_tables" \
      --rounds "$rounds" --relay-ms "$delay" ;;
    update | upsert) run --shape "$shape" --rows "${update[$side]}" --rounds "$rounds" --relay-ms "$delay" ;;
  esac
}

memory_rows() {
  for rows in "${memory_rows[@]}"; do run --shape narrow --rows "$rows" --rounds 1 --program-only; done
  for size in "${memory_blobs[@]}"; do run --shape blob --rows 1 --blob-bytes $((size * mib)) --rounds 1; done
}

echo "load before: $(uptime)"
echo
echo "| shape | size | network | LOAD DATA s | by hand s | lithomere s | vs LOAD DATA | vs by hand | lithomere CPU s | peak MiB |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for shape in "${shapes[@]}"; do
  case $shape in
    memory) memory_rows ;;
    narrow | binary | wide | blob | tables | update | upsert)
      shape_rows "$shape" 0 0
      shape_rows "$shape" 1 "$relay_ms"
      ;;
    *) echo "run-shapes: unknown shape $shape" >&2; exit 1 ;;
  esac
done
echo
echo "load after: $(uptime)"

#!/usr/bin/env bash
# Fuzzes the M-Bus codec: builds the libFuzzer target with clang in
# build-fuzz, seeds it with the conformance telegrams beside the repository
# (when there) and runs it for the given number of seconds (default 600).
# Crashing inputs are left in build-fuzz/mbus-crashes.
#   scripts/fuzz-mbus.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIVAR_FUZZ=ON -DNIVAR_BENCH=OFF >/dev/null
cmake --build "$build" --target mbus_fuzz

corpus="$build/mbus-corpus"
crashes="$build/mbus-crashes"
mkdir -p "$corpus" "$crashes"
seeds=../shared/conformance/mbus/libmbus
if [ -d "$seeds" ]; then
  for hex in "$seeds"/*/*.hex; do
    # one binary seed per telegram
    digits=$(tr -dc '0-9A-Fa-f' <"$hex")
    printf "$(sed 's/../\\x&/g' <<<"$digits")" >"$corpus/$(basename "$hex" .hex)"
  done
else
  echo "no conformance telegrams at $seeds: starting from an empty corpus"
fi

"$build/bin/mbus_fuzz" "$corpus" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
  -print_final_stats=1 "$@"

#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan+UBSan) and runs every fuzz
# target over its seed corpus in tests/fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh                 a short run of each target (a bounded number of inputs)
#   scripts/fuzz.sh SECONDS [NAME]  each target (or only fuzz_NAME) for SECONDS
#
# The corpus in the repository is only read: inputs libFuzzer finds go to
# build/fuzz/found/<name>/, failing inputs to build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-}"
only="${2:-}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export KVDRAFT_SETTINGS=/nonexistent/kvdraft-settings
export KVDRAFT_STATUS_LOG="$PWD/build/fuzz/status.log"
mkdir -p build/fuzz/crashes
status=0
for bin in build/fuzz/bin/fuzz_*; do
  name="${bin##*/fuzz_}"
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  corpus="tests/fuzz/corpus/$name"
  # The clipboard's targets run over the clipboard files, as under CTest.
  case "$name" in wmf|clip_dib) corpus="tests/data/clip" ;; esac
  if [ ! -d "$corpus" ]; then
    echo "fuzz_$name: no seed corpus in $corpus" >&2
    status=1
    continue
  fi
  found="build/fuzz/found/$name"
  mkdir -p "$found"
  if [ -n "$seconds" ]; then
    limits=(-max_total_time="$seconds")
  else
    # The short run of the test command is the same on every run (a fixed
    # seed), so it passes or fails on the code, not on chance.
    limits=(-runs=2000 -max_total_time=5 -seed=1)
  fi
  echo "fuzz_$name"
  if ! "$bin" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="build/fuzz/crashes/$name-" "$found" "$corpus" >"build/fuzz/$name.log" 2>&1; then
    tail -n 40 "build/fuzz/$name.log" >&2
    echo "fuzz_$name failed; its input is in build/fuzz/crashes/" >&2
    status=1
  fi
done
exit $status

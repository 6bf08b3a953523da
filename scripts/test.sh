#!/usr/bin/env bash
# Builds the ci configuration (debug, sanitizers, warnings as errors) and runs every test,
# then runs each fuzz target briefly over its seed corpus (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
bash scripts/fuzz.sh

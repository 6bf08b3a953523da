#!/usr/bin/env bash
# Builds the release configuration and runs the drafting program on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/kvdraft --version

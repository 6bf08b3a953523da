#!/usr/bin/env bash
# Seeded faults against a folder's tests (scripts/mutants.py): FOLDER COUNT SEED.
# Builds in the ci configuration (build/ci, configured here if it is not yet).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 3 ]; then
  echo "usage: scripts/mutants.sh FOLDER COUNT SEED [--build-dir DIR] [--timeout SECONDS]" >&2
  exit 2
fi
[ -f build/ci/build.ninja ] || cmake --preset ci >/dev/null
exec python3 scripts/mutants.py "$@"

#!/usr/bin/env bash
# Builds the release configuration and runs a drafting session on the bundled
# event script data/scripts/demo.evs. The message lines are printed as the
# session shows them; the session's journal and state file are left in
# build/release/work (or in $KVDRAFT_WORKDIR when it is set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
export KVDRAFT_WORKDIR="${KVDRAFT_WORKDIR:-$PWD/build/release/work}"
export KVDRIVE_D="${KVDRIVE_D:-$PWD/build/release/drawings}"
mkdir -p "$KVDRIVE_D"
status=0
build/release/bin/kvdraft --events data/scripts/demo.evs || status=$?
echo "kvdraft exited with code $status; journal and state file in $KVDRAFT_WORKDIR:"
ls -l "$KVDRAFT_WORKDIR"
echo "drawing files on drive D ($KVDRIVE_D):"
ls -lR "$KVDRIVE_D"
exit "$status"

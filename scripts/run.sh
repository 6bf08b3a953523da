#!/usr/bin/env bash
# Builds the release configuration and runs a drafting session on the bundled
# event script data/scripts/demo.evs, headless (no display is needed). The
# message lines are printed as the session shows them; the session's journal
# and state file, and the demo's picture of the screen demo.png, are left in
# build/release/work (or in $KVDRAFT_WORKDIR when it is set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
export KVDRAFT_WORKDIR="${KVDRAFT_WORKDIR:-$PWD/build/release/work}"
mkdir -p "$KVDRAFT_WORKDIR"
KVDRAFT_WORKDIR="$(cd "$KVDRAFT_WORKDIR" && pwd)"
repo="$PWD"
export KVDRIVE_D="${KVDRIVE_D:-$PWD/build/release/drawings}"
mkdir -p "$KVDRIVE_D"
status=0
# The script's snapshot line names a file relative to the working directory.
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" --layer headless --events "$repo/data/scripts/demo.evs") || status=$?
echo "kvdraft exited with code $status; journal, state file and the picture demo.png in $KVDRAFT_WORKDIR:"
ls -l "$KVDRAFT_WORKDIR"
if [ -f "$KVDRAFT_WORKDIR/demo.png" ]; then
  echo "The screen as the demo left it: $KVDRAFT_WORKDIR/demo.png"
fi
echo "drawing files on drive D ($KVDRIVE_D):"
ls -lR "$KVDRIVE_D"
# The control files name their log and transfer files relative to the
# working directory of the run.
hxt=0
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/export.ctl") || hxt=$?
echo "kvdraft -hxt export.ctl exited with code $hxt; transfer file $KVDRAFT_WORKDIR/demo.xfr, log $KVDRAFT_WORKDIR/export.log"
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/list.ctl") || hxt=$?
echo "the members of demo.xfr, from $KVDRAFT_WORKDIR/list.log:"
cat "$KVDRAFT_WORKDIR/list.log" 2>/dev/null || true
if [ "$status" -eq 0 ]; then status=$hxt; fi
exit "$status"

#!/usr/bin/env bash
# Builds the release configuration and runs a drafting session on the bundled
# event script data/scripts/demo.evs, headless (no display is needed). The
# message lines are printed as the session shows them; the session's journal
# and state file, and the demo's picture of the screen demo.png, are left in
# build/release/work (or in $KVDRAFT_WORKDIR when it is set). Then the drawing the demo
# stored is plotted to demo.ofi there, its control-file line in kvplot.ctl.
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
# The plot host plots the drawing the demo stored on drive D (its own demo drawing when
# there is none) through lib/KV410C02.so into an OFI plot file, with its line in the
# control file beside it.
stored="$(find "$KVDRIVE_D" -type f -name '[0-9]*' 2>/dev/null | sort | head -n 1)"
plot=0
"$repo/build/release/bin/kvhost" plot "${stored:-DEMO}" "$KVDRAFT_WORKDIR/demo.ofi" || plot=$?
if [ "$plot" -eq 0 ]; then
  echo "The demo's plot file: $KVDRAFT_WORKDIR/demo.ofi; control file: $(cat "$KVDRAFT_WORKDIR/kvplot.ctl" | tail -n 1)"
fi
[ "$status" -ne 0 ] && exit "$status"
exit "$plot"

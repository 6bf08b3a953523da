#!/usr/bin/env bash
# Builds the release configuration and runs a drafting session on the bundled
# event script data/scripts/demo.evs, headless (no display is needed). The
# message lines are printed as the session shows them (its clean end removes
# its journal and state file); the demo's pictures of the screen toolkit.png, demo.png and about.png and its
# printed pages kvprint0.wmf, kvprint1.wmf, are left in build/release/work (or in
# $KVDRAFT_WORKDIR when it is set). Then the drawing the demo
# stored is plotted to demo.ofi there, its control-file line in kvplot.ctl. The host
# exchange exports that drawing to demo.xfr and imports it again into directory IMPT of
# drive D; both are plotted to metafiles side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
export KVDRAFT_WORKDIR="${KVDRAFT_WORKDIR:-$PWD/build/release/work}"
mkdir -p "$KVDRAFT_WORKDIR"
KVDRAFT_WORKDIR="$(cd "$KVDRAFT_WORKDIR" && pwd)"
repo="$PWD"
# Drive D is the build tree's own unless KVDRIVE_D names another: the demo
# starts on an empty one there, as the script's steps expect (drawings an
# earlier run left would make its copies and renames find their names taken).
if [ -z "${KVDRIVE_D:-}" ]; then
  export KVDRIVE_D="$PWD/build/release/drawings"
  rm -rf "$KVDRIVE_D"
fi
# The user's own defaults file would be read before the shipped one: the demo
# runs with a configuration directory of its own.
export XDG_CONFIG_HOME="$KVDRAFT_WORKDIR/config-none"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
# Its defaults are the shipped ones but for the item list of the numbered-items
# command, the sample data/items/sample.lst on drive I.
export KVDRIVE_I="${KVDRIVE_I:-$PWD/data/items}"
mkdir -p "$XDG_CONFIG_HOME/kvdraft"
sed 's|^access_list=.*|access_list=I:\\SAMPLE.LST|' data/kvdtr.sys > "$XDG_CONFIG_HOME/kvdraft/kvdtr.sys"
mkdir -p "$KVDRIVE_D"
# The catalogue of the demo's command 31 and the exchange's work files stay in
# the work directory too, the catalogue emptied first (the demo stores its
# drawing as a new entry).
export KVDRAFT_CATALOGUE="${KVDRAFT_CATALOGUE:-$KVDRAFT_WORKDIR/catalogue}"
export KVDRAFT_EXCHANGE_DIR="${KVDRAFT_EXCHANGE_DIR:-$KVDRAFT_WORKDIR/exchange}"
rm -rf "$KVDRAFT_CATALOGUE" "$KVDRAFT_WORKDIR/demo31.tra"
status=0
# The printer numbers its pages from the first free name: start from none.
rm -f "$KVDRAFT_WORKDIR"/kvprint[0-9]*.wmf
# The f8 key dumps the window as kvdump0.tif (palette); the raster command writes
# bracket-turned.tif into the TIFF directory (the work directory). Start from none.
export KVDRAFT_DUMP_OPTIONS="${KVDRAFT_DUMP_OPTIONS:-type palette}"
rm -f "$KVDRAFT_WORKDIR"/kvdump[0-9]*.tif "$KVDRAFT_WORKDIR"/bracket-turned.tif
# The script's snapshot line names a file relative to the working directory.
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" --layer headless --events "$repo/data/scripts/demo.evs") || status=$?
echo "kvdraft exited with code $status; the pictures toolkit.png and demo.png in $KVDRAFT_WORKDIR (the session's clean end removed its journal and state file):"
ls -l "$KVDRAFT_WORKDIR"
if [ -f "$KVDRAFT_WORKDIR/toolkit.png" ]; then
  echo "The screen with the pane, the movable button panel and its list: $KVDRAFT_WORKDIR/toolkit.png"
fi
if [ -f "$KVDRAFT_WORKDIR/demo.png" ]; then
  echo "The screen as the demo left it: $KVDRAFT_WORKDIR/demo.png"
fi
if [ -f "$KVDRAFT_WORKDIR/about.png" ]; then
  echo "The information dialog the demo opened: $KVDRAFT_WORKDIR/about.png"
fi
if [ -f "$KVDRAFT_WORKDIR/colours.png" ]; then
  echo "The colour panel with the colour the demo picked: $KVDRAFT_WORKDIR/colours.png"
fi
echo "The demo's printed pages (one per copy):" "$KVDRAFT_WORKDIR"/kvprint[0-9]*.wmf
echo "The raster command's TIFF output and the window dump (f8):" "$KVDRAFT_WORKDIR"/bracket-turned.tif "$KVDRAFT_WORKDIR"/kvdump[0-9]*.tif
echo "Command 31 stored the drawing in the catalogue $KVDRAFT_CATALOGUE and wrote the transfer file $KVDRAFT_WORKDIR/demo31.tra (the exchange's report: $KVDRAFT_EXCHANGE_DIR/kvxfr.log):"
find "$KVDRAFT_CATALOGUE" -type f 2>/dev/null || true
echo "drawing files on drive D ($KVDRIVE_D):"
ls -lR "$KVDRIVE_D"
# The system defaults form alone (kvdraft -def), with the user's defaults file in
# the work directory: the script chooses mm on the units page, saves and closes.
# Only this run sees that directory: the runs below keep the shipped defaults.
config="$KVDRAFT_WORKDIR/config"
rm -rf "$config"
def=0
(cd "$KVDRAFT_WORKDIR" && XDG_CONFIG_HOME="$config" "$repo/build/release/bin/kvdraft" --layer headless --events "$repo/data/scripts/defaults.evs" -def >/dev/null) || def=$?
echo "kvdraft -def exited with code $def; the form as it was before the save: $KVDRAFT_WORKDIR/defaults.png; the user's defaults file $config/kvdraft/kvdtr.sys now says:"
grep '^upi=' "$config/kvdraft/kvdtr.sys" || true
[ "$def" -eq 0 ] || status=$def
# The control files name their log and transfer files relative to the
# working directory of the run.
hxt=0
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/export.ctl") || hxt=$?
echo "kvdraft -hxt export.ctl exited with code $hxt; transfer file $KVDRAFT_WORKDIR/demo.xfr, log $KVDRAFT_WORKDIR/export.log"
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/list.ctl") || hxt=$?
echo "the members of demo.xfr, from $KVDRAFT_WORKDIR/list.log:"
cat "$KVDRAFT_WORKDIR/list.log" 2>/dev/null || true
# The import reads demo.xfr back into a second drawing directory of drive D, IMPT
# (directory file PARTS), where the plots below find it beside the original.
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/import.ctl") || hxt=$?
echo "kvdraft -hxt import.ctl exited with code $hxt; log $KVDRAFT_WORKDIR/import.log, drawing in $KVDRIVE_D/impt"
# The library form: the member of the shipped host library data/hostx/demo.lib (the
# demo's drawing in the host version, made by the version conversion) is converted
# back and exported to library.xfr, its log library.log.
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -hxt "$repo/data/hostx/library.ctl" "-xfer=$repo/data/hostx/demo.lib") || hxt=$?
echo "kvdraft -hxt library.ctl -xfer=demo.lib exited with code $hxt; transfer file $KVDRAFT_WORKDIR/library.xfr, log $KVDRAFT_WORKDIR/library.log"
# The batch plotting run plots the stored demo drawing to a TIFF image and a CGM
# metafile (the list files name drive D, DEMO, PARTS, BRACKET,A and the device);
# the plot files land in the work directory, the job files and logs in its plot/.
export KVDRAFT_PLOT_JOBS="${KVDRAFT_PLOT_JOBS:-$KVDRAFT_WORKDIR/plot/jobs}"
export KVDRAFT_PLOT_LOG="${KVDRAFT_PLOT_LOG:-$KVDRAFT_WORKDIR/plot}"
plt=0
rm -f "$KVDRAFT_WORKDIR"/kvplot[0-9]*.tif "$KVDRAFT_WORKDIR"/kvplot[0-9]*.cgm
for list in demo-tiff.plt demo-cgm.plt; do
  (cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -plt -l "$repo/data/plot/$list") || plt=$?
done
# Plotting by selection: every drawing of drive D, DEMO, PARTS, each to a metafile
# through the list-plot device; then the drawing the import made in IMPT, PARTS, to
# the next metafile beside it.
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -plt -s "drD didemo fiparts") || plt=$?
(cd "$KVDRAFT_WORKDIR" && "$repo/build/release/bin/kvdraft" -plt -s "drD diimpt fiparts") || plt=$?
echo "kvdraft -plt exited with code $plt; plot files:" "$KVDRAFT_WORKDIR"/kvplot[0-9]*.tif "$KVDRAFT_WORKDIR"/kvplot[0-9]*.cgm
# The plot host plots the drawing the demo stored on drive D (its own demo drawing when
# there is none) through lib/KV410C02.so into an OFI plot file, with its line in the
# control file beside it.
stored="$(find "$KVDRIVE_D" -type f -name '[0-9]*' 2>/dev/null | sort | head -n 1)"
plot=0
"$repo/build/release/bin/kvhost" plot "${stored:-DEMO}" "$KVDRAFT_WORKDIR/demo.ofi" || plot=$?
if [ "$plot" -eq 0 ]; then
  echo "The demo's plot file: $KVDRAFT_WORKDIR/demo.ofi; control file: $(cat "$KVDRAFT_WORKDIR/kvplot.ctl" | tail -n 1)"
fi
# The same drawing drawn by the library into a picture: one window over it,
# written through a file canvas.
draw=0
"$repo/build/release/bin/kvhost" draw "${stored:-DEMO}" "$KVDRAFT_WORKDIR/demo-dispsvc.png" || draw=$?
[ "$draw" -eq 0 ] && echo "The demo's picture: $KVDRAFT_WORKDIR/demo-dispsvc.png"
[ "$status" -ne 0 ] && exit "$status"
[ "$hxt" -ne 0 ] && exit "$hxt"
[ "$plt" -ne 0 ] && exit "$plt"
[ "$draw" -ne 0 ] && exit "$draw"
exit "$plot"

#!/usr/bin/env bash
# bench/limits.sh — the figures of plotting, redrawing and storing beside the
# limit of the machine (or the program people would use instead), in one run:
#
#   the CGM plot of the seeded drawing of 65,526 lines (bench/tools/plot_drawing.cpp)
#     against a process that only reads the drawing and writes as many bytes
#     as the plot's output (bench/tools/io_limit.cpp), wall time, goal 3x;
#   the TIFF plot of the same drawing against Ghostscript drawing the same
#     lines (where installed), wall time, and its instructions (valgrind's
#     cachegrind, which the machine's load does not move), goal 0.5 billion;
#   a redraw of 10,000 lines headless and as the window shows it, and the
#     render of 10,000 polylines and 10,000 texts (square and slanted
#     polylines), against one frame at 60 Hz (16.7 ms);
#   a store of the 65,526 lines against one write and flush of its bytes,
#     goal 2x, and against the least an atomic store costs the file system
#     (the bytes written to a new file, flushed, renamed over the drawing,
#     the directory flushed).
#
#   bash bench/limits.sh [--runs N] [--bin DIR] [--no-build]
#
# --bin takes the programs from another build's bin directory and builds
# nothing. Medians of N runs (5). Nothing here is a test: the figures are for
# bench/README.md, with the machine's load at the start and the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
bin=""
build=1
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --bin) bin=$(cd "$2" && pwd); build=0; shift 2 ;;
        --no-build) build=0; shift ;;
        *) echo "usage: $0 [--runs N] [--bin DIR] [--no-build]" >&2; exit 2 ;;
    esac
done
if [ "$build" = 1 ]; then
    (cd "$root" && cmake --preset bench >/dev/null &&
        cmake --build --preset bench -j 4 --target kvdraft kv_plot_drawing kv_io_limit kv_bench >/dev/null)
fi
[ -n "$bin" ] || bin="$root/build/bench/bin"
for p in kvdraft kv_plot_drawing kv_io_limit kv_bench; do
    [ -x "$bin/$p" ] || { echo "limits: $bin/$p is missing (build the bench preset)" >&2; exit 1; }
done
have_gs=0; command -v gs >/dev/null && have_gs=1
have_valgrind=0; command -v valgrind >/dev/null && have_valgrind=1

work=$(mktemp -d "${TMPDIR:-/tmp}/kvlimits-XXXXXX")
trap 'rm -rf "$work"' EXIT
load_start=$(cut -d' ' -f1 /proc/loadavg)

# wall DIR CMD... : the median wall time (seconds) of RUNS runs of CMD as a
# process in DIR, timed by the shell's own clock around it (no process of its
# own); the outputs a run leaves (kvdraft numbers its plot files) go after each.
wall() {
    local dir=$1; shift
    (
        cd "$dir"
        for _ in $(seq "$runs"); do
            t0=$EPOCHREALTIME
            "$@" >/dev/null 2>"$work/err.txt" || {
                echo "limits: failed in $dir: $*" >&2
                cat "$work/err.txt" >&2
                exit 1
            }
            t1=$EPOCHREALTIME
            echo "$t0 $t1"
            rm -f kvplot* limit.out g4.tif
        done
    ) | awk '{ print $2 - $1 }' | sort -g | awk '{ a[NR] = $1 } END { printf "%.6f\n", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

d="$work/65526"
mkdir -p "$d/jobs"
"$bin/kv_plot_drawing" 65526 "$d" >/dev/null
printf '#pcgm.dev\nD BNCH PARTS  BENCH           A    n\n' >"$d/cgm.plt"
printf '#ptiff.dev\nD BNCH PARTS  BENCH           A    n\n' >"$d/tiff.plt"
drawing=$(find "$d/d" -type f -name '[0-9]*' | head -n 1)
# The plot's environment, for every program measured (the others ignore it).
export KVDRIVE_D="$d/d" TVENV="$root/data" KVDRAFT_PLOT_JOBS="$d/jobs" KVDRAFT_PLOT_LOG="$d/log" DISPLAY= WAYLAND_DISPLAY=

# The output's size, from one plot.
(cd "$d" && "$bin/kvdraft" -plt -l cgm.plt >/dev/null)
cgm_bytes=$(stat -c %s "$d"/kvplot0.cgm)
rm -f "$d"/kvplot*

cgm=$(wall "$d" "$bin/kvdraft" -plt -l cgm.plt)
limit=$(wall "$d" "$bin/kv_io_limit" "$drawing" limit.out "$cgm_bytes")
tiff=$(wall "$d" "$bin/kvdraft" -plt -l tiff.plt)
gs_tiff=""
if [ "$have_gs" = 1 ]; then
    gs_tiff=$(wall "$d" gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=tiffg4 -r200 -g1664x2338 \
        -sOutputFile="$d/g4.tif" "$d/peer-lines.ps")
fi

# Instructions of one plot (all threads), from cachegrind's summary.
instructions() {
    (cd "$d" && valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
        "$bin/kvdraft" -plt -l "$1" 2>&1 >/dev/null) | awk '/I *refs:/ { gsub(",", "", $NF); print $NF }'
    rm -f "$d"/kvplot*
}
cgm_ir=""; tiff_ir=""
if [ "$have_valgrind" = 1 ]; then
    cgm_ir=$(instructions cgm.plt)
    tiff_ir=$(instructions tiff.plt)
fi

# The benchmarks' medians, milliseconds of wall time.
"$bin/kv_bench" --benchmark_filter='^BM_(RedrawAll/10000|WindowRedraw/10000|RenderScreen/10000|RenderScreenSlanted/10000|StoreDrawing/65526|WriteAndFlushOfTheSameBytes/65526|AtomicReplaceOfTheSameBytes/65526)' \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_color=false \
    2>/dev/null >"$work/bench.txt"
ms() {  # the median of a benchmark's wall time, in milliseconds
    awk -v n="$1_median" -v r="$1/real_time_median" '
        $1 == n || $1 == r { t = $2; u = $3
            f = u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "s" ? 1e3 : 1; printf "%.2f\n", t * f }' "$work/bench.txt"
}
redraw=$(ms BM_RedrawAll/10000)
window=$(ms BM_WindowRedraw/10000)
render=$(ms BM_RenderScreen/10000)
slanted=$(ms BM_RenderScreenSlanted/10000)
store=$(ms BM_StoreDrawing/65526)
floor=$(ms BM_WriteAndFlushOfTheSameBytes/65526)
atomic=$(ms BM_AtomicReplaceOfTheSameBytes/65526)

load_end=$(cut -d' ' -f1 /proc/loadavg)
echo "kvdraft: $bin/kvdraft; $runs runs each, medians; $(date -u +%Y-%m-%d\ %H:%M) UTC; $(nproc) cores, load $load_start at the start, $load_end at the end"
echo
echo "| figure | ours | limit or peer | ratio | goal |"
echo "|---|---:|---:|---:|---|"
row() {  # row NAME OURS OTHER UNIT GOAL OTHER-NAME: the ratio ours / other
    awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" -v g="$5" -v o="$6" 'BEGIN {
        r = (a != "" && b != "" && b > 0) ? sprintf("%.2f", a / b) : ""
        printf "| %s | %s %s | %s %s (%s) | %s | %s |\n", n, a, u, b, u, o, r, g }'
}
row "CGM plot, 65,526 lines (wall)" "$cgm" "$limit" s "3 or less" "read the drawing, write $cgm_bytes bytes"
[ -n "$gs_tiff" ] && row "TIFF plot, 65,526 lines (wall)" "$tiff" "$gs_tiff" s "1 or less" "Ghostscript tiffg4, the same lines"
if [ -n "$tiff_ir" ]; then
    awk -v a="$tiff_ir" -v c="$cgm_ir" 'BEGIN {
        printf "| TIFF plot, instructions | %.3f billion | 0.5 billion (goal) | %.2f | 1 or less |\n", a / 1e9, a / 5e8
        printf "| CGM plot, instructions | %.3f billion | | | |\n", c / 1e9 }'
fi
row "redraw of 10,000 lines, headless" "$redraw" 16.7 ms "1 or less" "one frame at 60 Hz"
row "redraw of 10,000 lines, as the window shows it" "$window" 16.7 ms "1 or less" "one frame at 60 Hz"
row "render of 10,000 polylines and 10,000 texts" "$render" 16.7 ms "1 or less" "one frame at 60 Hz"
row "the same, slanted polylines" "$slanted" 16.7 ms "" "one frame at 60 Hz"
row "store of 65,526 lines (wall)" "$store" "$floor" ms "2 or less" "one write and flush of its bytes"
row "store of 65,526 lines (wall)" "$store" "$atomic" ms "" "its bytes put in place atomically: written, flushed, renamed, the directory flushed"
row "the atomic replace itself (wall)" "$atomic" "$floor" ms "" "one write and flush of its bytes"

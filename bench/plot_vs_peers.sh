#!/usr/bin/env bash
# bench/plot_vs_peers.sh — whole-process plotting beside the programs people
# would use instead, on the seeded drawing of bench/tools/plot_drawing.cpp.
#
# For each size (1,024 / 4,096 / 16,384 / 65,526 lines) it makes the drawing,
# plots it with kvdraft to CGM and to TIFF (`kvdraft -plt -l LIST`) and, where
# installed, draws the same lines with LibreCAD (`librecad dxf2pdf`, from a DXF
# of the lines) and Ghostscript (`gs -sDEVICE=tiffg4` at 200 dpi on A4, from a
# PostScript page of the same lines and line width). Each program runs RUNS
# times under /usr/bin/time -v; the table gives the medians of wall time, CPU
# time (user + system) and peak memory, the time and memory per line above a
# plot of one line, and the peer's wall time over kvdraft's for the same kind
# of output (LibreCAD's PDF beside the CGM, Ghostscript's TIFF beside the TIFF).
#
#   bash bench/plot_vs_peers.sh [--runs N] [--sizes "N ..."] [--kvdraft PATH] [--bin DIR] [--no-build]
#
# --kvdraft measures another build's kvdraft (the figures before a change);
# the drawings are made by this tree's kv_plot_drawing either way. --bin
# takes kvdraft and kv_plot_drawing from another build's bin directory (the
# release build's, build/release/bin) and builds nothing. The peers:
# `apt-get install librecad ghostscript`. Nothing here is a test: the figures
# are for bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
sizes="1024 4096 16384 65526"
kvdraft=""
bin=""
build=1
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --kvdraft) kvdraft=$2; shift 2 ;;
        --bin) bin=$(cd "$2" && pwd); build=0; shift 2 ;;
        --no-build) build=0; shift ;;
        *) echo "usage: $0 [--runs N] [--sizes \"N ...\"] [--kvdraft PATH] [--bin DIR] [--no-build]" >&2; exit 2 ;;
    esac
done

if [ ! -x /usr/bin/time ]; then
    echo "plot_vs_peers: /usr/bin/time is needed (apt-get install time)" >&2
    exit 1
fi
if [ "$build" = 1 ]; then
    (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target kvdraft kv_plot_drawing >/dev/null)
fi
[ -n "$bin" ] || bin="$root/build/bench/bin"
[ -n "$kvdraft" ] || kvdraft="$bin/kvdraft"
maker="$bin/kv_plot_drawing"
for p in "$kvdraft" "$maker"; do
    [ -x "$p" ] || { echo "plot_vs_peers: $p is missing (build the bench preset)" >&2; exit 1; }
done
have_librecad=0; command -v librecad >/dev/null && have_librecad=1
have_gs=0; command -v gs >/dev/null && have_gs=1

work=$(mktemp -d "${TMPDIR:-/tmp}/kvpeers-XXXXXX")
trap 'rm -rf "$work"' EXIT

# run DIR CMD... : one run under /usr/bin/time -v in DIR; prints "wall cpu kib".
run() {
    local dir=$1; shift
    local t0 t1
    t0=$(date +%s%N)
    (cd "$dir" && /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt") || {
        echo "plot_vs_peers: failed in $dir: $*" >&2
        cat "$work/err.txt" >&2
        exit 1
    }
    t1=$(date +%s%N)
    # Wall time from the clock around the run (the report's own is in
    # hundredths); CPU time and peak memory from the report.
    awk -F': ' -v w="$(( (t1 - t0) / 1000 ))" '
        /User time/ { u = $2 } /System time/ { s = $2 }
        /Maximum resident set size/ { m = $2 }
        END { printf "%.6f %.3f %d\n", w / 1e6, u + s, m }' "$work/time.txt"
}

# median RUNS-lines-of "wall cpu kib" on stdin: the median of each column.
median() {
    awk '{ w[NR] = $1; c[NR] = $2; m[NR] = $3 }
        function med(a, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%.6f %.3f %d\n", med(w, NR), med(c, NR), med(m, NR) }'
}

# measure DIR CMD... : the medians of RUNS runs; the command's outputs are
# removed after each run (kvdraft numbers its plot files).
measure() {
    local dir=$1; shift
    for _ in $(seq "$runs"); do
        run "$dir" "$@"
        rm -f "$dir"/kvplot* "$dir"/g4.tif "$dir"/pdf/*.pdf
    done | median
}

# The drawing of N lines in $work/N, with the two plot lists.
make_drawing() {
    local dir="$work/$1"
    mkdir -p "$dir/jobs" "$dir/pdf"
    "$maker" "$1" "$dir" >/dev/null
    printf '#pcgm.dev\nD BNCH PARTS  BENCH           A    n\n' >"$dir/cgm.plt"
    printf '#ptiff.dev\nD BNCH PARTS  BENCH           A    n\n' >"$dir/tiff.plt"
}

kv() {  # kv DIR LIST
    KVDRIVE_D="$1/d" TVENV="$root/data" KVDRAFT_PLOT_JOBS="$1/jobs" KVDRAFT_PLOT_LOG="$1/log" \
        DISPLAY="" WAYLAND_DISPLAY="" measure "$1" "$kvdraft" -plt -l "$2"
}
librecad_pdf() {
    QT_QPA_PLATFORM=offscreen measure "$1" librecad dxf2pdf -a -m -p 210x297 -t "$1/pdf" "$1/peer-lines.dxf"
}
gs_tiff() {
    measure "$1" gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=tiffg4 -r200 -g1664x2338 \
        -sOutputFile="$1/g4.tif" "$1/peer-lines.ps"
}

declare -A result
programs="kvdraft-cgm kvdraft-tiff"
[ "$have_librecad" = 1 ] && programs="$programs librecad-pdf"
[ "$have_gs" = 1 ] && programs="$programs gs-tiffg4"

for n in 1 $sizes; do
    make_drawing "$n"
    d="$work/$n"
    result[$n,kvdraft-cgm]=$(kv "$d" cgm.plt)
    result[$n,kvdraft-tiff]=$(kv "$d" tiff.plt)
    [ "$have_librecad" = 1 ] && result[$n,librecad-pdf]=$(librecad_pdf "$d")
    [ "$have_gs" = 1 ] && result[$n,gs-tiffg4]=$(gs_tiff "$d")
done

echo "kvdraft: $kvdraft; $runs runs each, medians; $(date -u +%Y-%m-%d); $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "| lines | program | wall s | CPU s | peak MiB | µs per line | bytes per line | peer / kvdraft |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|"
for n in 1 $sizes; do
    for p in $programs; do
        read -r w c m <<<"${result[$n,$p]}"
        read -r w1 _ m1 <<<"${result[1,$p]}"
        if [ "$n" = 1 ]; then
            # The plot of one line: starting the program and its fixed work.
            awk -v p="$p" -v w="$w" -v c="$c" -v m="$m" 'BEGIN {
                printf "| 1 | %s | %.3f | %.2f | %.1f | | | |\n", p, w, c, m / 1024 }'
            continue
        fi
        ratio=""
        case "$p" in
            librecad-pdf) read -r kw _ _ <<<"${result[$n,kvdraft-cgm]}"; ratio=$(awk -v a="$w" -v b="$kw" 'BEGIN { if (b > 0) printf "%.1f", a / b }') ;;
            gs-tiffg4) read -r kw _ _ <<<"${result[$n,kvdraft-tiff]}"; ratio=$(awk -v a="$w" -v b="$kw" 'BEGIN { if (b > 0) printf "%.1f", a / b }') ;;
        esac
        awk -v n="$n" -v p="$p" -v w="$w" -v c="$c" -v m="$m" -v w1="$w1" -v m1="$m1" -v r="$ratio" 'BEGIN {
            printf "| %d | %s | %.3f | %.2f | %.1f | %.2f | %.0f | %s |\n",
                n, p, w, c, m / 1024, (w - w1) * 1e6 / n, (m - m1) * 1024 / n, r }'
    done
done

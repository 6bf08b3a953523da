// Display service fills, hatching and notes: a 10,000-edge path with 100
// holes and 100 arcs filled on a 1920 x 1080 canvas and clipped for the plot
// file ("per_edge", "per_span"); an A0 fill element of 10,000 boundary
// elements hatched in three patterns ("per_line": seconds per hatch line);
// 10,000 notes of 40 characters with markup laid out and drawn on screen
// and into the plot file ("per_char").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/fill.h"
#include "dispsvc/hatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/note.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/text.h"
#include "dispsvc/view.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

namespace {

// Used for the ring in bigPath and the round hole in a0Fill; both step the angle as 2 * kPi * i /
// n, so n steps close the loop.
constexpr double kPi = 3.141592653589793;

long plotWords = 0;
// The count functions take the place of the display service's output handlers. They tally or
// ignore what arrives and return 0, so the timings hold the service's own work and no cost of
// writing a plot file.
int countFill(int n, const std::int32_t*) {
    plotWords += n;
    return 0;
}
long plotRecords = 0;
int countLine(int, const double*) {
    ++plotRecords;
    return 0;
}
int countText(const double*, int, const char*) {
    ++plotRecords;
    return 0;
}
int countAny(const double*) { return 0; }
int countBound(int, int) { return 0; }

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so each call starts here instead of from the segment counts and modes the last one left.
// The resets come before the initialising calls, and the window is described before the canvas is
// opened.
void reset(int w, int h, double upi, double scale, double cx, double cy) {
    KV_u01_Reset();
    KV_u02_Reset();
    KV_u01_SetRecording(false);
    UI_dsp_Reset();
    UI_dsp_SetLogging(false);
    SSR_sval_Reset();
    SSR_scnt_Reset();
    SSR_lsr_Reset();
    SSR_buf_Reset();
    SSR_tess_Reset();
    SSR_dispatch_Reset();
    SSR_view_Reset();
    SSR_ssr_Reset();
    SSR_text_Reset();
    CLM_mltcl_Reset();
    SSR_lsr_SystemInitialize();
    SSR_sinit_SystemInitialize(0);
    SSR_sval_MMPixel(4.0);
    const std::int32_t rect[4] = {0, 0, w, h};
    // The window's middle in model units. At scale 1 and 4 pixels per unit, 1920 x 1080 pixels
    // span 480 x 270 units, so the callers' middle of 240, 135 puts the origin in a corner.
    const double window[4] = {cx, cy, 0, scale};
    SSR_sval_WindowInfo(1, upi, rect, window);
    SSR_sval_WindowArea(1, 1);
    SSR_sval_ViewportWindow(1);
    UI_dsp_SetArea(1, w, h);
    SSR_lsr_SetDrawingArea(1);
    SSR_lsr_OpenDrawingCanvas();
    // Taken by reference, so the assignments change the shared handler table and not a copy. They
    // are made in screen mode as well as plot mode.
    DispsvcServices& s = SSR_services();
    s.drawFill = countFill;
    s.drawLine = countLine;
    s.drawSBCSText = countText;
    s.setTextAttr = countAny;
    s.setBound = countBound;
}

// 8,900 edges round a ring, 100 square holes (400 edges), 100 arcs on a
// wavy loop: 10,000 operations in device hundredths.
std::vector<std::int32_t> bigPath() {
    std::vector<std::int32_t> w;
    // Appends a three-word operation: a code, then x and y in hundredths, cut to whole numbers.
    // Code 193 is used for the first point of each loop and 129 for the straight edges that
    // follow.
    auto op = [&](std::int32_t code, double x, double y) {
        w.insert(w.end(), {code, static_cast<std::int32_t>(x * 100), static_cast<std::int32_t>(y * 100)});
    };
    const int n = 8900;
    // Runs to n inclusive: 8,901 points make 8,900 edges, and the last point falls back on the
    // first. The radius swings between 480 and 520 in 40 waves, which keeps the edges from being
    // regular.
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * kPi * i / n, r = 500 + 20 * std::sin(40 * a);
        op(i == 0 ? 193 : 129, 960 + r * std::cos(a), 540 + r * std::sin(a));
    }
    for (int k = 0; k < 100; ++k) {
        const double x = 600 + (k % 10) * 70, y = 200 + (k / 10) * 70;
        op(193, x, y);
        op(129, x + 30, y);
        op(129, x + 30, y + 30);
        op(129, x, y + 30);
        op(129, x, y);
    }
    op(193, 100, 1000);
    for (int k = 0; k < 100; ++k) {
        const double x = 100 + 17 * k;
        // The arc operation has five words, a code and two points, so anything walking the path
        // must step by code. For k = 0 the points are (108.5, 1040) and (117, 1000); the second is
        // where the next arc starts.
        w.insert(w.end(), {134, static_cast<std::int32_t>((x + 8.5) * 100), 104000, static_cast<std::int32_t>((x + 17) * 100), 100000});
    }
    // The arcs end at x = 1800, so this long straight edge leads back to the loop's start.
    op(129, 100, 1000);
    return w;
}

void BM_DispsvcFill(benchmark::State& state) {
    const bool plot = state.range(0) == 1;
    reset(1920, 1080, 25.4, 1.0, 240, 135);
    const std::vector<std::int32_t> path = bigPath();
    std::vector<std::int32_t> plotPath = path;
    if (plot) {
        // Whole plot units; the plot clip cuts the ring's right side away.
        for (std::size_t i = 0; i < plotPath.size();) {
            // Stepping by whole operations keeps the codes out of the division: 134, 10850,
            // 104000, 11700, 100000 becomes 134, 108, 1040, 117, 1000. The integer division drops
            // the fraction.
            const std::size_t len = plotPath[i] == 134 ? 5 : 3;
            for (std::size_t k = 1; k < len; ++k) plotPath[i + k] /= 100;
            i += len;
        }
        SSR_ssr_SetDrawParm(0, omode::plot, 0);
        // The ring reaches x of about 1480 and the loop of arcs 1800, so a right edge at 1300
        // makes the clip cut both.
        const double clip[4] = {0, 0, 1300, 1080};
        SSR_sval_ClipRect(clip);
    }
    long edges = 0;
    for (auto _ : state) {
        plotWords = 0;
        const std::vector<std::int32_t>& p = plot ? plotPath : path;
        benchmark::DoNotOptimize(SSR_ssr_FillPolygon(static_cast<int>(p.size()), p.data()));
        edges += 10001;
    }
    // Outside the timed loop, and ahead of the reading of the segment count below.
    SSR_lsr_FlushLine();
    state.counters["per_edge"] = benchmark::Counter(static_cast<double>(edges), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!plot) {
        // The segment count runs on over all passes, so it is given as a plain rate and not as one
        // per iteration.
        const double spans = static_cast<double>(UI_dsp_Counts().segments);
        state.counters["per_span"] = benchmark::Counter(spans, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_DispsvcFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void real(std::vector<std::int32_t>& w, double v) { KV_u01_PutReal(w, v); }

// Describes the line by its unit normal (-dy, dx), its offset along that normal, and the positions
// of its two ends along its direction. From (0, 0) to (0.9512, 0) that gives 0, 1, 0, 0, 0.9512.
// The ends must differ, or the division by len fails. With two words to a real, an element takes
// 12 words.
void lineElement(std::vector<std::int32_t>& w, double x1, double y1, double x2, double y2) {
    const double len = std::hypot(x2 - x1, y2 - y1), dx = (x2 - x1) / len, dy = (y2 - y1) / len;
    w.push_back(2 << 16);
    for (const double v : {-dy, dx, -dy * x1 + dx * y1, dx * x1 + dy * y1, dx * x2 + dy * y2}) real(w, v);
    w.push_back(0);
}

// An A0 sheet (1189 x 841 mm): its border of 5,000 line elements and a
// round hole of 5,000 more (a loop holds at most 65,535 words).
std::vector<std::int32_t> a0Fill() {
    std::vector<std::int32_t> w = {1 | (2 << 16)};
    // 594.5, 420.5 is the middle of the sheet, and 730 is a little more than half its diagonal
    // (about 728.2).
    for (const double v : {594.5, 420.5, 730.0, 0.0, 0.0, 0.0, 1.0, 1.0}) real(w, v);
    const int n = 5000;
    // Kept as an index, since w may move in memory as it grows. The word is filled in once the
    // loop's length is known.
    std::size_t head = w.size();
    w.push_back(0);
    // Point k of the border, 1,250 to a side. A side starts with f = 0, so the corners are met
    // exactly: k = 1250 gives (1189, 0). The caller's (i + 1) % n joins the last point to the
    // first.
    auto border = [](int k, double& x, double& y) {
        const int side = k / 1250;
        const double f = (k % 1250) / 1250.0;
        if (side == 0) { x = f * 1189; y = 0; }
        else if (side == 1) { x = 1189; y = f * 841; }
        else if (side == 2) { x = 1189 * (1 - f); y = 841; }
        else { x = 0; y = 841 * (1 - f); }
    };
    for (int i = 0; i < n; ++i) {
        double x1, y1, x2, y2;
        border(i, x1, y1);
        border((i + 1) % n, x2, y2);
        lineElement(w, x1, y1, x2, y2);
    }
    // Low half: the loop's length in words, this one included; high half: its element count. 5,000
    // elements of 12 words give 60,001, and a length above 65,535 would spill into the count.
    w[head] = static_cast<std::int32_t>(w.size() - head) | (n << 16);
    head = w.size();
    w.push_back(0);
    for (int i = 0; i < n; ++i) {
        // Runs the same way round as the border, so the direction of the loop does not mark it as
        // a hole.
        const double a = 2 * kPi * i / n, b = 2 * kPi * (i + 1) / n;
        lineElement(w, 594.5 + 200 * std::cos(a), 420.5 + 200 * std::sin(a), 594.5 + 200 * std::cos(b),
                    420.5 + 200 * std::sin(b));
    }
    w[head] = static_cast<std::int32_t>(w.size() - head) | (n << 16);
    return w;
}

std::vector<std::int32_t> definition(double a, double b, double spacing, bool dashed) {
    std::vector<std::int32_t> w = {0, 0, 0, 0, 1, 1 << 16};
    // The low half counts the words from this one to the end: two plain words and two for each
    // real, so 2 + 4 * 2 = 10 undashed and 2 + 8 * 2 = 18 dashed. Adding or removing a real below
    // means changing it.
    w.push_back(dashed ? (18 | (2 << 16)) : (10 | (1 << 16)));
    w.push_back(0);
    for (const double v : {a, b, 0.0}) real(w, v);
    if (dashed) {
        for (const double v : {0.0, spacing, 1.0, 4.0, 2.0}) real(w, v);
    } else {
        real(w, spacing);
    }
    return w;
}

void BM_DispsvcHatch(benchmark::State& state) {
    // The whole sheet in the window: 1189 mm across 1920 pixels.
    reset(1920, 1080, 25.4, 2.6, 594.5, 420.5);
    DISPSET.showPattern = 1;
    const std::vector<std::int32_t> fill = a0Fill();
    // Each pair of leading numbers is a unit vector; a new pattern should keep to that.
    const std::vector<std::vector<std::int32_t>> defs = {definition(0.7071067811865476, 0.7071067811865476, 3, false),
                                                         definition(0, 1, 5, false), definition(1, 0, 4, true)};
    long lines = 0;
    // The lines of a pass: each family's line count and one.
    long hatchLines = 0;
    const FillPayload payload{fill.data(), static_cast<int>(fill.size())};
    // Works out the divisor for "per_line" before the timing starts. The steps depend on each
    // other: the fill parameters, then the angle, then the family, then its line range.
    for (const auto& d : defs) {
        const HatchDefinition def{d.data(), static_cast<int>(d.size())};
        HatchParameters hp{};
        SSR_ssr_ReadFillParameters(payload, &hp);
        // Moves the circle to the window's middle and limits its radius to the window's half
        // diagonal, so the range covers the lines near the window and not those of the whole
        // sheet.
        hp.circle[0] = DISPCTX.vs.window[0];
        hp.circle[1] = DISPCTX.vs.window[1];
        hp.circle[2] = std::min(hp.circle[2], DISPCTX.vs.halfDiagonal);
        int families = 0;
        SSR_ssr_ReadPatternAngle(def, &hp.angle, &families);
        HatchFamily f{};
        double line[5];
        int count = 0, first = 0;
        // Only family 0 is asked for. A definition for which either call returns non-zero adds
        // nothing to the divisor, though the timed loop still draws it.
        if (SSR_ssr_SetupHatchFamily(def, hp, 0, &f, line) == 0 && SSR_ssr_HatchLineRange(&f, hp, line, &count, &first) == 0)
            hatchLines += count + 1;
    }
    state.counters["lines"] = static_cast<double>(hatchLines);
    for (auto _ : state) {
        for (const auto& d : defs) {
            SSR_ssr_DrawHatch(HatchDefinition{d.data(), static_cast<int>(d.size())},
                              FillPayload{fill.data(), static_cast<int>(fill.size())});
        }
        lines += hatchLines;
    }
    SSR_lsr_FlushLine();
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispsvcHatch)->Unit(benchmark::kMillisecond);

std::vector<std::int32_t> noteRecord(const std::string& text, double x, double y) {
    // 64 bytes of head, then the text rounded up to whole words; the fill value is four ASCII
    // blanks, so a short last word is padded with spaces. 40 characters take 10 words, 26 in all.
    std::vector<std::int32_t> w(16 + (text.size() + 3) / 4, 0x20202020);
    char* b = reinterpret_cast<char*>(w.data());
    // Copied bytewise because some of the doubles start at offsets that are not multiples of 8,
    // such as 12, 20 and 28.
    auto put = [&](int at, double v) { std::memcpy(b + at, &v, 8); };
    put(0, 2.5);
    std::memset(b + 8, 0, 4);
    put(12, x);
    put(20, y);
    put(28, 1.5);
    std::memset(b + 36, 0, 4);
    put(40, 0.5);
    put(48, 1.0);
    put(56, 0.0);
    std::memcpy(b + 64, text.data(), text.size());
    return w;
}

void BM_DispsvcNotes(benchmark::State& state) {
    const bool plot = state.range(0) == 1;
    reset(1920, 1080, 25.4, 1.0, 240, 135);
    if (plot) {
        SSR_ssr_SetDrawParm(0, omode::plot, 0);
        KV_u02_Blocks().MDFIL.plotterTextSingle = 0;
    }
    DISPCTX.textWidthKind = 1;
    SSR_scnt_BoxSize(1);
    std::vector<std::vector<std::int32_t>> notes;
    for (int i = 0; i < 10000; ++i) {
        // 40 characters: a box, a stack, a line break and a diameter mark.
        const std::string text = "PART " + std::to_string(1000 + i % 9000) + " |A|B| {25 [H7[$Ra 1.6 MACHINED ALL";
        // The number always has four digits, so the text is 44 characters long and the cut at 40
        // drops " ALL"; the 40 characters counted per note below rely on this. The places run from
        // 5 to 473 in x and 5 to 250 in y, inside the window, and repeat after 2,000 notes, so
        // five notes share each place.
        notes.push_back(noteRecord(text.substr(0, 40), 5 + (i % 40) * 12, 5 + (i / 40) % 50 * 5));
    }
    long chars = 0;
    for (auto _ : state) {
        for (const auto& n : notes) SSR_ssr_LayoutNote(n.data(), static_cast<int>(n.size()));
        chars += 40L * static_cast<long>(notes.size());
    }
    SSR_lsr_FlushLine();
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Argument 0 draws on the screen canvas, 1 in plot mode.
BENCHMARK(BM_DispsvcNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

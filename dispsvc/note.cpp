// dispsvc/note.cpp — note layout.
#include "dispsvc/note.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "dispsvc/arc.h"
#include "dispsvc/cursor.h"
#include "dispsvc/run.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "dispsvc/text.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// A tenth of a degree in radians: a stored angle of 900 times this gives pi / 2.
constexpr double kTenth = 0.00174532925199433;

// Copies the bytes instead of casting the pointer, because the reals of a note record sit at byte
// offsets such as 12, 20 and 28, which are not multiples of 8.
double realAt(const std::int32_t* r, int byte) {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(r) + byte, sizeof v);
    return v;
}
std::int32_t wordAt(const std::int32_t* r, int byte) {
    std::int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(r) + byte, sizeof v);
    return v;
}

bool sw(int i) { return SSR_qcnt_Rcssr(i) != 0; }

// The saved window state of SSR_ssr_SetNoteAxes.
struct AxesSave {
    // There is one slot, so a second save before the restore would overwrite the first. The scale
    // is written by step 2 and read back by step 4, which is why step 1 has to be paired with 3
    // and step 2 with 4.
    double angle = 0.0, scale = 0.0;
    int mirrored = 0;
} axesSave;

// The runs of a line: from a line start (type 0 or 5) to the next.
bool lineStart(int type) { return type == 0 || type == 5; }

// A run's measured position is kept in the cell just after its last one; MeasureLines and
// MeasureRun write it there and LayoutNote reads it back. The list grows when that cell does not
// exist yet, so a reference taken earlier may dangle after another call. A lastCell of -1 gives
// cell 0.
NoteCell& resultCell(std::vector<NoteCell>& cells, const NoteRun& r) {
    const std::size_t i = static_cast<std::size_t>(std::max(r.lastCell + 1, 0));
    if (i >= cells.size()) cells.resize(i + 1, NoteCell{});
    return cells[i];
}

// Length of a run in character widths, which can be fractional. With narrow decimals each decimal
// point counts as DecimalWidth of a character: 5 characters with one point at width 0.5 give 5 -
// 0.5 = 4.5. A run whose last lies before its first counts from 0.
double runChars(const NoteRun& r, const std::vector<NoteCell>& cells) {
    double n = r.last - r.first + 1;
    if (n < 0) n = 0;
    if (SSR_markup_NarrowDecimals())
        n -= (1.0 - SSR_markup_DecimalWidth()) * SSR_ssr_CountDecimalPoints(r.first, r.lastCell, cells);
    return n;
}

}  // namespace

// Size factor of a run against the note's full character size. MeasureRun and LayoutNote both take
// it from here, so the measured and the drawn size of a run agree.
double SSR_ssr_RunScale(int type, int* reduced) {
    *reduced = type == 1 || type == 3 || type == 4 ? 1 : 0;
    return type == 1 ? 0.5 : type == 3 || type == 4 ? 0.75 : 1.0;
}

// Turns the raw record into the measures used for layout. The result is -1 for a record that
// cannot be drawn, and p then holds its cleared values. The scalings are applied one after
// another, and the derived pitch and signedHeight are set at the end so that they include all of
// them.
int SSR_ssr_NoteParameters(const std::int32_t* rec, int words, NoteLayoutParams* p) {
    *p = NoteLayoutParams{};
    if (words * 4L < kNoteHeaderBytes) return -1;
    const DisplayContext& c = DISPCTX;
    const ViewportState& v = c.vs;
    const SharedBlocks& b = KV_u02_Blocks();
    double h = realAt(rec, 0), x = realAt(rec, 12), y = realAt(rec, 20), w = realAt(rec, 28);
    double gap = realAt(rec, 40), lineGap = realAt(rec, 48), weight = realAt(rec, 56);
    const std::int32_t key = wordAt(rec, 8), slantKey = wordAt(rec, 36);
    // The comparisons are negated so that a NaN coordinate, for which every comparison is false,
    // is rejected together with one that is too large.
    if (h == 0.0 || !(std::fabs(x) <= 1e15) || !(std::fabs(y) <= 1e15)) return -1;
    if (c.outputMode == omode::plot && b.KVHC.charHeight != 0.0) {
        const double f = v.upmm;
        // On a plot, a height close enough to the configured one is swapped for the replacement.
        // With charHeight 3.5, f 2, tolerance 0.01 and charTolerance 0.1, a height of 7.1 differs
        // by 0.1; 0.1 - 0.01 = 0.09 is within 0.2, so it is replaced.
        if (std::fabs(b.KVHC.charHeight * f - std::fabs(h)) - b.UNITS.tolerance <= b.KVHC.charTolerance * f)
            h = b.KVHC.charReplacement * f;
    }
    const bool hardcopy = b.HCPRM.deviceKind == 1;
    if (c.instanceDepth > 0 && sw(2) && c.ownerType != 3019 && c.ownerType != 3020) {
        // For a non-negative upper half this is its bit 11: 0x0800 gives 1, while 0x0126, the
        // upper half of the key that DrawTextNote writes, gives 0. With 1 on a hardcopy device the
        // note keeps its own size inside an instance.
        const int own = (static_cast<std::int16_t>((key >> 16) & 0xffff) / 2048) & 1;
        if (!(own == 1 && hardcopy)) {
            const double s = v.instanceScale;
            h *= s; w *= s; gap *= s; lineGap *= s; weight *= s;
        }
    }
    if (!hardcopy) {
        // A hardcopy scale never set counts as 1: it would shrink every note to nothing.
        const double s = b.HCPRM.noteScale > 0.0 ? b.HCPRM.noteScale : 1.0;
        h *= s; w *= s; gap *= s; weight *= s;
    }
    p->length = words * 4 - kNoteHeaderBytes;
    // Mode 1 makes LayoutNote raise each run by a character height, and mode 2 makes the drawn
    // height negative instead.
    p->mirrorMode = !v.mirrored ? 0 : (c.compositeDepth == 0 || sw(12)) ? 1 : 2;
    const double wa = v.window[2];
    double a = 0.0;
    // Without a key there are no text attributes to query: the modes and alignments stay 0 and the
    // note just follows the window's angle.
    if (key == 0) {
        p->angle = wa;
    } else {
        std::int32_t st[6] = {};
        C_meqry_txtp2(key, st);
        p->sizeMode = st[1];
        p->angleMode = st[2];
        p->justification = st[3];
        p->hAlign = st[4];
        p->vAlign = st[5];
        // Here the mirroring is taken out of the note itself: y is flipped, the mirror mode is
        // dropped, and axes tells LayoutNote to draw between a pair of SetNoteAxes calls.
        if (c.instanceDepth > 0 && sw(12) && v.mirrored && p->angleMode == 1) {
            y = -y;
            p->mirrorMode = 0;
            p->axes = 1;
        }
        a = st[0] * kTenth;
        // In both branches p->angle ends up as wa plus the final a: p->angle is the angle
        // including the window's, and a is the one used to place the runs. With a window at 30
        // degrees and a note at 90, the relative case gives 120 and 90, the absolute case 90 and
        // 60.
        const bool absolute = hardcopy || (p->axes && c.outputMode == omode::plot && sw(12));
        if (p->angleMode == 1 && absolute) {
            p->angle = a;
            a -= wa;
        } else {
            p->angle = wa + a;
        }
        if (p->sizeMode == 1 && absolute) {
            const double s = v.window[3];
            h *= s; w *= s; gap *= s; lineGap *= s; weight *= s;
        }
    }
    // Sine and cosine belong to a, not to p->angle; the window's own turn is not part of the run
    // positions.
    p->sin = a == 0.0 ? 0.0 : std::sin(a);
    p->cos = a == 0.0 ? 1.0 : std::cos(a);
    if (slantKey != 0) {
        std::int32_t st[2] = {};
        C_meqry_txtp6(slantKey, st);
        p->slant = st[0] * kTenth;
        p->fixedCount = st[1];
    }
    p->x = x;
    p->y = y;
    p->height = h;
    p->width = w;
    p->gap = gap;
    p->lineGap = lineGap;
    p->weight = weight;
    // The advance from one character's start to the next, taken after all scaling of gap and
    // width.
    p->pitch = gap + w;
    p->signedHeight = p->mirrorMode == 2 ? -h : h;
    p->bpc = DISPCTX.textWidthKind == 2 ? 2 : 1;
    return 0;
}

// Offset along the line from the note's point to the start of the block. For W 30, width 4 and gap
// 1 with switch 7 off, cases 0 to 4 give 1, -2, -15, -28 and -31: beside the point, centred on the
// first character, on the block, on the last character, and ending before the point.
double SSR_ssr_AlignHorizontal(const NoteLayoutParams& p, double W) {
    const bool s7 = sw(7);
    switch (p.hAlign) {
    case 0: return s7 ? p.gap * 0.5 : p.gap;
    case 1: return -p.width * 0.5;
    case 2: return -W * 0.5;
    case 3: return p.width * 0.5 - W;
    case 4: return s7 ? -W - p.gap * 0.5 : -W - p.gap;
    default: return 0.0;
    }
}

// Vertical offset that LayoutNote adds to the negative y of each line. Line positions are the
// bottom of the characters, so the block's top lies half a character height above the returned
// value. One plain line of height 4 has ascent and descent 3 and H 6; cases 1, 2 and 3 then all
// give 1, which centres it on the point.
double SSR_ssr_AlignVertical(const NoteLayoutParams& p, double H, double a, double d) {
    const bool s7 = sw(7);
    const double h = p.height, g = p.lineGap;
    const bool classOn = DISPCTX.textClass != 0;
    double y = 0.0;
    switch (p.vAlign) {
    case 0: y = s7 || (sw(4) && classOn) ? H - (h - g) * 0.5 : H - h * 0.25; break;
    case 1: y = H - d - h / 2; break;
    // Returns at once, so a block centred on its point does not get the quarter-height shift that
    // the other cases may receive below.
    case 2: return (H - h) * 0.5;
    case 3: y = a - h / 2; break;
    case 4: y = s7 ? -(h + g) * 0.5 : -h * 0.75; break;
    case 5: y = s7 ? H - h / 2 + g * 1.5 : H + h * 0.25; break;
    case 6: y = s7 ? -h / 2 - g * 1.5 : -h * 1.25; break;
    default: break;
    }
    if (KV_u02_Blocks().KVPF2.word18 != 0 && classOn) y += h * 0.25;
    return y;
}

// Measures the run at first, or the whole stack when it opens one: neighbouring runs of the same
// type, other than 0, 5 and 6, are rows of one stack. The caller must skip as many runs as used
// reports. Row positions go into the result cells, with y counted from the line's own y.
void SSR_ssr_MeasureRun(int runCount, int first, std::vector<NoteCell>& cells, std::vector<NoteRun>& runs,
                        double* characters, int* used, double* width, double* top, double* bottom) {
    BlockSRNBX& nb = KV_u02_Blocks().SRNBX;
    // LayoutNote has to fill charSize in this order before any measuring starts.
    const double height = nb.charSize[0], lineGap = nb.charSize[1], w = nb.charSize[2], gap = nb.charSize[3];
    const double pitch = w + gap;
    NoteRun& r = runs[static_cast<std::size_t>(first)];
    const int t = r.type;
    if (t == 0 || t == 5 || t == 6) {
        nb.charSize[4] = 1.0;
        const double n = runChars(r, cells);
        *characters = n;
        *used = 1;
        *width = n * pitch;
        // A line start clears the outer frame slots, -1 meaning not in use, and claims three
        // quarters of a height above and below its middle. Type 6 keeps the slots and starts from
        // zero extents, so it does not raise the line by itself.
        if (t != 6) {
            for (int k = 0; k < 5; ++k) SSR_markup_Slot(k, 0) = -1;
            *top = *bottom = 0.75 * height;
        } else {
            *top = *bottom = 0.0;
        }
        SSR_ssr_RunFrameExtents(0, r.first, r.lastCell, cells, top, bottom);
        return;
    }
    int rows = 1;
    while (first + rows < runCount && runs[static_cast<std::size_t>(first + rows)].type == t) ++rows;
    int reduced = 0;
    const double f = t == 2 ? 1.0 : SSR_ssr_RunScale(t, &reduced);
    nb.charSize[4] = f;
    // MeasureLines has stored the line width so far in startX before this call. Half of the gap
    // that the smaller size saves is taken off: with f 0.5 and gap 2 the stack starts 0.5 further
    // left.
    const double startX = resultCell(cells, r).startX - (1 - f) * gap * 0.5;
    const double D = f * lineGap;
    std::vector<double> tops(static_cast<std::size_t>(rows)), bottoms(tops), own(tops), counts(tops);
    double largest = 0.0;
    for (int i = 0; i < rows; ++i) {
        NoteRun& row = runs[static_cast<std::size_t>(first + i)];
        for (int k = 0; k < 5; ++k) SSR_markup_Slot(k, 1) = -1;
        double tp = 0.75 * f * height, bt = 0.75 * f * height;
        SSR_ssr_RunFrameExtents(1, row.first, row.lastCell, cells, &tp, &bt);
        tops[static_cast<std::size_t>(i)] = tp;
        bottoms[static_cast<std::size_t>(i)] = bt;
        counts[static_cast<std::size_t>(i)] = runChars(row, cells);
        largest = std::max(largest, counts[static_cast<std::size_t>(i)]);
        // The step down from the previous row: its bottom, the scaled line gap and this row's top.
        // Row 0 has no such step and is placed from the height of the whole stack.
        if (i > 0) own[static_cast<std::size_t>(i)] = -(tp + D + bottoms[static_cast<std::size_t>(i - 1)]);
    }
    const double groupWidth = f * pitch * largest;
    double S = 0.0;
    for (int i = 0; i < rows; ++i) S += tops[static_cast<std::size_t>(i)] + bottoms[static_cast<std::size_t>(i)];
    S += D * (rows - 1);
    double y = 0.0;
    for (int i = 0; i < rows; ++i) {
        NoteRun& row = runs[static_cast<std::size_t>(first + i)];
        NoteCell& rc = resultCell(cells, row);
        // Centres the stack on the middle of a full-size character. With height 4, line gap 2, f
        // 0.5 and two unframed rows, the tops and bottoms are 1.5, D is 1 and S is 7; the rows get
        // y 3 and -1, their middles lie at 4 and 0, and the mean is 2, half of 4.
        y = i == 0 ? ((1 - f) * height + S) * 0.5 - tops[0] : y + own[static_cast<std::size_t>(i)];
        rc.yOffset = y;
        rc.startX = startX;
        // Type 3 centres each row under the widest one; the other stacked types stay aligned at
        // the left.
        if (t == 3) rc.startX += (groupWidth - f * pitch * counts[static_cast<std::size_t>(i)]) * 0.5;
    }
    SSR_ssr_UpdateFrameExtents((S + D) * 0.5, (S + D) * 0.5);
    // With the same numbers the ordinary branch gives (7 + 1 - 2) / 2 = 3, exactly what a plain
    // line of height 4 claims, so such a stack does not spread the lines. The other branch gives
    // 3.5.
    const bool compact = sw(19) && (DISPCTX.textCode == 3 || DISPCTX.textClass != 0);
    *top = *bottom = compact ? S * 0.5 : (S + D - lineGap) * 0.5;
    // Frames still open on the outer level run past the whole stack, so they widen by its width.
    for (int k = 0; k < 5; ++k)
        if (SSR_markup_Slot(k, 0) >= 0) nb.frameExtent[k][2] += groupWidth;
    *characters = largest;
    *used = rows;
    *width = groupWidth;
}

// Splits the runs into lines, adds up their widths and heights, and leaves in the result cells the
// positions that LayoutNote draws from. The y values count down from the top of the block: two
// plain lines of height 4 with line gap 2 get -3 and -11, and the block is 14 high.
void SSR_ssr_MeasureLines(int runCount, int vAlign, std::vector<NoteCell>& cells, std::vector<NoteRun>& runs,
                          NoteMeasure* m) {
    const SharedBlocks& b = KV_u02_Blocks();
    const double height = b.SRNBX.charSize[0], lineGap = b.SRNBX.charSize[1], gap = b.SRNBX.charSize[3];
    const double tol = b.UNITS.tolerance / 1000;
    const bool s18 = sw(18);
    *m = NoteMeasure{};
    double running = 0.0, blockWidth = 0.0;
    double firstAscent = 0.0, lastDescent = 0.0;
    int lines = 0;
    bool section = false;
    double sectionHeight = 0.0, sectionDescent = 0.0;
    int sectionLines = 0;
    // There is no increment here; the inner loop moves i past the runs that MeasureRun has used.
    for (int i = 0; i < runCount;) {
        const int startRun = i;
        double ascent = s18 ? 0.0 : height * 0.5, descent = ascent;
        double lineWidth = 0.0;
        bool firstRun = true;
        // The first run is taken whatever its type, otherwise a line start would end its own line
        // at once and the outer loop would not advance.
        while (i < runCount && (firstRun || !lineStart(runs[static_cast<std::size_t>(i)].type))) {
            firstRun = false;
            NoteRun& r = runs[static_cast<std::size_t>(i)];
            // Has to precede MeasureRun, which reads this value as the start of a stack. A line
            // start is left out because its cell receives the width of the line at the end.
            if (!lineStart(r.type)) resultCell(cells, r).startX = lineWidth;
            double chars = 0, w = 0, top = 0, bottom = 0;
            int used = 1;
            SSR_ssr_MeasureRun(runCount, i, cells, runs, &chars, &used, &w, &top, &bottom);
            // Stacked rows keep the y that MeasureRun gave them; any other run inside a line sits
            // on the line itself.
            if (!lineStart(r.type) && (r.type < 1 || r.type > 4)) resultCell(cells, r).yOffset = 0.0;
            lineWidth += w;
            if (!s18) {
                if (std::fabs(top) > std::fabs(ascent)) ascent = top;
                if (std::fabs(bottom) > std::fabs(descent)) descent = bottom;
            } else if (w != 0.0 || top != height * 0.5) {
                // The tiny tolerance keeps rounding noise from replacing an extent by an equal
                // one.
                if (std::fabs(top) > std::fabs(ascent) + tol) ascent = top;
                if (std::fabs(bottom) > std::fabs(descent) + tol) descent = bottom;
            }
            i += std::max(used, 1);
        }
        if (s18 && ascent == 0.0 && descent == 0.0) ascent = descent = height * 0.5;
        // No gap follows the last character: 5 characters of width 4 and gap 1 add up to 25 and
        // measure 24.
        if (lineWidth != 0.0) lineWidth -= gap;
        // Keeps the widest line. Negative widths count as long as no positive one has been seen,
        // the most negative winning: -10, then -12, then 5 leaves -10, -12 and 5 in turn.
        if ((lineWidth > 0 && lineWidth > blockWidth) || (lineWidth < 0 && blockWidth <= 0 && lineWidth < blockWidth))
            blockWidth = lineWidth;
        const NoteRun& head = runs[static_cast<std::size_t>(startRun)];
        NoteCell& hc = resultCell(cells, head);
        const double lineY = -(running + ascent);
        if (lines == 0) firstAscent = ascent;
        // Remembers the size of the lines above this one, before its own extents are added. A
        // later type 5 line overwrites the values, so the last one decides.
        if (head.type == 5) {
            section = true;
            sectionHeight = running - lineGap;
            sectionLines = lines;
            sectionDescent = descent;
        }
        running += lineGap + descent + ascent;
        lastDescent = descent;
        ++lines;
        if (head.type == 5) {
            running += height * ((b.KVPF2.word18 == 1 && DISPCTX.textClass != 0) ? 0.75 : 0.25);
            if (vAlign == 5) running += height;
        }
        // The line start's result cell holds the line's width and its y.
        hc.startX = lineWidth;
        hc.yOffset = lineY;
    }
    m->width = blockWidth;
    m->lines = lines;
    m->height = running - lineGap;
    // The lines from the last type 5 line on are then left out of the height used for alignment,
    // although they keep their positions and are still drawn.
    if (section && !(b.IUEKV.word[0] == 1 && b.IUEKV.word[38] == 1)) {
        m->height = sectionHeight;
        m->lines = sectionLines;
        lastDescent = sectionDescent;
    }
    m->ascent = firstAscent;
    m->descent = lastDescent;
}

// Steps 1 and 2 save the window's angle and mirroring and replace them by those of the instance's
// axes, step 2 doing the same for the scale; 3 and 4 undo 1 and 2.
void SSR_ssr_SetNoteAxes(int step) {
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    if (step == 1 || step == 2) {
        // The word is 0 just for the queries below and gets its old value back before the return.
        const std::int32_t word6 = b.MODEL.word[BlockMODEL::kDetailView];
        b.MODEL.word[BlockMODEL::kDetailView] = 0;
        std::int32_t cur[2];
        C_mgqry_getmcurp(cur);
        double axis[4];
        C_meqry_getax(axis);
        const double turn = c.vs.instanceAngle;
        // Turns the direction in axis[2] and axis[3] by the instance's angle: (1, 0) turned by 90
        // degrees becomes (0, 1). The angle of the result is the window's new angle.
        const double ax = axis[2] * std::cos(turn) - axis[3] * std::sin(turn);
        const double ay = axis[2] * std::sin(turn) + axis[3] * std::cos(turn);
        axesSave.angle = c.vs.window[2];
        axesSave.mirrored = c.vs.mirrored;
        c.vs.window[2] = C_func1_atanx(ay, ax);
        if (step == 2) {
            axesSave.scale = c.vs.window[3];
            c.vs.window[3] = c.vs.instanceOwnScale;
        }
        c.vs.mirrored = 0;
        b.MODEL.word[BlockMODEL::kDetailView] = word6;
        return;
    }
    c.vs.window[2] = axesSave.angle;
    c.vs.mirrored = axesSave.mirrored;
    if (step == 4) c.vs.window[3] = axesSave.scale;
}

// Reads the parameters, splits the text into cells and runs, measures them, aligns the block, then
// moves each run from block coordinates to its place and hands it to the text cursor or the
// drawing. Returns 1 when some run reported 1, and 0 for a record or text that cannot be laid out.
int SSR_ssr_LayoutNote(const std::int32_t* record, int words) {
    NoteLayoutParams p{};
    if (!record || SSR_ssr_NoteParameters(record, words, &p) != 0) return 0;
    DisplayContext& c = DISPCTX;
    SharedBlocks& b = KV_u02_Blocks();
    const int mode = c.outputMode;
    NoteText text;
    text.bpc = p.bpc;
    text.codeSet = c.textCode;
    text.textClass = c.textClass;
    // A trailing part of a character is dropped: 7 bytes at 2 bytes per character leave 6.
    text.bytes.assign(reinterpret_cast<const char*>(record) + kNoteHeaderBytes,
                      static_cast<std::size_t>(p.length - p.length % p.bpc));
    if (text.bytes.empty() && !c.pick.mode) return 0;
    std::vector<NoteCell> cells;
    std::vector<NoteRun> runs;
    int runCount = 0;
    const bool ignore = SSR_qcnt_IgnoreControlCode() != 0;
    if (!ignore && !text.bytes.empty()) {
        if (!SSR_ssr_ParseNote(text, cells, &runCount, runs) || runCount < 1 || runCount > kNoteRuns) return 0;
    } else {
        if (text.bytes.empty()) {
            // Empty text gets this far only in pick mode. One blank then stands in for it, so that
            // the cursor has a run to work on.
            if (mode != omode::pick && !c.noteMaskOn) return 1;
            text.bytes.assign(static_cast<std::size_t>(p.bpc), ' ');
        }
        const int n = text.chars();
        // Two cells more than characters: the first of them is the result cell of the single run,
        // which therefore exists before measuring.
        cells.assign(static_cast<std::size_t>(n) + 2, NoteCell{cell::ordinary, 0, 0.0, 0.0});
        runs.assign(1, NoteRun{0, 0, n - 1, n - 1});
        runCount = 1;
    }
    // A note that starts with a marker has no text to lay out: it becomes a full circle around its
    // point, or, in geometry mode, the upper and lower corners of the circle's box.
    if (cells[0].code == cell::marker) {
        const double r = 2 * c.vs.upmm;
        if (mode == omode::geometry) {
            const double box[4] = {p.x + r, p.y + r, p.x - r, p.y - r};
            std::copy(box, box + 4, c.noteBoxes);
            return 1;
        }
        const double arc[5] = {p.x, p.y, r, 0.0, 6.283185307179586};
        c.lineType = kSolidStyle;
        return SSR_ssr_OutputArc(arc);
    }
    const double k = c.vs.k;
    double saved[3] = {};
    if (mode == omode::plot) {
        // Bound 83 is cleared here and set again after the loop, so a return added in between
        // would leave it cleared.
        SSR_services().setBound(83, 0);
        b.MDFIL.textWidth = p.width * k;
        b.MDFIL.textHeight = p.height * k;
        b.MDFIL.textPitch = p.pitch * k;
        b.MDFIL.textWritten = 0;
        saved[0] = b.MDFIL.textWidth;
        saved[1] = b.MDFIL.textHeight;
        saved[2] = b.MDFIL.textPitch;
    }
    const double metrics[5] = {p.height, p.lineGap, p.width, p.gap, 1.0};
    // Measuring takes its sizes from this shared block and not from p, so it has to be filled
    // first.
    std::copy(metrics, metrics + 5, b.SRNBX.charSize);
    NoteMeasure m{};
    SSR_ssr_MeasureLines(runCount, p.vAlign, cells, runs, &m);
    // A fixed count replaces the measured width: 10 characters of width 4 and gap 1 make 49.
    // Alignment and justification below then work against that width.
    if (p.fixedCount > 1) m.width = p.fixedCount * p.width + (p.fixedCount - 1) * p.gap;
    double xo = SSR_ssr_AlignHorizontal(p, m.width);
    const double yo = SSR_ssr_AlignVertical(p, m.height, m.ascent, m.descent);
    double shear = 0.0;
    const double extra = b.SRTXT2.shear;
    if (p.slant != 0.0) {
        // Limits the slant to 80 degrees either way, where the tangent is still moderate; near 90
        // degrees it would grow without bound.
        p.slant = std::clamp(p.slant, -1.3962634015954638, 1.3962634015954638);
        // Shifts the foot of the characters so that they lean about their middle: 45 degrees at
        // height 4 gives -2. It uses the note's own slant, before the extra shear is mixed in on
        // the next line.
        shear = -std::tan(p.slant) * p.height * 0.5;
        p.slant = std::atan(std::tan(p.slant) + extra);
        xo += extra * yo;
    }
    const double lift = p.mirrorMode == 1 ? p.height : 0.0;
    if (mode == omode::geometry) {
        c.noteBoxes[0] = c.noteBoxes[2] = p.x;
        c.noteBoxes[1] = c.noteBoxes[3] = p.y;
        c.noteBoxes[4] = m.width;
        c.noteBoxes[5] = m.height;
        c.noteBoxes[6] = p.cos * xo - (yo - p.height * 0.5) * p.sin;
        c.noteBoxes[7] = xo * p.sin + (yo - p.height * 0.5) * p.cos;
    }
    // The swap comes after measuring and covers the whole drawing loop. The loop is left by break
    // and not by return, so the matching restore is reached.
    if (p.axes) SSR_ssr_SetNoteAxes(p.sizeMode == 1 ? 2 : 1);
    int result = 0;
    // These values carry over from run to run: a line start sets them, and the runs that follow it
    // on the line build on them.
    double s = 1.0, L = 0.0, lineY = 0.0, lineOffset = 0.0;
    const double W = m.width;
    for (int i = 0; i < runCount; ++i) {
        const NoteRun& r = runs[static_cast<std::size_t>(i)];
        int reduced = 0;
        const double f = SSR_ssr_RunScale(r.type, &reduced);
        b.SRNBX.charSize[4] = f;
        const int n = std::max(r.last - r.first + 1, 0);
        const NoteCell& rc = resultCell(cells, r);
        const double xs = rc.startX, ys = rc.yOffset;
        // An empty run in front of a type 5 or 6 run draws nothing and must not set the line's
        // values.
        if (n == 0 && i + 1 < runCount && (runs[static_cast<std::size_t>(i + 1)].type == 5 ||
                                           runs[static_cast<std::size_t>(i + 1)].type == 6))
            continue;
        double x = lineStart(r.type) ? 0.0 : xs;
        if (p.pitch != 0.0) {
            if (p.justification == 1) x += (1 - f) * p.gap * 0.5;
            else if (p.justification == 2) x += (1 - f) * p.gap;
            else if (p.justification == 3) x = ((1 - f) * p.gap * 0.5 + x) * s;
        }
        double y;
        if (lineStart(r.type)) {
            s = 1.0;
            L = xs;
            lineY = ys;
            lineOffset = p.justification == 1 ? (W - L) * 0.5 : p.justification == 2 ? W - L : 0.0;
            // Stretches the pitch so that the last character ends at the block's edge. For W 49,
            // width 4 and L 24, s is 45 / 20 = 2.25; pitch 5 becomes 11.25, and five characters
            // reach 4 * 11.25 + 4 = 49. A line as wide as one character would divide by zero and
            // keeps s at 1.
            if (p.justification == 3 && std::fabs(L - p.width) >= 1e-6) s = (W - p.width) / (L - p.width);
            y = lineY;
            if (mode == omode::plot) {
                b.MDFIL.textWidth = saved[0];
                b.MDFIL.textHeight = saved[1];
                b.MDFIL.textPitch = saved[2];
            }
        } else {
            const double E = (1 - f) * p.gap + L;
            lineOffset = p.justification == 1 ? (W - E) * 0.5 : p.justification == 2 ? W - E : 0.0;
            if (p.justification == 3 && p.pitch != 0.0) {
                // The same stretch for a run inside the line, with the end character at the run's
                // own size. At full size E equals L and the factor matches the line's.
                if (std::fabs(E - f * p.width) >= 1e-6) s = (W - f * p.width) / (E - f * p.width);
                x = s * ((1 - f) * p.gap * 0.5 + xs);
            }
            y = ys + lineY;
        }
        // Shears the block as a whole: y is negative, so with extra 0.1 the lines at -3 and -11
        // move by -0.3 and -1.1.
        x += extra * y;
        const double lx = f * shear + x + xo + lineOffset, ly = f * lift + yo + y;
        const double pos[2] = {p.cos * lx + p.x - p.sin * ly, p.sin * lx + p.cos * ly + p.y};
        const RunMetrics rm{f * p.width, f * p.signedHeight, f * p.pitch * s, p.weight};
        if (mode == omode::plot && n > 0) SSR_ssr_SetPlotTextAttr(p, rm);
        int rr = 0;
        if (c.pick.mode && (mode == omode::pick || c.noteMaskOn)) {
            double dev[2];
            SSR_sval_ToDevice(pos[0], pos[1], dev[0], dev[1]);
            const double sizes[3] = {rm.width * k, rm.height * k, rm.pitch * k};
            const double wa = c.vs.window[2];
            // Reflects the angle about the window's: a window at 30 degrees and text at 50 give
            // 10.
            const double angles[2] = {p.mirrorMode == 0 ? p.angle : 2 * wa - p.angle,
                                      p.mirrorMode == 2 ? -p.slant : p.slant};
            rr = SSR_ssr_TextCursor(dev, r, cells, text, sizes, angles);
            // Puts back the mode this note began with, so the following runs and the caller see it
            // unchanged after the cursor call.
            c.outputMode = mode;
        } else if (n > 0) {
            std::string runText = text.bytes.substr(static_cast<std::size_t>(r.first * p.bpc),
                                                    static_cast<std::size_t>(n * p.bpc));
            int count = n;
            if (b.FMTOVPLT.formatWord == 1) {
                // A title-block keyword may stand for its value.
                std::string buf = runText;
                // The value is written over the keyword in place, so the buffer has room for at
                // least 64 bytes. A returned length outside the buffer is ignored and the run
                // keeps its original text.
                buf.resize(std::max<std::size_t>(buf.size() + 1, 64), '\0');
                std::int32_t len = count * p.bpc;
                SSR_services().formatKeyword(&len, buf.data());
                if (len >= 0 && len < static_cast<std::int32_t>(buf.size())) {
                    runText = buf.substr(0, static_cast<std::size_t>(len - len % p.bpc));
                    count = static_cast<int>(runText.size()) / p.bpc;
                }
            }
            rr = SSR_ssr_DrawNoteRun(reduced, p, cells, r, pos, rm, count, runText.data(), s);
        }
        if (rr == 1) {
            result = 1;
            // One hit is enough for a pick; in the other modes the remaining runs still have to be
            // drawn.
            if (mode == omode::pick) break;
        }
    }
    if (p.axes) SSR_ssr_SetNoteAxes(p.sizeMode == 1 ? 4 : 3);
    if (mode == omode::plot) SSR_services().setBound(83, 1);
    return result;
}

// Builds a note record in memory and lays it out like a stored one.
int SSR_ssr_DrawTextNote(int length, const char* text, const double position[2], double size) {
    // The record is sized from the text: the 64-byte head, then the text
    // padded with blanks to whole words.
    const int n = std::max(length, 0);
    // LayoutNote takes the text length from the word count, so the blanks count as text: 5 bytes
    // need 2 words, 18 with the head, and are laid out as 8 bytes.
    std::vector<std::int32_t> rec(static_cast<std::size_t>((n + 3) / 4 + 16), 0x20202020);
    char* r = reinterpret_cast<char*>(rec.data());
    auto put = [&](int byte, double v) { std::memcpy(r + byte, &v, sizeof v); };
    auto word = [&](int byte, std::int32_t v) { std::memcpy(r + byte, &v, sizeof v); };
    // All measures follow from the size: 7 gives height 21, width 12, gap 3 and line gap 10.5.
    const double h = 3 * size;
    put(0, h);
    word(8, 0x01260000);
    put(12, position[0]);
    put(20, position[1]);
    put(28, h * 4 / 7);
    word(36, 0);
    put(40, h / 7);
    put(48, h / 2);
    put(56, 0.0);
    if (n > 0) std::memcpy(r + kNoteHeaderBytes, text, static_cast<std::size_t>(n));
    DisplayContext& c = DISPCTX;
    // Must be set before the layout, which reads the bytes per character and the code set from
    // here. The values stay in the context after the call.
    c.textWidthKind = 2;
    c.textCode = c.textClass = c.textDirection = 0;
    return SSR_ssr_LayoutNote(rec.data(), static_cast<int>(rec.size()));
}

// dispsvc/scnt.cpp — display settings, the line-style table and the starts.
#include "dispsvc/scnt.h"

#include <cstring>

#include "dispsvc/lsr.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "platform/kv410lib.h"

// A state of -4 means not started. The initialize calls require it and the exit calls restore it.
DisplaySettings DISPSET = [] {
    DisplaySettings s{};
    s.batchState = -4;
    s.systemState = -4;
    return s;
}();

namespace {

// Also forgets that a start was made, so both initialize calls work again. The style table goes
// back to its initial contents, so SSR_sinit_StyleParameter has to be run again.
void resetSettings() {
    DISPSET = DisplaySettings{};
    DISPSET.batchState = -4;
    DISPSET.systemState = -4;
}

// Stored switches are exactly 0 or 1; a negative argument counts as on.
int flag(int v) { return v != 0 ? 1 : 0; }
bool in999(int v) { return v >= 1 && v <= 999; }

}  // namespace

void SSR_scnt_Reset() { resetSettings(); }

// An unknown style gets the solid row, so callers need no range check. The reference points into
// DISPSET and shows later changes to the table.
const LineStyleRow& SSR_sinit_StyleRow(int style) {
    return DISPSET.styles[style >= 0 && style < kLineStyleRows ? style : kSolidStyle];
}

// Mode 5 is the one mode remembered; after another mode the query answers 0. The return value is
// that of SSR_lsr_SetDrawMode.
int SSR_scnt_Attribute(int mode) {
    DISPSET.xorAttribute = mode == 5 ? 1 : 0;
    return SSR_lsr_SetDrawMode(mode);
}
int SSR_qcnt_Attribute(void) { return DISPSET.xorAttribute ? 5 : 0; }

// The switches from here to ShowCRLF share one pattern: the setter stores flag(on) and returns 0,
// and the query returns the stored 0 or 1.
int SSR_scnt_LineWeight(int on) { DISPSET.lineWeight = flag(on); return 0; }
int SSR_qcnt_LineWeight(void) { return DISPSET.lineWeight; }
int SSR_scnt_PartsColor(int on) { DISPSET.partsColour = flag(on); return 0; }
int SSR_qcnt_PartsColor(void) { return DISPSET.partsColour; }
int SSR_scnt_DittoColor(int on) { DISPSET.dittoColour = flag(on); return 0; }
int SSR_qcnt_DittoColor(void) { return DISPSET.dittoColour; }
int SSR_scnt_UserSymColor(int on) { DISPSET.userSymColour = flag(on); return 0; }
int SSR_qcnt_UserSymColor(void) { return DISPSET.userSymColour; }
int SSR_scnt_ShowPoint(int on) { DISPSET.showPoint = flag(on); return 0; }
int SSR_qcnt_ShowPoint(void) { return DISPSET.showPoint; }
int SSR_scnt_ShowGrid(int on) { DISPSET.showGrid = flag(on); return 0; }
int SSR_qcnt_ShowGrid(void) { return DISPSET.showGrid; }
int SSR_scnt_ShowLine(int on) { DISPSET.showLine = flag(on); return 0; }
int SSR_qcnt_ShowLine(void) { return DISPSET.showLine; }
int SSR_scnt_ShowMultiLine(int on) { DISPSET.showMultiLine = flag(on); return 0; }
int SSR_qcnt_ShowMultiLine(void) { return DISPSET.showMultiLine; }
int SSR_scnt_ShowCircle(int on) { DISPSET.showCircle = flag(on); return 0; }
int SSR_qcnt_ShowCircle(void) { return DISPSET.showCircle; }
int SSR_scnt_ShowSpline(int on) { DISPSET.showSpline = flag(on); return 0; }
int SSR_qcnt_ShowSpline(void) { return DISPSET.showSpline; }
int SSR_scnt_ShowPattern(int on) { DISPSET.showPattern = flag(on); return 0; }
int SSR_qcnt_ShowPattern(void) { return DISPSET.showPattern; }
int SSR_scnt_ShowStruct(int on) { DISPSET.showStruct = flag(on); return 0; }
int SSR_qcnt_ShowStruct(void) { return DISPSET.showStruct; }
// When off, note runs are drawn with weight 0.
int SSR_scnt_ShowFill(int on) { DISPSET.showFill = flag(on); return 0; }
int SSR_qcnt_ShowFill(void) { return DISPSET.showFill; }
int SSR_scnt_ShowWidth(int on) { DISPSET.showWidth = flag(on); return 0; }
int SSR_qcnt_ShowWidth(void) { return DISPSET.showWidth; }
int SSR_scnt_ToleranceWeight(int on) { DISPSET.toleranceWeight = flag(on); return 0; }
int SSR_qcnt_ToleranceWeight(void) { return DISPSET.toleranceWeight; }
int SSR_scnt_IgnoreControlCode(int on) { DISPSET.ignoreControlCode = flag(on); return 0; }
int SSR_qcnt_IgnoreControlCode(void) { return DISPSET.ignoreControlCode; }
// Changes layout as well as marks: a shown line end takes a character position in
// SSR_ssr_DrawNoteRun.
int SSR_scnt_ShowCRLF(int on) { DISPSET.showCRLF = flag(on); return 0; }
int SSR_qcnt_ShowCRLF(void) { return DISPSET.showCRLF; }

// A value outside 1 to 4 switches the setting to 0; it does not keep the old one.
int SSR_scnt_ShowNote(int m) { DISPSET.showNote = m >= 1 && m <= 4 ? m : 0; return 0; }
int SSR_qcnt_ShowNote(void) { return DISPSET.showNote; }
int SSR_scnt_ShowContour(std::intptr_t v) { DISPSET.showContour = v; return 0; }
std::intptr_t SSR_qcnt_ShowContour(void) { return DISPSET.showContour; }
// A negative number is ignored and the old one stays, yet the return is still 0.
int SSR_scnt_ShowContNumber(int n) { if (n >= 0) DISPSET.contNumber = n; return 0; }
int SSR_qcnt_ShowContNumber(void) { return DISPSET.contNumber; }
int SSR_scnt_ShowMode(int m) { DISPSET.showMode = m >= 1 && m <= 2 ? m : 0; return 0; }
int SSR_qcnt_ShowMode(void) { return DISPSET.showMode; }
// Returns its argument even when it is out of range and was not stored.
int SSR_scnt_LineArc(int v) { if (v >= 0 && v <= 16) DISPSET.lineArc = v; return v; }
int SSR_qcnt_LineArc(void) { return DISPSET.lineArc; }
int SSR_scnt_ShowPatternType(std::intptr_t v) { DISPSET.patternType = v; return 0; }
std::intptr_t SSR_qcnt_ShowPatternType(void) { return DISPSET.patternType; }
int SSR_scnt_Rcssr(int i, int on) { if (i >= 0 && i <= 23) DISPSET.sw[i] = flag(on); return 0; }
int SSR_qcnt_Rcssr(int i) { return i >= 0 && i <= 20 ? DISPSET.sw[i] : -3; }
// Uses entry 23 of sw, which SSR_scnt_Rcssr can also set.
int SSR_scnt_RcArw(int on) { DISPSET.sw[23] = flag(on); return 0; }
int SSR_qcnt_RcArw(void) { return DISPSET.sw[23]; }
int SSR_scnt_Toler(double v) { DISPSET.toler = v; return 0; }
double SSR_qcnt_Toler(void) { return DISPSET.toler; }

// The second length is repeated at the end so that the cycle closes with the same gap: 8, 2, 1 is
// stored as 8, 2, 1, 2. One value outside 1 to 999 leaves all of them unchanged, and the caller
// still gets 0.
int SSR_scnt_DotSpace(int a, int b, int c) {
    if (!in999(a) || !in999(b) || !in999(c)) return 0;
    const std::int32_t v[4] = {a, b, c, b};
    std::memcpy(DISPSET.dot, v, sizeof v);
    return 0;
}
int SSR_qcnt_DotSpace(std::int32_t out[4]) { std::memcpy(out, DISPSET.dot, sizeof DISPSET.dot); return 0; }
int SSR_scnt_DashSpace(int a, int b) {
    if (!in999(a) || !in999(b)) return 0;
    DISPSET.dash[0] = a;
    DISPSET.dash[1] = b;
    return 0;
}
int SSR_qcnt_DashSpace(std::int32_t out[2]) { std::memcpy(out, DISPSET.dash, sizeof DISPSET.dash); return 0; }
// Mirrors the middle part about d: 8, 2, 1, 3 is stored as 8, 2, 1, 3, 1, 2.
int SSR_scnt_DoubleDotSpace(int a, int b, int c, int d) {
    if (!in999(a) || !in999(b) || !in999(c) || !in999(d)) return 0;
    const std::int32_t v[6] = {a, b, c, d, c, b};
    std::memcpy(DISPSET.doubleDot, v, sizeof v);
    return 0;
}
int SSR_qcnt_DoubleDotSpace(std::int32_t out[6]) {
    std::memcpy(out, DISPSET.doubleDot, sizeof DISPSET.doubleDot);
    return 0;
}

// Returns the colour actually stored, so 121 gives 0.
int SSR_scol_PointColor(int c) { DISPSET.pointColour = c >= 0 && c <= 120 ? c : 0; return DISPSET.pointColour; }
int SSR_qcol_PointColor(void) { return DISPSET.pointColour; }
int SSR_scol_GridColor(int c) { DISPSET.gridColour = c >= 0 && c <= 120 ? c : 0; return DISPSET.gridColour; }
int SSR_qcol_GridColor(void) { return DISPSET.gridColour; }
int SSR_scnt_PointSize(int s) { if (s >= 1 && s <= 6) DISPSET.pointSize = s; return 0; }
int SSR_qcnt_PointSize(void) { return DISPSET.pointSize; }
int SSR_scnt_GridSize(int s) { if (s >= 1 && s <= 6) DISPSET.gridSize = s; return 0; }
int SSR_qcnt_GridSize(void) { return DISPSET.gridSize; }
// The two gaps change together or not at all.
int SSR_scnt_GridGap(int x, int y) {
    if (x >= 0 && y >= 0) { DISPSET.gridGap[0] = x; DISPSET.gridGap[1] = y; }
    return 0;
}
int SSR_qcnt_GridGap(std::int32_t* x, std::int32_t* y) { *x = DISPSET.gridGap[0]; *y = DISPSET.gridGap[1]; return 0; }
int SSR_scnt_GridBright(int a, int b) {
    if (a >= 0 && b >= 0) { DISPSET.gridBright[0] = a; DISPSET.gridBright[1] = b; }
    return 0;
}
int SSR_qcnt_GridBright(std::int32_t* a, std::int32_t* b) {
    *a = DISPSET.gridBright[0];
    *b = DISPSET.gridBright[1];
    return 0;
}
int SSR_scol_LineWeight(int f, int s, int t) {
    auto ok = [](int c) { return c >= 0 && c <= 120; };
    // The three colours are checked before the first is written, so a refused call leaves the old
    // set whole.
    if (!ok(f) || !ok(s) || !ok(t)) return -3;
    DISPSET.lineWeightColour[0] = f;
    DISPSET.lineWeightColour[1] = s;
    DISPSET.lineWeightColour[2] = t;
    return 0;
}
int SSR_qcol_LineWeight(std::int32_t* f, std::int32_t* s, std::int32_t* t) {
    *f = DISPSET.lineWeightColour[0];
    *s = DISPSET.lineWeightColour[1];
    *t = DISPSET.lineWeightColour[2];
    return 0;
}
int SSR_scnt_FillNest(int n) { if (n >= 0 && n <= 10) DISPSET.fillNest = n; return 0; }
int SSR_qcnt_FillNest(void) { return DISPSET.fillNest; }
// Zero, negative and NaN values fail the test and keep the old spacing.
int SSR_scnt_FillSpace(double v) { if (v > 0.0) DISPSET.fillSpace = v; return 0; }
double SSR_qcnt_FillSpace(void) { return DISPSET.fillSpace; }
int SSR_scnt_HatchSpace(double v) { if (v > 0.0) DISPSET.hatchSpace = v; return 0; }
double SSR_qcnt_HatchSpace(void) { return DISPSET.hatchSpace; }
int SSR_scnt_HatchShift(double v) { DISPSET.hatchShift = v; return 0; }
double SSR_qcnt_HatchShift(void) { return DISPSET.hatchShift; }
int SSR_scnt_HatchAngle(double v) { if (v > 0.0) DISPSET.hatchAngle = v; return 0; }
double SSR_qcnt_HatchAngle(void) { return DISPSET.hatchAngle; }
int SSR_scnt_BoxSize(int s) { if (s >= 1 && s <= 3) DISPSET.boxSize = s; return 0; }
int SSR_qcnt_BoxSize(void) { return DISPSET.boxSize; }
// These are the limits read by SSR_ssr_GreekingLevel, which tries the last one first. They should
// run from large to small, or the later entries hide the earlier ones. v must hold four doubles;
// nothing is checked.
int SSR_scnt_NoteSize(const double v[4]) { std::memcpy(DISPSET.noteSize, v, sizeof DISPSET.noteSize); return 0; }
int SSR_qcnt_NoteSize(double out[4]) { std::memcpy(out, DISPSET.noteSize, sizeof DISPSET.noteSize); return 0; }
// An unknown type becomes 1, so 0 is never stored by this call.
int SSR_scnt_CursorType(int t) { DISPSET.cursorType = t >= 1 && t <= 3 ? t : 1; return 0; }
int SSR_qcnt_CursorType(void) { return DISPSET.cursorType; }

// Makes a setter and query pair for a length or scale that may be zero; a negative or NaN value
// keeps the old one.
#define KV_NONNEG(Name, field)                                         \
    int SSR_scnt_##Name(double v) { if (v >= 0.0) DISPSET.field = v; return 0; } \
    double SSR_qcnt_##Name(void) { return DISPSET.field; }
KV_NONNEG(DimGap, dimGap)
KV_NONNEG(DimOverShoot, dimOverShoot)
KV_NONNEG(DimTaillen, dimTaillen)
KV_NONNEG(DimDot, dimDot)
KV_NONNEG(ArwScl, arwScl)
KV_NONNEG(DimExtra, dimExtra)
#undef KV_NONNEG

namespace {

// Shared by the system and batch starts. It overwrites the fields below, so choices made for them
// before a start are lost, while other switches such as showLine keep their values.
void commonStart() {
    DISPCTX.font = NLS_strk_GetFontPointer();
    DISPCTX.pick.mode = 0;
    DISPCTX.noteMaskOn = 0;
    DISPSET.showWidth = 1;
    DISPSET.showPoint = 1;
    DISPSET.showGrid = 1;
    DISPSET.showPattern = 1;
    DISPSET.showCRLF = 0;
    DISPSET.hatchSpace = 2.0;
}

}  // namespace

// Returns -6 and changes nothing if the system is already started.
int SSR_sinit_SystemInitialize(int window) {
    if (DISPSET.systemState != -4) return -6;
    SSR_sval_MMPixel(SSR_lsr_QueryMMPixel(window));
    commonStart();
    DISPSET.systemState = 0;
    DISPCTX.keepBits = 1;
    DISPSET.toler = 0.001;
    return 0;
}

// Marks the system as stopped and leaves the settings as they are; -4 means it was not running.
int SSR_sinit_SystemExit(void) {
    if (DISPSET.systemState == -4) return -4;
    DISPSET.systemState = -4;
    return 0;
}

// Has its own state apart from the system start, so both can be active. The second of the two runs
// commonStart again and resets the shared fields.
int SSR_sinit_BatchInitialize(void) {
    if (DISPSET.batchState != -4) return -6;
    commonStart();
    DISPSET.batchState = 0;
    DISPSET.lineWeightColour[0] = DISPSET.lineWeightColour[1] = DISPSET.lineWeightColour[2] = 0;
    return 0;
}

int SSR_sinit_BatchExit(void) {
    if (DISPSET.batchState == -4) return -4;
    DISPSET.batchState = -4;
    return 0;
}

// Turns the built-in patterns into lengths for the current scale. It reads vs.k, vs.upmm and the
// output mode, so it must be run again after one of them changes.
int SSR_sinit_StyleParameter(void) {
    const double k = DISPCTX.vs.k;
    const double U = DISPCTX.vs.upmm;
    for (int t = 0; t <= 24; ++t) {
        LineStyleRow& row = DISPSET.styles[t];
        int count = 0;
        double len[10] = {};
        SSR_sinit_BuiltinStylePattern(t, &count, len);
        // Rows have ten entries; stopping at nine leaves at least one zero at the end.
        if (count > 9) count = 9;
        row.count = count;
        for (int i = 0; i < 10; ++i) {
            double v = i < count ? len[i] : 0.0;
            if (t <= 20) {
                v *= U;
                // Keeps each dash or gap at least 3 device units long. With upmm 1 and k 2, a
                // length of 1 would cover 2 units and is raised to 1.5.
                if (k > 0.0 && v * k < 3.0) v = 3.0 / k;
            } else if (DISPCTX.outputMode == omode::plot) {
                v *= U;
            } else {
                // Styles above 20 are given in device units here, so dividing by k keeps their
                // size at any scale: 6 with k 2 becomes 3.
                v = k > 0.0 ? v / k : 0.0;
            }
            // Clears the entries past count, which the minimum above may have raised from 0.
            row.length[i] = i < count ? v : 0.0;
        }
        // The pattern starts halfway through its first element, or through its third for styles 9
        // to 13. Lengths 8, 2, 1, 2 give a phase of 4 in the first case and 10.5 in the second.
        row.phase = t >= 9 && t <= 13 ? row.length[0] + row.length[1] + row.length[2] / 2.0 : row.length[0] / 2.0;
    }
    return 0;
}

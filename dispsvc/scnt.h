// dispsvc/scnt.h — the display settings (switches, sizes, spacings, setting
// colours), the line-style table rebuilt before each drawing pass, and the
// system and batch starts of the display service.
#pragma once

#include <cstdint>

// One row of the line-style table: 12 reals, the first real's first 32 bits
// holding the segment count.
struct LineStyleRow {
    // Number of entries of length that are in use. A solid style has one, and a dash, gap, dash,
    // gap style has four.
    std::int32_t count;
    // Fills the second half of the first real, so that phase starts at byte 8 and the row stays an
    // array of whole reals.
    std::int32_t pad;
    double phase;                 // model units
    double length[10];            // dash, gap, dash, ... model units
};
// Two 32-bit words, the phase and ten lengths make 4 + 4 + 8 + 80 = 96 bytes, which is 12 reals. A
// field added to the row stops the build here.
static_assert(sizeof(LineStyleRow) == 12 * 8);

// Rows are indexed 0..27, so the hatch style at 27 is the last one. A new style needs this count
// raised, and SSR_ssr_StyleClass also tests against a literal 28.
inline constexpr int kLineStyleRows = 28;
// Fallback row for style numbers outside the table, so a dash walker has a row to read for any
// number.
inline constexpr int kSolidStyle = 19;
inline constexpr int kHatchStyle = 27;

// One shared block that the drawing code reads directly and in places changes for a while. Callers
// that do so must put the old value back, as the stack flush does with showFill.
struct DisplaySettings {
    std::int32_t xorAttribute;
    std::int32_t lineWeight, partsColour, dittoColour, userSymColour;
    std::int32_t showPoint, showGrid, showLine, showMultiLine, showCircle, showSpline;
    std::int32_t showPattern, showStruct, showNote, showFill, showWidth;
    std::intptr_t showContour;
    std::int32_t contNumber, showMode, lineArc;
    std::intptr_t patternType;
    // Switches by number. sw[20] picks which of the two length sets SSR_sinit_BuiltinStylePattern
    // returns for styles 0..17.
    std::int32_t sw[24];
    double toler;
    LineStyleRow styles[kLineStyleRows];
    // Outside plot output these whole numbers become the lengths of the setting styles: dash for
    // 21 and 22, dot for 23, doubleDot for 24. In plot output the pen width takes their place.
    std::int32_t dot[4], dash[2], doubleDot[6];
    std::int32_t pointColour, gridColour, pointSize, gridSize;
    std::int32_t gridGap[2], gridBright[2];
    std::int32_t lineWeightColour[3];
    std::int32_t fillNest;
    double fillSpace, hatchSpace, hatchShift, hatchAngle;
    std::int32_t boxSize;
    double noteSize[4];
    std::int32_t toleranceWeight, ignoreControlCode, cursorType;
    double dimGap, dimOverShoot, dimTaillen, dimDot, arwScl, dimExtra;
    std::int32_t showCRLF;
    std::int16_t batchState, systemState;   // -4 ended, 0 started
};

// The single instance. It has no lock, so a value changed for one pass is seen by everything that
// draws until it is restored.
extern DisplaySettings DISPSET;
// Settings as at load: all zero, both starts ended (tests).
void SSR_scnt_Reset();

// The row a dash walker uses for a style: its own for 0..27, row 19 (solid)
// for any other value.
const LineStyleRow& SSR_sinit_StyleRow(int style);

// Not exported.
int SSR_scnt_DimExtra(double v);
double SSR_qcnt_DimExtra(void);

extern "C" {
// SSR_ssr_FlushStackElement passes 5 here when the first stacked entry has status 4, then passes
// back the value it had read with SSR_qcnt_Attribute.
int SSR_scnt_Attribute(int mode);
int SSR_qcnt_Attribute(void);
// The flags: any non-zero argument stores 1.
int SSR_scnt_LineWeight(int on);
int SSR_qcnt_LineWeight(void);
int SSR_scnt_PartsColor(int on);
int SSR_qcnt_PartsColor(void);
int SSR_scnt_DittoColor(int on);
int SSR_qcnt_DittoColor(void);
int SSR_scnt_UserSymColor(int on);
int SSR_qcnt_UserSymColor(void);
int SSR_scnt_ShowPoint(int on);
int SSR_qcnt_ShowPoint(void);
int SSR_scnt_ShowGrid(int on);
int SSR_qcnt_ShowGrid(void);
int SSR_scnt_ShowLine(int on);
int SSR_qcnt_ShowLine(void);
int SSR_scnt_ShowMultiLine(int on);
int SSR_qcnt_ShowMultiLine(void);
int SSR_scnt_ShowCircle(int on);
int SSR_qcnt_ShowCircle(void);
int SSR_scnt_ShowSpline(int on);
int SSR_qcnt_ShowSpline(void);
int SSR_scnt_ShowPattern(int on);
int SSR_qcnt_ShowPattern(void);
int SSR_scnt_ShowStruct(int on);
int SSR_qcnt_ShowStruct(void);
int SSR_scnt_ShowFill(int on);
int SSR_qcnt_ShowFill(void);
int SSR_scnt_ShowWidth(int on);
int SSR_qcnt_ShowWidth(void);
int SSR_scnt_ToleranceWeight(int on);
int SSR_qcnt_ToleranceWeight(void);
int SSR_scnt_IgnoreControlCode(int on);
int SSR_qcnt_IgnoreControlCode(void);
int SSR_scnt_ShowCRLF(int on);
int SSR_qcnt_ShowCRLF(void);
int SSR_scnt_ShowNote(int mode);
int SSR_qcnt_ShowNote(void);
// The argument has pointer width. Holding it in an int on the way would drop its upper half on a
// 64-bit build.
int SSR_scnt_ShowContour(std::intptr_t v);
std::intptr_t SSR_qcnt_ShowContour(void);
int SSR_scnt_ShowContNumber(int n);
int SSR_qcnt_ShowContNumber(void);
int SSR_scnt_ShowMode(int mode);
int SSR_qcnt_ShowMode(void);
int SSR_scnt_LineArc(int v);
int SSR_qcnt_LineArc(void);
int SSR_scnt_ShowPatternType(std::intptr_t v);
std::intptr_t SSR_qcnt_ShowPatternType(void);
int SSR_scnt_Rcssr(int index, int on);
int SSR_qcnt_Rcssr(int index);
int SSR_scnt_RcArw(int on);
int SSR_qcnt_RcArw(void);
int SSR_scnt_Toler(double v);
double SSR_qcnt_Toler(void);
int SSR_scnt_DotSpace(int a, int b, int c);
// The bound in the parameter is not checked, since C++ passes a plain pointer. The caller provides
// four words here, although the setter takes only three numbers.
int SSR_qcnt_DotSpace(std::int32_t out[4]);
int SSR_scnt_DashSpace(int a, int b);
int SSR_qcnt_DashSpace(std::int32_t out[2]);
int SSR_scnt_DoubleDotSpace(int a, int b, int c, int d);
// Needs room for six words, against the four numbers given to the setter.
int SSR_qcnt_DoubleDotSpace(std::int32_t out[6]);
int SSR_scol_PointColor(int c);
int SSR_qcol_PointColor(void);
int SSR_scol_GridColor(int c);
int SSR_qcol_GridColor(void);
int SSR_scnt_PointSize(int s);
int SSR_qcnt_PointSize(void);
int SSR_scnt_GridSize(int s);
int SSR_qcnt_GridSize(void);
int SSR_scnt_GridGap(int x, int y);
int SSR_qcnt_GridGap(std::int32_t* x, std::int32_t* y);
int SSR_scnt_GridBright(int a, int b);
int SSR_qcnt_GridBright(std::int32_t* a, std::int32_t* b);
int SSR_scol_LineWeight(int first, int second, int third);
int SSR_qcol_LineWeight(std::int32_t* first, std::int32_t* second, std::int32_t* third);
int SSR_scnt_FillNest(int n);
int SSR_qcnt_FillNest(void);
int SSR_scnt_FillSpace(double v);
double SSR_qcnt_FillSpace(void);
int SSR_scnt_HatchSpace(double v);
double SSR_qcnt_HatchSpace(void);
int SSR_scnt_HatchShift(double v);
double SSR_qcnt_HatchShift(void);
int SSR_scnt_HatchAngle(double v);
double SSR_qcnt_HatchAngle(void);
int SSR_scnt_BoxSize(int s);
int SSR_qcnt_BoxSize(void);
int SSR_scnt_NoteSize(const double v[4]);
int SSR_qcnt_NoteSize(double out[4]);
int SSR_scnt_CursorType(int t);
int SSR_qcnt_CursorType(void);
int SSR_scnt_DimGap(double v);
double SSR_qcnt_DimGap(void);
int SSR_scnt_DimOverShoot(double v);
double SSR_qcnt_DimOverShoot(void);
int SSR_scnt_DimTaillen(double v);
double SSR_qcnt_DimTaillen(void);
int SSR_scnt_DimDot(double v);
double SSR_qcnt_DimDot(void);
int SSR_scnt_ArwScl(double v);
double SSR_qcnt_ArwScl(void);

int SSR_sinit_SystemInitialize(int window);
int SSR_sinit_SystemExit(void);
int SSR_sinit_BatchInitialize(void);
int SSR_sinit_BatchExit(void);
// The drawing passes call this after SSR_ssr_SetDrawParm and before they walk any element. The
// output mode has to be settled first, because styles 21..24 have other lengths in plot output
// than on the screen.
int SSR_sinit_StyleParameter(void);
}

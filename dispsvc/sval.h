// dispsvc/sval.h — the renderer state of the display service: the one
// DisplayContext every drawer reads (output mode, draw mode, current viewport
// and its model-to-device transform, current element attributes), the five
// stored viewport slots, and the exported setters and getters of both.
#pragma once

#include <cstdint>

// OutputMode: where drawing goes.
namespace omode {
inline constexpr int screen = 0;
inline constexpr int pick = 1;
inline constexpr int plot = 2;
inline constexpr int stacked = 3;
inline constexpr int geometry = 4;
}  // namespace omode

// The state of one viewport.
struct ViewportState {
    std::int32_t area;            // drawing-area object id, -1 none
    std::int32_t mirrored;        // 1: model y is not negated (mirrored instance)
    std::int32_t cx, cy;          // rounded centre of the clip rectangle
    double clip[4];               // x1, y1, x2, y2, device units
    double window[4];             // x, y (model point at the centre), angle (radians), scale
    double ox, oy;                // device position of the model origin
    double k;                     // device units per model unit
    double mmUnits;               // model units per millimetre
    double cos, sin;              // of the window angle
    double upmm, upmm3, upmm5;    // units per millimetre and three and five times that
    double halfDiagonal;          // half the clip rectangle's diagonal, model units
    double instanceScale;         // innermost instance scale relative to the window's
    double instanceOwnScale, instanceAngle;
};

struct PickState {
    void* hits;
    double point[2];
    std::int32_t hitCount, option, detail, mode;
};

struct DisplayContext {
    std::int32_t outputMode;      // OutputMode 0..4
    std::int32_t drawMode;        // 0..7, 10..13
    std::int32_t displayedOnly;   // redraw only elements whose display bit is set
    std::int32_t keepBits;        // record display bits of top-level draws
    std::int32_t viewport;        // current viewport 0..4
    const void* font;             // stroke-font data
    double upi;                   // drawing units per inch
    double mmPixel;               // device units per millimetre
    std::int32_t lineType;        // index into the line-style table; 19 default
    double lineWidth;             // device units, 0 thin
    std::int32_t widthKind;
    std::int32_t terminator[2];   // start and end terminator kinds
    std::int32_t pattern[2];      // pattern property words of styles above 200
    std::int32_t textCode, textClass, textWidthKind, textDirection;
    std::int32_t instanceType;    // 2001..2003 while drawn, else 0
    std::int32_t ownerType, ownerSubtype, ownerWord;
    std::int32_t instanceFill;
    std::int32_t stackModel, stackModelDone;
    std::int32_t instanceDepth, compositeDepth;
    ViewportState vs;             // working copy of the current viewport's slot
    PickState pick;
    char noteMask[258];
    double noteBoxes[8];
    std::int32_t noteMaskOn;
    std::int32_t stackFlush;
    std::int32_t capStyle;        // 0 round end caps, 1 square
    // Part-style record of the current element of a part: subtype, width
    // code, stored style, line type, part style, its internal line type.
    std::int32_t partStyle[6];
    double dashOrigin;            // dash origin offset, model units
};

extern DisplayContext DISPCTX;
extern ViewportState VIEWSLOTS[5];
// Zero-fills the context and the slots (tests).
void SSR_sval_Reset();

// The model-to-device transform of the current viewport.
void SSR_sval_ToDevice(double x, double y, double& X, double& Y);

// The settings of reals (units per inch, millimetres per pixel, the window,
// the clip rectangle) refuse a value that is no finite number with -3 and
// keep what they held: the transform of every element is made of them.
extern "C" {
int SSR_ssr_SetDrawParm(int model, int outputMode, int displayedOnly);
int SSR_sval_Upi(double upi);
int SSR_sval_MMPixel(double mmPixel);
int SSR_sval_Window(const double window[4]);
int SSR_sval_DrawingArea(int area);
int SSR_sval_ViewportWindow(int viewport);
int SSR_sval_ClipRect(const double rect[4]);
int SSR_sval_DisplayParam(void);
int SSR_sval_WindowInfo(int viewport, double upi, const std::int32_t rect[4], const double window[4]);
int SSR_sval_WindowArea(int viewport, int area);
int SSR_sval_DrawMode(int mode);
int SSR_qval_DrawingArea(void);
int SSR_qval_ViewportWindow(void);
double SSR_qval_Upi(void);
double SSR_qval_UnitsPixel(void);
double SSR_qval_MMUnits(void);
double SSR_qval_MMPixel(void);
int SSR_qval_DrawMode(void);
int SSR_pick_QueryWindow(double window[4]);
int SSR_pick_QueryWindowParams(double* x, double* y, double* scale, double* halfDiagonal);
}

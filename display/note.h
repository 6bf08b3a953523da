// display/note.h — notes (type 1000) on the screen and the plot: the run
// callback of the layout engine, run boxes for picking and extents, the
// stroke output of the characters with the stroke font, the matrix that
// keeps text readable in mirrored pictures, and the box a run too small to
// read is drawn as.
//
// The graphics layer never calls back, so the display runs both steps of a
// note's picture itself: filling the element's segment, it lays the note
// out in box mode (the in-callback word 0) to find its run boxes, then runs
// the output pass (word 1) that strokes the characters into the segment.
// What depends on the view (boxes by text_box_limit, the mirror turn, stroke
// widths) is made again by the redraw after a zoom or pan.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "display/pbuf.h"

struct PrimitiveRecord;

// 4 x 4 matrices of row vectors (a point is p M), row-major.
using NoteMatrix = double[16];

// The transform of the picture the note lies in, {a, b, c, d, e, f} as the
// layer's segment transforms: (x, y) is drawn at (a x + c y + e, b x + d y + f)
// in the window's world. The group instances being drawn multiply into it.
struct NotePicture {
    double m[6] = {1, 0, 0, 1, 0, 0};
};

// The note output state, set per note.
struct NoteOutputState {
    PrimitiveRecord* record = nullptr;     // while the output runs
    std::vector<std::uint32_t> payload;    // the note's payload dwords
    std::int16_t len = 0;
    ElementHandle element{};
    NotePicture picture;                   // T: the layer context's transform
    std::int32_t newNote = 1;
    double rotation = 0, cosr = 1, sinr = 0, tanSlant = 0;
    double windowRotation = 0;             // attribute 23, radians
    double windowScale = 1;                // attribute 21 (its inverse on the plot device)
    double ext[4] = {1e9, 1e9, -1e9, -1e9};  // x min, y min, x max, y max of the run boxes
    double mid[2] = {0, 0};
    double pick[2] = {0, 0};
    std::int32_t hit = 0;
    std::int32_t faceMode = 0;             // 1: the picture carries the run boxes as faces (kind 6)
    std::int32_t boxes = 0;                // run boxes added in box mode
    std::uint8_t lineFlag = 0;             // set when a construct line found no drawing context
    std::uint8_t lineSwitch = 0;           // such lines go to the layer's own line operation
    std::vector<DspPoint> stroke;          // the stroke in progress (kept for its room)
};
extern NoteOutputState NOTEOUT;
void DSP_note_Reset();

// Type 1000: the note's picture in the open element segment. 1 when the
// element owns a picture (a note without runs gets its fixed-size box on the
// screen), 0 when the payload is refused.
int DSP_kind_Note(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& p);
// The output step (kinds 6 and 7): the note laid out with the run callback,
// pass 1; with the pick flag, pass 5.
void DSP_note_Output(PrimitiveRecord& record);
// 1 when the pick (segment coordinates) lies in a run box of the note.
int DSP_pick_Note(PrimitiveRecord& record, const double pick[2]);
// The pick test of a note element at a world point.
int DSP_note_PickElement(const ElementHandle& h, double x, double y);
// The run callback (TextRunCallback).
void DSP_note_RunCallback(int pass, double height, double width, double pitch, double zero, double rotation,
                          double slant, double penX, double penY, double originX, double originY, double stroke,
                          const std::uint8_t* text, int mode, int count, int bit10, int fontField);
// The corners around a run of count characters starting at (x, y).
void DSP_note_RunBox(double height, double width, double pitch, double stroke, double cosr, double sinr,
                     double tanSlant, double x, double y, int count, double corners[8]);
// Widens the extents box by the corners (reset first when first is 1).
void DSP_note_AddExtents(int first, const double corners[8]);
// 1 when the pick lies inside the box of n corners mapped by the matrix.
int DSP_note_BoxHit(const double pick[2], const NoteMatrix transform, int n, const double corners[8]);
// draw 0: the corners as a closed contour of the point buffer; 1: mapped and
// drawn as a closed outline.
void DSP_note_BoxOutline(int draw, const double corners[8], const NoteMatrix transform);
// The matrix for a run's characters starting at (x, y). false when a scale
// it divides by is 0 or not finite (nothing is drawn then).
bool DSP_note_DeviceTextMatrix(double x, double y, double rotation, int bit10, int fontField, int mode, NoteMatrix M);
// The same for the lines of markup constructs, only while the output runs
// (in-callback word 1); false otherwise.
bool DSP_note_MarkupTextMatrix(double x, double y, double rotation, int bit10, int fontField, int mode,
                               NoteMatrix M);
// 1 when the drawing's text-scale word is set and the picture is mirrored.
int DSP_note_IsMirrored();
// Strokes count characters (8-bit when mode bit 0 is set) from (x, y).
void DSP_note_StrokeRun(PrimitiveRecord& record, const std::uint8_t* text, int count, int mode, double x, double y,
                        double width, double height, double pitch, double stroke, double cosr, double sinr,
                        double tanSlant, const NoteMatrix M, int fontField);
// The record the output is drawing with; null outside the output.
PrimitiveRecord* DSP_note_Record();

// The picture transform while group instances are drawn: Enter multiplies a
// placement in (the instance's segment transform) and gives the previous
// transform back for Leave.
NotePicture DSP_note_EnterPicture(const float placement[6]);
void DSP_note_LeavePicture(const NotePicture& previous);

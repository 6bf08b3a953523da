// commands/annotate/edit.h — mirroring elements about an axis for the
// editing and construction commands: annotations member by member with
// their value text, extension lines and labels kept readable; every other
// element through the construction commands' payload mirror.
#pragma once

#include <cstdint>

#include "common/types.h"

// A mirror axis: seven reals built from a line {nx, ny, c, t0, t1}: the
// placement {c nx, c ny, ny, -nx, 1} whose x axis runs along the line, its
// direction angle atan2(nx, -ny) and that angle scaled.
inline constexpr int kMirrorAxisReals = 7;

// Mirrors element h about axis (at least its placement words 0-4): copy 0
// rewrites it (result = h), 1 stores a mirrored copy (result = the copy).
// result is cleared and status set to 0 first; element number 0 does
// nothing; a dimension of subtype 12 (one that follows a curve) is left as
// it is (result stays empty). Annotations go to ANN_edit_MirrorDimension,
// every other element to the construction commands. Status 100 when a copy
// cannot be stored, 1 when the element could not be mirrored.
void ANN_edit_MirrorElement(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                            Status& status);

// Mirrors annotation dim (a dimension or label) member by member: copy 0
// in place (result = dim), 1 as a new annotation with mirrored copies of
// its members (result). A dimension then has its value regenerated, its
// angular ends exchanged or its geometry rebuilt around the mirrored text;
// a label between two points keeps its text reading left to right. Status
// 0 done; 100 a copy could not be stored; else the member mirror's status.
void ANN_edit_MirrorDimension(std::int16_t copy, const float* axis, const ElementHandle& dim, ElementHandle& result,
                              Status& status);

// The editing transform other commands apply to what they place (the
// details command's copies): element h mirrored about the x axis of
// placement {tx, ty, cos, sin, scale}, the line through (tx, ty) along
// (cos, sin), as ANN_edit_MirrorDimension (an annotation with members) and
// ANN_edit_MirrorElement (any element) mirror it: mode 0 in place (result =
// h), 1 as a mirrored copy (result). Status as theirs; 1 with nothing
// changed when the placement has no direction or is not finite.
void ANN_edit_TransformDimension(std::int16_t mode, const float placement[5], const ElementHandle& h,
                                 ElementHandle& result, Status& status);
void ANN_edit_TransformElement(std::int16_t mode, const float placement[5], const ElementHandle& h,
                               ElementHandle& result, Status& status);

// The baseline of a text laid out from origin with a note's style values
// (14, as the store keeps them): 1 with box = {origin, origin + (width, 0)}
// for a text of at least one character (at most 256 are measured); 0 for an
// empty text (box untouched).
std::int16_t ANN_note_TextBaseline(const float origin[2], const std::uint32_t* style, std::int16_t length,
                                   const std::uint8_t* text, float box[4]);

// --- Non-uniform scale and stretch (edit_scale.cpp) --------------------------------------------
// A point (mode 1) or direction (3; 2 keeping its former length, or giving
// (former length, 0) when the scaled one is too short to turn) scaled by
// factors {sx, sy} in the edit frame {tx, ty, cos, sin, scale}.
void ANN_edit_ScalePoint(std::int16_t mode, const float factors[2], const float frame[5], const float in[2],
                         float out[2]);
// Scales element h by factors in frame: a note's position (and, in a span
// label, its text angle), a line's ends, a curve's segments (the offsets of
// the curves on it by the root of |sx sy|, on the other side when sx sy is
// negative, as a mirror turns them), a polyline's and a point's points.
// Status 0 done; 1 a type not scaled here or a damaged payload (unchanged).
void ANN_edit_ScaleElement(const float factors[2], const float frame[5], const ElementHandle& h, Status& status);
// The end (1 start, 2 end) of a line moved from placement `from` to `to`;
// a line left degenerate keeps its geometry with that end's parameter the
// other end's.
void ANN_edit_StretchLine(const ElementHandle& line, std::int16_t end, const double from[5], const double to[5]);
// This and the following entries of the fence's end list that name the
// same polyline: each vertex (payload reals 2i - 1 and 2i) moved from `from`
// to `to`; the list is then stepped back, so that the caller's next read
// gives the next element. index receives the last vertex moved.
void ANN_edit_StretchPolyline(const ElementHandle& polyline, std::int16_t& index, const double from[5],
                              const double to[5]);

// Every pending (not yet committed) element of the current container
// hidden (visible 0: erased, attribute word 2 set to 0) or shown again (1:
// attribute word 2 set to 1, drawn).
void ANN_edit_ApplyToList(std::int16_t visible);

// --- Moving, rotating and scaling the selection (edit_move.cpp) ----------------------------
// The state of option 2 of command 10, for the run of the option.
struct EditTransformState {
    float frame[5] = {0, 0, 1, 0, 1};  // the edit frame {tx, ty, cos, sin, scale}
    float ref[2] = {};                 // the reference point, model coordinates
    float refFrame[2] = {};            // its image in the frame
    float offset[2] = {};              // the last move, model coordinates
    float offsetFrame[2] = {};         // its components in the frame
    float angle = 0;                   // radians
    float factors[2] = {1, 1};         // x and y factors
    float distance = 0;                // the last move along a line, model units
    std::int16_t sw[4] = {};           // fence mode, selection alone, frame from the container, copy
    std::int16_t statusMessage = 0;    // 40 + 8 sw0 + 4 sw1 + 2 sw2 + sw3
    std::int16_t menuWord = 6;         // 6, or 5 once a transform is applied
    std::int16_t row = 3;              // the row (3-5) that runs again after a plain entry
    std::int16_t firstSelect = 1;      // the select row's first run adds connected chains
};
extern EditTransformState EDITSTATE;
void ANN_edit_ResetTransformState();

// Option 2: the rows reference point, select, move, rotate and scale with
// the switches of the status menu; status the class of the event that ended it.
void ANN_edit_SelectionTransform(std::int16_t& status);
// mode 1 resets the switches (the frame from the container; selection
// alone and copy off); mode 2 toggles the switch of row 1-4. The status
// menu is shown again and the frame and markers follow.
void ANN_edit_SetSwitches(std::int16_t mode, std::int16_t row);
// The frame of the current screen-menu button's window (unchanged without one).
void ANN_edit_ScreenMenuFrame(float frame[5]);
// The reference point an element gives; status 0, 1 none, 5 a key, 6 a
// command selection (a line asks for its end).
void ANN_edit_ElementRefPoint(const ElementHandle& h, float point[2], Status& status);
// Applies a move (1), rotation (2) or uniform scale (3) to the selection,
// or to copies of it in copy mode; in fence mode the listed ends stretch.
// status 0, 100 when the store is full (the selection is then dropped).
void ANN_edit_ApplyTransform(std::int16_t mode, Status& status);
void ANN_edit_AskRefPoint(std::int16_t& status);
void ANN_edit_SelectToggle(std::int16_t& status);
void ANN_edit_AskMove(std::int16_t& status);
void ANN_edit_MoveAlongLine(const ElementHandle& line, std::int16_t& status);
void ANN_edit_AskRotate(std::int16_t& status);
void ANN_edit_AskScale(std::int16_t& status);
// Erases and draws the current container again.
void ANN_edit_RedrawContainer();
// The copy takes its source's place in the selection.
void ANN_edit_ReplaceSelected(const ElementHandle& source, const ElementHandle& copy);
// For a copied curve of subtype 0, 1 or 4: the copies of the elements its
// list names (the curves on it) are marked and take their sources' places in
// the selection, pair by pair in list order.
void ANN_edit_ReplaceListed(const ElementHandle& source, const ElementHandle& copy);
// status 1 when h is listed in the fence's end list.
void ANN_edit_InFenceList(const ElementHandle& h, std::int16_t& status);

// --- Stretch and non-uniform scale of the selection (edit_stretch.cpp) -----------------------
// Every listed end of a selected element moved from `from` to `to` (the
// element copied first when copy is 1). status 0; a failed copy's status.
void ANN_edit_StretchFenceEnds(std::int16_t copy, const double from[5], const double to[5], Status& status);
// One end of a leader label (3018 subtype 4) moved, its middle point kept
// in proportion; status 0 done, else 1.
void ANN_edit_StretchLabel(const ElementHandle& label, std::int16_t end, const double from[5], const double to[5],
                           Status& status);
// One measured point (end 1 or 2) of a linear or aligned dimension (styles
// 1-3) moved, the dimension built again through it with its new value (an
// aligned one turned to the new direction); status 0 done, 1 nothing done
// (the dimension as it was).
void ANN_edit_StretchDimension(const ElementHandle& dim, std::int16_t end, const double* from, const double* to,
                               Status& status);
// The selection scaled by EDITSTATE's two factors about the reference point.
void ANN_edit_ScaleNonUniform(Status& status);
// A label's points (subtypes 1 and 4) or its members scaled.
void ANN_edit_ScaleLabel(const float factors[2], const float frame[5], const ElementHandle& label, Status& status);
// Each selected circle becomes a curve (with its appearance words 4-9 and
// property records) scaled by EDITSTATE's factors; in copy mode the circle
// stays and leaves the selection. status 0, else the curve store's.
void ANN_edit_CirclesToCurves(Status& status);
// A copy of h where it stands (committed first; rolled back on failure).
void ANN_edit_CopyAnnotation(const ElementHandle& h, ElementHandle& copy, Status& status);
// op 0 erases, 1 highlights, 2 draws h.
void ANN_edit_MarkElement(std::int16_t op, const ElementHandle& h);

// --- Option 1: mirroring the selection (edit_mirror.cpp) ----------------------------------
// The state of option 1, kept between its runs.
struct MirrorState {
    std::int16_t item = 1;                   // the current item of menu 3
    std::int16_t picking = 0;                // 1 while item 6 picks elements
    std::int16_t shown = 0;                  // 1 after item 2
    std::uint16_t pickMask = 0x4e00;         // the wait of ANN_edit_PickOrSecondAxis
    float axis1[kMirrorAxisReals] = {};
    float axis2[kMirrorAxisReals] = {};
    std::int16_t axes = 1;                   // 1 or 2
    ElementHandle axis1Element;              // the lines of the axes, marked while in use
    ElementHandle axis2Element;
    std::int16_t lastMirror = 1;             // 0 for the first of two mirrors
};
extern MirrorState MIRROR;
void ANN_edit_ResetMirrorState();

// The mirror axis of a line {nx, ny, c, t0, t1}.
void ANN_edit_AxisFromLine(const float line[5], float axis[kMirrorAxisReals]);
// Option 1: menu 3's items axis, show, select, copies, mirror, pick;
// status the class of the event that ended it (0 after menu 6).
void ANN_edit_MirrorOption(std::int16_t& status);
// Waits for a line or polyline (its nearest segment) and builds the axis
// from it: status 1 picked (line marked), 0 menu 6, 6 a command selection.
void ANN_edit_PickAxis(float axis[kMirrorAxisReals], std::int16_t& status, ElementHandle& line);
// Elements picked into the selection, or no data and a second axis;
// status the class of the event that ended it.
void ANN_edit_PickOrSecondAxis(std::int16_t& status);
// The element under the locator (or its connected chain) added to the
// selection, or, while picking, taken out when selected.
void ANN_edit_PickElement();
// Every eligible element of the current container mirrored in place.
void ANN_edit_MirrorContainer();
// Mirrored copies of the selection (three per element with two axes),
// shown and hidden by no data, kept when shown at the end; status 5 when
// menu 3's item 1 ended it, 6 a command selection, else 0.
void ANN_edit_MirrorCopies(std::int16_t& status);

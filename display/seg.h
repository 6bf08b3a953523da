// display/seg.h — screen segments: how the element display names the
// graphics layer's retained pictures and nests them (model 2, drawing level
// 8, owner container 3, colour 5, element 4), the graphics context that
// consecutive elements share, highlighting, erasing with its pending list,
// recolouring, and the pick test run on the segments the layer names.
//
// A key is {16-bit id, 8-bit auxiliary byte, 8-bit kind}, the kind in the
// high byte. The layer's keys are global, while a colour segment (kind 5)
// and a picture-kind segment (kind 6) belong to the one segment they are
// opened in: their keys are handed out per parent ({parent, id, aux} gets a
// serial of its own in the low 24 bits), so two owners never share one.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

inline constexpr std::int32_t DSP_seg_Key(int kind, int aux, int id) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind & 0xff) << 24) |
                                     (static_cast<std::uint32_t>(aux & 0xff) << 16) |
                                     static_cast<std::uint32_t>(id & 0xffff));
}
inline constexpr int kSegClear = 1, kSegModel = 2, kSegContainer = 3, kSegElement = 4, kSegColour = 5,
                     kSegKind = 6, kSegInstance = 7, kSegLevel = 8, kSegSymbol = 9, kSegGroup = 11, kSegMember = 12,
                     kSegPickCursor = 13;

// The context cache of the open attribute segments.
struct SegmentContext {
    std::int32_t open = 0;        // attribute segments are open in the layer
    std::int32_t owner = 0;       // key of the open owner-container (or picture-group) segment
    std::int32_t colour = 0;      // key of the open colour segment
    std::int32_t pen = -1;        // its pen (colour-table index)
    std::int32_t kind = 0;        // key of the open picture-kind segment (hidden-line display)
    std::int32_t kindType = -1;   // its element type and picture kind
    std::int32_t kindKind = -1;
    std::int32_t pictureGroup = 0;
    std::int32_t hiddenLines = 0;
    std::int32_t root = 0;        // segment root (toolkit object id), 0 none
    std::int32_t highlightedContainer = 0;
    std::int32_t within = 0;      // the nested level's segment the context lies in (0: a model's level)
};
extern SegmentContext SEGCONTEXT;

// The pending erasures: segments waiting to be deleted.
struct PendingErasures {
    std::vector<std::int32_t> keys;
    std::int32_t defer = 0;  // erasures wait for the next flush
};
extern PendingErasures PENDINGERASE;

void DSP_seg_Reset();
// The key of an element's own segment: {number, row, 4}; inside a group
// instance's level (SEGCONTEXT.within) one handed out for that level, of
// kind 12, since the group's members are drawn once in every instance.
std::int32_t DSP_seg_ElementKey(const ElementHandle& h, std::int32_t& key);
std::int32_t DSP_seg_SymbolKey(int id);
// Opens the segment of key: 1 when it existed, 0 when it was made.
int DSP_seg_OpenKey(std::int32_t key);
void DSP_seg_SetContext(const ElementHandle& h, const std::int16_t* A);
// The key of the colour (kind 5) or picture-kind (kind 6) segment {id, aux}
// inside parent; the same arguments give the same key.
std::int32_t DSP_seg_AttributeKey(std::int32_t parent, int kind, int aux, int id);
// The {aux, id} an attribute key was made for: false for any other key.
bool DSP_seg_AttributeOf(std::int32_t key, int& aux, int& id);
// The picture kind of an element (attributes A): 3 for groups and composites
// drawn in a line font, else the kind the picture-kind table gives its
// type, 128 for a type not in the table.
int DSP_draw_KindOfElement(const std::int16_t* A);
// With hidden-line display on, ranks the picture-kind segments beside key
// (inside the same parent) in the order of the picture-kind table.
void DSP_seg_OrderKindSegments(std::int32_t key);
void DSP_seg_CloseAttributes();
// 1 done, 0 not found, 255 nothing to change.
int DSP_seg_Highlight(int on, const ElementHandle& h, const std::int16_t* A);
// 1 when the element's segment was found (and erased or put on the pending list).
int DSP_seg_Erase(const ElementHandle& h);
void DSP_seg_FlushPending(std::int32_t force);
void DSP_seg_DropPending();
void DSP_seg_Flush();
// Gives the colour segments of model row whose pen is the old overlay
// colour the new one (overlay colours: 121 the drawing colour, n user n - 1).
void DSP_seg_RecolourModel(int row, int oldColour, int newColour);
// Gives the current container's colour segments the pen.
void DSP_seg_SetAttribute(int pen);
void DSP_seg_HighlightContainer();
void DSP_seg_UnhighlightContainer(int row);
std::int32_t DSP_seg_GetPictureGroup();
void DSP_seg_SetPictureGroup(std::int32_t group);
std::int32_t DSP_draw_GetHiddenLines();
void DSP_draw_SetHiddenLines(std::int32_t on);

// The per-kind callback table: at most 12 kinds.
using KindProcedure = void (*)(struct PrimitiveRecord& record);
// 0 registered, 1 procedure null, -1 the table is full and kind is new.
int DSP_cb_RegisterKind(const ElementHandle& h, const std::int16_t* A, int kind, KindProcedure procedure, int first);
void DSP_cb_EndRegistration();
// Fills a primitive record for element h with attributes A.
void DSP_cb_Prepare(const ElementHandle& h, const std::int16_t* A, int kind, struct PrimitiveRecord& r);
void DSP_cb_GetInCallback(std::int32_t& v);
// The display runs the output steps the layer would call back for: 1 while
// it does, 0 while it fills a picture.
void DSP_cb_SetInCallback(std::int32_t v);
void DSP_cb_ClearDrawnFlag();
void DSP_cb_GetDrawnFlag(std::int32_t& v);
// The marker of a picked position: mode 1 draws it at position (world
// coordinates of the current screen-menu window, else of the selected
// window) in the colour (a colour-table index) as a segment of its own on
// top of the drawing and keeps its key in picture; mode 0 removes the
// picture that the word holds and clears it.
void DSP_seg_ShowPickCursor(std::int32_t mode, std::int32_t& picture, std::int32_t colour, const float position[2]);

// What a segment of the display is, for the walk down a kept pick path: the
// element a segment pictures (its own segment {number, row, 4}, or a member's
// inside an instance); its name, PICK_SEGMENT_INSTANCE for the level that holds
// an instance's members and PICK_SEGMENT_PLACEMENT for the segment of an
// instance that carries its placement ("" for any other); the modelling matrix
// of that placement (4 x 4, row-major: a point as a row times the matrix).
bool DSP_seg_ElementOf(std::int32_t key, ElementHandle& h);
void DSP_seg_NameOf(std::int32_t key, char name[9]);
bool DSP_seg_MatrixOf(std::int32_t key, float matrix[16]);

// The pick callback for one element at a device point of the selected
// window: for the grid, whose pick is its lattice point rather than a
// picture, 1 hit or 0 missed within a few pixels (a hit keeps the lattice
// point, DSP_grid_GetSnapPoint); -1 for every other element, whose picture
// the layer tests itself.
int DSP_cb_HitElement(const ElementHandle& h, float x, float y);

// The elements hit at a device point of the current window: the layer names
// the segments under the point, and the pick test of each element's type
// decides (tolerance in device pixels).
int DSP_cb_HitTest(float x, float y, double tolerance, std::vector<ElementHandle>& hits);

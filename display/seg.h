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
#include "display/pbuf.h"

inline constexpr std::int32_t DSP_seg_Key(int kind, int aux, int id) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind & 0xff) << 24) |
                                     (static_cast<std::uint32_t>(aux & 0xff) << 16) |
                                     static_cast<std::uint32_t>(id & 0xffff));
}
inline constexpr int kSegClear = 1, kSegModel = 2, kSegContainer = 3, kSegElement = 4, kSegColour = 5,
                     kSegKind = 6, kSegInstance = 7, kSegLevel = 8, kSegSymbol = 9, kSegGroup = 11, kSegMember = 12,
                     kSegPickCursor = 13, kSegKindProcedure = 14;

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
    std::int32_t rootOpen = 0;    // 1 while the root's window was opened for drawing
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

// --- Walks over the layer's segments ---------------------------------------------------
// One item of a walk's pattern {id, aux, kind}: a segment matches when its
// kind is the item's and, unless the item's id is 0 or -1, its id too (the id
// an attribute key was made for, else its low 16 bits). The auxiliary byte
// names the item (a model row) and is not compared.
struct SegItem {
    std::int32_t id = 0, aux = 0, kind = 0;
};
using SegCallback = void (*)(std::int32_t key, void* data);
// Enumerates the segments below root (0: the models' segments of the
// selected window) level by level: at depth d below root a segment goes on
// only when it matches items[d] (d < n); callback (key, data) runs for every
// segment reached once at least m items matched, and sub-segments are walked
// recursively (beyond the pattern every one matches). The number of calls.
int DSP_seg_Walk(std::int32_t root, int n, const SegItem* items, int m, SegCallback callback, void* data);
// The pattern of the current container: {model row, 0, 2}, {0, 0, 8} and,
// with a sub-container open, {sub-container number, model row, 3}: n 2 or 3.
void DSP_seg_ContainerPath(int& n, SegItem items[3], std::int32_t& isSub);
// The walks' callbacks. Appearance (data: an int, 1 highlighted: marked and
// in the highlight colour; -1 faded: in the background colour; 0 plain: the
// segment's own colour, unmarked); attach (data: SegAttach, attaches (show)
// or detaches each key to or from the windows of object id and counts);
// detach (each segment the layer reports as marked is detached from every
// window); colour (data: an int pen; colour segments take it, the pictures of
// group and composite instances too); highlight (every segment marked, the
// elements' pictures in the highlight colour).
struct SegAttach {
    std::int32_t show = 0, id = 0, count = 0;
};
void DSP_seg_AppearanceCallback(std::int32_t key, void* data);
void DSP_seg_AttachCallback(std::int32_t key, void* data);
void DSP_seg_DetachCallback(std::int32_t key, void* data);
void DSP_seg_ColourCallback(std::int32_t key, void* data);
void DSP_seg_HighlightCallback(std::int32_t key, void* data);
// The appearance of the current container's segments (and, for the overlay
// variant, of model row's): setting 1 for mark > 0, -1 for mark < 0, else 0.
void DSP_seg_MarkContainer(std::int32_t mark);
void DSP_seg_MarkOverlay(std::int32_t mark, int row);
// The closing call of a named operation: the segment of key is closed when
// it is open; the layer is flushed when asked.
void DSP_seg_EndLayerOp(std::int32_t flush, std::int32_t key);
// The segment root: the interface object whose window receives new
// container pictures (0 none). SetRoot with open selects its window for
// drawing at once; ResetRoot records it closed.
std::int32_t DSP_seg_GetRoot();
void DSP_seg_SetRoot(std::int32_t root, std::int32_t open);
void DSP_seg_ResetRoot(std::int32_t root);
// The drawing context reset: the attribute segments closed, the cache
// forgotten and the drawing colour's pen current.
void DSP_draw_ResetContext();
// The display settings of a picture-kind segment: its rank among the kinds
// (the raster images' kind for the raster flag set 666).
inline constexpr std::int32_t kRasterKindFlags = 666;
void DSP_seg_ShowKindFlags(std::int32_t key, std::int32_t flags = 0);
// 1 when element h's picture lies under the per-kind segment of one of the
// registered kinds other than 4, 5 and 8 (the keys DSP_seg_KindKey gives),
// else 0: an erase or highlight that found nothing is tried once more then.
int DSP_seg_FindKindSegment(const ElementHandle& h);
// The segment of a registered kind (other than 4, 5 and 8) in the element's
// model row; its two name forms are the same key.
std::int32_t DSP_seg_KindKey(int kind, int row);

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

// What a calling-back layer reports for one primitive: the segment kind
// (its item 1), the user key of the segment (the element's for kinds 4 and
// 5), its items 2 and 3 (model row and element number, -1 unknown), items 0
// and 4, the layer context and its transform's scale, the clip rectangle
// {xmin, xmax, ymin, ymax}, and for the pick callback the pick point and
// aperture (world units) with the hit reported back (flag and four values).
struct CallbackContext {
    std::int32_t segmentKind = 0;
    std::int32_t userKey = 0;
    std::int32_t row = -1, number = -1;
    std::int32_t item0 = 0, item4 = 0;
    std::int32_t context = 0;
    double scale = 1;
    float clip[4] = {-9000, 9000, -9000, 9000};
    std::uint8_t setTransform = 1;    // 0: the layer asks that no transform be set
    std::uint8_t layerFill = 0;       // 1: the layer asks to fill areas itself
    double pickX = 0, pickY = 0, aperture = 0;
    std::int32_t hit = 0;
    float hitValues[4] = {0, 0, 0, 0};
    std::int32_t handedBack = 0;      // 1: the primitive went back to the layer's own method
};
// The common part of every callback: 0 and the record filled (the element's
// model selected, the model selected before remembered in entry), or -1.
int DSP_cb_Prepare(const CallbackContext& context, PrimitiveRecord& record, std::int32_t& entry);
// The layer's render callbacks: the registered procedure of the kind called
// with the record (the primitive kind put in it), the in-callback word and
// the drawn flag set, the remembered model selected again. 0, or -1 when
// nothing was called.
int DSP_cb_DrawPolyline(CallbackContext& context, std::int32_t count, const DspPoint* points);
int DSP_cb_DrawPath(CallbackContext& context, std::int32_t count, const DspPoint* points);
int DSP_cb_DrawSpecial(CallbackContext& context, const float* a, std::int32_t count);
int DSP_cb_DrawMarker(CallbackContext& context, const DspPoint& point);
int DSP_cb_DrawPicture(CallbackContext& context, std::int32_t x);
// The layer's pick callback: for types 2, 3, 993, 1000, 2000, 2001, 2002
// and 2004 the element's hit test at the pick point; a hit is reported
// with the hit flag 1 and four zero values. 1 hit, 0 not.
int DSP_cb_HitTest(CallbackContext& context);

// The elements hit at a device point of the current window: the layer names
// the segments under the point, and the pick test of each element's type
// decides (tolerance in device pixels).
int DSP_cb_HitTest(float x, float y, double tolerance, std::vector<ElementHandle>& hits);

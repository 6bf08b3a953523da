// display/draw.h — the element drawing driver: draws, erases, highlights
// and removes the highlight of elements in every shown overlay of the
// display list, each in the colour its overlay code gives it; the drawing
// levels that bracket each model's part; the element walk; the per-element
// worker; and the show, hide, tree highlight and redraw operations around it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "display/seg.h"
#include "store/model.h"

struct ContainerKey {
    std::int16_t row = 0;  // model row
    std::int16_t sub = 0;  // sub-container number, 0 for the model's current container
};

inline constexpr int kLevelRecords = 16;
inline constexpr int kMaxLevelDepth = 15;

struct DrawLevel {
    ContainerKey key;
    std::int32_t isSub = 0;
    std::int32_t segment = 0;          // the level's segment key
    std::uint16_t savedContainer = 0;  // CURMODEL's words, put back at the end
    std::uint16_t savedSub = 0;
    std::uint16_t savedClasses[8] = {};
    std::uint16_t savedFlag = 0;
    std::uint16_t savedPosition = 1;
    std::int32_t created = 0;          // the level's segment did not exist before
    SegmentContext context;            // the walk's graphics context around a nested level
};

struct DrawState {
    DrawLevel levels[kLevelRecords];
    std::int32_t depth = -1;
    std::int32_t nestedLevels = 0;
    std::uint8_t nesting = 0;      // walk nesting
    std::int32_t abort = 0;
    std::int32_t walkColour = 0;   // overlay colour of the current walk
    std::int32_t overlayWord = 0;  // the current overlay colour word (code B)
    std::int32_t memberDepth = 0;  // members of members being drawn
};
extern DrawState DRAWSTATE;
void DSP_draw_Reset();

// kind 0 whole display, 1 current container, 3 pending, 4 selection, 5 one
// element, 6 container erased element by element, 13 and 15 as 3 and 5
// without overlay colour; op 0 draw, 1 erase, 2 highlight, 3 remove it.
// drawn is set to 1 when something was handled and never cleared.
std::int16_t DSP_draw_Element(int kind, int op, const ElementHandle& h, std::int16_t& drawn);
void DSP_draw_ElementInModel(int kind, int op, const ElementHandle& h, std::int16_t& drawn, int colour);
int DSP_draw_Begin(const ContainerKey& key);
int DSP_draw_End();
// A nested level in the segment open now (a group instance's own segment):
// within non-zero, the level's segment is that segment's own (its key handed
// out for it), so that two instances of one group never share a picture.
// The members' graphics context starts afresh inside the level; PopLevel
// gives the walk's context back.
int DSP_draw_PushLevel(int segmentKind, const ContainerKey& key, std::int32_t within = 0);
int DSP_draw_PopLevel();
int DSP_draw_CurrentLevelKey(ContainerKey& key);
void DSP_draw_LevelIsSub(std::int32_t& flag);
int DSP_draw_EraseContainer(const ContainerKey& key);
void DSP_draw_WalkElements(int kind, int op, const ElementHandle& h, std::int16_t& drawn, int colour);
int DSP_draw_ElementByType(int top, const ElementHandle& h, int code);
int DSP_draw_DimensionOwner(const ElementHandle& h, ElementHandle& owner, std::int16_t* ownerAttr);
// source: 0 drawing colour, 1 highlight, 2 overlay colour, 3 own colour.
void DSP_draw_PictureColour(int highlight, int colour, std::int32_t& pen, std::int32_t& source);
void DSP_dlist_ColourOfModel(const ElementHandle& h, std::int32_t& colour);
void DSP_draw_SetWalkColour(std::int32_t colour);
void DSP_draw_GetWalkDepth(std::int32_t& n);
void DSP_draw_NextSingle(const ElementHandle& cur, ElementHandle& next);
void DSP_draw_SetDeferErase(std::int32_t flag);
void DSP_draw_GetDeferErase(std::int32_t& flag);
void DSP_draw_ClearLayer();
void DSP_draw_RefreshToolkitWindows();
// The overlay-colour letter D, E, O or B of the display list's switches.
char DSP_draw_OverlayCode();
// The element's payload as read (at most its length, bounded by the store).
std::vector<std::uint32_t> DSP_draw_ReadPayload(const ElementHandle& h, int len);
// The same into p, which keeps its room (empty when the read fails).
void DSP_draw_ReadPayloadInto(const ElementHandle& h, int len, std::vector<std::uint32_t>& p);

// --- Show, hide, trees and redraw ---
// op 1 show, 2 hide, 3 delete, 11/13 set the flag only, 12/14 clear it only;
// h {0, 0}: every pending element of the current container.
void DSP_draw_ShowHide(int op, const ElementHandle& h);
// Highlights (on 1) or removes the highlight of an element and the members
// of annotations: 1 when a highlight changed, else 0.
int DSP_draw_ElementTree(const ElementHandle& h, int on);
void DSP_draw_RedrawSelection();
void DSP_draw_SelectionIfAny();
void DSP_draw_SelectionInAllModels();
void DSP_draw_ContainerOfModel(const ElementHandle& h);
void DSP_draw_CurrentContainer();
// Clears the picture of container h: the current container's current view
// element is erased, then h's own picture segment (owner-container key of
// h's number in h's model row) is detached from the windows and deleted.
void DSP_draw_RemoveContainerPicture(const ElementHandle& h);
void DSP_view_RedrawAll();
void DSP_view_SetBusyFlag(std::int32_t flag);

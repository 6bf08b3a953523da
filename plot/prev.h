// plot/prev.h — the preview of a sheet: one sheet plotted through the display
// driver into a window of its own in the drawing area, its paper framed in an
// interface colour. Nothing is written: no output file, no job file.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/list.h"

// The preview's interface object (under the drawing area, else the root) and
// the segment of its window that holds the picture.
inline constexpr std::int32_t kSheetPreviewObject = 55002;
inline constexpr std::int32_t kSheetPreviewSegment = 55002;
// Where the window sits in the drawing area (x0, y0, x1, y1 of its -1..1
// space): the left part, beside the list plot's preview form.
inline constexpr float kSheetPreviewRect[4] = {-0.98f, -0.8f, 0.06f, 0.8f};
// The interface colour the paper is framed in (the window border's).
inline constexpr std::int32_t kSheetPreviewFrameColour = 7;

struct PlotPreviewState {
    bool placed = false;           // the window is made and its segment open
    std::int32_t savedWindow = 0;  // the window selected before the preview
    float paper[4] = {};           // device x, y of the paper's corners
};
extern PlotPreviewState PLOTPREVIEW;
void PLT_prev_Reset();

// Makes the preview window over the paper (the device x and y of two opposite
// corners): a new window object whose view shows the paper with a small
// border, selected, its segment opened. 0; -1 when no window can be made
// (the plot then draws where the layer is).
int PLT_prev_Place(const float paper[4]);
// Ends the picture: the paper framed in the interface colour, the segment
// closed, the window shown and the window selected before it selected again.
void PLT_prev_Frame();
// Takes the preview window away. 0.
int PLT_prev_Remove();

// Previews the first sheet of the list (its base drawing and the overlays
// after it) on the request's device, with the interactive program's state
// kept around it, as PLT_job_PlotCurrent plots it but with the preview switch
// on. The previous preview goes first. 0 shown; -1 not (the device cannot be
// made, a drawing is refused or fails, or there is no window), and no window
// is left.
int PLT_job_PreviewCurrent(const PlotRequest& request, const std::vector<PlotListNode>& list);

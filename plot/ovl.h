// plot/ovl.h — what a sheet plots beside its base drawing: the overlays of
// the base drawing's stored display list, the plotter's format drawing, the
// turn of a rotated plot, and the interactive program's state kept around a
// plot of the current drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/dlist.h"
#include "plot/list.h"

struct OutputDevice;

// The overlay table of the loaded base drawing: one 36-byte display-list
// record per stored entry (display order, plotted flag and identifier are
// read; model number and row stay 0), and the index of the overlay being
// drawn (-1 none). It lives from a base drawing's load to the next one.
struct PlotOverlayTable {
    std::vector<std::array<std::uint8_t, kDisplayListEntryBytes>> records;
    int current = -1;
    // The base drawing's colour record, given to every overlay as it loads.
    std::vector<std::uint32_t> colours;
};
extern PlotOverlayTable PLOTOVERLAYS;
void PLT_job_FreeOverlays();

// qsort comparator of two overlay records: display order of a minus that of b.
int PLT_job_CompareOverlayOrder(const void* a, const void* b);

// Whether a drawing carries the O mark (its stored display list is plotted
// with it). By default the drawing's directory entry is read; tests set their own.
using PlotOverlayMark = int (*)(const PlotDrawingEntry& entry);
void PLT_job_SetOverlayMarkLookup(PlotOverlayMark lookup);

// After a base drawing is loaded (its model current): the table is freed and,
// when the drawing has the O mark, rebuilt from the model's stored display
// list. The number of records.
int PLT_job_ReadOverlayTable(const PlotDrawingEntry& entry);

// Draws the current container of the loaded model into the plot output: the
// plot target set, every chain class scanned (the model's scan state pushed
// and popped around it), the plot window object 55001 the segment root (the
// models it is given are taken off it after a pass of a pen-sorted plot).
void PLT_job_DrawModel();

// Plots every overlay of the table whose plotted flag is set, in display
// order, each loaded under the base entry's drive, directory and field with
// its own identifier, in the frame of the base drawing. An overlay that cannot
// be loaded shows message 100 and the next is plotted. The number plotted.
int PLT_job_PlotOverlays(const PlotDrawingEntry& entry, const std::string& jobFile);

// The frame of a sheet as the frame computation lays it (drawing units): the
// area's lower left corner, its width and height, the margins (left, bottom,
// right, top) and the rotation. false when the settings give no area.
struct PlotSheetArea {
    double x0 = 0, y0 = 0, width = 0, height = 0;
    double margins[4] = {0, 0, 0, 0};
    double rotation = 0;
};
bool PLT_job_SheetArea(const OutputDevice& device, const PlotSettings& settings, double modelScale, PlotSheetArea& area);

// Turns the plotted picture by the settings' rotation (counter-clockwise,
// radians), after the frame is computed: the area, widened by the margins, is
// turned about its lower left corner and moved so that its turned extent lies
// in the frame the scale was fitted to. Without a rotation (or an area) the
// plot is not turned. The sheet is remembered for its format drawing.
void PLT_job_TurnFrame(const OutputDevice& device, const PlotSettings& settings, double modelScale);

// The plotter's format drawing under the sheet: when the settings name a
// plotter of the catalogue (not the reserved screen plotter), the catalogue's
// name goes over the start of the settings' plotter name; when the format
// switch is 0 and the catalogue entry asks for a format, the drawing named by
// the plotter's name is loaded from the first of three places that has it
// (the system default plot_format_group_user; the sheet's drive and
// directory with the field of KVDRAFT_PLOT_FORMAT_FIELD, default "format";
// the sheet's drive with the directory of KVDRAFT_PLOT_FORMAT_DIRECTORY,
// default "frmt", and that field) and drawn unturned, its plotting area
// filling the sheet's frame. 0 drawn or not asked for; 1 not found (message 101).
int PLT_job_PlotFormatDrawing(const PlotDrawingEntry& entry, PlotSettings& settings, const std::string& jobFile);

// The fit of a list plot (the base drawing loaded): the extents of the base
// drawing and of each plotted overlay of its stored display list (the base
// is loaded again afterwards) become the plotted area: flags 1, scale and
// auxiliary factor 1, no plotter (99, blank name), format switch 0, origin
// at the largest x and the smallest y, width and height the ranges. 0, or -1
// when nothing has extents (the settings are kept). A view number 1..7
// names a record of the drawing's view slots (x, y, angle, scale): one with a
// positive scale gives the plot its scale, the rotation -angle and the origin
// of an area of that width and height centred on the record's point and
// turned by its angle (the area's lower right corner).
int PLT_job_FitOverlays(const PlotDrawingEntry& entry, PlotSettings& settings, int view = 0);
// The frame of a list plot's base drawing: its header's settings, fitted
// over its overlays (and the view), framed and turned. The settings framed.
PlotSettings PLT_job_FrameListPlot(OutputDevice& device, const PlotDrawingEntry& entry, int view = 0);

// What a base drawing's sheet plots after the base drawing itself: its
// overlays, then (outside list plotting) the format drawing.
void PLT_job_PlotSheetExtras(const PlotDrawingEntry& entry, PlotSettings& settings, bool listPlot,
                             const std::string& jobFile);

// The model number drawings of a plot are loaded into: the work model's
// number, or the plot model's while the current drawing is plotted.
inline constexpr std::uint16_t kPlotModelNumber = 1900;
std::uint16_t PLT_job_PlotModelNumber();

// The interactive program's state around a plot of the current drawing:
// the drawing's colours, the view slot of the work model (of the display
// list's model row while the display list is on), the drawing ids and the
// program state are saved; drawings are then loaded into the plot model.
// Restoring deletes the plot model, restores the program state, applies the
// settings again, restores the drawing ids, re-selects the work model and its
// view slot, reloads the drawing colours and frees the overlay table.
struct PlotProgramState {
    bool saved = false;
    std::int16_t workNumber = 0;
    int viewRow = 0;
    std::vector<std::uint8_t> drawingIds;
};
void PLT_job_SaveProgramState(PlotProgramState& state);
void PLT_job_RestoreProgramState(PlotProgramState& state);

// Plots the list with the interactive program's state saved and restored
// around it; extents (four floats or null) is kept for the caller. The
// result of PLT_job_PlotDrawing.
int PLT_job_PlotCurrent(const PlotRequest& request, std::vector<PlotListNode>& list, float* extents);

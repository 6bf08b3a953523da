// plot/prev.cpp — the preview of a sheet in a window of the drawing area.
#include "plot/prev.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "platform/gwl.h"
#include "plot/job.h"
#include "plot/ovl.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

// Plots the first sheet of a list into a preview window instead of the whole list. PLT_prev_Place
// makes and selects the window and leaves its segment open for drawing; PLT_prev_Frame has to
// follow, as it closes the segment and selects the earlier window again. They share PLOTPREVIEW,
// whose placed flag also tells PLT_job_PreviewCurrent whether a window came up.
PlotPreviewState PLOTPREVIEW;

void PLT_prev_Reset() { PLOTPREVIEW = PlotPreviewState{}; }

// Does no harm when no preview exists: the flag is cleared either way, while the paper and the
// saved window keep their values.
int PLT_prev_Remove() {
    InterfaceObject* existing = nullptr;
    if (UIT_obj_Find(kSheetPreviewObject, existing) == 0 && existing) {
        GW_seg_Delete(kSheetPreviewSegment);
        UIT_obj_Destroy(kSheetPreviewObject);
    }
    PLOTPREVIEW.placed = false;
    return 0;
}

int PLT_prev_Place(const float paper[4]) {
    PLT_prev_Remove();
    for (int i = 0; i < 4; ++i) PLOTPREVIEW.paper[i] = paper[i];
    const float x0 = std::min(paper[0], paper[2]), x1 = std::max(paper[0], paper[2]);
    const float y0 = std::min(paper[1], paper[3]), y1 = std::max(paper[1], paper[3]);
    const float w = x1 - x0, h = y1 - y0;
    // The negated test also refuses NaN corners; the earlier preview is already gone by then.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return -1;
    // The view shows the whole paper with a border of a twentieth around it.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // A paper from (0, 0) to (400, 200) gives the centre (200, 100) and a field of 440 by 220.
    const ObjectAttribute attrs[] = {
        UIT_obj_AttrFloats(objattr::rect, kSheetPreviewRect[0], kSheetPreviewRect[1], kSheetPreviewRect[2], kSheetPreviewRect[3]),
        UIT_obj_AttrFloats(objattr::priority, 100),
        UIT_obj_AttrFloats(objattr::position, cx, cy, 1),
        UIT_obj_AttrFloats(objattr::target, cx, cy, 0),
        UIT_obj_AttrFloats(objattr::field, w * 1.1f, h * 1.1f)};
    const std::int32_t count = static_cast<std::int32_t>(std::size(attrs));
    // The window selected now is selected again when the picture is done
    // (making the window selects it).
    PLOTPREVIEW.savedWindow = 0;
    GW_win_GetSelected(PLOTPREVIEW.savedWindow);
    InterfaceObject* area = nullptr;
    const std::int32_t parent = UIT_obj_Find(OBJ_DRAWING_AREA, area) == 0 && area ? OBJ_DRAWING_AREA : OBJ_ROOT;
    if (UIT_obj_Create(kSheetPreviewObject, parent, 0, count, attrs, 0) != 0) return -1;
    std::int32_t handle = 0;
    if (UIT_obj_GetHandle(kSheetPreviewObject, handle) != 0) {
        UIT_obj_Destroy(kSheetPreviewObject);
        return -1;
    }
    GW_win_Select(handle);
    GW_seg_Delete(kSheetPreviewSegment);
    GW_seg_Open(kSheetPreviewSegment);
    PLOTPREVIEW.placed = true;
    return 0;
}

void PLT_prev_Frame() {
    if (!PLOTPREVIEW.placed) return;
    const float* p = PLOTPREVIEW.paper;
    GW_draw_SelectPen(UIT_style_InterfacePen(kSheetPreviewFrameColour));
    GW_draw_Polyline({{p[0], p[1]}, {p[2], p[1]}, {p[2], p[3]}, {p[0], p[3]}, {p[0], p[1]}});
    GW_seg_Close();
    GW_draw_Update();
    // Zero means no earlier window was noted, so the selection is left alone.
    if (PLOTPREVIEW.savedWindow != 0) GW_win_Select(PLOTPREVIEW.savedWindow);
}

int PLT_job_PreviewCurrent(const PlotRequest& request, const std::vector<PlotListNode>& list) {
    PLT_prev_Remove();
    if (list.empty()) return -1;
    // The first entry counts as the base whatever its role: roles 0, 1, 1, 0 give last = 3, and
    // the second base stays out.
    std::size_t last = 1;
    while (last < list.size() && list[last].entry.role != 0) ++last;
    std::vector<PlotListNode> sheet(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(last));
    sheet.front().entry.role = 0;
    PlotRequest one = request;
    one.copies = 1;
    PLT_job_SetPreview(true);
    const int r = PLT_job_PlotCurrent(one, sheet, nullptr);
    PLT_job_SetPreview(false);
    // A zero result is not enough: the run must not have failed and the window must have been
    // placed.
    if (r == 0 && !PLT_job_RunFailed() && PLOTPREVIEW.placed) return 0;
    // A sheet that could not be drawn whole shows nothing (not a blank paper).
    PLT_prev_Remove();
    return -1;
}

// commands/edit/preview.cpp — a look at another drawing: loaded into a scratch model, fitted
// into the overview window and drawn.
#include "commands/edit/preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/services.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/services.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "toolkit/obj.h"
#include "toolkit/view.h"

PreviewState PREVIEWSTATE;

void EDT_preview_Reset() { PREVIEWSTATE = PreviewState{}; }

namespace {

// A drawing that cannot be shown: its load's status.
constexpr std::int16_t kMsgNotLoaded = 99;
// The slot of the store defaults set aside while the preview loads.
constexpr int kAsideColour = 5;

// The overview window's object while a preview runs (0: none could be made,
// nothing is drawn: the element display would draw into the graphics window).
std::int32_t g_window = 0;

// Drawing units per unit of the view's sides: the drawing's scale times the
// scale factor (the factor alone for a scale that measures nothing).
double PreviewUnit(double scale) {
    const double f = scale * kPreviewScaleFactor;
    return f > 0 && std::isfinite(f) ? f : kPreviewScaleFactor;
}

// The view of the overview window on the box {xmin, ymin, xmax, ymax}: the
// box grown by its margin, its centre, its sides in the drawing's scale. A
// box with nothing in it, or a scale that measures nothing, is shown at the
// size limit (centred on the box when it has one, else on the origin).
void FitView(const ExtentBox& b, double scale) {
    PreviewState& s = PREVIEWSTATE;
    const bool hasBox = b.xmin <= b.xmax && b.ymin <= b.ymax && std::isfinite(b.xmin) && std::isfinite(b.xmax) &&
                        std::isfinite(b.ymin) && std::isfinite(b.ymax);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    if (hasBox) {
        w = double{b.xmax} - b.xmin;
        h = double{b.ymax} - b.ymin;
        const double m = std::min(w, h) * kPreviewMargin;
        x0 = b.xmin - m;
        y0 = b.ymin - m;
        w += 2 * m;
        h += 2 * m;
    }
    s.centreX = static_cast<float>(hasBox ? x0 + kPreviewCentre * w : 0.0);
    s.centreY = static_cast<float>(hasBox ? y0 + kPreviewCentre * h : 0.0);
    const double f = scale * kPreviewScaleFactor;
    auto side = [f](double v) {
        const double q = f != 0 && std::isfinite(f) ? v / f : kPreviewSizeLimit;
        return static_cast<float>(!(q > 0) || q > kPreviewSizeLimit || !std::isfinite(q) ? kPreviewSizeLimit : q);
    };
    s.viewHeight = side(h);
    s.viewWidth = side(w);
}

bool FreeNoteOrLabel(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (type != etype::note && !(type == etype::label && sub >= 1 && sub <= 4)) return false;
    ElementHandle owner;
    std::int16_t ownerType[2] = {0, 0};
    return MS_ref_GetFirstDimension(h, owner, ownerType) == 0;
}

}  // namespace

std::int16_t EDT_preview_ShowDrawing() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(EDT_detail_SelectionDrive());
    // The list shows the drawings beside the current one; the fixed directory
    // only when the current drawing has none. A fixed directory the drive does
    // not hold would end the prompt before it lists anything, with no way to
    // another directory.
    std::uint8_t current[kSessionEntryBytes] = {};
    SES_services().currentEntry(current);
    const std::uint8_t dir0 = current[kEntryDirectoryOffset];
    if (dir0 != 0 && dir0 != ' ') {
        std::memcpy(entry + kEntryDirectoryOffset, current + kEntryDirectoryOffset,
                    kEntryIdentifierOffset - kEntryDirectoryOffset);
    } else {
        std::memcpy(entry + kEntryDirectoryOffset, kPreviewDirectory, 3);
        std::memcpy(entry + kEntryDirFileOffset, kPreviewQualifier, 4);
    }
    const std::int16_t status = EDT_services().askDrawing(0, entry);
    const std::uint8_t first = entry[kEntryIdentifierOffset];
    if (first == 0 || first == ' ') return -1;
    if (status != 0) return status;
    // The element display's pictures go to the overview while it draws.
    const std::int32_t root = SEGCONTEXT.root;
    g_window = UIT_view_OpenOverview() == 0 && OVERVIEW.id > 0 ? OVERVIEW.id : 0;
    if (g_window > 0) {
        SEGCONTEXT.root = g_window;
        UIT_obj_MarkActive(1, g_window);
    }
    MS_elem_SuspendStoreDefaults(1, kAsideColour);
    EDT_preview_LoadAndDraw(entry);
    MS_elem_SuspendStoreDefaults(0, kAsideColour);
    SEGCONTEXT.root = root;
    g_window = 0;
    return -1;
}

void EDT_preview_LoadAndDraw(std::uint8_t* entry) {
    PreviewState& s = PREVIEWSTATE;
    s.previewModel = 0;
    const int workRow = MS_model_GetWorkRow();
    const std::uint16_t workNumber = MS_model_RowNumber(workRow);
    const bool keepView = DSP_dlist_GetMode() == 0;
    if (keepView) MS_model_ViewStateSlots(1, workRow);
    auto backToWork = [&] {
        MS_model_Delete(kPreviewModelNumber);
        if (workNumber != 0) MS_model_SetRole(workNumber, 1, 0);
        MS_model_SelectWork();
        if (keepView) MS_model_ViewStateSlots(2, workRow);
    };
    MS_model_CopyElements(2, 0, ElementHandle{});
    std::uint16_t row = 0;
    s.loadStatus = EDT_services().loadIntoModel(kPreviewModelNumber, 2, entry, row);
    if (s.loadStatus != 0 || row == 0 || MS_model_Select(row) != 0) {
        backToWork();
        s.previewModel = 0;
        if (s.loadStatus == 0) s.loadStatus = 1;
        edtcomp::ShowWords(kMsgNotLoaded, 1, &s.loadStatus);
        return;
    }
    s.previewModel = row;
    MS_model_GetScale(s.previewScale);
    MS_scan_PushPop(1);
    MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 1);
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(row);
    ExtentBox box;
    DSP_ext_ElementExtents(w, box);
    MS_scan_PushPop(2);
    FitView(box, s.previewScale);
    // The overview shows the larger of the two sides about the box's centre;
    // the thumb of each bar stands for the view's side. The window's field
    // and steps are in drawing units: the view's sides times its unit.
    const float unit = static_cast<float>(PreviewUnit(s.previewScale));
    OVERVIEW.factor = std::max(s.viewWidth, s.viewHeight) * unit;
    OVERVIEW.hStep = s.viewWidth * unit / kOverviewBarVisible;
    OVERVIEW.vStep = s.viewHeight * unit / kOverviewBarVisible;
    OVERVIEW.hOrigin = s.centreX;
    OVERVIEW.vOrigin = s.centreY;
    OVERVIEW.model = static_cast<std::int16_t>(row);
    UIT_view_ScaleOverview();
    if (g_window > 0) {
        // The element display draws (op 0: op 1 would erase) the current
        // container into the overview's window, then goes on drawing where it
        // was.
        const GwKeepWindow keep;
        std::int32_t handle = 0;
        UIT_obj_GetHandle(g_window, handle);
        GW_win_Select(handle);
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 0, ElementHandle{}, drawn);
        EDT_preview_DrawFreeNotes();
        GW_draw_Update();
    }
    backToWork();
}

void EDT_preview_DrawNotesOfChain(ElementHandle& h) {
    const std::int64_t limit = MS_cont_WalkStepLimit() + 1;
    ElementHandle at = h, next;
    for (std::int64_t steps = 0; steps < limit; ++steps) {
        MS_cont_NextElement(at, next);
        if (next.number == 0) break;
        if (FreeNoteOrLabel(next)) {
            std::int16_t drawn = 0;
            DSP_draw_Element(5, 0, next, drawn);
            h = next;
            return;
        }
        at = next;
    }
    h = ElementHandle{};
}

void EDT_preview_DrawFreeNotes() {
    const std::uint16_t container = CURMODEL.header.container, sub = CURMODEL.header.subContainer;
    MS_scan_PushPop(1);
    if (sub == 0) {
        char name[2] = {kFreeNotesContainer[0], kFreeNotesContainer[1]};
        ElementHandle notes;
        Status st = 1;
        MS_cont_FindByName(1, name, notes, st);
        if (st == 0) MS_cont_SetCurrent(notes);
    } else {
        MS_cont_SetOpenSub(0, ElementHandle{CURMODEL.currentRow, sub});
    }
    MS_scan_SetClasses(5, 7, 0, 0, 0, 0, 0, 0, 1);
    // Each call draws one and goes on from it; the bound ends a walk that a
    // cyclic chain of a damaged drawing would keep going.
    const std::int64_t limit = MS_cont_WalkStepLimit() + 1;
    ElementHandle h;
    std::int64_t calls = 0;
    do EDT_preview_DrawNotesOfChain(h);
    while (h.number != 0 && ++calls < limit);
    MS_scan_PushPop(2);
    CURMODEL.header.container = container;
    CURMODEL.header.subContainer = sub;
}

// commands/annotate/fence.cpp — the selection fence: its polygon and shared state, resetting
// and writing it, the walk of the element ends it chose, and the two measured points of a
// dimension.
#include "commands/annotate/fence.h"

#include <algorithm>

#include "display/draw.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/sel.h"

// Edits one polygon buffer in memory and copies it to an auxiliary element, so that the fence on
// the screen follows the buffer. A change runs in a fixed order: the old picture erased, the
// buffer, count and closed flag set, the element written, the new picture drawn. The walk of the
// end list keeps its read position in FENCESELECTION, so reading on and stepping back share it.
FenceState FENCE;

namespace {

void Draw(int op) {
    if (FENCE.element.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, FENCE.element, drawn);
}

// k counts from 1: vertex 1 lies at reals 4 and 5, behind the four header reals, and vertex 21 at
// 44 and 45, the last pair.
float* Slot(int k) { return &FENCE.polygon[2 * k + 2]; }


}  // namespace

void ANN_fence_ResetState() {
    FENCE = FenceState{};
    ANN_fence_ForgetEndMarkers();
}

void ANN_fence_Reset() {
    FENCE.polygon[0] = 1.0f;
    FENCE.polygon[1] = 0.0f;
    FENCE.polygon[2] = 1.0f;
    FENCE.polygon[3] = 0.0f;
    std::fill(FENCE.polygon + 4, FENCE.polygon + kFencePolygonReals, kFenceEmptySlot);
    FENCE.count = 0;
}

void ANN_fence_Write() {
    if (FENCE.element.number == 0) return;
    MS_elem_WriteData(FENCE.element, kFencePolygonReals, 0, FENCE.polygon);
}

void ANN_fence_RemoveLastPoint() {
    if (FENCE.count <= 0) return;
    Draw(1);
    // The slot behind the count: the closing copy of a closed fence, else
    // already empty. The dropped vertex keeps its coordinates until a new
    // vertex or closing copy overwrites it.
    if (FENCE.count + 1 <= kFenceSlots) Slot(FENCE.count + 1)[0] = Slot(FENCE.count + 1)[1] = kFenceEmptySlot;
    --FENCE.count;
    FENCE.closed = 0;
    if (FENCE.count >= 2) {
        // Three vertices left give last span 2 and two give 1; with fewer there is no span, so the
        // end parameter returns to 0.
        FENCE.polygon[2] = static_cast<float>(FENCE.count - 1);
        FENCE.polygon[3] = 1.0f;
    } else {
        FENCE.polygon[2] = 1.0f;
        FENCE.polygon[3] = 0.0f;
    }
    ANN_fence_Write();
    if (FENCE.count >= 2) Draw(0);
}

void ANN_fence_SetRectangle(std::int16_t& status, const float x[2], const float y[2]) {
    // The caller keeps status from call to call: 2 tells that an earlier rectangle is still drawn.
    if (status == 2) Draw(1);
    const float v[5][2] = {{x[0], y[0]}, {x[0], y[1]}, {x[1], y[1]}, {x[1], y[0]}, {x[0], y[0]}};
    for (int k = 1; k <= 5; ++k) {
        Slot(k)[0] = v[k - 1][0];
        Slot(k)[1] = v[k - 1][1];
    }
    FENCE.polygon[2] = 4.0f;
    FENCE.polygon[3] = 1.0f;
    FENCE.count = 5;
    FENCE.closed = 1;
    ANN_fence_Write();
    Draw(0);
    status = 2;
}

void ANN_fence_NextSelected(ElementHandle& element, std::int16_t& end) {
    FenceSelection& f = FENCESELECTION;
    const int count = std::clamp<int>(f.count, 0, kFenceEntries);
    while (f.position < count) {
        const FenceSelection::Entry& e = f.entries[f.position++];
        // err starts at 1 so that an entry with number 0, which is not checked, is passed over
        // like a dead one.
        Status err = 1;
        if (e.h.number != 0) MS_elem_CheckHandle(e.h, err);
        if (err != 0) continue;
        element = e.h;
        end = e.flag;
        return;
    }
    element = ElementHandle{};
    end = kFenceListEnd;
}

void ANN_fence_StepBack() {
    if (FENCESELECTION.position > 0) --FENCESELECTION.position;
}

void ANN_dim_MeasuredPoints(const ElementHandle& dim, float p1[2], float p2[2], Status& status) {
    status = 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(dim, type, subtype, flag, len);
    // Both points stay untouched here; ANN_fence_EndPoint presets them to NAN and relies on that.
    if (len <= 0 || MS_elem_IsTypeInClass(3, type) == 0) return;
    const std::int16_t second = subtype == 9 || subtype == 10 ? 1 : 3;
    for (int i = 0; i < 512; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(dim, 1, i, m);
        if (m[0].number == 0) break;
        std::int16_t mt = 0, ms = 0, mf = 0, ml = 0;
        MS_elem_GetType(m[0], mt, ms, mf, ml);
        // For subtype 9 a member line of subtype 2 sets p1 and one of subtype 1 sets p2; a later
        // match overwrites an earlier one.
        if (mt != 2 || (ms != 2 && ms != second)) continue;
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(m[0], s, e, ts, te, st);
        if (st != 0) continue;
        float* out = ms == 2 ? p1 : p2;
        out[0] = s[0];
        out[1] = s[1];
    }
}

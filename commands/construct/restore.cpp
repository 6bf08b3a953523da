// commands/construct/restore.cpp — giving trimmed elements back their full extent.
#include "commands/construct/restore.h"

#include <cmath>
#include <utility>

#include "commands/construct/cmd.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Half length of a restored line in an unscaled drawing, and per unit of
// the drawing scale above 1.
constexpr double kRestoreHalfLength = 10000.0;
constexpr double kRestoreScaleFactor = 10000.0;
// t0 + t1 times this is the line's centre parameter.
constexpr double kCentreFactor = 0.5;
// A full turn as an arc's end angle is stored.
constexpr float kFullTurn = 6.2831855f;

void Draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, drawn);
}

// The half length L of a restored line in the current container.
double HalfLength() {
    const double base = DrawingScale > 1.0f ? double{DrawingScale} * kRestoreScaleFactor : kRestoreHalfLength;
    std::int16_t isSub = 0;
    float placement[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, placement);
    const double s = std::isfinite(placement[4]) && placement[4] != 0.0f ? std::fabs(double{placement[4]}) : 1.0;
    return base * s;
}

// Gives h its full extent; save: keep its old range in CONCUT. Status 1
// for a type that has none (or a payload too short to hold its range).
Status Restore(const ElementHandle& h, bool save) {
    const pl::Info e = pl::info(h);
    if (e.type == etype::line || e.type == etype::circle) {
        float r[2] = {};
        if (!pl::readFinite(h, 3, 2, r)) return 1;
        if (save) {
            CONCUT.savedStart = r[0];
            CONCUT.savedEnd = r[1];
        }
        Draw(1, h);
        float out[2] = {0.0f, kFullTurn};
        if (e.type == etype::line) {
            const double L = HalfLength();
            if (std::fabs(double{r[1]} - r[0]) >= 2.0 * L) return 0;  // already as long as a restored line
            const double m = (double{r[0]} + r[1]) * kCentreFactor;
            out[0] = static_cast<float>(m - L);
            out[1] = static_cast<float>(m + L);
        }
        pl::write(h, e.len, 3, 2, out);
        return 0;
    }
    if (e.type == etype::conic) {
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, extra = 0;
        MS_geom_GetSplineInfo(h, n, first, t0, last, t1, extra);
        if (n <= 0) return 1;
        if (save) {
            CONCUT.savedFirst = first;
            CONCUT.savedLast = last;
            CONCUT.savedStart = t0;
            CONCUT.savedEnd = t1;
        }
        Draw(1, h);
        CON_trim_WriteCurveRange(h, 1, 0.0f, n, 1.0f, extra);
        return 0;
    }
    return 1;
}

}  // namespace

void CON_trim_WriteCurveRange(const ElementHandle& curve, std::int16_t first, float start, std::int16_t last,
                              float end, float extra) {
    const pl::Info e = pl::info(curve);
    if (e.type != etype::conic) return;
    const float r[4] = {static_cast<float>(first), start, static_cast<float>(last), end};
    pl::write(curve, e.len, 0, 4, r);
    if (e.subtype == 2) pl::write(curve, e.len, 4, 1, &extra);
}

void CON_restore_Worker(std::int16_t mode, const ElementHandle& element, Status& status) {
    if (mode == 1) {
        status = Restore(element, true);
        if (status == 0) MS_elem_SetMarkFlag(4, element);
        return;
    }
    if (mode == 3) {
        ElementHandle restart, h;
        for (MS_sel_NextSelected(restart, h); h.number != 0; restart = h, MS_sel_NextSelected(restart, h)) {
            if (Restore(h, false) == 0) Draw(0, h);
        }
        MS_sel_ClearSelection();
        CONTRIM.selection = 0;
        status = 0;
        return;
    }
    if (mode != 2) {
        status = 1;
        return;
    }
    // Undo: the element's range and the saved one change places, so a
    // second undo gives the restore back.
    const pl::Info e = pl::info(element);
    if (e.type == etype::line || e.type == etype::circle) {
        float r[2] = {};
        if (!pl::readFinite(element, 3, 2, r)) {
            status = 1;
            return;
        }
        const float saved[2] = {CONCUT.savedStart, CONCUT.savedEnd};
        Draw(1, element);
        pl::write(element, e.len, 3, 2, saved);
        CONCUT.savedStart = r[0];
        CONCUT.savedEnd = r[1];
        Draw(0, element);
        status = 0;
        return;
    }
    if (e.type == etype::conic) {
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, extra = 0;
        MS_geom_GetSplineInfo(element, n, first, t0, last, t1, extra);
        if (n <= 0) {
            status = 1;
            return;
        }
        Draw(1, element);
        CON_trim_WriteCurveRange(element, CONCUT.savedFirst, CONCUT.savedStart, CONCUT.savedLast, CONCUT.savedEnd,
                                 extra);
        CONCUT.savedFirst = first;
        CONCUT.savedLast = last;
        CONCUT.savedStart = t0;
        CONCUT.savedEnd = t1;
        Draw(0, element);
        status = 0;
        return;
    }
    status = 1;
}

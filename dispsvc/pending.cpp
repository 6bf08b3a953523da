// dispsvc/pending.cpp — least behaviour of the operations still to come.
#include "dispsvc/pending.h"

#include "dispsvc/arc.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"

int SSR_ssr_FillPolygon(int, const std::int32_t*) { return 0; }

void SSR_ssr_WideSegment(const double p1[2], const double p2[2], int) { SSR_ssr_DrawScreenSegment(p1, p2, 0); }

void SSR_ssr_WideArc(const double arc[5], int) { SSR_ssr_DrawScreenArc(arc, 0); }

void SSR_ssr_SegmentEndCaps(const double*, const double*, int, double, int) {}
void SSR_ssr_ArcEndCaps(const double*, int, double, int) {}

void SSR_ssr_DrawCentreLines(int count, const double* s) {
    for (int i = 0; i < count; ++i) {
        const double* q = s + 4 * i;
        if (DISPCTX.outputMode == omode::plot) {
            SSR_services().drawLine(2, q);
        } else if (DISPCTX.outputMode == omode::screen || DISPCTX.outputMode == omode::stacked) {
            // Screen quadrilaterals hold their points as given (before the
            // hundredfold scaling of the fill).
            SSR_ssr_DrawScreenSegment(q, q + 2, 0);
        }
    }
}

int SSR_ssr_DrawRaster(const std::int32_t*, int, int) { return 0; }
int SSR_ssr_DrawTextNote(const std::int32_t*, int, int) { return 0; }
int SSR_ssr_DrawTextNote(int, const char*, const double*, double) { return 0; }
int SSR_ssr_LayoutNote(const std::int32_t*, int) { return 0; }
int SSR_ssr_DrawInstanceFill(const std::int32_t*, int, int) { return 0; }
int SSR_pick_Traverse(const std::int32_t*) { return 0; }

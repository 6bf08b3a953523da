// Fuzz target: a drawing file of any bytes read into the work model; every
// container is taken as a view: its derived count and parent released, its
// placement and matrix carried into every other view, and its curves and
// polylines asked for their ends as seen; every line and arc is lifted into
// space; every element is cut by a band and walked through the first
// elements of the drawing taken as references (arcs and curves split). View records come from drawing files: whatever their words say,
// nothing may read or write outside the model's areas, nor write a value
// that is no number.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/construct/view_frame.h"
#include "commands/construct/proj.h"
#include "commands/construct/projref.h"
#include "commands/construct/geom_viewext.h"
#include "commands/construct/view.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/root.h"
#include "store/view.h"
#include "tests/fuzz/support.h"

namespace {

// Views and elements looked at per input, to keep each run short.
constexpr int kViews = 16;
constexpr int kElements = 2000;
// Elements cut and walked per input, and references tried for each.
constexpr int kWalked = 24;
constexpr int kReferences = 3;

// e cut by the band -5 < y < 5 and walked through reference r (views read
// from both, whatever they hold): the pieces lie within their segments, and
// every point walked is a number.
void CutAndWalk(const ElementHandle& e, const ElementHandle& r) {
    ProjectionViews v;
    MS_elem_GetViewPlacement(e, v.sPl, 1);
    MS_view_GetTransform(e, v.sM);
    MS_elem_GetViewPlacement(r, v.fPl, 1);
    MS_view_GetTransform(r, v.fM);
    const float tPl[5] = {0, 0, 1, 0, 1}, tM[12] = {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0};
    std::copy(tPl, tPl + 5, v.tPl);
    std::copy(tM, tM + 12, v.tM);
    v.reference = r;
    const float up[2] = {0, 1};
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(r, type, sub, flag, len);
    int refPieces = 1;
    if (type == etype::circle) {
        float arc[5] = {};
        if (!ms::payload::readShape(r, 5, arc)) return;
        CON_proj_SplitArcReference(arc, up);
        refPieces = REFPIECES.count;
    } else if (type == etype::conic) {
        if (CON_proj_SplitCurveReference(r, up) != 0) return;
        CON_proj_CheckCurvePieces(r, up);
        refPieces = REFPIECES.count;
    }
    if (refPieces < 0 || refPieces >= kReferenceSplits) kvfuzz::Fail("a reference split past the table");
    const float lo[5] = {0, 1, -5, -10000, 10000}, hi[5] = {0, 1, 5, -10000, 10000};
    std::vector<BandPiece> pieces;
    CON_proj_CutByBand(false, e, lo, hi, pieces);
    for (const BandPiece& p : pieces) {
        if (!(p.start >= 0 && p.start <= 1 && p.end >= 0 && p.end <= 1)) kvfuzz::Fail("a piece outside its segment");
        ProjectedPiece out;
        CON_proj_WalkPiece(v, 0, e, p, out);
        if (out.count < 0 || out.count > kWalkMaxPoints) kvfuzz::Fail("a walk past its points");
        for (int i = 0; i < 2 * out.count; ++i)
            if (!std::isfinite(out.points[i])) kvfuzz::Fail("a walked point that is no number");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        std::vector<ElementHandle> views;
        ElementHandle k{};
        const int n = std::min(MS_root_ContainerCount(), kViews);
        for (int i = 0; i < n; ++i) {
            std::uint16_t name = 0;
            ElementHandle next;
            MS_root_NextContainer(k, next, name);
            if (next.number == 0) break;
            views.push_back(next);
            k = next;
        }
        for (const ElementHandle& a : views) {
            std::int16_t count = 0;
            CON_view_CountDerived(a, count);
            if (count < 0) kvfuzz::Fail("a negative derived count");
            float pa[5], ma[12];
            MS_elem_GetViewPlacement(a, pa, 0);
            MS_view_GetTransform(a, ma);
            for (const ElementHandle& b : views) {
                CON_view_ReleaseParent(b, a);
                float pb[5], mb[12];
                MS_elem_GetViewPlacement(b, pb, 0);
                MS_view_GetTransform(b, mb);
                const float in[2] = {1, 2}, plane[4] = {0, 0, 1, 3};
                for (int kind = 1; kind <= 3; ++kind) {
                    float out[2] = {0, 0};
                    if (CON_view_MapPoint(kind, in, pa, ma, pb, mb, plane, out) == 0 &&
                        (!std::isfinite(out[0]) || !std::isfinite(out[1])))
                        kvfuzz::Fail("a mapped point that is no number");
                }
            }
        }
        const std::uint16_t limit = std::min<int>(CURMODEL.header.elementLimit, kElements);
        for (std::uint16_t e = 1; e < limit; ++e) {
            const ElementHandle h{row, e};
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            const std::int16_t ts[2] = {type, sub};
            float a[3], b[3], c[3], d[3];
            if (e < kWalked)
                for (std::uint16_t r = 1; r <= kReferences && r < limit; ++r) CutAndWalk(h, {row, r});
            if (type == etype::conic || type == etype::polyline) {
                CON_geom_StraightCurveExtremes(h, ts, a, b);
            } else if (type == etype::line || type == etype::circle) {
                std::int16_t st = 0;
                CON_view_EndGeometryInSpace(h, 2.0f, a, b, c, d, st);
            }
        }
    }
    MS_model_ResetTable();
    return 0;
}

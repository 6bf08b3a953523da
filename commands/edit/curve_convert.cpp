// Option 5 of the curve command: a Hermite-form curve or a conic becomes an
// equivalent curve through points, which the editing operations can change.
#include <algorithm>
#include <cmath>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/ecurve.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgConvert = 55;
constexpr std::int16_t kMsgPending = 56;
constexpr std::int16_t kMsgNotConvertible = 58;
constexpr std::int16_t kMsgNotWorkModel = 244;

// The spans a range walks: first to last, or across the seam of a closed
// curve from first to n and on from 1 to last. 0 for a range that names
// spans the curve does not have.
int spansWalked(int n, int first, float t0, int last, float t1) {
    if (n < 1 || first < 1 || first > n || last < 1 || last > n) return 0;
    if (!std::isfinite(t0) || !std::isfinite(t1) || t0 < 0 || t0 > 1 || t1 < 0 || t1 > 1) return 0;
    const bool seam = last < first || (last == first && t1 < t0);
    return seam ? n - first + last + 1 : last - first + 1;
}

}  // namespace

void EDT_curve_SampleForConvert(const ElementHandle& h, int& count, double* points, double* tangents,
                                double* lengths) {
    count = 0;
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, offset);
    const int m = spansWalked(n, first, t0, last, t1);
    if (m == 0 || !std::isfinite(offset)) return;
    // Every span takes at least two samples and shares its first with the
    // span before: 1 + m (k - 1) samples in all, at most kCurveMaxPoints.
    const int most = 1 + (kCurveMaxPoints - 1) / m;
    if (most < 2) return;
    int c = 1;
    for (int j = 0; j < m; ++j) {
        const int span = (first - 1 + j) % n + 1;
        --c;
        const double ts = j == 0 ? t0 : 0.0;
        const double te = j == m - 1 ? t1 : 1.0;
        const int k = std::clamp(static_cast<int>((te - ts) * kConvertDensity), 2, most);
        const double dt = (te - ts) / (k - 1);
        float seg[12];
        if (!ms::geom::segment(h, span, seg) || !pl::finite(seg, 12)) {
            count = 0;
            return;
        }
        const bool lowWeight = seg[4] < kConvertWeight;
        float coef[12];
        MS_geom_CurveToCubic(seg, coef);
        for (int i = 0; i < k; ++i) {
            const double t = i == k - 1 ? te : ts + i * dt;
            double p[2], d[2];
            if (!ms::geom::evalCubic(t, coef, offset, p, d)) {
                count = 0;
                return;
            }
            if (lowWeight && (i == 0 || i == k - 1)) {
                d[0] *= kConvertWeightFactor;
                d[1] *= kConvertWeightFactor;
            }
            points[2 * c] = p[0];
            points[2 * c + 1] = p[1];
            tangents[2 * c] = d[0];
            tangents[2 * c + 1] = d[1];
            lengths[c] = dt;
            ++c;
        }
    }
    count = c;
}

namespace {

struct ConvertState {
    bool pending = false;
    ElementHandle source{};
    ElementHandle replacement{};
    bool movedSecondary = false;
};

// The pending conversion becomes final: the source goes, and whatever
// named it names the replacement.
void makeFinal(ConvertState& c) {
    if (!c.pending) return;
    MS_elem_SetMarkFlag(1, c.replacement);
    Status st = 0;
    EDT_curve_HandOverLists(c.source, c.replacement, st);
    MS_elem_DeleteElement(c.source, st);
    c = ConvertState{};
}

// No data after a conversion: the source is shown again with its secondary
// record, the replacement goes.
void takeBack(ConvertState& c) {
    if (!c.pending) return;
    Erase(c.replacement);
    std::int16_t word = 1;
    MS_elem_AttrWords(2, c.source, 1, 2, &word);
    Status st = 0;
    if (c.movedSecondary) EDT_curve_MoveSecondaryRecord(c.replacement, c.source, st);
    Draw(c.source);
    MS_elem_DeleteElement(c.replacement, st);
    c = ConvertState{};
}

// Converts h: true when the replacement is stored and pending.
bool convert(ConvertState& c, const ElementHandle& h) {
    if (h.model != MS_model_GetWorkRow()) {
        Show(kMsgNotWorkModel);
        return false;
    }
    const pl::Info e = pl::info(h);
    if (e.type != etype::conic || (e.subtype != csub::hermite && e.subtype != csub::conic) ||
        MS_elem_GetCurveDependents(h) != 0) {
        Show(kMsgNotConvertible);
        return false;
    }
    int count = 0;
    EDT_curve_SampleForConvert(h, count, CURVEFIT.points, CURVEFIT.tangents, CURVEFIT.lengths);
    if (count < 2) {
        Show(kMsgNoRoom);
        return false;
    }
    const std::int16_t spec[8] = {etype::conic, csub::throughPoints, 1, 0, 0, 0, 0, 0};
    ElementHandle r{};
    Status err = 0;
    MS_elem_SuspendStoreDefaults(1, kAsideKind);
    EDT_curve_StoreConstruction(spec, count, CURVEFIT.points, CURVEFIT.tangents, CURVEFIT.lengths, r, err);
    MS_elem_SuspendStoreDefaults(0, kAsideKind);
    if (err != 0) {
        Show(kMsgNoRoom);
        return false;
    }
    std::int16_t words[6] = {};
    MS_elem_AttrWords(1, h, 6, 0, words);
    Erase(h);
    std::int16_t hidden = 0;
    MS_elem_AttrWords(2, h, 1, 2, &hidden);
    MS_elem_AttrWords(2, r, 1, 5, &words[5]);
    std::int32_t off = 0;
    std::int16_t len = 0;
    Status st = 0;
    const bool secondary = MS_elem_FindSecondaryRecord(h, off, len) == 0;
    if (secondary) EDT_curve_MoveSecondaryRecord(h, r, st);
    MS_elem_SetMarkFlag(2, r);
    c.pending = true;
    c.source = h;
    c.replacement = r;
    c.movedSecondary = secondary && st == 0;
    return true;
}

}  // namespace

void EDT_curve_Convert(std::int16_t& status) {
    MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
    ClearPrompts();
    ConvertState c;
    std::int16_t cls = 0;
    for (;;) {
        Show(c.pending ? kMsgPending : kMsgConvert);
        cls = Wait(c.pending ? kMask1_4_5_6 : kMask1_5_6);
        ClearPrompts();
        if (cls == EV_NODATA) {
            takeBack(c);
            continue;
        }
        if (cls != EV_LOCATOR) break;
        makeFinal(c);
        const Located l = Locate();
        if (l.h.number == 0) continue;
        MS_msg_ShowElementType(l.h);
        if (l.type != etype::conic) {
            Show(kMsgNotConvertible);
            continue;
        }
        convert(c, l.h);
    }
    makeFinal(c);
    MS_cont_CommitOrRollback(1);
    MS_scan_Reset();
    status = cls;
}

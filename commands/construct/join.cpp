// commands/construct/join.cpp — joining the ends of chained lines and arcs: the meet test and
// ends moved to their crossing.
#include "commands/construct/join.h"

#include <cmath>
#include <cstring>

#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Decides whether two lines or arcs meet and moves the ends of a pair to their crossing.
// CON_join_MeetTest runs just the crossing search, while CON_join_ToIntersection takes the working
// copy, finds the crossing nearest the joint, shifts the element's end in place and then stores
// the second record as a new element. Both rest on five-word records: a line holds its unit
// normal, its offset and the end parameters in words 3 and 4, an arc its centre, radius and end
// angles in the same two words.
bool Coincide(const float* a, const float* b) {
    return std::fabs(double{a[0]} - b[0]) <= DistanceTolerance && std::fabs(double{a[1]} - b[1]) <= DistanceTolerance;
}

// The crossing of a line or arc a with a line or arc b nearest hint.
Status Cross(std::int16_t ta, const float* a, std::int16_t tb, const float* b, const float* hint, float* x) {
    // Starts as a failure, so a solver that leaves the status alone counts as no crossing.
    Status st = 1;
    if (ta == etype::line && tb == etype::line) {
        const float da[2] = {a[1], -a[0]}, db[2] = {b[1], -b[0]};
        float angle = 0;
        MS_geom_AngleBetweenLines(da, db, angle);
        // The negated comparison refuses a NaN angle together with a nearly parallel pair.
        if (!(std::fabs(angle) >= kJoinParallelAngle)) return 1;
        MS_geom_IntersectLines(a, b, x, st);
    } else if (ta == etype::line && tb == etype::circle) {
        CON_geom_LineCircleNear(a, b, hint, x, st);
    } else if (ta == etype::circle && tb == etype::line) {
        CON_geom_LineCircleNear(b, a, hint, x, st);
    } else if (ta == etype::circle && tb == etype::circle) {
        CON_geom_CircleCircleNear(a, b, hint, x, st);
    } else {
        return 3;
    }
    return st == 0 && pl::finite(x, 2) ? 0 : 1;
}

// The end word (3 start, 4 end) of record v of type t that lies at p, or 0.
int EndAt(std::int16_t t, const float* v, const float* p) {
    float s[2], e[2];
    if (t == etype::line) {
        s[0] = v[2] * v[0] + v[3] * v[1];
        s[1] = v[2] * v[1] - v[3] * v[0];
        e[0] = v[2] * v[0] + v[4] * v[1];
        e[1] = v[2] * v[1] - v[4] * v[0];
    } else {
        s[0] = static_cast<float>(v[0] + v[2] * std::cos(double{v[3]}));
        s[1] = static_cast<float>(v[1] + v[2] * std::sin(double{v[3]}));
        e[0] = static_cast<float>(v[0] + v[2] * std::cos(double{v[4]}));
        e[1] = static_cast<float>(v[1] + v[2] * std::sin(double{v[4]}));
    }
    // The start is tested first, so a closed arc with both ends at p yields 3. The result is also
    // the index of that end in v.
    if (Coincide(s, p)) return 3;
    if (Coincide(e, p)) return 4;
    return 0;
}

// Moves end word w of record v to x, ends kept in order: a line reversed
// whole when t0 passes t1, an arc's start lowered by a turn.
void MoveEnd(std::int16_t t, float* v, int w, const float* x) {
    if (t == etype::line) {
        v[w] = v[1] * x[0] - v[0] * x[1];
        // Negating all five words keeps the same points, because offset times normal is unchanged
        // and the parameters change sign with the direction: ends 5 and 2 become -5 and -2, in
        // order again.
        if (v[3] > v[4])
            for (int i = 0; i < 5; ++i) v[i] = -v[i];
        if (v[3] > v[4]) std::swap(v[3], v[4]);
        return;
    }
    v[w] = static_cast<float>(std::atan2(double{x[1]} - v[1], double{x[0]} - v[0]));
    // atan2 gives angles from -pi to pi, so an end moved to -2.5 with the start at 3.0 would run
    // backwards; the start becomes about -3.28 and the sweep 0.78.
    if (v[3] > v[4]) v[3] = static_cast<float>(v[3] - 2 * 3.14159265358979323846);
}

}  // namespace

void CON_join_MeetTest(const ElementHandle& first, const ElementHandle& second, Status in, const float* hint,
                       Status& out) {
    out = 0;
    const pl::Info a = pl::info(first), b = pl::info(second);
    const bool kinds = (a.type == etype::line || a.type == etype::circle) && (b.type == etype::line || b.type == etype::circle);
    if (!kinds) return;
    float va[5], vb[5], x[2];
    // A record that cannot be read counts as not meeting, like a pair without a crossing.
    if (!pl::readShape(first, 5, va) || !pl::readShape(second, 5, vb) ||
        Cross(a.type, va, b.type, vb, hint, x) != 0)
        out = in == kJoinApart ? 1 : 2;
}

void CON_join_WorkingCopy(const ElementHandle& element, ElementHandle& copy, Status& status) {
    copy = {};
    status = 100;
    if (element.number == 0 || element.model != MS_model_GetWorkRow()) return;
    copy = element;
    status = 0;
}

void CON_join_FinishCopy(const ElementHandle&, Status& status) { status = 0; }

Status CON_join_ToIntersection(const ElementHandle& element, ElementHandle& made, const float* joint, float* other,
                               const float* otherStart, const float* otherEnd, std::int16_t otherType,
                               std::int16_t endCode, std::int16_t keep) {
    made = {};
    ElementHandle copy;
    Status st = 0;
    CON_join_WorkingCopy(element, copy, st);
    if (st != 0) return 100;
    const pl::Info in = pl::info(copy);
    float v[5];
    if ((in.type != etype::line && in.type != etype::circle) || !pl::readShape(copy, 5, v)) return kJoinApart;
    auto storeOther = [&]() -> Status {
        std::int16_t spec[8] = {otherType, 0, 1, 0, 0, 0, 0, 0};
        std::uint32_t data[5];
        std::memcpy(data, other, sizeof data);
        std::uint16_t serial = 0;
        Status s = 0;
        MS_elem_StoreElement(spec, 5, data, serial, made, s);
        if (s != 0) {
            made = {};
            return 100;
        }
        MS_geom_NormalizeElement(made, s);
        return s == 0 ? Status{0} : Status{2};
    };
    const float* at = endCode == 4 ? otherEnd : otherStart;
    // With keep set, a joint away from the chosen end stores the other record as it came and
    // leaves the element alone.
    if (!Coincide(joint, at)) return keep ? storeOther() : kJoinApart;
    float x[2];
    if (Cross(in.type, v, otherType, other, joint, x) != 0) return kJoinApart;
    const int w = EndAt(in.type, v, joint);
    if (w == 0) return kJoinApart;
    const int ow = Coincide(joint, otherStart) ? 3 : Coincide(joint, otherEnd) ? 4 : 0;
    if (ow == 0 && !keep) return kJoinApart;
    MoveEnd(in.type, v, w, x);
    // Up to here just the local v has changed, so a refusal leaves the stored element as it was.
    if (!pl::finite(v, 5)) return kJoinApart;
    MS_elem_WriteData(copy, 5, 0, v);
    MS_geom_NormalizeElement(copy, st);
    if (st != 0) return 2;
    CON_join_FinishCopy(copy, st);
    if (st != 0) return 2;
    // Moved after the element has succeeded; storeOther copies the record when it is called, so
    // the new element gets this end.
    if (ow != 0) MoveEnd(otherType, other, ow, x);
    return storeOther();
}

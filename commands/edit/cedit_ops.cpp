// The editing operations of option 3: insert, delete and move points, split,
// change an end tangent and extend an end of a curve through points;
// change the shape and an end tangent of a conic. Each stores a new version
// (the extension rewrites one span in place) that no data takes back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "commands/edit/cedit.h"
#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;

namespace {

// Runs the seven operations as event loops over one CurveEditState, on top of the functions that
// store new versions. An operation starts with beginOn, prompts, waits for an event and turns it
// into a marker, point, direction or number, from which the change is made. The result steers the
// next round: 1 lets no data undo, -1 leaves the curve as it was, and 0 lets only a key or a
// command through. Any event but no data first confirms the pending change, so at most one older
// version waits. Each way out leads through finish.
constexpr std::int16_t kMsgParallel = 11;
constexpr std::int16_t kMsgOutside = 25;
constexpr std::int16_t kMsgEndPoint = 37;
constexpr std::int16_t kMsgOtherCurve = 38;
constexpr std::int16_t kMsgOtherCurveUndo = 39;
constexpr std::int16_t kMsgInsert = 41;
constexpr std::int16_t kMsgInserted = 42;
constexpr std::int16_t kMsgMarker = 43;
constexpr std::int16_t kMsgDeleted = 44;
constexpr std::int16_t kMsgMoveTo = 45;
constexpr std::int16_t kMsgMoved = 46;
constexpr std::int16_t kMsgEnd = 47;
constexpr std::int16_t kMsgDirection = 48;
constexpr std::int16_t kMsgTurned = 49;
constexpr std::int16_t kMsgShape = 70;
constexpr std::int16_t kMsgShaped = 71;
constexpr std::int16_t kMsgExtendValue = 75;
constexpr std::int16_t kMsgFitFailed = 76;
constexpr std::int16_t kMsgOffsetCurve = 79;
constexpr std::int16_t kMsgDependents = 80;
constexpr std::int16_t kMsgProtected = 83;
constexpr std::int16_t kMsgFull = 85;
constexpr std::int16_t kMsgNotEditable = 86;
constexpr std::int16_t kMsgFewPoints = 87;
constexpr std::int16_t kMsgExtend = 89;
constexpr std::int16_t kMsgExtended = 90;
constexpr std::int16_t kMsgRho = 24;

// The new point list and tangents of a refit (the fit works in CURVEFIT).
double gPoints[2 * kCurveMaxPoints];

int payloadLength(const ElementHandle& h) { return pl::info(h).len; }

// Must run after current has been replaced: the counts come from its payload length, so 47 dwords
// give 4 spans and 5 points.
void refreshCounts(CurveEditState& s) {
    s.length = static_cast<std::int16_t>(payloadLength(s.current));
    s.spanCount = static_cast<std::int16_t>((s.length - 7) / 10);
    s.pointCount = static_cast<std::int16_t>(s.spanCount + 1);
}

// The store words of a new version: the curve's attribute words, shown.
void versionSpec(const CurveEditState& s, std::int16_t spec[8]) {
    std::copy(s.attributes, s.attributes + 8, spec);
    spec[2] = 1;
}

// The new version takes the dependents: its DependentList dword as the
// curve had it, and word 10 of every dependent names it.
void takeDependents(CurveEditState& s) {
    if (s.dependentCount == 0) return;
    // Read afresh, since s.length still belongs to the version before, and an insertion or
    // deletion changes the place of the last dword.
    const int len = payloadLength(s.current);
    Status st = 0;
    const std::uint16_t words[2] = {static_cast<std::uint16_t>(s.dependentWord & 0xffffu),
                                    static_cast<std::uint16_t>(s.dependentWord >> 16)};
    MS_elem_WriteDataWords(s.current, 2, 2 * len - 2, words, 0, st);
    EDT_cedit_RelinkDependents(s);
}

// Angle of the vector (-ty, tx), the tangent turned a quarter counterclockwise: a tangent (0, 1)
// gives atan2(0, -1), which is pi.
double atan2Normal(double tx, double ty) { return std::atan2(tx, -ty); }

}  // namespace

// --- New versions ------------------------------------------------------------------

int EDT_cedit_StoreRefit(CurveEditState& s, int endCondition, int n, const double* points, double* tangents) {
    // Overwrites previous at once, so an earlier change must have been confirmed before the call;
    // otherwise its old version would stay in the store, hidden and without a handle.
    s.previous = s.current;
    EDT_cedit_ClearMarkers(s);
    DSP_draw_ShowHide(2, s.previous);
    // Both failures lead back through restore: the curve is visible and current again and previous
    // is empty, so no data has nothing to undo. The markers stay cleared, and the callers show
    // them again after -1.
    auto restore = [&] {
        s.current = s.previous;
        s.previous = {};
        DSP_draw_ShowHide(1, s.current);
    };
    Status err = 0;
    EDT_curve_SolveTangents(2, n, endCondition, points, CURVEFIT.work[0], CURVEFIT.work[1], CURVEFIT.work[2],
                            tangents, CURVEFIT.lengths, err);
    if (err != 0) {
        restore();
        return -1;
    }
    std::int16_t spec[8];
    versionSpec(s, spec);
    ElementHandle h{};
    EDT_curve_StoreConstruction(spec, n, points, tangents, CURVEFIT.lengths, h, err);
    if (err != 0) {
        restore();
        return 0;
    }
    s.current = h;
    takeDependents(s);
    Draw(h);
    MS_elem_SetMarkFlag(2, h);
    refreshCounts(s);
    // Counter and sign go together: Undo subtracts undoSign, so it must be 1 after each new change
    // even if the last one was undone.
    ++s.changeCount;
    s.undoSign = 1;
    return 1;
}

namespace {

// Refits the points in gPoints with the kept end derivatives d0, d1.
int refit(CurveEditState& s, int n, int endCondition, const double d0[2], const double d1[2]) {
    // Only the first and last tangent are given; the ones between start from zero and are left to
    // the solver. For 4 points the last one sits at indices 6 and 7.
    for (int i = 0; i < 2 * n; ++i) CURVEFIT.tangents[i] = 0.0;
    CURVEFIT.tangents[0] = d0[0];
    CURVEFIT.tangents[1] = d0[1];
    CURVEFIT.tangents[2 * n - 2] = d1[0];
    CURVEFIT.tangents[2 * n - 1] = d1[1];
    // gPoints keeps the new list apart from CURVEFIT.points, from which an insertion or deletion
    // is still reading the old points while it builds the new list.
    std::copy(gPoints, gPoints + 2 * n, CURVEFIT.points);
    return EDT_cedit_StoreRefit(s, endCondition, n, CURVEFIT.points, CURVEFIT.tangents);
}

// The end condition of a change at point k (1-based) of n points: the
// tangent at a changed end is free, the other kept.
int keptEnds(int k, int n) { return k == 1 ? fitend::end : k == n ? fitend::start : fitend::both; }

// Redraws the dependents after their ranges have been shifted, then renews the point markers for 1
// and for -1, because StoreRefit clears them in both cases. If the markers fail, the result
// becomes 0 although the new version may stand.
int afterPointChange(CurveEditState& s, int r) {
    if (r == 1 && !s.dependents.empty()) EDT_cedit_RedrawDependents(s);
    if (r != 0 && EDT_cedit_ShowPointMarkers(s) == 0) return 0;
    return r;
}

}  // namespace

int EDT_cedit_RefitInsert(CurveEditState& s, int at, const double q[2]) {
    const int n = s.pointCount;
    // at counts the points in front of the new one, so 0 and n are both valid. The limit is tested
    // first, because gPoints has room for kCurveMaxPoints points only.
    if (n + 1 > kCurveMaxPoints || at < 0 || at > n) return -1;
    double d0[2], d1[2];
    if (!EDT_cedit_ReadPoints(s, CURVEFIT.points, d0, d1)) return -1;
    // i runs over the new list and j over the old one; j waits while q is put in. With 3 points
    // and at = 1 the order becomes P1, q, P2, P3.
    for (int i = 0, j = 0; i <= n; ++i) {
        if (i == at) {
            gPoints[2 * i] = q[0];
            gPoints[2 * i + 1] = q[1];
            continue;
        }
        gPoints[2 * i] = CURVEFIT.points[2 * j];
        gPoints[2 * i + 1] = CURVEFIT.points[2 * j + 1];
        ++j;
    }
    // A new end point makes the old derivative at that end meaningless: at 0 only the far end's is
    // kept, at n only the start's, and an insertion inside keeps both.
    const int cond = at == 0 ? fitend::end : at == n ? fitend::start : fitend::both;
    const int r = refit(s, n + 1, cond, d0, d1);
    // at is also the number of the divided span, since span 2 runs from point 2 to point 3.
    if (r == 1 && !s.dependents.empty()) EDT_cedit_ShiftDependentsInsert(s, at);
    return afterPointChange(s, r);
}

int EDT_cedit_RefitDelete(CurveEditState& s, int k) {
    const int n = s.pointCount;
    if (n < 3 || k < 1 || k > n) return -1;
    double d0[2], d1[2];
    if (!EDT_cedit_ReadPoints(s, CURVEFIT.points, d0, d1)) return -1;
    for (int i = 0, j = 0; i < n; ++i) {
        if (i == k - 1) continue;
        gPoints[2 * j] = CURVEFIT.points[2 * i];
        gPoints[2 * j + 1] = CURVEFIT.points[2 * i + 1];
        ++j;
    }
    const int r = refit(s, n - 1, keptEnds(k, n), d0, d1);
    if (r == 1 && !s.dependents.empty()) EDT_cedit_ShiftDependentsDelete(s, k);
    return afterPointChange(s, r);
}

int EDT_cedit_RefitMove(CurveEditState& s, int k, const double q[2]) {
    const int n = s.pointCount;
    if (k < 1 || k > n) return -1;
    double d0[2], d1[2];
    if (!EDT_cedit_ReadPoints(s, gPoints, d0, d1)) return -1;
    gPoints[2 * k - 2] = q[0];
    gPoints[2 * k - 1] = q[1];
    return afterPointChange(s, refit(s, n, keptEnds(k, n), d0, d1));
}

int EDT_cedit_RefitEndTangent(CurveEditState& s, int end, const double dir[2]) {
    const int n = s.pointCount;
    double d0[2], d1[2];
    if (!EDT_cedit_ReadPoints(s, gPoints, d0, d1)) return -1;
    // A zero vector asks for a free end: the solver then keeps only the derivative at the other
    // end. Otherwise the direction replaces the stored derivative, and both ends are kept.
    const bool none = dir[0] == 0.0 && dir[1] == 0.0;
    int cond = fitend::both;
    if (end == 1) {
        if (none) cond = fitend::end;
        else d0[0] = dir[0], d0[1] = dir[1];
    } else {
        if (none) cond = fitend::start;
        else d1[0] = dir[0], d1[1] = dir[1];
    }
    const int r = refit(s, n, cond, d0, d1);
    if (r == 1 && !s.dependents.empty()) EDT_cedit_RedrawDependents(s);
    if (r != 0 && EDT_cedit_ShowEndMarkers(s) == 0) return 0;
    return r;
}

int EDT_cedit_SplitAt(CurveEditState& s, int k) {
    // Each piece needs at least one span, so the first and the last point are refused.
    if (!(k > 1 && k < s.pointCount)) return -1;
    std::vector<float> v(static_cast<std::size_t>(s.length));
    if (!pl::readFinite(s.current, 0, s.length - 1, v.data())) return -1;
    std::uint32_t dependents = 0;
    MS_elem_ReadData(s.current, 1, s.length - 1, &dependents);
    s.previous = s.current;
    EDT_cedit_ClearMarkers(s);
    std::int16_t spec[8];
    versionSpec(s, spec);
    auto store = [&](int spans, int from, std::uint32_t last, ElementHandle& h) {
        const int dwords = EDT_curve_PayloadDwords(spans);
        std::vector<std::uint32_t> data(static_cast<std::size_t>(dwords));
        const float head[4] = {1.0f, 0.0f, static_cast<float>(spans), 1.0f};
        std::memcpy(data.data(), head, sizeof head);
        // dwords - 5 leaves out the header and the list dword. Splitting 5 points at k = 3 copies
        // dwords 4 to 25 for the first piece and 24 to 45 for the second: point 3, at 24 and 25,
        // goes into both.
        std::memcpy(data.data() + 4, v.data() + from, static_cast<std::size_t>(dwords - 5) * sizeof(float));
        data[static_cast<std::size_t>(dwords - 1)] = last;
        std::int16_t sp[8];
        std::copy(spec, spec + 8, sp);
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElement(sp, static_cast<std::int16_t>(dwords), data.data(), serial, h, st);
        if (st != 0) h = {};
        return st == 0;
    };
    ElementHandle first{}, second{};
    if (!store(k - 1, 4, dependents, first)) {
        s.current = s.previous;
        s.previous = {};
        return 0;
    }
    if (!store(s.pointCount - k, 10 * k - 6, kNoDependents, second)) {
        const std::uint16_t zero = 0;
        Status st = 0;
        // The first piece carries a copy of the list dword; its count is cleared before the
        // removal, so that it goes without a claim on the curves that depend on the original.
        MS_elem_WriteDataWords(first, 1, 2 * payloadLength(first) - 2, &zero, 0, st);
        Remove(first);
        s.current = s.previous;
        s.previous = {};
        return 0;
    }
    DSP_draw_ShowHide(2, s.previous);
    s.current = first;
    s.second = second;
    Draw(first);
    Draw(second);
    MS_elem_SetMarkFlag(2, first);
    refreshCounts(s);
    s.undoSign = 1;
    ++s.changeCount;
    // 1 makes Undo hide the second piece and confirm keep it; without the flag the piece would
    // stay on view after an undo.
    s.splitFlag = 1;
    return EDT_cedit_ShowPointMarkers(s);
}

int EDT_cedit_RebuildConic(CurveEditState& s, const double shoulder[2], double a0, double a1) {
    float v[17];
    if (!pl::readFinite(s.current, 0, 16, v)) return -1;
    std::uint32_t dependents = 0;
    MS_elem_ReadData(s.current, 1, 16, &dependents);
    const double p0[2] = {v[4], v[5]}, p1[2] = {v[14], v[15]};
    double pos[8], der[8];
    Status err = 0;
    EDT_curve_ConicFromShoulder(p0, p1, shoulder, a0, a1, 0.0, 2, pos, der, err);
    if (err != 0) return -1;
    float out[17];
    EDT_curve_ConicPayload(pos, der, out);
    std::copy(v, v + 4, out);
    if (!pl::finite(out, 16)) return -1;
    std::uint32_t data[17];
    std::memcpy(data, out, sizeof data);
    // The list dword goes in with the payload, so here the dependents need relinking only, without
    // the separate write of takeDependents.
    data[16] = dependents;
    std::int16_t spec[8];
    versionSpec(s, spec);
    spec[0] = etype::conic;
    spec[1] = csub::conic;
    ElementHandle h{};
    std::uint16_t serial = 0;
    // Stored before any state changes, unlike in StoreRefit: -1 and 0 leave current visible and
    // need no step back.
    MS_elem_StoreElement(spec, 17, data, serial, h, err);
    if (err != 0) return 0;
    s.previous = s.current;
    DSP_draw_ShowHide(2, s.previous);
    s.current = h;
    if (s.dependentCount != 0) {
        EDT_cedit_RelinkDependents(s);
        EDT_cedit_RedrawDependents(s);
    }
    Draw(h);
    MS_elem_SetMarkFlag(2, h);
    refreshCounts(s);
    ++s.changeCount;
    s.undoSign = 1;
    s.shapeValue = EDT_curve_ConicRho(out);
    return 1;
}

int EDT_cedit_BezierToHermite(const float bezier[12], float out[12]) {
    constexpr float kUnitWeight = 1e-6f;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(bezier[3 * i + 2] - 1.0f) > kUnitWeight) return 0;
    // A cubic's end derivative is three times the outer leg of its control polygon: P0 = (0, 0)
    // and P1 = (1, 2) give (3, 6). The temporary array also lets out be the same memory as bezier.
    const float r[12] = {bezier[0],
                         bezier[1],
                         3.0f * (bezier[3] - bezier[0]),
                         3.0f * (bezier[4] - bezier[1]),
                         1.0f,
                         0.0f,
                         1.0f,
                         0.0f,
                         3.0f * (bezier[9] - bezier[6]),
                         3.0f * (bezier[10] - bezier[7]),
                         bezier[9],
                         bezier[10]};
    if (!pl::finite(r, 12)) return 0;
    std::copy(r, r + 12, out);
    return 1;
}

// The cut is made outside the parameter range of 0 to 1 and so extrapolates the same cubic. v =
// 0.5 cuts at 1.5 and takes the first part, v = -0.25 cuts at -0.25 and takes the second, so the
// opposite end of the span stays where it is.
int EDT_cedit_ExtendSegment(const float span[12], double v, float out[12]) {
    if (span[5] != 0.0f || !std::isfinite(v)) return 0;
    float ctrl[12], first[12], second[12];
    MS_geom_SegmentToBezier(span, ctrl);
    if (v >= 0.0) {
        MS_geom_InterpolateCurve(ctrl, 1.0 + v, first, second);
        return EDT_cedit_BezierToHermite(first, out);
    }
    MS_geom_InterpolateCurve(ctrl, v, first, second);
    return EDT_cedit_BezierToHermite(second, out);
}

// --- The operations ------------------------------------------------------------------

namespace {

enum class Markers { none, points, ends };

bool showMarkers(CurveEditState& s, Markers m) {
    if (m == Markers::points) return EDT_cedit_ShowPointMarkers(s) == 1;
    if (m == Markers::ends) return EDT_cedit_ShowEndMarkers(s) == 1;
    return true;
}

// (Re)starts the editing of h with the operation's markers: false when h
// cannot be edited (the editing of the curve before it goes on).
bool beginOn(CurveEditState& s, ElementHandle h, Markers m, bool& markerFailure) {
    // Taken before Begin, which ends the running editing even when h turns out unusable.
    const ElementHandle before = s.current;
    EDT_cedit_ClearMarkers(s);
    if (!EDT_cedit_Begin(s, h)) {
        // The curve before is started again so that the operation can go on with it. On the first
        // start h is that same curve, so there is nothing to fall back on and markerFailure sends
        // the operation into keysOnly.
        if (before.number != 0 && !(before == h) && EDT_cedit_Begin(s, before)) {
            markerFailure = !showMarkers(s, m);
            return false;
        }
        markerFailure = true;
        return false;
    }
    EDT_cedit_FindSubRecord(s);
    markerFailure = !showMarkers(s, m);
    return true;
}

// After a change, the next other event confirms it.
void confirm(CurveEditState& s) {
    // Comes before DiscardOld, which deletes the second piece for any nonzero flag; an undone
    // split, at -1, is passed on for just that.
    if (s.splitFlag == 1) {
        // A split kept: both pieces stay.
        s.splitFlag = 0;
        s.second = {};
    }
    if (s.previous.number != 0 || s.splitFlag != 0) EDT_cedit_DiscardOld(s);
}

// The end of an operation: a key or a command selection confirms a change
// as any other event does (a split shown stays split).
void finish(CurveEditState& s, std::int16_t& status, std::int16_t cls) {
    // confirm has to go first: End would discard the second piece of a split that is still at 1.
    confirm(s);
    EDT_cedit_ClearMarkers(s);
    EDT_cedit_End(s);
    status = cls;
}

// Only a key or a command selection is taken now (the markers or a new
// version could not be stored).
std::int16_t keysOnly() {
    Show(kMsgNoRoom);
    Show(kMsgKeyOnly);
    std::int16_t cls = 0;
    do cls = Wait(kMask5_6);
    while (cls != EV_FKEY && cls != EV_COMMAND);
    return cls;
}

enum class CurvePick { notCurve, same, restarted, stay, leave };

// The rules for an indicated curve: own is the subtype whose curves the
// operation edits itself (-1: none, every other curve ends it).
CurvePick curvePick(CurveEditState& s, const Located& l, int own, Markers m, bool& markerFailure) {
    if (l.type != etype::conic && l.type != etype::curve12) return CurvePick::notCurve;
    if (l.h == s.current) return CurvePick::same;
    if (l.type == etype::curve12) {
        Show(kMsgNotEditable);
        return CurvePick::stay;
    }
    if (l.subtype == csub::offset) {
        Show(kMsgOffsetCurve);
        return CurvePick::stay;
    }
    if (l.subtype != csub::throughPoints && l.subtype != csub::conic) {
        Show(kMsgNotEditable);
        return CurvePick::stay;
    }
    Status err = 0;
    MS_elem_CheckModifiable(l.h, err);
    // Only 1 refuses the curve. Split compares the same status with 2, for a curve with
    // dependents, and such a curve may be edited here.
    if (err == 1) {
        Show(kMsgProtected);
        return CurvePick::stay;
    }
    // leave is for a curve that this operation does not edit; the operation then finishes with the
    // locator event as its status, so its caller can see what ended it.
    if (own < 0 || l.subtype != own) return CurvePick::leave;
    // After a failed start the earlier curve is normally back in editing, so the answer is to
    // stay; if even that failed, markerFailure is set and the loop ends.
    return beginOn(s, l.h, m, markerFailure) ? CurvePick::restarted : CurvePick::stay;
}

// A point from the event: an indicated point, view or composite, a screen
// position (snapped), or a typed point.
bool pointOf(std::int16_t cls, double q[2]) {
    if (cls == EV_LOCATOR) return EDT_cedit_PickPoint(q);
    if (cls == EV_PICK) {
        float at[2] = {INPEVT.x, INPEVT.y};
        MS_grid_SnapLocatorPoint(at);
        if (!pl::finite(at, 2)) return false;
        q[0] = at[0];
        q[1] = at[1];
        return true;
    }
    if (cls == EV_TEXT) return EDT_cedit_ReadTypedPoint(q);
    return false;
}

double dist2(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

void markSpan(CurveEditState& s, int span, bool on) {
    // span counts as the insertion does: with 4 points, 2 marks points 2 and 3, 0 marks point 1
    // and 4 marks point 4. A negative value means nothing is selected.
    if (span < 0) return;
    auto mark = [&](int i) {
        if (on) EDT_cedit_HighlightMarker(s, i);
        else EDT_cedit_UnhighlightMarker(s, i);
    };
    if (span == 0) mark(1);
    else if (span >= s.pointCount) mark(s.pointCount);
    else {
        mark(span);
        mark(span + 1);
    }
}

// What every operation keeps in its loop: its markers, whether they or a
// new version could not be stored, whether the last event made a change
// (no data then takes it back) and whether the last fit failed.
struct Frame {
    Markers markers;
    bool markerFailure = false;
    bool storeFailure = false;
    bool changed = false;
    bool fitFailed = false;
};

// What the event a point operation waited for does: a key or a command
// finishes the operation (leave); no data takes the last change back, its
// point markers shown again (undone), or does nothing without one (again);
// any other event keeps the change (kept), the caller goes on with it.
enum class Answer { leave, again, undone, kept };

Answer pointAnswer(CurveEditState& s, Frame& f, std::int16_t cls, std::int16_t& status) {
    SES_msg_ClearLine(3);
    if (cls == EV_FKEY || cls == EV_COMMAND) {
        finish(s, status, cls);
        return Answer::leave;
    }
    if (cls == EV_NODATA) {
        if (!f.changed) return Answer::again;
        // changed is left set, so a further no data swaps back and redoes the change.
        EDT_cedit_Undo(s);
        f.markerFailure = EDT_cedit_ShowPointMarkers(s) == 0;
        return Answer::undone;
    }
    // Confirmed before the caller looks at the event: a new change overwrites previous, and a pick
    // on another curve starts a new editing.
    confirm(s);
    f.changed = false;
    return Answer::kept;
}

}  // namespace

void EDT_cedit_InsertPoint(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::points};
    // The result can be ignored here, since a failed start also sets markerFailure, which the loop
    // tests first.
    beginOn(s, s.current, f.markers, f.markerFailure);
    // Holds where the next point goes: -1 for undecided, 0 in front of the first point, a span
    // number, or pointCount for behind the last. Picking an end marker or the curve sets it, and
    // one insertion uses it up.
    int selected = -1;
    for (;;) {
        std::int16_t cls = 0;
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        const bool room = s.pointCount < kCurveMaxPoints;
        std::uint16_t mask = kMask1_5_6;
        if (room) {
            if (f.changed) {
                Show(kMsgInserted);
                mask = kMaskAll;
            } else {
                if (f.fitFailed) Show(kMsgFitFailed);
                Show(kMsgInsert);
                mask = kMask1_2_3_5_6;
            }
        } else {
            SES_msg_ClearLine(3);
            Show(kMsgFull);
            Show(f.changed ? kMsgOtherCurveUndo : kMsgOtherCurve);
            // Even a full curve accepts no data while a change is pending, since the last
            // insertion may be the one that filled it.
            mask = f.changed ? kMask1_4_5_6 : kMask1_5_6;
        }
        f.fitFailed = false;
        cls = Wait(mask);
        const Answer a = pointAnswer(s, f, cls, status);
        if (a == Answer::leave) return;
        if (a != Answer::kept) continue;
        double q[2];
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            const int marker = EDT_cedit_FindMarker(s, l.h);
            if (marker != 0) {
                // A marker at an end selects the place outside the curve; an inner marker selects
                // nothing, because a new point belongs to a span and an inner point borders on
                // two.
                if (marker == 1 || marker == s.pointCount) {
                    markSpan(s, selected, false);
                    selected = marker == 1 ? 0 : s.pointCount;
                    markSpan(s, selected, true);
                }
                continue;
            }
            const CurvePick pick = curvePick(s, l, csub::throughPoints, f.markers, f.markerFailure);
            if (pick == CurvePick::leave) {
                finish(s, status, cls);
                return;
            }
            if (pick == CurvePick::restarted) selected = -1;
            if (pick == CurvePick::same && room) {
                float point[2], tangent[2], t = 0;
                std::int16_t span = 0;
                Status st = 0;
                MS_geom_NearestPointOnCurve(l.at, s.current, l.at, point, tangent, span, t, st);
                if (st == 0 && span >= 1 && span <= s.spanCount) {
                    markSpan(s, selected, false);
                    selected = span;
                    markSpan(s, selected, true);
                }
            }
            // Elements that are not curves fall through to pointOf, where an indicated point gives
            // the position.
            if (pick != CurvePick::notCurve) continue;
        }
        if (!room || !pointOf(cls, q)) continue;
        int at = selected;
        // Without a selection the span nearest to q is divided. If there is none, q goes outside,
        // at the nearer end; at equal distance the strict comparison puts it behind the last
        // point.
        if (at < 0) {
            const float ref[2] = {static_cast<float>(q[0]), static_cast<float>(q[1])};
            float point[2], tangent[2], t = 0;
            std::int16_t span = 0;
            Status st = 0;
            MS_geom_NearestPointOnCurve(ref, s.current, ref, point, tangent, span, t, st);
            if (st == 0 && span >= 1 && span <= s.spanCount) {
                at = span;
            } else {
                double first[2], last[2], d0[2], d1[2];
                std::vector<double> pts(static_cast<std::size_t>(2 * s.pointCount));
                if (!EDT_cedit_ReadPoints(s, pts.data(), d0, d1)) continue;
                first[0] = pts[0];
                first[1] = pts[1];
                last[0] = pts[pts.size() - 2];
                last[1] = pts[pts.size() - 1];
                at = dist2(q, first) < dist2(q, last) ? 0 : s.pointCount;
            }
        }
        selected = -1;
        const int r = EDT_cedit_RefitInsert(s, at, q);
        // Three results for the next round: 1 allows an undo, -1 brings the message on the failed
        // fit, 0 ends in keysOnly.
        f.changed = r == 1;
        f.fitFailed = r == -1;
        f.storeFailure = r == 0;
    }
}

void EDT_cedit_DeletePoint(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::points};
    beginOn(s, s.current, f.markers, f.markerFailure);
    for (;;) {
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        std::uint16_t mask = kMask1_5_6;
        if (s.pointCount < 3) {
            SES_msg_ClearLine(3);
            Show(kMsgFewPoints);
            Show(f.changed ? kMsgOtherCurveUndo : kMsgOtherCurve);
            mask = f.changed ? kMask1_4_5_6 : kMask1_5_6;
        } else if (f.changed) {
            Show(kMsgDeleted);
            mask = kMask1_4_5_6;
        } else {
            if (f.fitFailed) Show(kMsgFitFailed);
            Show(kMsgMarker);
        }
        f.fitFailed = false;
        const std::int16_t cls = Wait(mask);
        const Answer a = pointAnswer(s, f, cls, status);
        if (a == Answer::leave) return;
        if (a != Answer::kept) continue;
        if (cls != EV_LOCATOR) continue;
        const Located l = Locate();
        const int marker = EDT_cedit_FindMarker(s, l.h);
        if (marker != 0) {
            if (s.pointCount <= 2) continue;
            const int r = EDT_cedit_RefitDelete(s, marker);
            f.changed = r == 1;
            f.fitFailed = r == -1;
            f.storeFailure = r == 0;
            continue;
        }
        if (curvePick(s, l, csub::throughPoints, f.markers, f.markerFailure) == CurvePick::leave) {
            finish(s, status, cls);
            return;
        }
    }
}

void EDT_cedit_MovePoint(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::points};
    beginOn(s, s.current, f.markers, f.markerFailure);
    // Keeps the picked point over several rounds: after a move the same point can be moved again
    // without a new pick.
    int selected = 0;
    for (;;) {
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        std::uint16_t mask = kMask1_5_6;
        if (f.changed) {
            Show(kMsgMoved);
            mask = kMaskAll;
        } else if (selected == 0) {
            Show(kMsgMarker);
        } else {
            if (f.fitFailed) Show(kMsgFitFailed);
            Show(kMsgMoveTo);
            mask = kMask1_2_3_5_6;
        }
        f.fitFailed = false;
        const std::int16_t cls = Wait(mask);
        const Answer a = pointAnswer(s, f, cls, status);
        if (a == Answer::leave) return;
        // The undo made new markers, so the selected one has to be highlighted again.
        if (a == Answer::undone) EDT_cedit_HighlightMarker(s, selected);
        if (a != Answer::kept) continue;
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            const int marker = EDT_cedit_FindMarker(s, l.h);
            if (marker != 0) {
                EDT_cedit_UnhighlightMarker(s, selected);
                selected = marker;
                EDT_cedit_HighlightMarker(s, selected);
                continue;
            }
            const CurvePick pick = curvePick(s, l, csub::throughPoints, f.markers, f.markerFailure);
            if (pick == CurvePick::leave) {
                finish(s, status, cls);
                return;
            }
            // A different curve has its own points, so the old number must not carry over.
            if (pick == CurvePick::restarted) selected = 0;
            if (pick != CurvePick::notCurve) continue;
        }
        double q[2];
        if (selected == 0 || selected > s.pointCount || !pointOf(cls, q)) continue;
        const int r = EDT_cedit_RefitMove(s, selected, q);
        f.changed = r == 1;
        f.fitFailed = r == -1;
        f.storeFailure = r == 0;
        if (r != 0) EDT_cedit_HighlightMarker(s, selected);
    }
}

void EDT_cedit_Split(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::points};
    beginOn(s, s.current, f.markers, f.markerFailure);
    for (;;) {
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        // Asked in every round, because current may be another curve or a piece by now. Status 2,
        // dependents, bars the split, while a change to another curve stays open.
        Status modifiable = 0;
        MS_elem_CheckModifiable(s.current, modifiable);
        std::uint16_t mask = kMask1_5_6;
        if (modifiable == 2) {
            Show(kMsgDependents);
            Show(kMsgOtherCurve);
        } else if (f.changed) {
            Show(kMsgDeleted);
            mask = kMask1_4_5_6;
        } else {
            Show(kMsgMarker);
        }
        const std::int16_t cls = Wait(mask);
        const Answer a = pointAnswer(s, f, cls, status);
        if (a == Answer::leave) return;
        if (a != Answer::kept) continue;
        if (cls != EV_LOCATOR) continue;
        const Located l = Locate();
        const int marker = EDT_cedit_FindMarker(s, l.h);
        if (marker != 0) {
            if (modifiable == 2) {
                Show(kMsgDependents);
                continue;
            }
            // SplitAt refuses the end points too, but returns -1, for which this loop has no
            // message.
            if (marker == 1 || marker == s.pointCount) {
                Show(kMsgEndPoint);
                continue;
            }
            const int r = EDT_cedit_SplitAt(s, marker);
            f.changed = r == 1;
            f.storeFailure = r == 0;
            continue;
        }
        if (curvePick(s, l, csub::throughPoints, f.markers, f.markerFailure) == CurvePick::leave) {
            finish(s, status, cls);
            return;
        }
    }
}

namespace {

// The conic's end tangents (D0 and D1) and the normal angles of its tangent lines.
bool conicEnds(const CurveEditState& s, double t[2][2], double a[2]) {
    float v[17];
    if (!pl::readFinite(s.current, 0, 16, v)) return false;
    // The derivative at the end stands in dwords 12 and 13, in front of the end point at 14 and
    // 15.
    t[0][0] = v[6];
    t[0][1] = v[7];
    t[1][0] = v[12];
    t[1][1] = v[13];
    a[0] = atan2Normal(t[0][0], t[0][1]);
    a[1] = atan2Normal(t[1][0], t[1][1]);
    return true;
}

double storedRho(const CurveEditState& s) {
    float v[17];
    if (!pl::readFinite(s.current, 0, 16, v)) return -1.0;
    return EDT_curve_ConicRho(v);
}

}  // namespace

// Handles its events itself in place of pointAnswer, because it shows end markers and because no
// data has two meanings: with a change pending it swaps the versions, otherwise it frees the
// selected end.
void EDT_cedit_EndTangent(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::ends};
    beginOn(s, s.current, f.markers, f.markerFailure);
    int selected = 0;
    float placement[5];
    ReadPlacement(placement);
    // Takes over elements 2 and 3 of the placement only, so that a typed angle follows its
    // rotation but not its position or scale.
    const float rotation[5] = {0, 0, placement[2], placement[3], 1};
    for (;;) {
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        const bool conic = pl::info(s.current).subtype == csub::conic;
        std::uint16_t mask = kMask1_5_6;
        if (f.changed) {
            Show(kMsgTurned);
            mask = kMaskAll;
        } else if (selected == 0) {
            Show(kMsgEnd);
        } else {
            if (f.fitFailed) Show(kMsgFitFailed);
            Show(kMsgDirection);
            mask = kMaskAll;
        }
        f.fitFailed = false;
        const std::int16_t cls = Wait(mask);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            finish(s, status, cls);
            return;
        }
        double dir[2] = {0, 0};
        bool apply = false;
        if (cls == EV_NODATA) {
            if (f.changed) {
                EDT_cedit_Undo(s);
                f.markerFailure = EDT_cedit_ShowEndMarkers(s) == 0;
                continue;
            }
            // No data frees the selected end of a curve through points.
            if (selected == 0 || conic) continue;
            // dir is still zero here, which RefitEndTangent takes as a free end.
            apply = true;
        } else {
            confirm(s);
            f.changed = false;
        }
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            const int marker = EDT_cedit_FindMarker(s, l.h);
            if (marker == 1 || marker == 2) {
                EDT_cedit_UnhighlightMarker(s, selected);
                selected = marker;
                EDT_cedit_HighlightMarker(s, selected);
                continue;
            }
            const CurvePick pick = curvePick(s, l, -1, f.markers, f.markerFailure);
            if (pick == CurvePick::leave) {
                finish(s, status, cls);
                return;
            }
            if (pick != CurvePick::notCurve || selected == 0) continue;
            // Only an element that curvePick does not count as a curve gets this far, and its
            // direction at the nearer end is taken over.
            apply = EDT_cedit_PickDirection(dir);
        } else if (cls == EV_PICK && selected != 0) {
            float at[2] = {INPEVT.x, INPEVT.y};
            MS_grid_SnapLocatorPoint(at);
            float end[2];
            if (!pl::readFinite(s.current, selected == 1 ? 4 : 10 * s.spanCount + 4, 2, end)) continue;
            dir[0] = double{at[0]} - end[0];
            dir[1] = double{at[1]} - end[1];
            const double len = std::hypot(dir[0], dir[1]);
            // Too close to the end, the position gives no usable direction; the test is written so
            // that NaN fails too.
            if (!(len > DistanceTolerance)) continue;
            dir[0] /= len;
            dir[1] /= len;
            apply = true;
        } else if (cls == EV_TEXT && selected != 0) {
            double degrees = 0;
            if (!ReadReal(degrees)) continue;
            AngleDirection(degrees, rotation, dir);
            apply = true;
        }
        if (!apply) continue;
        int r = 0;
        if (!conic) {
            r = EDT_cedit_RefitEndTangent(s, selected, dir);
        } else {
            double t[2][2], a[2];
            if ((dir[0] == 0.0 && dir[1] == 0.0) || !conicEnds(s, t, a)) continue;
            // Replaces the direction at one end only; the other keeps its stored tangent. Length
            // does not matter, as only the angles of the normals go further.
            t[selected - 1][0] = dir[0];
            t[selected - 1][1] = dir[1];
            a[0] = atan2Normal(t[0][0], t[0][1]);
            a[1] = atan2Normal(t[1][0], t[1][1]);
            // The stored rho is kept, so the conic keeps its fullness while the shoulder point
            // moves to suit the new tangents.
            const double rho = storedRho(s);
            if (!EDT_curve_RhoInRange(rho)) {
                Show(kMsgOutside);
                continue;
            }
            float v[17];
            if (!pl::readFinite(s.current, 0, 16, v)) continue;
            const double p0[2] = {v[4], v[5]}, p1[2] = {v[14], v[15]};
            double shoulder[2];
            Status err = 0;
            EDT_curve_ConicShoulder(p0, p1, a[0], a[1], rho, shoulder, err);
            if (err != 0) {
                Show(err == 1 ? kMsgParallel : kMsgOutside);
                continue;
            }
            r = EDT_cedit_RebuildConic(s, shoulder, a[0], a[1]);
            if (r == -1) Show(kMsgOutside);
            // RebuildConic leaves the markers alone, so they are renewed here; a failure turns
            // into 0 and ends in keysOnly, even if the conic was stored.
            if (r != 0 && EDT_cedit_ShowEndMarkers(s) == 0) r = 0;
        }
        f.changed = r == 1;
        // The message for a conic has been shown already; the flag is only for a refit.
        f.fitFailed = r == -1 && !conic;
        f.storeFailure = r == 0;
        if (r != 0) EDT_cedit_HighlightMarker(s, selected);
    }
}

void EDT_cedit_ExtendEnd(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::ends};
    beginOn(s, s.current, f.markers, f.markerFailure);
    int selected = 0;
    int spanAt = 0;
    float other[12] = {};  // the span's other version (before or after the change)
    for (;;) {
        if (f.markerFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        std::uint16_t mask = kMask1_5_6;
        if (f.changed) {
            Show(kMsgExtended);
            mask = kMask1_3_4_5_6;
        } else if (selected != 0) {
            Show(kMsgExtend);
            mask = kMask1_3_5_6;
        } else {
            Show(kMsgEnd);
        }
        const std::int16_t cls = Wait(mask);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            finish(s, status, cls);
            return;
        }
        // Exchanges the 12 reals at spanAt with other. The same call therefore makes the change,
        // takes it back and makes it again, without a second version in the store.
        auto swapSpan = [&] {
            float now[12];
            if (!pl::readFinite(s.current, spanAt, 12, now)) return false;
            Erase(s.current);
            pl::write(s.current, s.length, spanAt, 12, other);
            std::copy(now, now + 12, other);
            Draw(s.current);
            EDT_cedit_RedrawDependents(s);
            f.markerFailure = EDT_cedit_ShowEndMarkers(s) == 0;
            return true;
        };
        if (cls == EV_NODATA) {
            if (f.changed && swapSpan()) {
                // Does by hand what Undo does for stored versions: previous is empty here, so Undo
                // itself would return at once.
                s.changeCount = static_cast<std::int16_t>(s.changeCount - s.undoSign);
                s.undoSign = static_cast<std::int16_t>(-s.undoSign);
            }
            continue;
        }
        // From here on the change is final, since the next extension overwrites other.
        f.changed = false;
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            const int marker = EDT_cedit_FindMarker(s, l.h);
            if (marker == 1 || marker == 2) {
                EDT_cedit_UnhighlightMarker(s, selected);
                selected = marker;
                EDT_cedit_HighlightMarker(s, selected);
                continue;
            }
            if (curvePick(s, l, csub::throughPoints, f.markers, f.markerFailure) == CurvePick::leave) {
                finish(s, status, cls);
                return;
            }
            continue;
        }
        if (cls != EV_TEXT || selected == 0) continue;
        double v = 0;
        // v is in units of the span's own parameter, so 1 extends it by a further full range. The
        // negated test also refuses NaN.
        if (!ReadReal(v) || !(v > 0.0 && v <= 1.0)) {
            Show(kMsgExtendValue);
            continue;
        }
        // The first span starts at dword 4, the last one 13 dwords before the end: with 3 spans
        // the length is 37 and the offset 24. The 12 reals include the point shared with the
        // neighbouring span, which the extension leaves in place.
        spanAt = selected == 1 ? 4 : s.length - 13;
        float span[12], out[12];
        if (!pl::readFinite(s.current, spanAt, 12, span) ||
            EDT_cedit_ExtendSegment(span, selected == 1 ? -v : v, out) == 0) {
            Show(kMsgExtendValue);
            continue;
        }
        // swapSpan writes what other holds, so the new span is put there first, and the old one is
        // left in it for no data.
        std::copy(out, out + 12, other);
        if (!swapSpan()) continue;
        s.undoSign = 1;
        // Counting the change keeps End from writing back the saved trim range.
        ++s.changeCount;
        f.changed = true;
        EDT_cedit_HighlightMarker(s, selected);
    }
}

void EDT_cedit_ConicShape(CurveEditState& s, std::int16_t& status) {
    Frame f{Markers::none};
    beginOn(s, s.current, f.markers, f.markerFailure);
    for (;;) {
        if (f.markerFailure || f.storeFailure || !s.active) {
            finish(s, status, keysOnly());
            return;
        }
        ShowReal(kMsgRho, storedRho(s));
        Show(f.changed ? kMsgShaped : kMsgShape);
        const std::int16_t cls = Wait(f.changed ? kMaskAll : kMask1_2_3_5_6);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            finish(s, status, cls);
            return;
        }
        if (cls == EV_NODATA) {
            if (f.changed) EDT_cedit_Undo(s);
            continue;
        }
        confirm(s);
        f.changed = false;
        double t[2][2], a[2];
        // Both end tangents are read before the change and passed on unchanged as normal angles:
        // the ends and their directions stay, and only the shoulder point moves.
        if (!conicEnds(s, t, a)) continue;
        float v[17];
        if (!pl::readFinite(s.current, 0, 16, v)) continue;
        const double p0[2] = {v[4], v[5]}, p1[2] = {v[14], v[15]};
        double shoulder[2];
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            const CurvePick pick = curvePick(s, l, csub::conic, f.markers, f.markerFailure);
            if (pick == CurvePick::leave) {
                finish(s, status, cls);
                return;
            }
            if (pick != CurvePick::notCurve || !EDT_cedit_PickPoint(shoulder)) continue;
        } else if (cls == EV_PICK) {
            if (!pointOf(cls, shoulder)) continue;
        } else if (cls == EV_TEXT) {
            // Typed input is a rho here and not a point, so it does not go through pointOf; the
            // shoulder point is worked out from it.
            double rho = 0;
            if (!ReadReal(rho) || !EDT_curve_RhoInRange(rho)) {
                Show(kMsgOutside);
                continue;
            }
            Status err = 0;
            EDT_curve_ConicShoulder(p0, p1, a[0], a[1], rho, shoulder, err);
            if (err != 0) {
                Show(kMsgParallel);
                continue;
            }
        } else {
            continue;
        }
        Status err = 0;
        // An indicated point may lie where no conic with these tangents passes, so it is tested
        // before anything is stored; a shoulder point worked out from rho goes through the same
        // test.
        EDT_curve_ConicCheckPoint(p0, p1, shoulder, a[0], a[1], err);
        if (err != 0) {
            Show(err == 1 ? kMsgParallel : kMsgOutside);
            continue;
        }
        const int r = EDT_cedit_RebuildConic(s, shoulder, a[0], a[1]);
        if (r == -1) Show(kMsgOutside);
        f.changed = r == 1;
        f.storeFailure = r == 0;
    }
}

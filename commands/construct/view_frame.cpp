// commands/construct/view_frame.cpp — view frames and points in space for the orthographic views:
// frames, names, depths, lifted geometry.
#include "commands/construct/view_frame.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "common/event.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// Messages 16 and 79 both ask for a depth. DepthQuestion gets one of them from its caller and
// repeats it before each answer, showing the depth as it then stands.
constexpr std::int16_t kMsgY = 10, kMsgDepth = 16, kMsgKeyed = 17, kMsgShowX = 18, kMsgShowY = 19;
constexpr std::int16_t kMsgShowDepth = 20, kMsgKeyedOther = 70, kMsgDepthLoop = 79, kMsgNotAcross = 80;
constexpr std::int16_t kMsgNoMeet = 81, kMsgDepthFromView = 82;
constexpr std::uint16_t kValueMask = 0x1e00, kDepthMask = 0x5e00;
constexpr int kLongestName = 500;
constexpr int kUnitsHeapWord = 9;  // root payload word 6
// Every question loops until the operator answers; a bounded count keeps a
// damaged event source from holding it for ever.
constexpr int kMaxQuestions = 10000;

// Each product is formed in double, so the tolerance tests that use it lose less to float
// rounding.
double Dot3(const float* a, const float* b) {
    return double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2];
}

void ShowOne(std::int16_t msg, float v) { CON_cmd_ShowReals(msg, 1, &v); }

// The placement and frame of the view that holds h.
struct View {
    // The starting values are a view at the sheet origin, unturned, at scale 1, whose axes are the
    // model's. A placement is {origin x, origin y, cos, sin, scale}.
    float placement[5] = {0, 0, 1, 0, 1};
    float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
View ViewOf(const ElementHandle& h) {
    View v;
    MS_elem_GetViewPlacement(h, v.placement, 1);
    MS_view_GetTransform(h, v.frame);
    return v;
}
// Takes a copy for the current container. The readers below call it once before they ask anything,
// so that later answers are measured against the same view even when the operator picks in another
// one.
View CurrentView() {
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    View v;
    MS_cont_GetPlacement(isSub, v.placement);
    MS_view_GetTransform(c, v.frame);
    return v;
}

// Model point of view coordinates {x, y, z} of v.
void Lift(const View& v, const float local[3], float model[3]) { MS_geom_Transform3DPoint(3, v.frame, local, model); }
// Sheet point -> view coordinates at depth z.
void SheetToLocal(const View& v, const float sheet[2], float z, float local[3]) {
    // Operation 2 goes into a view's coordinates, in the 2D calls from the sheet and in the 3D
    // calls from the model. The way out is 1 for view to sheet and 3 for view to model.
    MS_geom_TransformPoint(2, v.placement, sheet, local);
    local[2] = z;
}

// kAgain repeats the question without a message, while kNotAcross and kNoMeet show theirs first.
// Only kGiven comes with a new depth.
enum class DepthAnswer { kGiven, kAgain, kNotAcross, kNoMeet };

// The depth in view v of the point of v's view coordinates local, from
// element e drawn in another view w looking across v: a point element gives
// it directly, a line where the ray through the point along v's depth
// direction, seen in w, meets it.
DepthAnswer DepthFromElement(const View& v, const float local[3], const ElementHandle& e, float& depth) {
    const View w = ViewOf(e);
    const float* zv = v.frame + 6;
    // Both z axes are unit vectors, so the product is the cosine between the viewing directions
    // and must be about 0. With v looking along (0,0,1), a view along (0,-1,0) gives 0 and passes;
    // a second view along (0,0,1) gives 1 and is refused.
    if (std::fabs(Dot3(zv, w.frame + 6)) > DistanceTolerance) return DepthAnswer::kNotAcross;
    const pl::Info info = pl::info(e);
    float model[3] = {};
    if (info.type == etype::point) {
        float q[2];
        // The point's depth in w is unknown and taken as 0. That does no harm: moving along w's z
        // axis is moving at right angles to v's z axis, so the depth found in v stays the same.
        if (!pl::readFinite(e, 0, 2, q)) return DepthAnswer::kAgain;
        float wl[3];
        SheetToLocal(w, q, 0.0f, wl);
        Lift(w, wl, model);
    } else if (info.type == etype::line) {
        float line[5];
        std::int16_t st = 0;
        CON_view_LineRecord(e, line, st);
        if (st != 0) return DepthAnswer::kAgain;
        // The ray's start and direction seen on w's sheet.
        const float at0[3] = {local[0], local[1], 0.0f};
        float m0[3], wl[3], a[2], dirW[3], d[2];
        // The line's record is in sheet coordinates, so the ray is brought there too: from v to
        // the model, into w, and out to the sheet. Depth 0 will do as the start, because another
        // depth would only slide it along the same ray.
        Lift(v, at0, m0);
        MS_geom_Transform3DPoint(2, w.frame, m0, wl);
        MS_geom_TransformPoint(1, w.placement, wl, a);
        // The direction goes through the vector and rotate calls, which leave the origins out.
        // Sending it through the point calls would add the position of w to it.
        MS_geom_Transform3DVector(2, w.frame, zv, dirW);
        MS_geom_RotatePoint(1, w.placement, dirW, d);
        // The ray is built from two points, a and a + d, which would coincide if the direction
        // vanished on the sheet.
        if (std::hypot(double{d[0]}, double{d[1]}) < DistanceTolerance) return DepthAnswer::kAgain;
        const float b[2] = {a[0] + d[0], a[1] + d[1]};
        float ray[5], x[2];
        MS_geom_LineFromPoints(a, b, ray, st);
        if (st != 0) return DepthAnswer::kAgain;
        MS_geom_IntersectLines(ray, line, x, st);
        if (st != 0) return DepthAnswer::kNoMeet;
        float xl[3];
        SheetToLocal(w, x, 0.0f, xl);
        Lift(w, xl, model);
    } else {
        return DepthAnswer::kAgain;
    }
    float inV[3];
    // Common end of both branches: the model point seen in v has the wanted depth as its z. If v
    // is the identity and w has x = (1,0,0), y = (0,0,1) and origin 0, a point at (3, 7) in w
    // lifts to (3, 0, 7) and gives depth 7.
    MS_geom_Transform3DPoint(2, v.frame, model, inV);
    if (!std::isfinite(inV[2])) return DepthAnswer::kAgain;
    depth = inV[2];
    return DepthAnswer::kGiven;
}

// The element of the current locator event ({0, 0} when none).
ElementHandle Located() {
    ElementHandle owner, e;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ownerType, e, type, pos);
    return e;
}

// The depth question shared by both readers: msg shows the depth, the
// answers as CON_view_AskDepth takes them. fromView tells whether a view gave it.
std::int16_t DepthQuestion(std::int16_t msg, const View& v, float local[3], float& depth, bool& fromView) {
    // The x and y of local must be set before the call, since the ray for a picked line starts
    // from them.
    fromView = false;
    std::uint16_t classes[8], flag = 0, pos = 0;
    // The caller's scan state is saved here and put back after the loop. The ways out inside the
    // loop are therefore breaks; a return there would leave the narrowed classes in force.
    MS_scan_GetState(classes, flag, pos);
    MS_scan_SetClasses(1, 2, 0, 0, 0, 0, 0, 0, 1);
    std::int16_t result = 0;
    // When the rounds run out, result is still 0 and the depth last shown stands, as if the
    // operator had answered with no data.
    for (int guard = 0; guard < kMaxQuestions; ++guard) {
        ShowOne(msg, depth);
        const std::int16_t cls = CON_cmd_Wait(kDepthMask);
        if (cls == EV_LOCATOR) {
            const ElementHandle e = Located();
            if (e.number == 0) continue;
            // Works on a copy, so a pick that gives no depth leaves the value shown in the next
            // prompt unchanged.
            float d = depth;
            const DepthAnswer a = DepthFromElement(v, local, e, d);
            if (a == DepthAnswer::kNotAcross) SES_msg_Show(kMsgNotAcross);
            else if (a == DepthAnswer::kNoMeet) SES_msg_Show(kMsgNoMeet);
            if (a != DepthAnswer::kGiven) continue;
            depth = d;
            fromView = true;
            break;
        }
        if (cls == EV_TEXT) {
            float value = 0;
            if (CON_cmd_ReadReals(1, &value) == 1) {
                depth = value;
                break;
            }
            continue;
        }
        if (cls == EV_NODATA) break;
        // An event that is no answer to the question ends it. Its class goes back to the caller,
        // and local[2] is not written.
        result = cls;
        break;
    }
    MS_scan_PutState(classes, flag, pos);
    if (result == 0) local[2] = depth;
    return result;
}

// Reads the position part of a point: a located point element, a keyed
// point or typed values. depthTyped tells whether a third value was typed.
std::int16_t ReadPosition(std::int16_t cls, const View& v, std::int16_t keyedMsg, float local[3], float& depth,
                          bool& depthTyped, ElementHandle* pickedPoint) {
    // Must follow directly on the event of class cls, because the locator and text calls below
    // fetch the data of that event. Returns 0 with local filled, or the class that stopped it;
    // local may be partly filled in that case.
    depthTyped = false;
    if (cls == EV_LOCATOR) {
        ElementHandle owner, e;
        std::int16_t ownerType[2] = {}, type[2] = {};
        float pos[2] = {};
        MS_input_ResolveLocator(owner, ownerType, e, type, pos);
        if (e.number == 0 || type[0] != etype::point) return cls;
        float q[2];
        if (!pl::readFinite(e, 0, 2, q)) return cls;
        if (pickedPoint) *pickedPoint = e;
        // With pickedPoint the coordinates are those of the point's own view, and the caller has
        // to carry them into the current one. Without it the point is measured in v, whichever
        // view it belongs to.
        const View w = pickedPoint ? ViewOf(e) : v;
        SheetToLocal(w, q, depth, local);
        return 0;
    }
    if (cls == EV_PICK) {
        SES_msg_Show(keyedMsg);
        ElementHandle owner, e;
        std::int16_t ownerType[2] = {}, type[2] = {};
        float pos[2] = {};
        MS_input_ResolveLocator(owner, ownerType, e, type, pos);
        // The keyed position is snapped on the sheet before it is converted, since the grid call
        // is given sheet coordinates.
        MS_grid_SnapLocatorPoint(pos);
        SheetToLocal(v, pos, depth, local);
        return 0;
    }
    if (cls != EV_TEXT) return cls;
    float values[3] = {};
    const std::int16_t n = CON_cmd_ReadReals(3, values);
    if (n == 0) return EV_TEXT;
    local[0] = values[0];
    // A single typed value is x alone, and y is asked for next. No data, or text without a number,
    // leaves y at 0.
    local[1] = n >= 2 ? values[1] : 0.0f;
    local[2] = depth;
    ShowOne(kMsgShowX, local[0]);
    if (n == 1) {
        SES_msg_Show(kMsgY);
        const std::int16_t c = CON_cmd_Wait(kValueMask);
        if (c == EV_TEXT) {
            float y = 0;
            if (CON_cmd_ReadReals(1, &y) == 1) local[1] = y;
        } else if (c != EV_NODATA) {
            return c;
        }
    }
    ShowOne(kMsgShowY, local[1]);
    // Values 10, 20 and 5 give local {10, 20, 5} and set depthTyped, which makes the callers skip
    // the depth question. With two values the depth passed in is kept and the flag stays false.
    if (n == 3) {
        depth = local[2] = values[2];
        ShowOne(kMsgShowDepth, depth);
        depthTyped = true;
    }
    return 0;
}

}  // namespace

// The second angle enters with its sign reversed. As an example, {0, 0, pi/2} gives x = (0,-1,0),
// y = (1,0,0), z = (0,0,1). The products are formed in double and rounded to float once, which
// keeps the axes close to unit length.
void CON_view_FrameFromAngles(const float angles[3], const float origin[3], float frame[12]) {
    const double s0 = std::sin(double{angles[0]}), c0 = std::cos(double{angles[0]});
    const double s1 = std::sin(-double{angles[1]}), c1 = std::cos(-double{angles[1]});
    const double s2 = std::sin(double{angles[2]}), c2 = std::cos(double{angles[2]});
    const double m[9] = {c1 * c2, -(c2 * s0 * s1 + c0 * s2), s0 * s2 - c0 * c2 * s1,
                         c1 * s2, c0 * c2 - s0 * s1 * s2,    -(c2 * s0 + c0 * s1 * s2),
                         s1,      c1 * s0,                   c0 * c1};
    for (int i = 0; i < 9; ++i) frame[i] = static_cast<float>(m[i]);
    std::copy_n(origin, 3, frame + 9);
}

// The second direction need not be at right angles to the first; it only fixes the plane and the
// side of y. First (2,0,0) and second (1,3,0) give x = (1,0,0), a cross product (0,0,3) and so z =
// (0,0,1), then y = (0,1,0).
void CON_view_FrameFromVectors(const float origin[3], const float first[3], const float second[3],
                               float frame[12], std::int16_t& status) {
    status = 1;
    const double lx = std::sqrt(Dot3(first, first));
    // Written as a negated comparison so that a NaN length fails as well; a plain less-than test
    // would let it through.
    if (!(lx >= DistanceTolerance) || !std::isfinite(lx)) return;
    const double x[3] = {first[0] / lx, first[1] / lx, first[2] / lx};
    double z[3] = {x[1] * second[2] - x[2] * second[1], x[2] * second[0] - x[0] * second[2],
                   x[0] * second[1] - x[1] * second[0]};
    const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (!(lz >= DistanceTolerance) || !std::isfinite(lz)) return;
    for (double& c : z) c /= lz;
    // Needs no scaling of its own, because z and x are already unit vectors at right angles.
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int i = 0; i < 3; ++i) {
        frame[i] = static_cast<float>(x[i]);
        frame[3 + i] = static_cast<float>(y[i]);
        frame[6 + i] = static_cast<float>(z[i]);
        frame[9 + i] = origin[i];
    }
    status = 0;
}

void CON_view_UpperName(char* text, int length, std::int16_t& status) {
    if (text == nullptr || length < 1 || length > kLongestName) {
        status = 1;
        return;
    }
    // Exactly length characters are changed and no terminator is looked for. The cast to unsigned
    // char is needed because toupper is undefined for negative values other than EOF.
    for (int i = 0; i < length; ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    status = 0;
}

void CON_view_LineRecord(const ElementHandle& h, float record[5], std::int16_t& status) {
    status = 1;
    // The type is tested first, so five reals are read from a line and from nothing else. Callers
    // must check status before they use record.
    if (pl::info(h).type != etype::line || !pl::readFinite(h, 0, 5, record)) return;
    status = 0;
}

void CON_view_DimensionMode(std::int16_t& mode) {
    const auto word = static_cast<std::int16_t>(MS_heap_ReadWord(kUnitsHeapWord));
    // A word of 300 leaves 300 and gives 1, while 768 leaves 256 and gives 2. The remainder of a
    // negative word is negative or 0 in C++, so such words give 2.
    mode = word % 512 <= 256 ? 2 : 1;
}

// Both ends are lifted at the same depth. Points take the full transforms, while tangents are only
// rotated, so the view's position does not enter them. On status 1 the four outputs are not
// written.
void CON_view_EndGeometryInSpace(const ElementHandle& h, float depth, float start[3], float end[3],
                                 float startTangent[3], float endTangent[3], std::int16_t& status) {
    float s[2], e[2], ts[2], te[2];
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    if (st != 0) {
        status = 1;
        return;
    }
    const View v = ViewOf(h);
    auto point = [&](const float* sheet, float* out) {
        float local[3];
        SheetToLocal(v, sheet, depth, local);
        Lift(v, local, out);
    };
    auto tangent = [&](const float* sheet, float* out) {
        float local[3] = {0, 0, 0};
        MS_geom_RotatePoint(2, v.placement, sheet, local);
        // A tangent on the sheet has no part along the view's depth, so z is held at 0 and the
        // result stays parallel to the view plane.
        local[2] = 0.0f;
        MS_geom_Transform3DVector(3, v.frame, local, out);
    };
    point(s, start);
    point(e, end);
    tangent(ts, startTangent);
    tangent(te, endTangent);
    status = 0;
}

void CON_view_AskDepth(const ElementHandle& view, float& depth, float point[3], std::int16_t& status) {
    // A view handle with number 0 stands for the current view.
    const View v = view.number != 0 ? ViewOf(view) : CurrentView();
    bool fromView = false;
    status = DepthQuestion(kMsgDepth, v, point, depth, fromView);
}

void CON_view_ReadSpatialPoint(int askDepth, std::int16_t cls, float& depth, float model[3], float point[3],
                               std::int16_t& status, std::int16_t& reading) {
    reading = cls;
    ElementHandle saved;
    // The view noted here is handed back by operation 3 at the end. Failures run through to that
    // call too, so do not add a return in between.
    MS_cont_ViewOp(1, saved);
    const View v = CurrentView();
    bool typed = false;
    status = ReadPosition(cls, v, kMsgKeyed, point, depth, typed, nullptr);
    if (status == 0 && !typed && askDepth) {
        bool fromView = false;
        status = DepthQuestion(kMsgDepth, v, point, depth, fromView);
    }
    if (status == 0) {
        point[2] = depth;
        Lift(v, point, model);
    }
    MS_cont_ViewOp(3, saved);
}

void CON_view_ReadPointInView(ElementHandle& picked, std::int16_t cls, int fixed, float& depth, char name[2],
                              float point[3], float model[3], std::int16_t& status, std::int16_t& reading) {
    reading = cls;
    picked = {};
    const View cur = CurrentView();
    std::int16_t isSub = 0;
    ElementHandle named;
    MS_cont_GetCurrent(isSub, named);
    bool typed = false;
    // Reading goes into a buffer of its own, so point and model are written only once position and
    // depth are both settled.
    float local[3] = {0, 0, depth};
    status = ReadPosition(cls, cur, kMsgKeyedOther, local, depth, typed, &picked);
    if (status != 0) return;
    if (picked.number != 0) {
        // A point of another view: carried over the sheet into the current view.
        const View w = ViewOf(picked);
        float sheet[2], inCur[3];
        // Two views share nothing but the sheet, so x and y go out of w and into the current view.
        // With both unturned at scale 1, w at (100, 0) and the current view at (0, 0), the point
        // (5, 2) of w becomes (105, 2).
        MS_geom_TransformPoint(1, w.placement, local, sheet);
        MS_geom_TransformPoint(2, cur.placement, sheet, inCur);
        local[0] = inCur[0];
        local[1] = inCur[1];
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(picked, A, len);
        named = {picked.model, static_cast<std::uint16_t>(A[8])};
    }
    Status st = 0;
    MS_cont_FindByName(2, name, named, st);
    // A fixed depth or a typed third value settles the depth, and then neither the question nor
    // the message that confirms it appears.
    if (!fixed && !typed) {
        bool fromView = false;
        status = DepthQuestion(kMsgDepthLoop, cur, local, depth, fromView);
        if (status != 0) return;
        ShowOne(fromView ? kMsgDepthFromView : kMsgShowDepth, depth);
    }
    local[2] = depth;
    std::copy_n(local, 3, point);
    Lift(cur, local, model);
    status = 0;
}

// commands/construct/line.cpp — the line command: lines along axes, parallel, perpendicular, at
// an angle, tangent, in chains, with gaps.
#include "commands/construct/line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/cmd.h"
#include "commands/construct/linehelp.h"
#include "commands/construct/opt.h"
#include "commands/construct/pick.h"
#include "commands/construct/point.h"
#include "defaults/record.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/view.h"

// Runs the interactive line command. CON_cmd_F2LineConstruct loops over the chosen option and
// hands control to a worker, which prompts, stores lines and returns 0 when a function key may
// have picked another option or 1 when the command is over. The options along an axis, parallel,
// perpendicular and at an angle share the frame RunLineOption and differ in how they find the
// normal and offset; the two-point and extension workers have loops of their own. CONLINE keeps
// the last angle and increment between calls, and an event that ends one accept step is passed on
// as the next input through a pending variable.
LineBlock CONLINE;

void CON_line_Reset() { CONLINE = {}; }

namespace pl = ms::payload;

namespace {

// Menus and messages of section 2.
constexpr std::int16_t kMenuOption = 1, kMenuSub = 2, kMenuSub6 = 3;
constexpr std::int16_t kMsgAlongYAccept = 2, kMsgAlongXPrompt = 3, kMsgAlongXAccept = 4;
constexpr std::int16_t kMsgBasePrompt = 5, kMsgAccept = 6, kMsgPosition = 7;
// Coordinates take two successive messages, x under the number given and y under the next one, so
// 8 also claims 9 for y.
constexpr std::int16_t kMsgX = 8, kMsgOther = 15;
constexpr std::int16_t kMsgAlongYPrompt = 1;
constexpr std::int16_t kMsgParallelRef = 16, kMsgPerpendicularRef = 17, kMsgCircleRef = 18;
constexpr std::int16_t kMsgAngle = 21, kMsgIncrement = 22, kMsgAngleValue = 42, kMsgAngleDms = 43;
// As coordinate pairs these claim 23 with 24 and 25 with 26; a new message must not be put between
// them.
constexpr std::int16_t kMsgFirst = 23, kMsgSecond = 25;
constexpr std::int16_t kMsgFirstPrompt = 27, kMsgChainPrompt = 28, kMsgSecondPrompt = 29;
constexpr std::int16_t kMsgFirstPos = 30, kMsgSecondPos = 49;
constexpr std::int16_t kMsgExtFirst = 32, kMsgExtSecond = 35, kMsgExtAdjust = 36, kMsgExtHidden = 37;
constexpr std::int16_t kMsgNoRoom = 39, kMsgNoLine = 40;

// The masks passed to CON_cmd_Wait differ from step to step. When one is changed, the code that
// branches on the returned class has to be changed with it.
constexpr std::uint16_t kBaseMask = 0x7600;
constexpr std::uint16_t kTextMask = 0x1600;
constexpr std::uint16_t kAcceptMask = 0x7e00;
constexpr std::uint16_t kKeyMask = 0x600;
constexpr std::uint16_t kReferenceMask = 0x4600;
constexpr std::uint16_t kCircleRefMask = 0x6e00;
constexpr std::uint16_t kIncrementMask = 0x1e00;

// The centre of a composite of four corner points is the mean of them.
constexpr float kCornerFactor = 0.25f;
// The extension of a line through two points per placement scale, times the
// drawing unit when that exceeds 1.0 (continuous at unit 1).
constexpr float kExtension = 10000.0f;

bool IsDimension(std::int16_t type) { return type == etype::dimension3015 || type == etype::dimension3016 ||
                                             (type >= etype::dimension3019 && type <= etype::dimension3021); }

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

float PayloadReal(const ElementHandle& h, int index) { return pl::realAt(h, index); }

// Status 0 sends control back to the option loop, which looks up the function key pressed; status
// 1 ends the whole line command.
std::int16_t LeaveStatus(std::int16_t cls) { return cls == EV_FKEY ? 0 : 1; }

// Shows the message and waits for a key before returning, so the value passed up is the leave
// status of that key and not an error code.
std::int16_t StoreFailed() {
    SES_msg_Show(kMsgNoRoom);
    return LeaveStatus(CON_cmd_Wait(kKeyMask));
}

// Takes an element off the screen and out of the store, then empties the handle. An empty handle
// is ignored, which lets the workers call this for both markers on a way out without tracking
// which of them exist.
void DeleteElement(ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t d = 0;
    // Drawn with 1, the counterpart of the 0 in Draw, while the element still exists to be read.
    DSP_draw_Element(5, 1, h, d);
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = {};
}

void Draw(const ElementHandle& h) {
    std::int16_t d = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, 0, h, d);
}

void ShowLocal(const float* q, const float* placement, std::int16_t msg) {
    float local[2] = {};
    // Code 2 goes from model to placement frame, while typed input uses code 1 for the way back.
    // Points are kept in model coordinates and converted just for display.
    MS_geom_TransformPoint(2, placement, q, local);
    CON_cmd_ShowReals(msg, 1, local);
    CON_cmd_ShowReals(static_cast<std::int16_t>(msg + 1), 1, local + 1);
}

// One input of a worker: a point (from a point element or not, perhaps on
// a line-like element), or a circle or curve taken as tangent reference.
struct Base {
    // The kind decides which fields hold data. For point, q is final. For round, circle and pick
    // count, and q is set later to the centre or the touching point. For curve, elem and pick
    // count until the line's normal is known and CurveBase can compute q.
    enum Kind { point, round, curve };
    Kind kind = point;
    float q[2] = {};
    bool fromPoint = false;  // a point element (or a composite used as is): no marker
    bool linear = false;     // an end or midpoint of a line-like element
    float circle[3] = {};    // centre and radius of a circle reference
    ElementHandle elem;      // the element picked, if any
    float pick[2] = {};
};

// Outcome of one input step: 0 an input, 1 prompt again, 2 leave with status.
struct Step {
    // The default of 1 makes an empty return value mean "prompt again", which BaseInput uses for
    // unusable input.
    int what = 1;
    std::int16_t status = 0;
};

Step Leave(std::int16_t cls) { return {2, LeaveStatus(cls)}; }

// Reads the rest of typed coordinates: with one value typed, asks for the second.
bool TypedPoint(float* local, std::int16_t n, const float* v, std::int16_t firstMsg, std::int16_t& leave) {
    // Takes n values already read, with n at least 1. With two or more the point is complete at
    // once; with one, its x is shown and y is awaited. leave is written just on the false return,
    // so callers must not read it otherwise.
    local[0] = v[0];
    if (n >= 2) {
        local[1] = v[1];
        return true;
    }
    CON_cmd_ShowReals(firstMsg, 1, local);
    SES_msg_Show(kMsgOther);
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kTextMask);
        if (cls == EV_TEXT) {
            float y[1] = {};
            // Text that holds no number keeps the wait going, so x does not have to be typed
            // again.
            if (CON_cmd_ReadReals(1, y) == 0) continue;
            local[1] = y[0];
            return true;
        }
        leave = LeaveStatus(cls);
        return false;
    }
}

// The end points of polyline segment k (from 1), the count bounded by the
// payload; false when it has no such segment.
bool PolylineSegmentEnds(const ElementHandle& h, std::int16_t k, float* a, float* b) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    const float count = PayloadReal(h, 0);
    // Tested before the conversion to int, since converting a NaN or an infinity has no defined
    // result.
    if (!std::isfinite(count) || count < 2) return false;
    // Word 0 is the point count and the pairs follow from word 1. A payload of 9 words has room
    // for 4 points, so a larger count is cut to 4 and k may run from 1 to 3; segment 2 then reads
    // words 3 to 6.
    const int n = std::min(static_cast<int>(count), (len - 1) / 2);
    if (k < 1 || k >= n) return false;
    a[0] = PayloadReal(h, 2 * k - 1);
    a[1] = PayloadReal(h, 2 * k);
    b[0] = PayloadReal(h, 2 * k + 1);
    b[1] = PayloadReal(h, 2 * k + 2);
    return true;
}

// The point of a picked element by its type; 0 a point, 1 ignored, 2 a
// failure of the pick operations (message 40).
int ElementPoint(const ElementHandle& dim, const std::int16_t* dt, const ElementHandle& h, const std::int16_t* t,
                 Base& base) {
    base.elem = h;
    auto at = [&](int off) {
        base.q[0] = PayloadReal(h, off);
        base.q[1] = PayloadReal(h, off + 1);
        return 0;
    };
    // True when the pick hit a dimension and the located element is another one, a part of it.
    // Lines, circles and conics inside a dimension then give an end point, and circles and conics
    // do not become tangent references.
    const bool member = IsDimension(dt[0]) && !(dim == h);
    if (t[0] == etype::point) {
        base.fromPoint = true;
        return at(0);
    }
    if (t[0] == etype::circle && !member) {
        // Three words suffice, centre and radius; an arc's end angles play no part, so it serves
        // as a full circle.
        if (!pl::readShape(h, 3, base.circle)) return 1;
        base.kind = Base::round;
        return 0;
    }
    if (t[0] == etype::conic && t[1] != 3 && !member) {
        base.kind = Base::curve;
        return 0;
    }
    if (member && (t[0] == etype::line || t[0] == etype::circle || t[0] == etype::conic)) {
        base.linear = true;
        return CON_line_PickEndPoint(2, h, base.pick, base.q) == 0 ? 0 : 2;
    }
    // Conics that arrive here have subtype 3, since the others were taken as tangent curves or as
    // parts of a dimension above.
    if (t[0] == etype::conic) return CON_line_PickEndPoint(2, h, base.pick, base.q) == 0 ? 0 : 2;
    if (t[0] == etype::line || (t[0] == etype::composite && t[1] == 7) ||
        (t[0] == etype::label && (t[1] == 1 || t[1] == 4))) {
        // Remembered for the extension option, which runs past its second point instead of
        // stopping short when either point came from a line-like element.
        base.linear = true;
        return CON_line_PickEndPoint(3, h, base.pick, base.q) == 0 ? 0 : 2;
    }
    if (t[0] == etype::polyline) {
        std::int16_t k = 0;
        Status st = 0;
        MS_geom_NearestPolylineSegment(h, base.pick, k, st);
        float a[2] = {}, b[2] = {};
        if (st != 0 || !PolylineSegmentEnds(h, k, a, b)) return 2;
        // The pick is first brought onto the polyline, so that the choice by thirds of the segment
        // is made from a point on it and not from one beside it.
        float snapped[2] = {base.pick[0], base.pick[1]};
        std::int16_t found = 0;
        CON_pick_SnapToElement(h, found, snapped);
        if (!found) return 2;
        CON_line_ChooseEndPoint(CON_line_ThirdOf(a, b, snapped), a, b, base.q);
        return 0;
    }
    if (t[0] == etype::note) return at(2);
    if (t[0] == etype::label && (t[1] == 2 || t[1] == 3 || t[1] == 5)) {
        // The position of its first member.
        ElementHandle first[1];
        MS_memb_ReadMemberHandles(h, 1, 0, first);
        if (first[0].number == 0) return 1;
        base.q[0] = PayloadReal(first[0], 0);
        base.q[1] = PayloadReal(first[0], 1);
        return 0;
    }
    if (t[0] == etype::composite && t[1] == 6) {
        base.q[0] = base.q[1] = 0;
        // The corners lie in words 1 to 8 as x, y pairs. Corners (0,0), (4,0), (4,2) and (0,2) add
        // up to (8,4) and give the centre (2,1).
        for (int i = 0; i < 4; ++i) {
            base.q[0] += PayloadReal(h, 1 + 2 * i);
            base.q[1] += PayloadReal(h, 2 + 2 * i);
        }
        base.q[0] *= kCornerFactor;
        base.q[1] *= kCornerFactor;
        return 0;
    }
    // Subtype 2 composites fail this test and end in the final return, as do types not named
    // above; the caller then prompts again.
    if (t[0] == etype::instance || (t[0] == etype::composite && t[1] != 2)) {
        // Composites of subtypes 3 and 5 are used as they stand.
        if (t[0] == etype::composite && (t[1] == 3 || t[1] == 5)) base.fromPoint = true;
        return at(0);
    }
    return 1;
}

// Handles one input event for a base point. only: 1 y only, 2 x only, 0
// both; posMsg the message of a position.
Step BaseInput(std::int16_t cls, const float* placement, int only, std::int16_t posMsg, Base& base) {
    // Cleared on entry, so nothing of an earlier attempt, such as its kind or element, survives
    // into the new input.
    base = {};
    switch (cls) {
    case EV_PICK:
        SES_msg_Show(posMsg);
        MS_grid_SnapLocatorPoint(base.q);
        // A free position is its own pick point, so later tests for the nearer side or end have a
        // place to work from.
        std::copy(base.q, base.q + 2, base.pick);
        return {0, 0};
    case EV_TEXT: {
        float v[2] = {};
        const std::int16_t n = CON_cmd_ReadReals(only ? 1 : 2, v);
        if (n == 0) return {};
        float local[2] = {};
        // One typed number fixes the single coordinate that matters and the other stays 0 in the
        // frame: typing 5 for a line along x gives the frame point (0, 5).
        if (only == 1) {
            local[1] = v[0];
            CON_cmd_ShowReals(kMsgX + 1, 1, local + 1);
        } else if (only == 2) {
            local[0] = v[0];
            CON_cmd_ShowReals(kMsgX, 1, local);
        } else {
            std::int16_t leave = 0;
            if (!TypedPoint(local, n, v, kMsgX, leave)) return {2, leave};
        }
        MS_geom_TransformPoint(1, placement, local, base.q);
        return {0, 0};
    }
    case EV_LOCATOR: {
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, base.pick);
        if (located.number == 0) return {};
        MS_msg_ShowElementType(located);
        const int r = ElementPoint(h, t, located, lt, base);
        if (r == 2) {
            SES_msg_Show(kMsgNoLine);
            // A failed pick operation is undone here and then reported as "prompt again", like an
            // element that is ignored.
            MS_cont_CommitOrRollback(0);
        }
        return {r == 0 ? 0 : 1, 0};
    }
    case EV_NODATA: return {};
    // Classes not handled above end the step; a function key gives status 0 and the rest give 1.
    default: return Leave(cls);
    }
}

// Stores a marker point at q, shows it with messages msg and msg + 1.
bool StoreMarker(const float* q, const float* placement, std::int16_t msg, ElementHandle& h) {
    // Word 0 of the specification is the element type, here 1 for a point; the line records below
    // use 2.
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    if (CON_cmd_StoreReals(spec, 2, q, h) != 0) return false;
    Draw(h);
    ShowLocal(q, placement, msg);
    return true;
}

// Shows a base point and gives it a marker unless it is an element's own.
bool MarkPoint(const Base& b, const float* placement, std::int16_t msg, ElementHandle& marker) {
    // No marker is made for a point that is already visible as an element. The handle stays empty,
    // and the later DeleteElement call then leaves the user's own point alone.
    if (b.fromPoint) {
        ShowLocal(b.q, placement, msg);
        return true;
    }
    return StoreMarker(b.q, placement, msg, marker);
}

// The point of curve h where its tangent runs along the line of normal n,
// nearest the pick; false when there is none.
bool CurvePointAlong(const ElementHandle& h, const float* n, const float* pick, float* q) {
    std::int16_t count = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, count, first, t0, last, t1, closure);
    // Infinity doubles as "nothing found yet": any real distance beats it, and it is still there
    // at the end when no segment had a matching tangent.
    float best = INFINITY;
    for (int i = 1; i <= count; ++i) {
        // Word 0 starts as NaN as a sentinel. If the call leaves the record unwritten, the next
        // test drops the segment instead of solving with zeros.
        float seg[12] = {NAN}, coef[12] = {};
        MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
        if (!std::isfinite(seg[0])) continue;
        MS_geom_CurveToCubic(seg, coef);
        // A tangent can turn along n more than once in a segment: search
        // each quarter.
        for (int k = 0; k < 4; ++k) {
            float p[2] = {}, t = 0;
            Status st = 1;
            CON_geom_CubicTangentRoot(n, coef, 0.25f * k, 0.25f * (k + 1), 0, p, t, st);
            if (st != 0) continue;
            // Among the tangent points of the whole curve the one closest to the pick wins, so the
            // user chooses by where the curve was picked.
            const float d = std::hypot(p[0] - pick[0], p[1] - pick[1]);
            if (d < best) {
                best = d;
                q[0] = p[0];
                q[1] = p[1];
            }
        }
    }
    return std::isfinite(best);
}

// The offset of a line of normal n through the base: tangent to a circle
// base on the side of its pick.
float Offset(const float* n, const Base& b) {
    // For a circle base q must already be the centre, which MarkBase sees to. With centre (0,0),
    // radius 5, normal (0,1) and a pick at (1,3) the side is 3 and the offset 5; a pick at (1,-3)
    // gives -5. A pick level with the centre counts as the positive side.
    const float c = n[0] * b.q[0] + n[1] * b.q[1];
    if (b.kind != Base::round) return c;
    const float side = (b.pick[0] - b.circle[0]) * n[0] + (b.pick[1] - b.circle[1]) * n[1];
    return c + (side < 0 ? -b.circle[2] : b.circle[2]);
}

// The line of a picked line-like element: a line, the segment of a
// polyline nearest the pick, a composite of subtype 7 or a label of subtype
// 1 or 4 (the line through its ends). False for other types; st 0 when the
// line was found.
bool LineOfElement(const ElementHandle& h, const std::int16_t* t, const float* pick, float* l, Status& st) {
    // The return value and st answer different questions: false means the type is not line-like
    // and the caller may try other readings, true with st not 0 means a line-like element whose
    // line could not be obtained.
    st = 1;
    if (t[0] == etype::line) {
        if (pl::readShape(h, 5, l)) st = 0;
    } else if (t[0] == etype::polyline) {
        std::int16_t seg = 0;
        MS_geom_PolylineOp(1, h, pick, seg, l, st);
        // Status 1 only says the segment is the first or the last one.
        if (st == 1) st = 0;
    } else if ((t[0] == etype::composite && t[1] == 7) || (t[0] == etype::label && (t[1] == 1 || t[1] == 4))) {
        float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st == 0) MS_geom_LineFromPoints(s, e, l, st);
    } else {
        return false;
    }
    return true;
}

bool Ends(std::int16_t cls) { return cls == EV_COMMAND || cls == EV_FKEY; }

// What an option makes of its base: 0 the line's normal and offset are set
// (and Q, with its marker), 1 prompt again, 2 leave with status.
struct Prepared {
    int what = 0;
    std::int16_t status = 0;
};

// The frame of options 1 to 5: base point, the option's own steps, the
// length step and the accept step, until a function key or a command.
template <class Prepare>
void RunLineOption(std::int16_t sub, std::int16_t prompt, std::int16_t accept, int only, std::int16_t posMsg,
                   std::int16_t& status, Prepare prepare) {
    // Closes off earlier work, so the rollbacks below undo just what this option has begun.
    MS_cont_CommitOrRollback(1);
    float placement[5] = {};
    CON_cmd_ReadPlacement(placement);
    std::int16_t pending = 0;
    for (;;) {
        // An event that ended the previous accept step becomes the base input of the next line,
        // without a new prompt. It is cleared at once so that it is used a single time.
        std::int16_t cls = pending;
        pending = 0;
        if (cls == 0) {
            SES_msg_Show(prompt);
            cls = CON_cmd_Wait(kBaseMask);
            ClearPrompts();
        }
        Base base;
        const Step s = BaseInput(cls, placement, only, posMsg, base);
        if (s.what == 2) {
            MS_cont_CommitOrRollback(0);
            status = s.status;
            return;
        }
        if (s.what == 1) continue;
        float line[5] = {};
        ElementHandle marker;
        // Fills words 0 to 2 of line, the normal and offset. The end parameters are still 0 here
        // and are left to the length step.
        const Prepared p = prepare(base, placement, line, marker);
        if (p.what == 2) {
            DeleteElement(marker);
            MS_cont_CommitOrRollback(0);
            status = p.status;
            return;
        }
        if (p.what == 1) {
            DeleteElement(marker);
            continue;
        }
        ElementHandle h;
        float q[2] = {};
        // Given the base point for placing the ends. The marker stays on screen during this step
        // and is removed right after it, before the result is examined, so none of the exits below
        // has to delete it.
        const std::int16_t r = CON_line_StoreWithLength(sub, placement, line, base.q, q, h);
        DeleteElement(marker);
        // Results 5 and 6 are the two ways of leaving, turned into status 0, back to the option
        // loop, and status 1, end of the command.
        if (r == 5 || r == 6) {
            MS_cont_CommitOrRollback(0);
            status = r == 5 ? 0 : 1;
            return;
        }
        if (r == status::noRoom) {
            status = StoreFailed();
            return;
        }
        // Other failures cost just this line: it is undone and the option asks for a new base
        // point.
        if (r != 0) {
            SES_msg_Show(kMsgNoLine);
            MS_cont_CommitOrRollback(0);
            continue;
        }
        const std::int16_t next = CON_cmd_AcceptStep(accept);
        if (next == 0) MS_cont_CommitOrRollback(1);
        if (Ends(next)) {
            status = LeaveStatus(next);
            return;
        }
        // Neither key nor command: the event is already the next base point. A 0 leads to a fresh
        // prompt.
        pending = next;
    }
}

// The normal a reference gives for options 3 (mode 1) and 4 (mode 2),
// asked after the base point q (or before it, for a curve base).
Prepared Reference(std::int16_t mode, const Base& base, float* n) {
    for (;;) {
        SES_msg_Show(mode == 1 ? kMsgParallelRef : kMsgPerpendicularRef);
        const std::int16_t cls = CON_cmd_Wait(kReferenceMask);
        ClearPrompts();
        if (cls != EV_LOCATOR) return {2, LeaveStatus(cls)};
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        float pick[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, pick);
        // Nothing was hit, so the reference is asked for again while the base point and its marker
        // stay.
        if (located.number == 0) continue;
        MS_msg_ShowElementType(located);
        float l[5] = {};
        Status st = 1;
        bool lineLike = true;
        if (LineOfElement(located, lt, pick, l, st)) {
            // The line's own normal.
        } else if (lt[0] == etype::conic) {
            float p[2] = {}, tan[2] = {}, tt = 0;
            std::int16_t span = 0;
            MS_geom_NearestPointOnCurve(pick, located, pick, p, tan, span, tt, st);
            const float len = std::hypot(tan[0], tan[1]);
            if (st == 0 && len > 0) {
                // A tangent used directly as the normal gives a line perpendicular to the curve,
                // which is what mode 2 needs; mode 1 turns it by a quarter to get the parallel.
                // The length test before it prevents a division by zero.
                l[0] = tan[0] / len;
                l[1] = tan[1] / len;
                if (mode == 1) CON_line_RotateNormal(l);
            } else {
                st = 1;
            }
            // The quarter turn for the mode has been dealt with in this branch, and clearing the
            // flag stops the shared turn at the end from being applied as well.
            lineLike = false;
        } else if (lt[0] == etype::circle) {
            float refCircle[3] = {};
            if (!pl::readShape(located, 3, refCircle)) continue;
            const float centre[2] = {refCircle[0], refCircle[1]};
            SES_msg_Show(kMsgCircleRef);
            for (;;) {
                const std::int16_t c2 = CON_cmd_Wait(kCircleRefMask);
                ClearPrompts();
                if (c2 == EV_NODATA) {
                    if (base.kind == Base::round) {
                        const float bc[3] = {base.circle[0], base.circle[1], 0};
                        CON_line_TangentTwoCircles(bc, refCircle, base.pick, pick, l, st);
                    } else {
                        MS_geom_LineFromPoints(base.q, centre, l, st);
                    }
                    break;
                }
                float p[2] = {};
                if (c2 == EV_PICK) {
                    MS_grid_SnapLocatorPoint(p);
                } else if (c2 == EV_LOCATOR) {
                    ElementHandle h2, l2;
                    std::int16_t t2[2] = {}, lt2[2] = {};
                    float pk[2] = {};
                    MS_input_ResolveLocator(h2, t2, l2, lt2, pk);
                    // Just a point element can mark the place on the circle; another pick is
                    // dropped and the wait goes on.
                    if (lt2[0] != etype::point) continue;
                    p[0] = PayloadReal(l2, 0);
                    p[1] = PayloadReal(l2, 1);
                } else {
                    return {2, LeaveStatus(c2)};
                }
                // Gives the normal of the radial line through p. With centre (0,0) and p at (5,0)
                // that line is horizontal, right for mode 2; the turn below makes it vertical for
                // mode 1, parallel to the tangent at p.
                MS_geom_LineFromPoints(p, centre, l, st);
                break;
            }
            if (st == 0 && mode == 1) CON_line_RotateNormal(l);
            lineLike = false;
        } else {
            // A point-like element: the line from the base to its point.
            Base other;
            other.pick[0] = pick[0];
            other.pick[1] = pick[1];
            // A zero type stands for "no dimension", so ElementPoint does not treat the element as
            // a part of one.
            const std::int16_t dt[2] = {0, 0};
            const bool pointLike = lt[0] == etype::point || lt[0] == etype::note || lt[0] == etype::instance ||
                                   (lt[0] == etype::composite && lt[1] != 2 && lt[1] != 7) ||
                                   (lt[0] == etype::label && (lt[1] == 2 || lt[1] == 3 || lt[1] == 5));
            // Type and point are both checked; an element that offers no point just brings the
            // prompt back.
            if (!pointLike || ElementPoint({}, dt, located, lt, other) != 0) continue;
            MS_geom_LineFromPoints(base.q, other.q, l, st);
        }
        // A reference that gives no line, for example two points that coincide, is reported and
        // asked for again.
        if (st != 0) {
            SES_msg_Show(kMsgNoLine);
            continue;
        }
        // For line-like and point-like references l still has the normal of the line itself, which
        // suits mode 1 as it is; mode 2 turns it by a quarter.
        if (lineLike && mode == 2) CON_line_RotateNormal(l);
        n[0] = l[0];
        n[1] = l[1];
        return {0, 0};
    }
}

// The angle step of option 5: the new angle (radians, in the frame).
Prepared AngleStep(const float* placement, float& angle) {
    // The last angle is offered as the default, so input without data accepts it unchanged. Angles
    // are held in radians; typed values are multiplied by kAngleFactor and shown ones divided by
    // it.
    angle = CONLINE.lastAngle;
    auto showDms = [](std::int16_t msg, float a) {
        float deg = 0;
        std::int16_t dms[3] = {};
        MS_math_ConvertAngleDMS(1, a, deg, dms);
        const float v[3] = {static_cast<float>(dms[0]), static_cast<float>(dms[1]), static_cast<float>(dms[2])};
        CON_cmd_ShowReals(msg, 3, v);
    };
    for (;;) {
        showDms(kMsgAngle, angle);
        const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
        ClearPrompts();
        if (cls == EV_TEXT) {
            float v[1] = {};
            if (CON_cmd_ReadReals(1, v) == 0) continue;
            angle = static_cast<float>(v[0] * kAngleFactor);
            break;
        }
        if (cls == EV_NODATA) break;
        // A free position says nothing about an angle, so it is ignored and the prompt is shown
        // again.
        if (cls == EV_PICK) continue;
        if (cls != EV_LOCATOR) return {2, LeaveStatus(cls)};
        ElementHandle h, located;
        std::int16_t t[2] = {}, lt[2] = {};
        float pick[2] = {};
        MS_input_ResolveLocator(h, t, located, lt, pick);
        if (located.number == 0) continue;
        MS_msg_ShowElementType(located);
        // Only line-like elements give an angle: a curve has none of its own.
        float l[5] = {};
        Status st = 1;
        if (!LineOfElement(located, lt, pick, l, st) || st != 0) continue;
        float local[2] = {};
        MS_geom_RotatePoint(2, placement, l, local);
        // Reverses AngleNormal, where the normal is (-sin a, cos a). A frame normal (0,1) gives 0
        // and (-1,0) gives a quarter turn. The model normal is rotated into the frame first
        // because the angle is counted from the frame's x axis.
        angle = std::atan2(-local[0], local[1]);
        showDms(kMsgAngleDms, angle);
        float inc = CONLINE.lastIncrement;
        const float incDeg = static_cast<float>(inc / kAngleFactor);
        CON_cmd_ShowReals(kMsgIncrement, 1, &incDeg);
        for (;;) {
            const std::int16_t c2 = CON_cmd_Wait(kIncrementMask);
            CON_msg_ClearLinesByMask(0x3000);
            if (c2 == EV_TEXT) {
                // An angle read off an element is followed by an increment. A line at 30 degrees
                // and a typed 15 give 45; no data takes the last increment.
                float v[1] = {};
                if (CON_cmd_ReadReals(1, v) == 0) continue;
                inc = static_cast<float>(v[0] * kAngleFactor);
                break;
            }
            if (c2 == EV_NODATA) break;
            return {2, LeaveStatus(c2)};
        }
        // Written after the increment has been settled, so leaving during that step keeps the
        // earlier default. The same holds for lastAngle below.
        CONLINE.lastIncrement = inc;
        angle += inc;
        break;
    }
    CONLINE.lastAngle = angle;
    const float deg = static_cast<float>(angle / kAngleFactor);
    showDms(kMsgAngleDms, angle);
    CON_cmd_ShowReals(kMsgAngleValue, 1, &deg);
    return {0, 0};
}

// The unit normal of the frame angle a, snapped onto the axes.
void AngleNormal(const float* placement, float angle, float* n) {
    // placement[2] and placement[3] are the cosine and sine of the frame's rotation. A frame
    // turned by 30 degrees and an angle of 60 make 90 in the model, hence a normal of (-1, 0).
    const double a = std::atan2(double{placement[3]}, double{placement[2]}) + angle;
    n[0] = static_cast<float>(-std::sin(a));
    n[1] = static_cast<float>(std::cos(a));
    const float tol = DistanceTolerance;
    // In float the cosine of a right angle leaves a tiny residue. Setting it to exactly 0 and the
    // other part to 1 or -1 keeps lines along the model axes exact; without this their ends would
    // differ slightly in the constant coordinate.
    if (std::fabs(n[0]) < tol && std::fabs(std::fabs(n[1]) - 1) <= tol) {
        n[0] = 0;
        n[1] = n[1] > 0 ? 1.0f : -1.0f;
    } else if (std::fabs(n[1]) < tol && std::fabs(std::fabs(n[0]) - 1) <= tol) {
        n[0] = n[0] > 0 ? 1.0f : -1.0f;
        n[1] = 0;
    }
}

// The base point of a curve base once the line's normal is known.
Prepared CurveBase(Base& base, const float* placement, const float* n, ElementHandle& marker) {
    // Needs the normal, so callers settle the direction first. A curve without a tangent that way
    // sends the option back to the base prompt.
    if (!CurvePointAlong(base.elem, n, base.pick, base.q)) {
        SES_msg_Show(kMsgNoLine);
        return {1, 0};
    }
    // With q found the curve is an ordinary point from here on, and Offset runs the line straight
    // through it.
    base.kind = Base::point;
    if (!StoreMarker(base.q, placement, kMsgX, marker)) return {2, StoreFailed()};
    return {0, 0};
}

// Shows the base and gives it its marker (a circle base: at its centre).
Prepared MarkBase(Base& base, const float* placement, ElementHandle& marker) {
    // The centre becomes q so that the marker has a place and Offset can add or subtract the
    // radius. Curve bases must not come here, as their q is not known yet.
    if (base.kind == Base::round) {
        base.q[0] = base.circle[0];
        base.q[1] = base.circle[1];
    }
    if (!MarkPoint(base, placement, base.fromPoint ? kMsgFirst : kMsgX, marker)) return {2, StoreFailed()};
    return {0, 0};
}

// An input of the lines through two points as circle record or curve for
// the tangent solvers.
void AsCircle(const Base& b, float* c) {
    // A point is passed as a circle of radius 0, which lets one tangent solver serve circle with
    // circle and circle with point.
    if (b.kind == Base::round) {
        std::copy(b.circle, b.circle + 3, c);
    } else {
        c[0] = b.q[0];
        c[1] = b.q[1];
        c[2] = 0;
    }
}

// The line through or tangent to two inputs, t0 at the first.
bool ThroughTwoInputs(const Base& a, const Base& b, float* line) {
    // Two tangent references to the same element are refused. A point combined with a tangent
    // reference passes this test even if both came from one element.
    if (a.kind != Base::point && b.kind != Base::point && a.elem == b.elem) return false;
    Status st = 1;
    if (a.kind == Base::point && b.kind == Base::point) {
        MS_geom_LineFromPoints(a.q, b.q, line, st);
        return st == 0;
    }
    float ca[3] = {}, cb[3] = {};
    // The hints tell the solvers which of several tangents is meant: the pick for a circle or
    // curve, the point itself for a point.
    const float* ha = a.kind == Base::point ? a.q : a.pick;
    const float* hb = b.kind == Base::point ? b.q : b.pick;
    if (a.kind != Base::curve && b.kind != Base::curve) {
        AsCircle(a, ca);
        AsCircle(b, cb);
        CON_line_TangentTwoCircles(ca, cb, ha, hb, line, st);
        return st == 0;
    }
    if (a.kind == Base::curve && b.kind == Base::curve) {
        CON_line_TangentTwoCurves(a.elem, ha, 1, b.elem, hb, 1, line, st);
        return st == 0;
    }
    if (b.kind == Base::curve) {
        // From here on exactly one input is a curve. The solver takes the circle or point first,
        // which matches the wanted order when the curve is the second input.
        AsCircle(a, ca);
        CON_line_TangentCircleCurve(ca, b.elem, ha, hb, line, st);
        return st == 0;
    }
    AsCircle(b, cb);
    CON_line_TangentCircleCurve(cb, a.elem, hb, ha, line, st);
    if (st != 0) return false;
    // Solved from the second input: turned round so that it runs from the first.
    const float t0 = line[3], t1 = line[4];
    for (int i = 0; i < 3; ++i) line[i] = -line[i];
    // The ends trade places as well as signs because they were in order before: 2 to 9 becomes -9
    // to -2, and -9 is the old end at 9, which lies at the first input.
    line[3] = -t1;
    line[4] = -t0;
    return true;
}

// The end of the stored line nearer the pick of a tangent reference.
void NearerEnd(const float* line, const float* pick, float* q) {
    float a[2] = {}, b[2] = {};
    CON_line_PointAtParam(line[3], line, a);
    CON_line_PointAtParam(line[4], line, b);
    std::int16_t which = 1;
    // which starts at 1, so the start of the line is the answer unless the call says otherwise.
    MS_geom_NearerPoint(a, b, pick, which);
    const float* e = which == 1 ? a : b;
    q[0] = e[0];
    q[1] = e[1];
}

}  // namespace

void CON_msg_ClearLinesByMask(std::uint16_t mask) {
    if (mask & SES_input_ClassBit(2)) SES_msg_ClearLine(2);
    if (mask & SES_input_ClassBit(3)) SES_msg_ClearLine(3);
    if (mask & SES_input_ClassBit(5)) SES_msg_ClearLine(5);
}

// A quarter turn clockwise: (1,0) becomes (0,-1) and (0,1) becomes (1,0). The result is the
// direction in which the line's parameter grows. An x of 0 is handled apart so that no negative
// zero gets into a record.
void CON_line_RotateNormal(float* v) {
    const float x = v[0];
    v[0] = v[1];
    v[1] = x == 0.0f ? 0.0f : -x;
}

// Measures along the direction (n1, -n0) from the foot of the origin. With normal (0,1) the point
// (7,2) has parameter 7. A point off the line gets the parameter of its foot, which the extension
// option relies on for free picks.
float CON_line_ParamOfPoint(const float* point, const float* line) {
    return line[1] * point[0] - line[0] * point[1];
}

// The inverse of CON_line_ParamOfPoint for points on the line, given a unit normal: normal (0,1),
// offset 2 and parameter 7 give the point (7,2).
void CON_line_PointAtParam(float t, const float* line, float* point) {
    point[0] = line[2] * line[0] + t * line[1];
    point[1] = line[2] * line[1] - t * line[0];
}

void CON_line_AxisParallel(std::int16_t axis, std::int16_t sub, std::int16_t& status) {
    // With subtype 2 a single coordinate is asked for, y for a line along x and x for one along y,
    // and the prompts change to suit.
    const bool centred = sub == 2;
    const std::int16_t prompt = !centred ? kMsgBasePrompt : axis == 2 ? kMsgAlongXPrompt : kMsgAlongYPrompt;
    const std::int16_t accept = !centred ? kMsgAccept : axis == 2 ? kMsgAlongXAccept : kMsgAlongYAccept;
    RunLineOption(sub, prompt, accept, centred ? (axis == 2 ? 1 : 2) : 0, kMsgPosition, status,
                  [axis](Base& base, const float* placement, float* line, ElementHandle& marker) {
                      // Axis 2 gives a line along the frame's x axis, so its normal is the frame's
                      // y direction; axis 1 is the other way round.
                      const float n[2] = {axis == 2 ? -placement[3] : placement[2],
                                          axis == 2 ? placement[2] : placement[3]};
                      if (base.kind == Base::round) {
                          const float side = (base.pick[0] - base.circle[0]) * n[0] +
                                             (base.pick[1] - base.circle[1]) * n[1];
                          const float r = side < 0 ? -base.circle[2] : base.circle[2];
                          // The normal is known from the start here, so the touching point can be
                          // computed at once. The base then counts as a point and its marker sits
                          // where the line touches, not at the centre.
                          base.q[0] = base.circle[0] + r * n[0];
                          base.q[1] = base.circle[1] + r * n[1];
                          base.kind = Base::point;
                      }
                      Prepared p = base.kind == Base::curve ? CurveBase(base, placement, n, marker)
                                                            : MarkBase(base, placement, marker);
                      if (p.what != 0) return p;
                      line[0] = n[0];
                      line[1] = n[1];
                      line[2] = n[0] * base.q[0] + n[1] * base.q[1];
                      return p;
                  });
}

void CON_line_ParallelPerpendicular(std::int16_t mode, std::int16_t sub, std::int16_t& status) {
    RunLineOption(sub, kMsgBasePrompt, kMsgAccept, 0, kMsgPosition, status,
                  [mode](Base& base, const float* placement, float* line, ElementHandle& marker) {
                      float n[2] = {};
                      Prepared p;
                      // A curve base reverses the order of the steps: its point depends on the
                      // direction, so the reference is asked for first and the base is marked
                      // afterwards.
                      if (base.kind == Base::curve) {
                          p = Reference(mode, base, n);
                          if (p.what == 0) p = CurveBase(base, placement, n, marker);
                      } else {
                          p = MarkBase(base, placement, marker);
                          if (p.what == 0) p = Reference(mode, base, n);
                      }
                      if (p.what != 0) return p;
                      line[0] = n[0];
                      line[1] = n[1];
                      line[2] = Offset(n, base);
                      return p;
                  });
}

void CON_line_AtAngle(std::int16_t sub, std::int16_t& status) {
    RunLineOption(sub, kMsgBasePrompt, kMsgAccept, 0, kMsgPosition, status,
                  [](Base& base, const float* placement, float* line, ElementHandle& marker) {
                      Prepared p;
                      // A curve has no point to mark until the angle is known; its marker follows
                      // after the angle step.
                      if (base.kind != Base::curve) p = MarkBase(base, placement, marker);
                      float angle = 0;
                      if (p.what == 0) p = AngleStep(placement, angle);
                      if (p.what != 0) return p;
                      float n[2] = {};
                      AngleNormal(placement, angle, n);
                      if (base.kind == Base::curve) {
                          const float along[2] = {n[0], n[1]};
                          p = CurveBase(base, placement, along, marker);
                          if (p.what != 0) return p;
                      }
                      line[0] = n[0];
                      line[1] = n[1];
                      line[2] = Offset(n, base);
                      return p;
                  });
}

void CON_line_ThroughTwoPoints(std::int16_t mode, std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    float placement[5] = {};
    CON_cmd_ReadPlacement(placement);
    float unit = 1;
    MS_model_GetScale(unit);
    // Half the length of an extended line. With a drawing unit of 0.5 and a placement scale of 1
    // it is 10000, with a unit of 2.5 it is 25000.
    const float w = (unit <= 1.0f ? kExtension : unit * kExtension) * placement[4];
    bool chain = false;
    bool haveFirst = false;
    Base first, second;
    ElementHandle markers[2];
    std::int16_t pending = 0;
    // The common way out: removes both markers, undoes uncommitted work and sets the status.
    // Markers already gone have empty handles and are passed over.
    auto leave = [&](std::int16_t st) {
        DeleteElement(markers[0]);
        DeleteElement(markers[1]);
        MS_cont_CommitOrRollback(0);
        status = st;
    };
    for (;;) {
        bool haveSecond = false;
        // False at the start and after a line outside a chain. In a chain the first input is
        // already there and control goes straight to the second.
        if (!haveFirst) {
            std::int16_t cls = pending;
            pending = 0;
            if (cls == 0) {
                SES_msg_Show(chain ? kMsgChainPrompt : kMsgFirstPrompt);
                cls = CON_cmd_Wait(kAcceptMask);
                ClearPrompts();
            }
            MS_cont_CommitOrRollback(1);
            // No data at the first prompt switches chaining on for the rest of this call; nothing
            // in the loop switches it off again.
            if (cls == EV_NODATA) {
                chain = true;
                continue;
            }
            if (cls == EV_TEXT) {
                float v[4] = {};
                const std::int16_t n = CON_cmd_ReadReals(4, v);
                if (n == 0) continue;
                first = {};
                float local[2] = {};
                std::int16_t st = 0;
                if (!TypedPoint(local, n, v, kMsgFirst, st)) return leave(st);
                MS_geom_TransformPoint(1, placement, local, first.q);
                // Up to four numbers can be typed at once. With 1 2 5 the first point is (1,2), 5
                // is the x of the second and its y is asked for; with four numbers the second
                // prompt is skipped altogether.
                if (n >= 3) {
                    second = {};
                    float local2[2] = {};
                    if (!TypedPoint(local2, static_cast<std::int16_t>(n - 2), v + 2, kMsgSecond, st)) return leave(st);
                    MS_geom_TransformPoint(1, placement, local2, second.q);
                    haveSecond = true;
                }
            } else {
                const Step s = BaseInput(cls, placement, 0, kMsgFirstPos, first);
                if (s.what == 2) return leave(s.status);
                if (s.what == 1) continue;
            }
            // Circles and curves get no marker yet, because their touching point is unknown until
            // the line has been computed.
            if (first.kind == Base::point && !MarkPoint(first, placement, kMsgFirst, markers[0]))
                return leave(StoreFailed());
            haveFirst = true;
        }
        // The second input, until a line can be built.
        float line[5] = {};
        // Repeats for the second input alone: when no line results, the first input and its marker
        // stay.
        for (;;) {
            if (!haveSecond) {
                std::int16_t cls = pending;
                pending = 0;
                if (cls == 0) {
                    SES_msg_Show(kMsgSecondPrompt);
                    cls = CON_cmd_Wait(kBaseMask);
                    ClearPrompts();
                }
                if (cls == EV_FKEY || cls == EV_COMMAND)
                    return leave(cls == EV_FKEY ? 0 : 1);
                if (cls == EV_NODATA) continue;
                if (cls == EV_TEXT) {
                    float v[2] = {};
                    const std::int16_t n = CON_cmd_ReadReals(2, v);
                    if (n == 0) continue;
                    second = {};
                    float local[2] = {};
                    std::int16_t st = 0;
                    if (!TypedPoint(local, n, v, kMsgSecond, st)) return leave(st);
                    MS_geom_TransformPoint(1, placement, local, second.q);
                } else {
                    const Step s = BaseInput(cls, placement, 0, kMsgSecondPos, second);
                    if (s.what == 2) return leave(s.status);
                    if (s.what == 1) continue;
                }
            }
            // A typed second point is used up here, so a failed attempt prompts for a new one
            // instead of trying the same point for ever.
            haveSecond = false;
            if (second.kind == Base::point) {
                if (markers[1].number && !second.fromPoint) {
                    // Another second input moves its marker.
                    MS_elem_WriteData(markers[1], 2, 0, second.q);
                    Draw(markers[1]);
                    ShowLocal(second.q, placement, kMsgSecond);
                } else {
                    DeleteElement(markers[1]);
                    if (!MarkPoint(second, placement, kMsgSecond, markers[1])) return leave(StoreFailed());
                }
            }
            // A line kept between its two points must have a length (nearly
            // internally touching circles give a tangent whose touching
            // points almost meet).
            if (ThroughTwoInputs(first, second, line) &&
                (mode == 2 || std::fabs(double{line[4]} - line[3]) > kShortestLine))
                break;
            DeleteElement(markers[1]);
            SES_msg_Show(kMsgNoLine);
        }
        if (mode == 2) {
            // Both new ends are measured from the first input, so the line reaches w to either
            // side of it wherever the second input lies.
            const float t = line[3];
            line[3] = t - w;
            line[4] = t + w;
        }
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        if (CON_cmd_StoreReals(spec, 5, line, h) != 0) {
            status = StoreFailed();
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            return;
        }
        Draw(h);
        if (first.kind != Base::point) {
            NearerEnd(line, first.pick, first.q);
            DeleteElement(markers[0]);
            if (!StoreMarker(first.q, placement, kMsgFirst, markers[0])) return leave(StoreFailed());
        }
        if (second.kind != Base::point) {
            NearerEnd(line, second.pick, second.q);
            DeleteElement(markers[1]);
            if (!StoreMarker(second.q, placement, kMsgSecond, markers[1])) return leave(StoreFailed());
        }
        // The accept step: no data hides and shows the line with its markers.
        bool hidden = false;
        const std::int16_t cls = CON_cmd_AcceptLoop(kMsgAccept, hidden);
        if (hidden) {
            DSP_draw_ShowHide(3, ElementHandle{});
            // The handles are dropped without deleting anything, so the DeleteElement calls below
            // find nothing to do.
            markers[0] = markers[1] = {};
        }
        if (Ends(cls)) {
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            MS_cont_CommitOrRollback(1);
            status = LeaveStatus(cls);
            return;
        }
        // The event that ended the accept step is used again: outside a chain as the next first
        // input, within one as the next second input.
        pending = cls;
        if (!chain) {
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            MS_cont_CommitOrRollback(1);
            haveFirst = false;
            continue;
        }
        if (hidden) {
            // The same first point again.
            MS_cont_CommitOrRollback(1);
            // A first input that had a marker of its own gets a new one, as its handle was dropped
            // above.
            if (first.kind == Base::point && !first.fromPoint &&
                !StoreMarker(first.q, placement, kMsgFirst, markers[0]))
                return leave(StoreFailed());
            continue;
        }
        // The second point starts the next line.
        DeleteElement(markers[0]);
        MS_cont_CommitOrRollback(1);
        // The kind is copied too, so after a line tangent to a circle the next one starts as a
        // tangent to that circle again.
        first = second;
        // The marker passes to the first slot and the second is emptied, so that one element is
        // not held, and later deleted, through two handles.
        markers[0] = markers[1];
        markers[1] = {};
        ShowLocal(first.q, placement, kMsgFirst);
    }
}

void CON_line_Extension(std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    float placement[5] = {};
    CON_cmd_ReadPlacement(placement);
    const float gap = DEFAULTS.gap_size;
    const float overshoot = DEFAULTS.dim_overshoot_length;
    std::int16_t pending = 0;
    ElementHandle markers[2];
    for (;;) {
        // Two points.
        Base pts[2];
        for (int i = 0; i < 2; ++i) {
            std::int16_t cls = pending;
            pending = 0;
            if (cls == 0) {
                SES_msg_Show(i == 0 ? kMsgExtFirst : kMsgExtSecond);
                cls = CON_cmd_Wait(kBaseMask);
                ClearPrompts();
            }
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                DeleteElement(markers[0]);
                DeleteElement(markers[1]);
                MS_cont_CommitOrRollback(0);
                status = LeaveStatus(cls);
                return;
            }
            const Step s = BaseInput(cls, placement, 0, kMsgPosition, pts[i]);
            if (s.what == 2) {
                DeleteElement(markers[0]);
                DeleteElement(markers[1]);
                MS_cont_CommitOrRollback(0);
                status = s.status;
                return;
            }
            if (s.what == 1 || pts[i].kind != Base::point) {
                // Stepping back makes the loop ask for the same point again. Circles and curves
                // taken as tangent references are turned down here, because this option needs real
                // points.
                --i;
                continue;
            }
            // Both points on one element are refused. Free positions have an empty element handle
            // and are exempt, otherwise two of them would count as the same element.
            if (i == 1 && pts[1].elem.number != 0 && pts[1].elem == pts[0].elem) {
                SES_msg_Show(kMsgNoLine);
                --i;
                continue;
            }
            if (!MarkPoint(pts[i], placement, i == 0 ? kMsgFirst : kMsgSecond, markers[i])) {
                status = StoreFailed();
                return;
            }
        }
        float line[5] = {};
        Status st = 0;
        MS_geom_LineFromPoints(pts[0].q, pts[1].q, line, st);
        if (st != 0) {
            SES_msg_Show(kMsgNoLine);
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            continue;
        }
        const bool overshooting = pts[0].linear || pts[1].linear;
        const float step = overshooting ? overshoot : gap;
        // For points at parameters 0 and 10, a gap of 1 and an overshoot of 2 the line runs from 1
        // to 9, or from 1 to 12 when either point came from a line-like element.
        line[3] += gap;
        line[4] += overshooting ? overshoot : -gap;
        auto turn = [&line] {
            // Points closer than two gaps make the ends cross: 0 and 1.5 with a gap of 1 become 1
            // and 0.5. Negating all five words gives -1 and -0.5, the same piece of line with its
            // ends in order.
            if (line[3] > line[4])
                for (float& v : line) v = -v;
        };
        turn();
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        // Display is held back during the store and released right after it, before the result is
        // tested, so a failed store does not leave it suppressed. The line is then drawn by the
        // explicit call.
        MS_view_SuppressDisplay(1, 4);
        const Status stored = CON_cmd_StoreReals(spec, 5, line, h);
        MS_view_SuppressDisplay(0, 4);
        if (stored != 0) {
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            status = StoreFailed();
            return;
        }
        Draw(h);
        // Adjusting the ends until the next point or a key.
        bool hidden = false;
        for (;;) {
            SES_msg_Show(hidden ? kMsgExtHidden : kMsgExtAdjust);
            const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
            ClearPrompts();
            if (cls == EV_NODATA) {
                // No data switches between hidden and shown; the state at the moment of acceptance
                // decides whether the line is kept.
                DSP_draw_ShowHide(hidden ? 1 : 2, h);
                hidden = !hidden;
                continue;
            }
            if (cls == EV_TEXT) continue;
            if (cls == EV_PICK) {
                if (hidden) continue;
                float pos[2] = {}, a[2] = {}, b[2] = {};
                MS_grid_SnapLocatorPoint(pos);
                CON_line_PointAtParam(line[3], line, a);
                CON_line_PointAtParam(line[4], line, b);
                std::int16_t which = 1;
                MS_geom_NearerPoint(a, b, pos, which);
                const float tp = CON_line_ParamOfPoint(pos, line);
                // The end nearer the pick moves by one fixed step towards it, however far away the
                // pick is. With a gap of 1 and an end at 1, a pick at parameter 6 moves the end to
                // 2.
                if (which == 1) line[3] += tp > line[3] ? gap : -gap;
                else line[4] += tp > line[4] ? step : -step;
                turn();
                std::int16_t d = 0;
                // The old image is taken off before the data is overwritten, because afterwards
                // the element no longer describes what is on the screen.
                DSP_draw_Element(5, 1, h, d);
                MS_elem_WriteData(h, 5, 0, line);
                Draw(h);
                continue;
            }
            // Accepted by the next point, or ended by a key or a command.
            DeleteElement(markers[0]);
            DeleteElement(markers[1]);
            // A line that is hidden when the step ends counts as rejected and is deleted before
            // the commit.
            if (hidden) {
                Status ds = 0;
                MS_elem_DeleteElement(h, ds);
            }
            MS_cont_CommitOrRollback(1);
            if (cls == EV_LOCATOR) {
                // The locator event that accepted this line is also the first point of the next
                // one.
                pending = cls;
                break;
            }
            status = LeaveStatus(cls);
            return;
        }
    }
}

void CON_cmd_F2LineConstruct(std::int16_t& status) {
    std::int16_t st = 0;
    SES_msg_SelectSection(CMD_LINES, st);
    // Saves the scan settings before they are changed. The call with 2 at the end restores them,
    // so a new way out of this function must pass through it.
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    // References into the shared option words, so the choices made here are still set when the
    // command is started again.
    std::int16_t& option = CONOPTIONS.words[3];
    std::int16_t& sub = CONOPTIONS.words[4];
    std::int16_t& sub6 = CONOPTIONS.words[5];
    // Words left at 0 by start-up, or restored from an older state, take
    // the reset values.
    if (option < 1 || option > 7) option = 1;
    if (sub < 1 || sub > 3) sub = 2;
    if (sub6 < 1 || sub6 > 3) sub6 = 1;
    bool showMenus = true;
    for (;;) {
        ClearPrompts();
        // The point command of option 7 is entered without drawing the line menus. The flag is
        // cleared afterwards, so the menus are drawn again just when something asks for it.
        if (showMenus && option != 7) {
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuOption, option);
            if (option == 6) SES_msg_ShowOnLine(kMenuSub6, sub6);
            else SES_msg_ShowOnLine(kMenuSub, sub);
        }
        showMenus = false;
        CON_msg_ClearLinesByMask(0x3400);
        std::int16_t r = 0;
        switch (option) {
        case 1: CON_line_AxisParallel(2, sub, r); break;
        case 2: CON_line_AxisParallel(1, sub, r); break;
        case 3: CON_line_ParallelPerpendicular(1, sub, r); break;
        case 4: CON_line_ParallelPerpendicular(2, sub, r); break;
        case 5: CON_line_AtAngle(sub, r); break;
        case 6:
            if (sub6 == 3) CON_line_Extension(r);
            else CON_line_ThroughTwoPoints(sub6, r);
            break;
        case 7:
            CON_cmd_F3PointConstruct(r);
            // Status 0 from the point command returns to lines along x with the menus redrawn; 1
            // ends this command through the test below.
            if (r == 0) {
                option = 1;
                showMenus = true;
                continue;
            }
            break;
        default: option = 1; showMenus = true; continue;
        }
        if (r == 1) break;
        // A worker that returned 0 was left by a function key. Its group tells which menu it
        // belongs to, and its number is the new choice there.
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuOption) {
            // Option 6 has a submenu of its own. The submenu line is replaced just when option 6
            // is entered or left, and the comparison needs the old option, so it comes before the
            // assignment.
            if (number == 6 && option != 6) SES_msg_ShowOnLine(kMenuSub6, sub6);
            if (number != 6 && option == 6) SES_msg_ShowOnLine(kMenuSub, sub);
            option = number;
            SES_msg_SetHighlight(kMenuOption, number);
        } else if (group == kMenuSub) {
            sub = number;
            SES_msg_SetHighlight(kMenuSub, number);
        } else if (group == kMenuSub6) {
            sub6 = number;
            SES_msg_SetHighlight(kMenuSub6, number);
        } else {
            // A key from another group changes no choice, but the menus are drawn again.
            showMenus = true;
        }
        // The key number was taken over unchecked, so the ranges are enforced again: an option of
        // 8 would become 1 and a subtype of 4 would become 2.
        if (option < 1 || option > 7) option = 1;
        if (sub < 1 || sub > 3) sub = 2;
        if (sub6 < 1 || sub6 > 3) sub6 = 1;
    }
    MS_cont_CommitOrRollback(0);
    MS_scan_PushPop(2);
    status = 1;
}

// Option 3 of command 16, bodies: the operator picks a point of a section
// drawn in one view and defines a prism between two faces seen as lines in
// a second view, or a solid of revolution about an axis line of the
// section's view (a full turn, a half turn or a sector between two lines of
// an end view). The section is collected from the point, integrated into
// the body totals (added or subtracted), and each result stores a view
// framed by the principal axes at the centroid and can be placed as a
// table of notes or written into placeholder notes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "commands/inquire/cmd16.h"
#include "commands/inquire/sol.h"
#include "commands/inquire/text.h"
#include "commands/inquire/wait.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

// The table placed last, shared by the functions that fill, move, write and drop it.
// INQ_fn32_BodyProperties puts in the values before a result is shown; INQ_res_PlaceBodyTable sets
// notes, count and origin. Beside it, BODY carries the definition and totals of the bodies, REGION
// the collected section, and a local Run the state of one pass through the steps.
BodyTable BODYTABLE;

namespace {

enum : std::int16_t {
    kMsgDensity = 1,
    kMsgWidth = 2,
    kMsgFirstFace = 3,
    kMsgSecondFace = 4,
    kMsgAxis = 6,
    kMsgEndView = 7,
    kMsgSectorSide = 8,
    kMsgSecondLine = 9,
    kMsgSecondSide = 10,
    kMsgBodySide = 11,
    kMsgDecimals = 13,
    kMsgDone = 14,
    kMsgVolume = 15,  // 15..19: volume, mass and the centroid
    kMsgTableOne = 22,
    kMsgParallel = 44,
    kMsgDividing = 47,
    kMsgDensityShown = 50,
    kMsgBoundary = 69,
    kMsgFailed = 70,
    kMsgTableThree = 72,
    kMsgWidthShown = 91,
    kMsgRefused = 96,
};
// These menu numbers are also compared with the group of a function key: groups below kMenuBody
// choose the body kind, kMenuBody acts on the body and kMenuTurn chooses half or full turn.
enum : std::int16_t { kMenuKind = 1, kMenuKindSub = 2, kMenuBody = 3, kMenuTurn = 4 };

// Widths at or below this are a closed section.
constexpr float kWidthThreshold = 1e-6f;
// Two sector lines whose unit normals' determinant is below this are parallel.
constexpr double kParallelThreshold = 1e-6;
constexpr double kPi = std::numbers::pi;
// A half turn's middle lies along the dividing line's normal on the picked
// side; a sector's between its two bounding rays, a quarter turn behind
// their normals.
constexpr double kHalfTurnCorrection = kPi;
constexpr double kSectorCorrection = kPi / 2;
// Applied when a run starts with fresh totals. A run that keeps its totals keeps the density
// entered last as well.
constexpr float kDefaultDensity = 0.1f;

// The order is that of BODYTABLE.values: the kBodyValues totals first, then the three principal
// moments. A label moved here must move in kPlaceholders and in the indexes used by ShowTotals
// too.
constexpr const char* kLabels[kBodyResults] = {"Bodies", "Mass ", "Mx   ", "My   ", "Mz   ", "Ixx  ",
                                               "Iyy  ", "Izz  ", "Ixy  ", "Ixz  ", "Iyz  ", "Dens.",
                                               "Vol. ", "Outl.", "I1   ", "I2   ", "I3   "};
constexpr const char* kSeparator = " = ";
// Paired by index with the first kBodyValues entries of the table. The principal moments have no
// placeholder and appear only as table rows.
constexpr const char* kPlaceholders[kBodyValues] = {"NBODY_", "MASS__", "MX____", "MY____", "MZ____",
                                                    "IXX___", "IYY___", "IZZ___", "IXY___", "IXZ___",
                                                    "IYZ___", "DENS__", "VOL___", "OUTL__"};

struct Key {
    std::int16_t group = 0, number = 0;
};
Key LastKey() {
    Key k;
    SES_input_GetLastKey(k.group, k.number);
    return k;
}
// A key of menus 1 and 2 choosing the body kind: 0 or 1, else -1.
std::int16_t KindKey(const Key& k) {
    // The key number less one is the body kind itself, so key 1 gives 0 and key 2 gives 1, ready
    // to be stored in Run::kind.
    return k.group < kMenuBody && (k.number == 1 || k.number == 2) ? static_cast<std::int16_t>(k.number - 1)
                                                                    : static_cast<std::int16_t>(-1);
}

// A value in a message's field, written with as many digits as the field
// holds (the message service's own real format shows values below 1 as 0.0).
void ShowValue(std::int16_t n, float v) {
    // Leading blanks are cut off. For a text of blanks alone the search returns npos, and the min
    // turns that into the full length, so erase empties the text instead of running past its end.
    std::string text = INQ_text_FormatValue(v, 12);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    MS_msg_ShowMessageText(n, text.c_str());
}

// As used here, op 1 takes an element off the screen and op 0 draws it. An element must therefore
// be drawn with 1 before its data changes or it is deleted.
void Draw(const ElementHandle& h, int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// A located element, its type and the located point.
bool Located(ElementHandle& h, std::int16_t& type, float located[2]) {
    ElementHandle picked;
    std::int16_t t[2] = {}, pickedType[2] = {};
    MS_input_ResolveLocator(h, t, picked, pickedType, located);
    type = t[0];
    return h.number != 0;
}

// The container is given by the word at index 8 of the attribute record. A number of 0 means there
// is none, which callers check before making it current.
ElementHandle OwnerOf(const ElementHandle& h) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return ElementHandle{h.model, static_cast<std::uint16_t>(rec[8])};
}

// A line's two ends in the coordinates of the view holding it.
bool LineInView(const ElementHandle& line, float ends[4], float placement[5]) {
    // p holds both ends, the second from p + 2. The placement is handed back as well, so that
    // later picks can be carried into the same coordinates as the ends.
    float p[4];
    std::int16_t closed = 0;
    if (pl::info(line).type != etype::line) return false;
    INQ_geom_EndsCoincide(line, p, p + 2, closed);
    for (const float v : p)
        if (!std::isfinite(v)) return false;
    MS_elem_GetViewPlacement(line, placement, 0);
    MS_geom_TransformPoint(2, placement, p, ends);
    MS_geom_TransformPoint(2, placement, p + 2, ends + 2);
    return true;
}

// The unit normal of a line through its two ends; false for a point.
bool Normal(const float* ends, double n[2]) {
    // The direction turned a quarter turn to the left. Ends (0, 0) and (4, 3) have length 5 and
    // give (-0.6, 0.8). Swapping the ends flips the normal, so callers settle its sign with a side
    // picked by the operator.
    const double ex = double{ends[2]} - ends[0], ey = double{ends[3]} - ends[1];
    const double len = std::hypot(ex, ey);
    // Written as a negated comparison so that a NaN length is refused along with one that is too
    // short; dividing by either would spoil the angles computed later.
    if (!(len > DistanceTolerance) || !std::isfinite(len)) return false;
    n[0] = -ey / len;
    n[1] = ex / len;
    return true;
}

// The state of one run of the option between its steps.
struct Run {
    ElementHandle remembered;   // the container the option started in
    ElementHandle point;        // the section's picked point
    ElementHandle sectionView;  // the container holding it
    // The neutral placement: origin 0, 0, direction 1, 0 and scale 1.
    float placement[5] = {0, 0, 1, 0, 1};
    float start[2] = {};        // the picked point in view coordinates
    // The kind wanted next. It is copied to BODY.kind at the start of a run, so a key pressed in
    // the middle of a definition takes effect through a restart.
    std::int16_t kind = kBodyPrism;
    // 5 or EV_COMMAND is the status to leave with, 10 says that a result has just been shown and
    // its messages should stay, and 0 is an ordinary new body.
    std::int16_t status = 0;
    // 1 adds the body to the totals and -1 takes it away; it reaches the integration as
    // REGION.factor.
    float sign = 1;
};

// Picking faces or end views can change the current container, and this returns to the one the
// option was started in.
void ShowRemembered(const Run& r) {
    if (r.remembered.number != 0) MS_cont_SetCurrent(r.remembered);
    DSP_view_ShowContainer();
}

// The section view's depth direction (0, 0, 1) carried into the view of
// other (its in-plane components, normalised) and the section's origin
// there; false when the depth runs square to that view.
bool DepthInView(const Run& r, const ElementHandle& other, double d[2], float origin[2]) {
    // Both quantities pass from the section view to the model (mode 3) and from there to the other
    // view (mode 2). The direction goes as a vector and the origin as a point. A depth that
    // arrives as (0, 0.6, 0.8) has the in-plane part (0, 0.6) and is returned as (0, 1).
    float sectionFrame[12], otherFrame[12];
    MS_view_GetTransform(r.sectionView, sectionFrame);
    MS_view_GetTransform(other, otherFrame);
    const float z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    float model[3], local[3], o3[3], ol[3];
    MS_geom_Transform3DVector(3, sectionFrame, z, model);
    MS_geom_Transform3DVector(2, otherFrame, model, local);
    MS_geom_Transform3DPoint(3, sectionFrame, zero, o3);
    MS_geom_Transform3DPoint(2, otherFrame, o3, ol);
    const double len = std::hypot(double{local[0]}, double{local[1]});
    if (!(len > kParallelThreshold) || !std::isfinite(len)) return false;
    d[0] = local[0] / len;
    d[1] = local[1] / len;
    origin[0] = ol[0];
    origin[1] = ol[1];
    return std::isfinite(origin[0]) && std::isfinite(origin[1]);
}

// A direction of the view of other carried into the section view: the
// angle of its in-plane part there.
double AngleInSection(const Run& r, const ElementHandle& other, double dx, double dy) {
    // The opposite path to DepthInView: out of the other view into the model, then into the
    // section view. The input has no depth part, and any depth it gains on the way is dropped by
    // atan2.
    float sectionFrame[12], otherFrame[12];
    MS_view_GetTransform(r.sectionView, sectionFrame);
    MS_view_GetTransform(other, otherFrame);
    const float v[3] = {static_cast<float>(dx), static_cast<float>(dy), 0};
    float model[3], local[3];
    MS_geom_Transform3DVector(3, otherFrame, v, model);
    MS_geom_Transform3DVector(2, sectionFrame, model, local);
    return std::atan2(double{local[1]}, double{local[0]});
}

// The angle of an end view's depth direction in the section view: the
// direction of the revolution axis.
double AxisAngle(const Run& r, const ElementHandle& endView) {
    // Callers subtract this angle from the middle of a sector, so that BODY.middle is counted from
    // the axis direction and not from the end view's own x axis.
    float sectionFrame[12], otherFrame[12];
    MS_view_GetTransform(r.sectionView, sectionFrame);
    MS_view_GetTransform(endView, otherFrame);
    const float z[3] = {0, 0, 1};
    float model[3], local[3];
    MS_geom_Transform3DVector(3, otherFrame, z, model);
    MS_geom_Transform3DVector(2, sectionFrame, model, local);
    return std::atan2(double{local[1]}, double{local[0]});
}

// The outcome of a step. Body means wait again, or in EndViewLine that a turn key was pressed;
// Define starts the definition over at r.point; Section means the step succeeded; Leave ends the
// option with r.status; Restart begins a new run with r.kind.
enum class Next { Body, Define, Section, Leave, Restart };

// What a function key means at a wait of the definition: a new kind
// restarts, key 5 of group 3 leaves, others are passed over.
Next KeyAtDefinition(Run& r) {
    const Key k = LastKey();
    const std::int16_t kind = KindKey(k);
    if (kind >= 0) {
        r.kind = kind;
        r.status = static_cast<std::int16_t>(kind + 1);
        return Next::Restart;
    }
    if (k.group == kMenuBody && k.number == 5) {
        r.status = 5;
        return Next::Leave;
    }
    return Next::Body;  // passed over: the caller waits again
}

// Steps 6a, 6b of a prism: the two faces from lines of other views.
Next DefinePrism(Run& r) {
    // have counts the faces taken and is also the index of the next one, so both prompts and both
    // table rows follow from it.
    float faces[2][2] = {};  // {slope, offset} of each face
    int have = 0;
    float gamma = 0;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(have == 0 ? kMsgFirstFace : kMsgSecondFace);
        // Once one face is taken the mask also admits no data, which discards that face and asks
        // for the first again.
        const std::int16_t cls = INQ_wait_Class(have == 0 ? 0x4600 : 0x4e00);
        if (cls == EV_COMMAND) {
            r.status = EV_COMMAND;
            return Next::Leave;
        }
        if (cls == EV_NODATA) {
            have = 0;
            continue;
        }
        if (cls == EV_FKEY) {
            const Next n = KeyAtDefinition(r);
            if (n != Next::Body) return n;
            continue;
        }
        if (cls != EV_LOCATOR) continue;
        ElementHandle h;
        std::int16_t type = 0;
        float located[2];
        if (!Located(h, type, located)) continue;
        // Picking a point instead of a line moves the section to that point; the caller then
        // repeats the whole definition from it.
        if (type == etype::point) {
            r.point = h;
            return Next::Define;
        }
        if (type != etype::line) continue;
        const ElementHandle view = OwnerOf(h);
        // The section's own view looks along the depth and cannot show the faces as lines, so the
        // pick is refused and asked for again.
        if (view.number == r.sectionView.number) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        if (view.number != 0) MS_cont_SetCurrent(view);
        DSP_view_ShowContainer();
        float ends[4], placement[5];
        double d[2] = {0, 0};
        float origin[2] = {0, 0};
        float slope = 0, offset = 0;
        // The order matters: DepthInView runs only for a readable line, and FaceLine below only
        // when both have succeeded, so it does not receive unset values.
        bool ok = LineInView(h, ends, placement) && DepthInView(r, view, d, origin);
        const float df[2] = {static_cast<float>(d[0]), static_cast<float>(d[1])};
        // Unlike the refusal above, a line that cannot serve as a face ends the option with status
        // 5.
        if (!ok || INQ_sol_FaceLine(ends, ends + 2, origin, df, slope, offset) != 0) {
            SES_msg_Show(kMsgRefused);
            r.status = 5;
            return Next::Leave;
        }
        // The across direction u of the second view, (dy, -dx), seen in the
        // section view: the section is turned by gamma so that u is its y.
        gamma = static_cast<float>(AngleInSection(r, view, d[1], -d[0]) - kPi / 2);
        // slope and offset describe the face along the depth. gamma is one value for both faces
        // and is taken from the view of the second; with the across direction at 90 degrees in the
        // section it is 0.
        faces[have][0] = slope;
        faces[have][1] = offset;
        if (++have == 2) break;
    }
    // Orders the faces by offset: 30 picked before 10 is stored as 10, then 30, so the picking
    // order does not matter.
    if (faces[1][1] < faces[0][1]) std::swap(faces[0], faces[1]);
    // BODY.faces holds slope and offset of the lower face, slope and offset of the upper one, then
    // gamma.
    const float f[5] = {faces[0][0], faces[0][1], faces[1][0], faces[1][1], gamma};
    std::copy(f, f + 5, BODY.faces);
    return Next::Section;
}

// Waits for a line of another view than the section's; a point element
// restarts the definition there. Next::Section when one was picked.
Next EndViewLine(Run& r, std::uint16_t mask, ElementHandle& line, bool menuKeys, Key& key) {
    // line is meaningful on Next::Section alone, and key when Next::Body is returned. With
    // menuKeys false, keys of the turn menu are passed over like other unknown keys.
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(mask);
        if (cls == EV_COMMAND) {
            r.status = EV_COMMAND;
            return Next::Leave;
        }
        if (cls == EV_FKEY) {
            key = LastKey();
            // Must come before KeyAtDefinition, which does not know the turn menu and would have
            // the key ignored.
            if (menuKeys && key.group == kMenuTurn) return Next::Body;
            const Next n = KeyAtDefinition(r);
            if (n != Next::Body) return n;
            continue;
        }
        if (cls != EV_LOCATOR) continue;
        std::int16_t type = 0;
        float located[2];
        if (!Located(line, type, located)) continue;
        if (type == etype::point) {
            r.point = line;
            return Next::Define;
        }
        if (type != etype::line || OwnerOf(line).number == r.sectionView.number) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        return Next::Section;
    }
}

// A pick of the end view: its snapped point in that view's coordinates.
Next PickIn(Run& r, std::uint16_t mask, const float* placement, float p[2]) {
    // Loops until a free position is given. The snapped point is carried through the placement of
    // the line it will be compared with, because side tests mix the two sets of coordinates.
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(mask);
        if (cls == EV_COMMAND) {
            r.status = EV_COMMAND;
            return Next::Leave;
        }
        if (cls == EV_FKEY) {
            const Next n = KeyAtDefinition(r);
            if (n != Next::Body) return n;
            continue;
        }
        if (cls != EV_PICK) continue;
        float model[2];
        MS_grid_SnapLocatorPoint(model);
        MS_geom_TransformPoint(2, placement, model, p);
        return Next::Section;
    }
}

// Steps 6a to 6e of a solid of revolution.
Next DefineRevolution(Run& r) {
    // The axis line in the section's view.
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgAxis);
        const std::int16_t cls = INQ_wait_Class(0x4600);
        if (cls == EV_COMMAND) {
            r.status = EV_COMMAND;
            return Next::Leave;
        }
        if (cls == EV_FKEY) {
            const Next n = KeyAtDefinition(r);
            if (n != Next::Body) return n;
            continue;
        }
        if (cls != EV_LOCATOR) continue;
        ElementHandle h;
        std::int16_t type = 0;
        float located[2], p[5];
        if (!Located(h, type, located)) continue;
        if (type == etype::point) {
            r.point = h;
            return Next::Define;
        }
        // The tests run from left to right, so INQ_sol_AxisLine sees the five finite reals of a
        // line and nothing else. It leaves the axis in BODY.axis, and a result other than 0
        // refuses the pick.
        if (type != etype::line || !pl::readFinite(h, 0, 5, p) ||
            INQ_sol_AxisLine(r.placement, p, BODY.axis) != 0) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        break;
    }
    // An end view's line, or the menu's half or full turn.
    SES_msg_Show(kMsgEndView);
    SES_msg_ShowOnLine(kMenuTurn, 0);
    ElementHandle first;
    Key key;
    // The same wait accepts a line, which starts a sector, or a key of the turn menu. The menu is
    // erased right after it, whatever the outcome.
    const Next got = EndViewLine(r, 0x4600, first, true, key);
    SES_msg_Erase(kMenuTurn);
    if (got == Next::Body) {
        // Key 2 is the full turn; other keys of this menu go on to the half turn. A full turn
        // needs no end view, and its middle direction is arbitrary, so 0 serves.
        if (key.number == 2) {
            BODY.sweep = 2 * kPi;
            BODY.middle = 0;
            return Next::Section;
        }
        // A half turn: the dividing line and the side of the body.
        SES_msg_SetHighlight(kMenuTurn, 1);
        SES_msg_Show(kMsgDividing);
        ElementHandle line;
        Key unused;
        const Next n = EndViewLine(r, 0x4600, line, false, unused);
        if (n != Next::Section) return n;
        float ends[4], placement[5], p[2];
        double normal[2];
        // A line without usable ends or direction starts the definition again from the same
        // section point.
        if (!LineInView(line, ends, placement) || !Normal(ends, normal)) {
            SES_msg_Show(kMsgRefused);
            return Next::Define;
        }
        SES_msg_Show(kMsgBodySide);
        const Next side = PickIn(r, 0x2600, placement, p);
        if (side != Next::Section) return side;
        const ElementHandle view = OwnerOf(line);
        const double axis = AxisAngle(r, view);
        // The normal gives the middle of the half turn, and a body picked on the other side adds
        // pi. For a line from (0, 0) to (1, 0) the normal is (0, 1), so the middle is pi/2; a pick
        // at (0, -2) gives a product of -2 and the middle becomes 3 pi/2.
        double middle = std::atan2(normal[1], normal[0]);
        if ((p[0] - ends[0]) * normal[0] + (p[1] - ends[1]) * normal[1] < 0) middle += kHalfTurnCorrection;
        BODY.sweep = kPi;
        BODY.middle = middle - axis;
        return Next::Section;
    }
    if (got != Next::Section) return got;
    // A sector between two lines of the end view.
    ElementHandle second;
    // Index 1 belongs to the first line and 2 to the second: e for the ends, pl for the placement
    // and n for the unit normal.
    float e1[4], e2[4], pl1[5], pl2[5];
    double n1[2], n2[2];
    if (!LineInView(first, e1, pl1) || !Normal(e1, n1)) {
        SES_msg_Show(kMsgRefused);
        return Next::Define;
    }
    float q1[2];
    for (;;) {
        SES_msg_Show(kMsgSectorSide);
        // The mask admits both kinds of pointing. A locator on another line replaces the first
        // line, while a free position fixes the side and ends the loop.
        const std::int16_t cls = INQ_wait_Class(0x6600);
        if (cls == EV_COMMAND) {
            r.status = EV_COMMAND;
            return Next::Leave;
        }
        if (cls == EV_FKEY) {
            const Next n = KeyAtDefinition(r);
            if (n != Next::Body) return n;
            continue;
        }
        if (cls == EV_LOCATOR) {
            ElementHandle h;
            std::int16_t type = 0;
            float located[2];
            if (Located(h, type, located) && type == etype::line && OwnerOf(h).number != r.sectionView.number &&
                LineInView(h, e1, pl1) && Normal(e1, n1))
                first = h;
            continue;
        }
        if (cls != EV_PICK) continue;
        float model[2];
        MS_grid_SnapLocatorPoint(model);
        MS_geom_TransformPoint(2, pl1, model, q1);
        break;
    }
    // Stays outside the loop because the crossing computed after it divides by this value.
    double det = 0;
    for (;;) {
        SES_msg_Show(kMsgSecondLine);
        Key unused;
        const Next n = EndViewLine(r, 0x4600, second, false, unused);
        if (n != Next::Section) return n;
        if (!LineInView(second, e2, pl2) || !Normal(e2, n2)) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        // For unit normals this is the sine of the angle between the lines, so it is near 0 for
        // parallel ones, which have no usable crossing. Only the second line is asked for again.
        det = n1[0] * n2[1] - n1[1] * n2[0];
        if (std::fabs(det) < kParallelThreshold) {
            SES_msg_Show(kMsgParallel);
            continue;
        }
        break;
    }
    // The crossing X of n1 . p = c1 and n2 . p = c2.
    const double c1 = n1[0] * e1[0] + n1[1] * e1[1], c2 = n2[0] * e2[0] + n2[1] * e2[1];
    // Cramer's rule. For the lines y = 0 and x = 3, with normals (0, 1) and (-1, 0), c1 is 0, c2
    // is -3 and det is 1, which gives the crossing (3, 0).
    const double x[2] = {(c1 * n2[1] - c2 * n1[1]) / det, (n1[0] * c2 - n2[0] * c1) / det};
    // Positive when n points a quarter turn counterclockwise of the ray from the crossing towards
    // q. With the ray (5, 0), the normal (0, 1) gives 5 and is kept, while (0, -1) gives -5 and is
    // flipped.
    const auto cross = [&](const float* q, const double* n) { return (q[0] - x[0]) * n[1] - (q[1] - x[1]) * n[0]; };
    if (cross(q1, n1) < 0) n1[0] = -n1[0], n1[1] = -n1[1];
    float q2[2], q3[2];
    SES_msg_Show(kMsgSecondSide);
    Next n = PickIn(r, 0x6600, pl2, q2);
    if (n != Next::Section) return n;
    // From here on each normal runs a quarter turn ahead of its bounding ray. The side test below
    // and kSectorCorrection both rest on this.
    if (cross(q2, n2) < 0) n2[0] = -n2[0], n2[1] = -n2[1];
    SES_msg_Show(kMsgBodySide);
    n = PickIn(r, 0x2600, pl2, q3);
    if (n != Next::Section) return n;
    // Signed distances of the body pick from the two lines. With rays at 0 and 90 degrees the
    // normals are (0, 1) and (-1, 0). A pick at (1, 1) from the crossing gives 1 and -1, and the
    // order stays; a pick at (-1, -1) gives -1 and 1, and the normals are swapped.
    const double d1 = (q3[0] - x[0]) * n1[0] + (q3[1] - x[1]) * n1[1];
    const double d2 = (q3[0] - x[0]) * n2[0] + (q3[1] - x[1]) * n2[1];
    if (d1 < 0 || d2 > 0) std::swap(n1, n2);
    const double a1 = std::atan2(n1[1], n1[0]);
    double a2 = std::atan2(n2[1], n2[0]);
    // atan2 gives angles from -pi to pi, so the end of the sector can come out below its start;
    // full turns are added until it does not. In the swapped case above, 180 and 90 degrees become
    // 180 and 450, a sweep of 270.
    for (int k = 0; k < 3 && a2 < a1; ++k) a2 += 2 * kPi;
    BODY.sweep = a2 - a1;
    // Halfway between the normals, less a quarter turn to get back to the rays. For the sector
    // from 0 to 90 degrees, (90 + 180) / 2 - 90 = 45 degrees, before the axis angle is taken off.
    BODY.middle = (a1 + a2) / 2 - AxisAngle(r, OwnerOf(first)) - kSectorCorrection;
    return Next::Section;
}

// Indexes 12 and 1 of out are volume and mass; the centroid comes from BODY. The five values go to
// the consecutive messages from kMsgVolume on, so their order here is fixed by the message
// numbers.
void ShowTotals(const float* out) {
    SES_msg_ClearLine(3);
    const float values[5] = {out[12], out[1], static_cast<float>(BODY.centroid[0]),
                             static_cast<float>(BODY.centroid[1]), static_cast<float>(BODY.centroid[2])};
    for (int i = 0; i < 5; ++i) ShowValue(static_cast<std::int16_t>(kMsgVolume + i), values[i]);
}

// Refilled by NoteStyle at the start of each table, so changed settings apply to the next table
// and not to one already placed.
std::uint32_t g_noteStyle[kNoteStyleValues] = {};

void NoteStyle() { INQ_res_NoteStyle(g_noteStyle); }

// Each note is drawn away before it is deleted. The deletions stay pending until the caller
// commits, and the count of 0 keeps later moves from touching dead handles.
void DropTable() {
    for (int i = 0; i < BODYTABLE.count; ++i) {
        Draw(BODYTABLE.notes[i], 1);
        Status st = 0;
        MS_elem_DeleteElement(BODYTABLE.notes[i], st);
    }
    BODYTABLE.count = 0;
}

}  // namespace

std::string INQ_res_BodyTableText(int i) {
    // The table shares the decimals of the region results, so changing them in step 8 of this
    // option changes that table's setting as well.
    const int d = RESULTTABLE.decimals;
    std::string value = INQ_text_FormatValue(BODYTABLE.values[i], d + 3);
    // A blank in the first place is the room for a sign; a plus there keeps the rows in line with
    // negative values.
    if (!value.empty() && value[0] == ' ') value[0] = '+';
    std::string label = kLabels[i];
    // Labels are brought to exactly five characters, padded or cut, so that the separators stand
    // below each other. The first label, of six letters, loses its last one.
    label.resize(5, ' ');
    return label + kSeparator + value;
}

void INQ_res_MoveBodyTable(const float* from, const float* to) {
    // Every note is shifted by the difference of the two points, so the layout is kept whether in
    // one column or three. From (10, 20) to (15, 18) is a shift of (5, -2). The stored origin is
    // left for the caller to update.
    const double dx = double{to[0]} - from[0], dy = double{to[1]} - from[1];
    for (int i = 0; i < BODYTABLE.count; ++i) {
        const ElementHandle h = BODYTABLE.notes[i];
        float p[2];
        if (!pl::readFinite(h, 2, 2, p)) continue;
        // Drawn away first, while the store still has the old position; after the write the old
        // picture could no longer be matched.
        Draw(h, 1);
        const float q[2] = {static_cast<float>(p[0] + dx), static_cast<float>(p[1] + dy)};
        MS_elem_WriteData(h, 2, 2, q);
        Draw(h, 0);
    }
}

// Passes kBodyValues as the count, so the principal moments behind the totals are not looked at.
void INQ_res_FillBodyPlaceholders() { INQ_res_FillNamedPlaceholders(kPlaceholders, BODYTABLE.values, kBodyValues); }

// Stores the rows as notes, then lets the operator move, rearrange, hide or keep them until a key
// or command ends the loop. Everything pending is committed at the end, a discarded table's
// deletions included.
void INQ_res_PlaceBodyTable(std::int16_t& status, const float* point) {
    BodyTable& t = BODYTABLE;
    NoteStyle();
    // An earlier table is only forgotten, not deleted: its notes remain in the drawing but can no
    // longer be moved or dropped from here.
    t.count = 0;
    t.origin[0] = point[0];
    t.origin[1] = point[1];
    float at[2] = {point[0], point[1]};
    for (int i = 0; i < kBodyResults; ++i) {
        const std::string text = INQ_res_BodyTableText(i);
        Status err = 0;
        ElementHandle h;
        // The subtype reaches the note store through this global and not as an argument, so it is
        // set before each row.
        NoteSubtypeWord = 0;
        MS_note_StoreNote(1, at, g_noteStyle, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        // A failed store cuts the table short. The rows already made stay counted, so they can
        // still be moved and dropped.
        if (err != 0) break;
        Draw(h, 0);
        t.notes[t.count++] = h;
        // Rows run downwards. With a note height of 3 each one lies 3 * 1.5 = 4.5 below the last.
        at[1] -= INQ_res_NoteHeight() * kResultRowFactor;
    }
    // three is set once and stays; hidden toggles afterwards; drop decides at the end whether the
    // table and its body are discarded.
    bool three = false, hidden = false, drop = false;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(three ? kMsgTableThree : kMsgTableOne);
        const std::int16_t cls = INQ_wait_Class(0x6e00);
        if (cls == EV_LOCATOR || cls == EV_PICK) {
            if (hidden && cls == EV_LOCATOR) {
                // The drawing hidden: a locator discards the table.
                drop = true;
                status = 10;
                break;
            }
            float to[2];
            if (cls == EV_LOCATOR) {
                ElementHandle h;
                std::int16_t type = 0;
                // A pick on a point element uses the point's stored coordinates in place of the
                // located position, so the table starts exactly there.
                if (Located(h, type, to) && type == etype::point) pl::readFinite(h, 0, 2, to);
            } else {
                MS_grid_SnapLocatorPoint(to);
            }
            // The shift is taken from the old origin, which must therefore be updated after the
            // move and not before.
            INQ_res_MoveBodyTable(t.origin, to);
            t.origin[0] = to[0];
            t.origin[1] = to[1];
            continue;
        }
        if (cls == EV_NODATA) {
            // The first no data changes to three columns; each later one hides or shows the
            // drawing.
            if (!three) {
                // The column width allows for the label, the separator and the value with its
                // decimals. A note width of 2 and 3 decimals give 2 * 1.2 * 17 = 40.8.
                const float column = INQ_res_NoteWidth() * 1.2f * static_cast<float>(RESULTTABLE.decimals + 14);
                const float step = INQ_res_NoteHeight() * kResultRowFactor;
                for (int i = 0; i < t.count; ++i) {
                    Draw(t.notes[i], 1);
                    // Rows are filled from left to right: note 7 goes to column 1, row 2. The 17
                    // notes of a full table take six rows.
                    const float q[2] = {t.origin[0] + column * static_cast<float>(i % 3),
                                        t.origin[1] - step * static_cast<float>(i / 3)};
                    MS_elem_WriteData(t.notes[i], 2, 2, q);
                    Draw(t.notes[i], 0);
                }
                three = true;
            } else {
                hidden = !hidden;
                DSP_draw_ShowHide(hidden ? 2 : 1, ElementHandle{});
            }
            continue;
        }
        if (cls == EV_FKEY) {
            const Key k = LastKey();
            if (k.group != kMenuBody) continue;
            if (k.number == 4) {
                // Writing the placeholders does not end the placing, so the table can still be
                // moved afterwards.
                INQ_res_FillBodyPlaceholders();
                continue;
            }
            // Key 1 goes on and key 5 leaves. If the drawing is hidden at that moment, the table
            // is discarded on the way out.
            if (k.number == 1 || k.number == 5) {
                status = k.number;
                drop = hidden;
                break;
            }
            continue;
        }
        status = EV_COMMAND;
        drop = hidden;
        break;
    }
    if (hidden) DSP_draw_ShowHide(11, ElementHandle{});
    if (drop) {
        DropTable();
        // A discarded table takes its body off the counter, which is not allowed to fall below 0.
        if (BODY.counter > 0) --BODY.counter;
    }
    MS_cont_CommitOrRollback(1);
}

void INQ_sol_StoreAxesView() {
    BodyState& b = BODY;
    // The centroid in the section view, then through its placement.
    float c[3] = {static_cast<float>(b.centroid[0]), static_cast<float>(b.centroid[1]),
                  static_cast<float>(b.centroid[2])};
    float local[3], origin[2];
    // Mode 2 goes from the model into the view. The placement is then undone with mode 1 below,
    // giving the position where the new view is to be placed in the current container.
    MS_geom_Transform3DPoint(2, b.transform, c, local);
    std::int16_t isSub = 0;
    float placement[5];
    MS_cont_GetPlacement(isSub, placement);
    MS_geom_TransformPoint(1, placement, local, origin);
    // The first column of the row-ordered axes matrix, that is the first principal axis. Its
    // picture in the section view sets the direction of the stored view.
    const float axis[3] = {static_cast<float>(b.axes[0]), static_cast<float>(b.axes[3]),
                           static_cast<float>(b.axes[6])};
    float inView[3], turned[2];
    MS_geom_Transform3DVector(2, b.transform, axis, inView);
    MS_geom_RotatePoint(1, placement, inView, turned);
    double len = std::hypot(double{turned[0]}, double{turned[1]});
    // When the first axis runs square to the view its picture has no length and no direction, and
    // (1, 0) is used. Otherwise it is normalised: (3, 4) becomes (0.6, 0.8).
    const bool flat = !(len > 0) || !std::isfinite(len);
    const float viewPlacement[5] = {origin[0], origin[1], flat ? 1.0f : static_cast<float>(turned[0] / len),
                                    flat ? 0.0f : static_cast<float>(turned[1] / len), 1};
    // Local to model is the principal axes (their matrix transposed, as
    // the view transform holds it) about the centroid.
    float frame[12];
    // Row and column change places: frame[1] is axes[3]. Each group of three in the frame is thus
    // one principal axis, and the last three entries are the centroid.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) frame[3 * i + j] = static_cast<float>(b.axes[3 * j + i]);
    for (int i = 0; i < 3; ++i) frame[9 + i] = c[i];
    // All checks come before the first store, so a frame with a value that is not finite leaves no
    // partial view behind; no message is given.
    for (const float v : frame)
        if (!std::isfinite(v)) return;
    if (!std::isfinite(viewPlacement[0]) || !std::isfinite(viewPlacement[1])) return;
    // The first name E1, E2 .. E9, F1 .. that the directory does not hold.
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    // E to Z with 1 to 9 make 22 * 9 = 198 names. When all are taken the loops run out and no view
    // is stored.
    for (char letter = 'E'; letter <= 'Z'; ++letter)
        for (char digit = '1'; digit <= '9'; ++digit) {
            char name[2] = {letter, digit};
            ElementHandle found;
            // Starts as not found; a status of 0 from the lookup means that the name is taken.
            Status st = 1;
            MS_cont_FindByName(1, name, found, st);
            if (st == 0) continue;
            ElementHandle made;
            Status err = 0;
            MS_view_StoreViewRecords(current, name, frame, viewPlacement, made, err);
            // Only a successful store is committed. The search ends at the first free name even if
            // the store fails, after the former container has been made current again.
            if (err == 0) MS_cont_CommitOrRollback(1);
            if (current.number != 0) MS_cont_SetCurrent(current);
            return;
        }
}

void INQ_fn32_ShowResults(std::int16_t& status) {
    // Takes the section's boundary off the screen before the operator places the result.
    INQ_bnd_ShowOrClear(1);
    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgDone);
        const std::int16_t cls = INQ_wait_Class(0x6e00);
        if (cls == EV_LOCATOR || cls == EV_PICK) {
            float p[2];
            if (cls == EV_LOCATOR) {
                ElementHandle h;
                std::int16_t type = 0;
                // As in the table's own loop, the coordinates of the picked element replace the
                // located position when they can be read.
                if (Located(h, type, p)) pl::readFinite(h, 0, 2, p);
            } else {
                MS_grid_SnapLocatorPoint(p);
            }
            std::int16_t st = 0;
            INQ_res_PlaceBodyTable(st, p);
            // The table's status is reduced to three answers. Key 1 and the discarded table,
            // status 10, both become 1, so the option goes on with the next body.
            status = st == 5 ? static_cast<std::int16_t>(5) : st == EV_COMMAND ? EV_COMMAND : static_cast<std::int16_t>(1);
            return;
        }
        if (cls == EV_FKEY) {
            const Key k = LastKey();
            if (k.group != kMenuBody) continue;
            if (k.number == 1) {
                status = 1;
                return;
            }
            if (k.number == 4) {
                // Here the filling ends the result without a table, unlike key 4 while a table is
                // being placed.
                INQ_res_FillBodyPlaceholders();
                status = 1;
                return;
            }
            if (k.number == 5) {
                status = 5;
                return;
            }
            continue;
        }
        if (cls == EV_NODATA) {
            status = 1;
            return;
        }
        status = EV_COMMAND;
        return;
    }
}

// Two nested loops: the outer one starts a run of one body kind, the inner one handles one body
// per pass and lets the totals grow. Breaking out of the inner loop means a new run, and the exits
// go through leave.
void INQ_fn32_BodyProperties(std::int16_t& status) {
    Run r;
    std::int16_t isSub = 0;
    MS_cont_GetCurrent(isSub, r.remembered);
    // The kind used last is remembered in BODY, so the option opens with it again.
    r.kind = BODY.kind;
    bool keep = false;
    // Clears a boundary still on the screen, resets the scan classes this option has narrowed and
    // returns to the starting container.
    const auto leave = [&](std::int16_t st) {
        if (REGION.count > 0) INQ_bnd_ShowOrClear(1);
        status = st;
        MS_scan_Reset();
        if (st != 1 && st != 2) ShowRemembered(r);
    };
    for (;;) {
        // Step 1: a fresh run of this kind (no data after a result's
        // boundary goes on with the totals).
        REGION.count = 0;
        const std::int16_t kind = r.kind;
        // Totals and density survive into the new run when keep was set by a second no data at the
        // boundary. The flag holds for one run and is cleared right after this test.
        if (!keep) {
            INQ_sol_Reset();
            BODY.density = kDefaultDensity;
        }
        keep = false;
        BODY.kind = kind;
        Next next = Next::Body;
        bool restart = false;
        // Step 2.
        ShowRemembered(r);
        SES_msg_ClearLine(4);
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuKind, static_cast<std::int16_t>(kind + 1));
        // Cleared for a new run; within a run the value 10 tells the next pass to leave the last
        // result's messages in place.
        r.status = 0;
        while (!restart) {
            // Step 3: a new body.
            if (r.status != 10 && REGION.count > 0) INQ_bnd_ShowOrClear(1);
            // Empties the figures of the section alone. The body totals are reset in the outer
            // loop, so the next body adds to what is there.
            INQ_area_ClearAccumulator();
            SES_msg_ClearLine(2);
            if (r.status != 10) SES_msg_ClearLine(3);
            ShowValue(kMsgDensity, BODY.density);
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
            // Step 4: the density.
            for (bool asking = true; asking;) {
                const std::int16_t cls = INQ_wait_Class(0x1e00);
                if (cls == EV_TEXT) {
                    std::int16_t n = 0, end = 0;
                    float v = 0;
                    SES_num_ReadReals(1, n, &v, end);
                    // An entry without a finite number changes nothing and is waited for again.
                    if (n < 1 || !std::isfinite(v)) continue;
                    BODY.density = v;
                }
                if (cls == EV_TEXT || cls == EV_NODATA) {
                    // The density is made positive: -7.8 becomes 7.8. Whether a body adds or
                    // subtracts is decided by the sign in step 8.
                    BODY.density = std::fabs(BODY.density);
                    ShowValue(kMsgDensityShown, BODY.density);
                    SES_msg_ClearLine(2);
                    // Each body starts as a closed section; a width has to be entered anew.
                    BODY.width = 0;
                    asking = false;
                } else if (cls == EV_FKEY) {
                    const Next n = KeyAtDefinition(r);
                    if (n == Next::Restart) {
                        restart = true;
                        asking = false;
                    } else if (n == Next::Leave) {
                        return leave(r.status);
                    }
                } else {
                    return leave(EV_COMMAND);
                }
            }
            if (restart) break;
            // Step 5: the width, or the section's point.
            ShowValue(kMsgWidth, BODY.width);
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
            // A typed width does not end this step. It can be corrected as often as needed, and
            // the loop ends with the pick of the section's point or with a key.
            for (bool asking = true; asking;) {
                const std::int16_t cls = INQ_wait_Class(0x5600);
                if (cls == EV_TEXT) {
                    std::int16_t n = 0, end = 0;
                    float v = 0;
                    SES_num_ReadReals(1, n, &v, end);
                    v = std::fabs(v);
                    if (n < 1 || !std::isfinite(v)) continue;
                    // An entry of 0.0000005 lies below the threshold and counts as 0, a closed
                    // section.
                    BODY.width = v > kWidthThreshold ? v : 0.0f;
                    SES_msg_ClearLine(2);
                    if (BODY.width > 0) ShowValue(kMsgWidthShown, BODY.width);
                    continue;
                }
                if (cls == EV_LOCATOR) {
                    ElementHandle h;
                    std::int16_t type = 0;
                    float located[2];
                    if (!Located(h, type, located) || type != etype::point) continue;
                    r.point = h;
                    asking = false;
                } else if (cls == EV_FKEY) {
                    const Next n = KeyAtDefinition(r);
                    if (n == Next::Restart) {
                        restart = true;
                        asking = false;
                    } else if (n == Next::Leave) {
                        return leave(r.status);
                    }
                } else if (cls == EV_COMMAND) {
                    return leave(EV_COMMAND);
                }
            }
            if (restart) break;
            // Step 6: the body's definition from the picked point.
            do {
                float model[2];
                if (!pl::readFinite(r.point, 0, 2, model)) break;
                // The view, its placement, the transform and the start point all follow from the
                // picked point, so they are worked out again whenever the definition moves to
                // another point.
                r.sectionView = OwnerOf(r.point);
                MS_elem_GetViewPlacement(r.point, r.placement, 0);
                MS_view_GetTransform(r.point, BODY.transform);
                MS_geom_TransformPoint(2, r.placement, model, r.start);
                MS_memb_FlagMembers(2, r.point);
                next = BODY.kind == kBodyPrism ? DefinePrism(r) : DefineRevolution(r);
                MS_memb_FlagMembers(1, r.point);
            } while (next == Next::Define);
            // r.kind already holds the new kind; the outer loop starts the run with it.
            if (next == Next::Restart) break;
            if (next == Next::Leave) return leave(r.status);
            // Step 7: the section.
            ShowRemembered(r);
            SES_msg_ClearLine(4);
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuKindSub, static_cast<std::int16_t>(BODY.kind + 1));
            SES_msg_ShowOnLine(kMenuBody, 1);
            // Set before the collection, whose mode follows from the same width: 2 for a section
            // with a width and 1 for a closed one.
            REGION.width = BODY.width;
            std::int16_t firstCall = 0, st = 0;
            INQ_bnd_CollectRevolution(BODY.width != 0 ? 2 : 1, firstCall, st, r.point);
            // The collection can end with a choice of kind: 11 is the prism and 12 the solid of
            // revolution, so subtracting 11 gives the kind.
            if (st == 11 || st == 12) {
                r.kind = static_cast<std::int16_t>(st - 11);
                break;
            }
            if (st == 4 || st == 5 || st == EV_COMMAND) return leave(st == EV_COMMAND ? EV_COMMAND : 5);
            bool failed = st == 10;
            if (!failed) {
                // 2 adds and 3 subtracts. For other results the question below is skipped and the
                // sign of the body before is kept.
                if (st == 2 || st == 3) {
                    r.sign = st == 2 ? 1.0f : -1.0f;
                    // Step 8: the decimals and the sign.
                    for (bool asking = true; asking;) {
                        SES_msg_ClearLine(2);
                        SES_msg_ClearLine(3);
                        MS_msg_ShowMessageWords(kMsgDecimals, 1, &RESULTTABLE.decimals);
                        const std::int16_t cls = INQ_wait_Class(0x1e00);
                        if (cls == EV_TEXT) {
                            std::int16_t n = 0, end = 0, v = 0;
                            SES_num_ReadIntegers(1, n, &v, end);
                            // Limits the decimals to 0..7, so 12 becomes 7. The loop then shows
                            // the value in force and waits again.
                            if (n >= 1) RESULTTABLE.decimals = static_cast<std::int16_t>(std::clamp<int>(v, 0, 7));
                            continue;
                        }
                        if (cls == EV_FKEY) {
                            const Key k = LastKey();
                            const std::int16_t kk = KindKey(k);
                            if (k.group == 1 && kk >= 0) {
                                r.kind = kk;
                                restart = true;
                                break;
                            }
                            if (k.group == 1 && k.number == 5) return leave(5);
                            // Keys 2 and 3 can still change the sign chosen at the collection, and
                            // they end the question; no data accepts it as it is.
                            if (k.group == kMenuBody && (k.number == 2 || k.number == 3)) {
                                r.sign = k.number == 2 ? 1.0f : -1.0f;
                                asking = false;
                            }
                            continue;
                        }
                        if (cls == EV_NODATA) {
                            asking = false;
                            continue;
                        }
                        return leave(EV_COMMAND);
                    }
                    if (restart) break;
                }
                // Step 9: the body computed from the section.
                REGION.factor = r.sign;
                failed = !INQ_sol_WalkBoundary(r.placement);
            }
            if (failed) {
                // Step 10.
                if (st != 10) SES_msg_ClearLine(3);
                SES_msg_Show(kMsgFailed);
                const std::int16_t cls = INQ_wait_Class(0x0e00);
                r.status = 0;
                if (cls == EV_FKEY) {
                    const Key k = LastKey();
                    const std::int16_t kk = KindKey(k);
                    if (kk >= 0) {
                        r.kind = kk;
                        restart = true;
                        break;
                    }
                    if (k.group < kMenuBody && k.number == 5) return leave(5);
                } else if (cls == EV_COMMAND) {
                    return leave(EV_COMMAND);
                }
                // Goes on with a new body in the same run, so the totals are not reset.
                continue;
            }
            // Step 11: the result.
            SES_msg_ClearLine(2);
            SES_msg_SetHighlight(kMenuBody, 0);
            float out[kBodyValues] = {};
            // Fills out and the principal values in BODY. The totals are shown only on success,
            // and a result asked for without it is refused below.
            const bool valid = INQ_sol_PrincipalAxes(out) == 0;
            if (valid) ShowTotals(out);
            for (bool waiting = true; waiting;) {
                SES_msg_Show(kMsgDone);
                const std::int16_t cls = INQ_wait_Class(0x6e00);
                // The pick or key here merely asks for the result. The place of the table is taken
                // from a further event inside INQ_fn32_ShowResults.
                bool result = cls == EV_LOCATOR || cls == EV_PICK;
                if (cls == EV_FKEY) {
                    const Key k = LastKey();
                    const std::int16_t kk = KindKey(k);
                    if (k.group == 1 && kk >= 0) {
                        r.kind = kk;
                        restart = true;
                        break;
                    }
                    if (k.group == kMenuBody && k.number == 5) return leave(5);
                    result = k.group == kMenuBody && k.number == 4;
                    if (!result) continue;
                }
                if (cls == EV_COMMAND) return leave(EV_COMMAND);
                // The first no data shows the boundary. A second one starts a new run with the
                // totals kept, and a function key returns to the result prompt.
                if (cls == EV_NODATA) {
                    SES_msg_ClearLine(2);
                    SES_msg_ClearLine(3);
                    SES_msg_Show(kMsgBoundary);
                    INQ_bnd_ShowOrClear(0);
                    const std::int16_t c2 = INQ_wait_Class(0x0e00);
                    if (c2 == EV_COMMAND) return leave(EV_COMMAND);
                    if (c2 == EV_NODATA) {
                        restart = true;  // step 2 with the totals kept
                        keep = true;
                        break;
                    }
                    continue;
                }
                if (!result) continue;
                if (!valid) {
                    SES_msg_Show(kMsgFailed);
                    waiting = false;
                    r.status = 0;
                    break;
                }
                // The table text and the placeholders both read these values, so they must be
                // complete before the result is shown: the totals first, then the three principal
                // moments behind them.
                std::copy(out, out + kBodyValues, BODYTABLE.values);
                for (int i = 0; i < 3; ++i) BODYTABLE.values[kBodyValues + i] = static_cast<float>(BODY.principal[i]);
                // Stored for each result asked for, before the operator decides whether to place a
                // table.
                INQ_sol_StoreAxesView();
                ShowRemembered(r);
                std::int16_t shown = 0;
                INQ_fn32_ShowResults(shown);
                if (shown == 5) return leave(5);
                if (shown == EV_COMMAND) return leave(EV_COMMAND);
                r.status = 10;
                // Cleared here because status 10 makes step 3 of the next pass skip its own
                // clearing.
                if (REGION.count > 0) INQ_bnd_ShowOrClear(1);
                waiting = false;
            }
            if (restart) break;
        }
    }
}

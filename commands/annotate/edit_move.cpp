// Option 2 of command 10: the selection moved, rotated or scaled about a
// reference point in the edit frame, or copied so transformed; in fence
// mode only the ends the fence listed move (the stretch of edit_stretch.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/annotate/edit.h"
#include "commands/annotate/editx.h"
#include "commands/annotate/fence.h"
#include "commands/annotate/services.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/xfer.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// Runs a prompt loop that moves, rotates or scales the selection about a reference point.
// ANN_edit_SelectionTransform picks the row to run; the row functions turn events into an offset,
// angle or factors in EDITSTATE, and ANN_edit_ApplyTransform expresses these as a pair of
// placements, from and to, that carry each element. The reference point is kept both in model
// coordinates and in the edit frame, so refFrame must be computed again after a change of either.
// The switches in EDITSTATE choose between moving and copying, and between whole elements and the
// ends listed by the fence.
EditTransformState EDITSTATE;

void ANN_edit_ResetTransformState() { EDITSTATE = EditTransformState{}; }

namespace {

constexpr std::int16_t kMenuRows = 39;       // reference point, select, move, rotate, scale
constexpr std::int16_t kMenuApplied = 5;     // after a transform: a new selection
constexpr std::int16_t kMenuEndOption = 6;   // end of the option
constexpr std::int16_t kStatusMenuBase = 40; // 40 + 8 A + 4 B + 2 C + D
constexpr std::int16_t kMsgSelect = 30;
constexpr std::int16_t kMsgRefPoint = 31;
constexpr std::int16_t kMsgMoveX = 32;
constexpr std::int16_t kMsgMoveY = 33;
constexpr std::int16_t kMsgMoveNext = 34;
constexpr std::int16_t kMsgAngle = 36;
constexpr std::int16_t kMsgFactors = 37;
constexpr std::int16_t kMsgOffset = 38;
constexpr std::int16_t kMsgFactor = 39;
constexpr std::int16_t kMsgNotANumber = 42;
constexpr std::int16_t kMsgLineEnd = 56;
constexpr std::int16_t kMsgDistance = 57;
constexpr std::int16_t kMsgSide = 58;
constexpr std::int16_t kMsgAlongNext = 59;
constexpr std::int16_t kMsgAngleLine = 60;
constexpr std::int16_t kMsgAngleSide = 61;
constexpr std::int16_t kMsgAlongDistance = 62;
constexpr std::int16_t kMsgNotPositive = 63;
constexpr std::int16_t kMsgDegenerate = 64;
constexpr std::int16_t kMsgStoreFull = 90;
constexpr std::int16_t kMsgNothingSelected = 80;
constexpr std::int16_t kMsgAfterWait = 100;
// Masks of the rows (the bit of class n is 0x8000 >> n).
constexpr std::uint16_t kMaskElementNoDataKeyCommand = 0x4e00;
// Taken apart by the rule above: 0x7e00 admits classes 1 to 6, that is an element, a position,
// typed text, no data, a key and a command selection. 0x1e00 starts at typed text (3), 0x2600 is a
// position (2), a key or a command, and 0x5e00 leaves the bare position out.
constexpr std::uint16_t kMaskMove = 0x7e00;
constexpr std::uint16_t kMaskLineEnd = 0x2e00;
constexpr std::uint16_t kMaskTyped = 0x1e00;
constexpr std::uint16_t kMaskSide = 0x2600;
constexpr std::uint16_t kMaskAlongNext = 0x3e00;
constexpr std::uint16_t kMaskRotate = 0x5e00;
constexpr std::uint16_t kMaskLine = 0x4600;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
// Tolerances of the option: factors, angles (a cosine or sine below it
// is exactly 0), lengths of legs and sides.
constexpr double kFactorTolerance = 1e-4;
constexpr double kFactorLimit = 100000.0;
constexpr double kAngleTolerance = 1e-6;
constexpr double kLengthTolerance = 1e-5;
constexpr std::uint32_t kWalkLimit = 65535;

struct Info {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
};
Info InfoOf(const ElementHandle& h) {
    Info i;
    MS_elem_GetType(h, i.type, i.subtype, i.flag, i.len);
    return i;
}

// Checks the payload length before reading, so a short element gives false and leaves out as it
// was. The words are taken as the bits of reals, without conversion.
bool Reals(const ElementHandle& h, int n, int off, float* out) {
    if (InfoOf(h).len < off + n) return false;
    return MS_elem_ReadData(h, n, off, reinterpret_cast<std::uint32_t*>(out)) == 0;
}

// A model point in the edit frame and back.
void ToFrame(const float p[2], float out[2]) { MS_geom_TransformPoint(2, EDITSTATE.frame, p, out); }
// An offset is turned and scaled but not shifted, so the frame's origin is left out. With cos 0,
// sin 1 and scale 2, the frame offset (3, 0) becomes (0, 6) in the model.
void FromFrameOffset(const float d[2], float out[2]) {
    const float* f = EDITSTATE.frame;
    out[0] = f[4] * (f[2] * d[0] - f[3] * d[1]);
    out[1] = f[4] * (f[3] * d[0] + f[2] * d[1]);
}

// The values as short decimals ("12.5", "0"), as a person reads a readout.
void ShowReals(std::int16_t n, std::initializer_list<float> values) {
    std::vector<double> v(values.begin(), values.end());
    MS_msg_ShowMessageReals(n, static_cast<std::int16_t>(v.size()), v.data());
}

void ShowIntegers(std::int16_t n, std::initializer_list<std::int16_t> values) {
    // The parameter block is cleared and then filled with consecutive 16-bit values; the number
    // written goes to SES_msg_GetText with the message. The list must fit the block.
    std::memset(MSGCAT.parameters, 0, sizeof MSGCAT.parameters);
    int i = 0;
    for (const std::int16_t v : values) std::memcpy(MSGCAT.parameters + 2 * i++, &v, 2);
    SES_msg_GetText(n, static_cast<std::int16_t>(i), 1);
}

std::uint16_t Mask(std::uint16_t own) {
    // Once a transform is applied the rows take the same classes: the key
    // of menu 5 is among them.
    return own;
}

// The wait of every row: message 100 after it. A key of the status menu
// toggles its switch and asks again (false); any other event ends the
// wait (true).
bool RowWait(std::uint16_t mask, std::int16_t& event) {
    event = editx::Wait(Mask(mask));
    SES_msg_Show(kMsgAfterWait);
    if (event != EV_FKEY) return true;
    std::int16_t group = 0, item = 0;
    SES_input_GetLastKey(group, item);
    // The status menu's number changes with the switches, so the key is compared with the number
    // last shown. On false the caller has to prompt again, and it must expect the frame and
    // refFrame to have changed in the meantime.
    if (group == EDITSTATE.statusMessage) {
        ANN_edit_SetSwitches(2, item);
        return false;
    }
    return true;
}

// The located element of the current event (the annotation's member picked).
ElementHandle Located(float at[2]) {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, at);
    return picked;
}

// Typed reals: count read (0 when refused with message 42).
int Typed(int n, float* values) {
    // A value that is not finite refuses the whole entry, just as an ending reported by the reader
    // does. The count may be lower than n, so callers test it before they use the later values.
    std::int16_t count = 0, end = 0;
    SES_num_ReadReals(static_cast<std::int16_t>(n), count, values, end);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) end = 1;
    if (end != 0) {
        SES_msg_Show(kMsgNotANumber);
        return 0;
    }
    return count;
}

// Ends fence mode together with the selection: the markers are taken off, the candidate list is
// emptied and switch 0 goes off before the selection itself is cleared.
void ClearSelectionState() {
    ANN_fence_ShowEndMarkers(0);
    MS_sel_ClearCandidateList();
    EDITSTATE.sw[0] = 0;
    MS_sel_ClearSelection();
}

bool IsSelected(const ElementHandle& h) {
    std::int16_t s = 0;
    MS_sel_IsSelected(h, s);
    return s != 0;
}

std::vector<ElementHandle> SelectionNow() {
    // The handles are copied out because callers replace, add or remove selected elements inside
    // their loops. Each handle found serves as the restart point for the next, and number 0 ends
    // the list.
    std::vector<ElementHandle> out;
    ElementHandle restart{}, h;
    for (std::uint32_t guard = 0; guard < kWalkLimit; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        out.push_back(h);
    }
    return out;
}

// --- Fills that go with their boundary ------------------------------------------

// A boundary point lies on an element within this distance, plus this share
// of the point's distance from the origin (float rounding of big drawings).
constexpr double kOnElementTolerance = 1e-2, kOnElementShare = 1e-5;

// True when p lies on the line, arc (or circle) or polyline h.
bool OnElement(const ElementHandle& h, const Info& i, const float p[2]) {
    // The allowance grows with the coordinates: at (1000, 2000) it is 0.01 + 0.00001 * 3000 =
    // 0.04.
    const double tol = kOnElementTolerance + kOnElementShare * (std::fabs(p[0]) + std::fabs(p[1]));
    if (i.type == etype::line && i.len >= 5) {
        float l[5];
        if (!Reals(h, 5, 0, l)) return false;
        // p(t) = (c nx + t ny, c ny - t nx), t from t0 to t1.
        const double off = double{l[0]} * p[0] + double{l[1]} * p[1] - l[2];
        const double t = double{p[0]} * l[1] - double{p[1]} * l[0];
        return std::fabs(off) <= tol && t >= std::min(l[3], l[4]) - tol && t <= std::max(l[3], l[4]) + tol;
    }
    if (i.type == etype::circle && i.len >= 3) {
        float a[3];
        if (!Reals(h, 3, 0, a)) return false;
        return std::fabs(std::hypot(double{p[0]} - a[0], double{p[1]} - a[1]) - std::fabs(a[2])) <= tol;
    }
    if (i.type == etype::polyline && i.len >= 5) {
        float n = 0;
        // The vertex count is stored as a real in front of the coordinates. Written this way the
        // test also turns away a NaN, and the length must hold 1 + 2n words, for example 7 for
        // three vertices.
        if (!Reals(h, 1, 0, &n) || !(n >= 2) || 1 + 2 * static_cast<int>(n) > i.len) return false;
        std::vector<float> q(static_cast<std::size_t>(2 * static_cast<int>(n)));
        if (!Reals(h, static_cast<int>(q.size()), 1, q.data())) return false;
        for (std::size_t k = 0; k + 3 < q.size(); k += 2) {
            const double ax = q[k], ay = q[k + 1], bx = q[k + 2], by = q[k + 3];
            const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            // The foot of the point is clamped to the segment: for (0, 0) to (10, 0) and the point
            // (12, 0), u = 1.2 becomes 1 and the distance is 2. Two equal vertices would divide by
            // zero, so u is 0 and the distance is measured from that vertex.
            const double u = len2 > 0 ? std::clamp(((p[0] - ax) * dx + (p[1] - ay) * dy) / len2, 0.0, 1.0) : 0.0;
            if (std::hypot(p[0] - (ax + u * dx), p[1] - (ay + u * dy)) <= tol) return true;
        }
    }
    return false;
}

// An area fill is drawn from copies of its boundary's points: when the
// elements it was made of move, the fill goes with them. Every fill of the
// current container that is not selected itself and whose every loop point
// lies on a selected line, arc or polyline joins the selection.
void AddFillsOfSelectedBoundaries(const std::vector<ElementHandle>& selected) {
    std::vector<std::pair<ElementHandle, Info>> carriers;
    for (const ElementHandle& h : selected) {
        const Info i = InfoOf(h);
        if (i.type == etype::line || i.type == etype::circle ||
            i.type == etype::polyline) carriers.emplace_back(h, i);
    }
    // Without a line, circle or polyline in the selection no fill can qualify, and the walk over
    // the container is spared.
    if (carriers.empty()) return;
    std::vector<ElementHandle> fills;
    ElementHandle h{}, next;
    // Candidates are listed first and tested afterwards, so that selecting a fill does not
    // interfere with the walk.
    for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        if (InfoOf(h).type == etype::areaFill && !IsSelected(h)) fills.push_back(h);
    }
    for (const ElementHandle& f : fills) {
        const Info fi = InfoOf(f);
        bool all = true, any = false;
        // Loops are numbered from 1 and read until one is missing or empty. The buffer has room
        // for the fill's whole payload, and the capacity passed, half the payload length, is
        // counted in points of two reals.
        for (int n = 1; n <= kMaxBoundaryLoops && all; ++n) {
            std::vector<float> loop(static_cast<std::size_t>(std::max<int>(fi.len, 2)));
            std::int16_t count = 0;
            Status err = 1;
            MS_elem_GetListPoint(n, count, loop.data(), fi.len / 2, f, err);
            if (err != 0 || count <= 0) break;
            for (int k = 0; k < count && all; ++k) {
                const float* p = &loop[static_cast<std::size_t>(2 * k)];
                // Every point needs some carrier, but not the same one, so a boundary made of
                // several elements is accepted.
                all = std::any_of(carriers.begin(), carriers.end(),
                                  [p](const auto& c) { return OnElement(c.first, c.second, p); });
                any = true;
            }
        }
        // any is needed because all starts as true: a fill whose first loop cannot be read would
        // otherwise join the selection without a single point tested.
        if (all && any) MS_sel_AddElement(f);
    }
}

void Apply(std::int16_t mode, std::int16_t& status) {
    ANN_edit_ApplyTransform(mode, status);
}

// A move, turn or scale of an empty selection would change nothing and
// still say it was done: the person is told to select first, and the row
// asks again.
bool NothingSelected() {
    // An empty restart handle asks for the first selected element, which is all that is needed to
    // tell an empty selection.
    ElementHandle restart{}, h{};
    MS_sel_NextSelected(restart, h);
    if (h.number != 0) return false;
    SES_msg_Show(kMsgNothingSelected);
    return true;
}

}  // namespace

void ANN_edit_ScreenMenuFrame(float frame[5]) {
    std::int32_t id = -1;
    // Each early return comes before the first write, so the caller's frame survives when there is
    // no current button or its attributes cannot be read.
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    ObjectAttribute list[3];
    list[0].code = objattr::centre;
    list[1].code = objattr::rotation;
    list[2].code = objattr::zoom;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return;
    // The frame turns against the window's rotation: a rotation of pi / 2 gives the direction (0,
    // -1).
    const double a = -UIT_obj_AttrFloat(list[1], 0);
    frame[0] = UIT_obj_AttrFloat(list[0], 0);
    frame[1] = UIT_obj_AttrFloat(list[0], 1);
    frame[2] = static_cast<float>(std::cos(a));
    frame[3] = static_cast<float>(std::sin(a));
    frame[4] = UIT_obj_AttrFloat(list[2], 0);
}

void ANN_edit_SetSwitches(std::int16_t mode, std::int16_t row) {
    std::int16_t* sw = EDITSTATE.sw;
    if (mode == 1) {
        // The reset leaves the fence switch sw[0] alone, since it belongs to the selection and is
        // cleared by ClearSelectionState.
        sw[2] = 1;
        sw[1] = 0;
        sw[3] = 0;
    } else if (mode == 2 && row >= 1 && row <= 4) {
        // The switches are held to exactly 0 or 1 because the status menu's number is computed
        // from them.
        sw[row - 1] = sw[row - 1] != 0 ? 0 : 1;
        std::int16_t drawn = 0;
        // Showing the selection alone erases the container and highlights what is selected.
        // Switching back draws the container again under scan classes of its own, with the guard
        // confined to this block.
        if (row == 2) {
            if (sw[1] != 0) {
                DSP_draw_Element(1, 1, ElementHandle{}, drawn);
                MS_sel_HighlightSelection(3);
            } else {
                ScanStateGuard guard;
                MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
                DSP_draw_Element(1, 0, ElementHandle{}, drawn);
            }
        }
    } else {
        // Another mode, or a row outside 1 to 4, returns before the menu, the frame or the markers
        // are touched.
        return;
    }
    // The frame is fetched again after any switch, whichever one it was. The reference point stays
    // fixed in the model, so its image has to be derived anew at the end, once the frame is final.
    if (sw[2] != 0) {
        std::int16_t isSub = 0;
        MS_cont_GetPlacement(isSub, EDITSTATE.frame);
    } else {
        ANN_edit_ScreenMenuFrame(EDITSTATE.frame);
    }
    ANN_fence_ShowEndMarkers(sw[0] != 0 ? 1 : 0);
    // Each combination has its own menu number from 40 to 55: fence mode with the container's
    // frame gives 40 + 8 + 2 = 50. RowWait recognises status keys by this number.
    EDITSTATE.statusMessage = static_cast<std::int16_t>(kStatusMenuBase + 8 * sw[0] + 4 * sw[1] + 2 * sw[2] + sw[3]);
    SES_msg_ShowOnLine(EDITSTATE.statusMessage, 0);
    ToFrame(EDITSTATE.ref, EDITSTATE.refFrame);
}

void ANN_edit_ElementRefPoint(const ElementHandle& h, float point[2], Status& status) {
    // Status 1 stands until a branch has a point, so types and payloads that give none need no
    // code of their own.
    status = 1;
    const Info i = InfoOf(h);
    if (i.len <= 0) return;
    switch (i.type) {
    case etype::note:
        // A note keeps its position in payload words 2 and 3, behind two other words.
        if (Reals(h, 2, 2, point)) status = 0;
        return;
    case etype::point:
    case etype::circle:
    case etype::instance:
    case etype::composite: {
        float w[7];
        // Subtype 6 has no single position in its first words; the midpoint of the two points in
        // words 1, 2 and 5, 6 is taken. With (0, 0) and (4, 2) that is (2, 1).
        if (i.subtype == 6 && Reals(h, 7, 0, w)) {
            point[0] = 0.5f * (w[1] + w[5]);
            point[1] = 0.5f * (w[2] + w[6]);
            status = 0;
        } else if (i.subtype != 6 && Reals(h, 2, 0, point)) {
            status = 0;
        }
        return;
    }
    case etype::line:
    case etype::conic: {
        if (i.type == etype::conic && i.subtype == 1) {
            // A conic curve: the centre its end lines give.
            float ellipse[8] = {};
            Status st = 1;
            ANN_services().curveEndLines(h, ellipse, st);
            if (st == 0 && std::isfinite(ellipse[0]) && std::isfinite(ellipse[1])) {
                point[0] = ellipse[0];
                point[1] = ellipse[1];
                status = 0;
            }
            return;
        }
        // Of the conics, subtype 1 has been dealt with above and subtype 0 goes on to the question
        // about its ends; the rest give no point.
        if (i.type == etype::conic && i.subtype != 0) return;
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        if (st != 0) return;
        for (;;) {
            SES_msg_Show(kMsgLineEnd);
            std::int16_t event = 0;
            if (!RowWait(kMaskLineEnd, event)) continue;
            // A position chooses the nearer end, and no data the midpoint between the ends. The
            // loop comes round again just for a key of the status menu.
            if (event == EV_PICK) {
                const float at[2] = {INPEVT.x, INPEVT.y};
                std::int16_t which = 0;
                MS_geom_NearerPoint(s, e, at, which);
                const float* q = which == 2 ? e : s;
                point[0] = q[0];
                point[1] = q[1];
                status = 0;
            } else if (event == EV_NODATA) {
                point[0] = 0.5f * (s[0] + e[0]);
                point[1] = 0.5f * (s[1] + e[1]);
                status = 0;
            } else if (event == EV_COMMAND) {
                status = 6;
            } else {
                status = 5;
            }
            return;
        }
    }
    case etype::label: {
        // The first suitable member in list order decides. A circle or composite gives its first
        // two reals for every label; a note counts unless the label has subtype 1, and for that
        // subtype the start of a line counts instead.
        for (int k = 0; k < 512; ++k) {
            ElementHandle m[1];
            MS_memb_ReadMemberHandles(h, 1, k, m);
            if (m[0].number == 0) break;
            const Info mi = InfoOf(m[0]);
            if ((mi.type == etype::circle || mi.type == etype::composite) && Reals(m[0], 2, 0, point)) {
                status = 0;
                return;
            }
            if (mi.type == etype::note && i.subtype != 1 && Reals(m[0], 2, 2, point)) {
                status = 0;
                return;
            }
            if (mi.type == etype::line && i.subtype == 1) {
                float s[2], e[2], ts[2], te[2];
                Status st = 1;
                MS_geom_GetEndGeometry(m[0], s, e, ts, te, st);
                if (st == 0) {
                    point[0] = s[0];
                    point[1] = s[1];
                    status = 0;
                    return;
                }
            }
        }
        return;
    }
    default: return;
    }
}

void ANN_edit_ReplaceSelected(const ElementHandle& source, const ElementHandle& copy) {
    // The swap is refused unless the source is selected and the copy exists and is not selected
    // yet. This keeps the selection free of duplicates and makes a repeated call harmless.
    if (!IsSelected(source) || copy.number == 0 || IsSelected(copy)) return;
    Status err = 1;
    MS_elem_CheckHandle(copy, err);
    if (err != 0) return;
    MS_sel_RemoveElement(source);
    MS_sel_AddElement(copy);
    // The dependents follow the swap: the source's are updated with 0 after it has left the
    // selection, and the copy's with 1 after it has entered.
    MS_ref_UpdateDependents(source, 0);
    MS_ref_UpdateDependents(copy, 1);
}

namespace {

// The elements a curve of subtype 0, 1 or 4 lists: its last payload dword
// is {count, list element}, the list's words after its count the numbers.
std::vector<ElementHandle> ListedElements(const ElementHandle& curve) {
    const Info i = InfoOf(curve);
    if (i.type != etype::conic || (i.subtype != 0 && i.subtype != 1 && i.subtype != 4) || i.len < 1) return {};
    std::uint32_t link = 0;
    if (MS_elem_ReadData(curve, 1, i.len - 1, &link) != 0) return {};
    // The low half of the dword is the count and the high half the list's element number:
    // 0x00120003 means 3 entries in element 18. The count is taken as signed, so 0xFFFF becomes -1
    // and is refused below.
    const int n = static_cast<std::int16_t>(link & 0xFFFF);
    const ElementHandle list{curve.model, static_cast<std::uint16_t>(link >> 16)};
    const Info li = InfoOf(list);
    if (n <= 0 || list.number == 0 || li.type != etype::noteAnnotation) return {};
    // The list holds its count word and at most 2 len - 1 numbers.
    std::vector<std::uint16_t> words(static_cast<std::size_t>(std::min(n, 2 * li.len - 1)));
    // Reading starts at word 1, behind the list's own count. The numbers carry no model; they are
    // taken to lie in the curve's model, and a 0 is left out.
    if (words.empty() || MS_elem_ReadWords(list, static_cast<int>(words.size()), 1, words.data()) != 0) return {};
    std::vector<ElementHandle> out;
    for (std::uint16_t w : words)
        if (w != 0) out.push_back(ElementHandle{curve.model, w});
    return out;
}

}  // namespace

void ANN_edit_ReplaceListed(const ElementHandle& source, const ElementHandle& copy) {
    if (source == copy) return;
    const std::vector<ElementHandle> from = ListedElements(source), to = ListedElements(copy);
    // Entries are paired by position, and the shorter list sets the limit, so a tail without a
    // partner keeps its selection state.
    const std::size_t n = std::min(from.size(), to.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (!IsSelected(from[k])) continue;
        MS_memb_FlagMembers(5, to[k]);
        // Within one model ANN_edit_ReplaceSelected also checks the copy and updates the
        // dependents. A copy in another model is exchanged in the selection alone.
        if (to[k].model == from[k].model) {
            ANN_edit_ReplaceSelected(from[k], to[k]);
        } else {
            MS_sel_RemoveElement(from[k]);
            MS_sel_AddElement(to[k]);
        }
    }
}

void ANN_edit_InFenceList(const ElementHandle& h, std::int16_t& status) {
    status = 0;
    // Outside display list mode 2, an element of another model than the work row's counts as not
    // listed, even if the fence holds its handle.
    if (DSP_dlist_GetMode() != 2 && h.model != MS_model_GetWorkRow()) return;
    // The clamp keeps the search inside the entry array whatever the count field says.
    const int count = std::clamp<int>(FENCESELECTION.count, 0, kFenceEntries);
    for (int k = 0; k < count; ++k)
        if (FENCESELECTION.entries[k].h == h) {
            status = 1;
            return;
        }
}

void ANN_edit_RedrawContainer() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
}

void ANN_edit_ApplyTransform(std::int16_t mode, Status& status) {
    EditTransformState& e = EDITSTATE;
    // Both placements start out equal: the reference point, the frame's direction and its scale.
    // Each mode changes only its own part of the second one, and the difference between the two is
    // the transform applied to every element.
    const double from[5] = {e.ref[0], e.ref[1], e.frame[2], e.frame[3], e.frame[4]};
    double to[5] = {from[0], from[1], from[2], from[3], from[4]};
    if (mode == 1) {
        to[0] += e.offset[0];
        to[1] += e.offset[1];
    } else if (mode == 2) {
        double ca = std::cos(double{e.angle}), sa = std::sin(double{e.angle});
        // Quarter and half turns are made exact. The float nearest pi / 2 has a cosine of about
        // -0.00000004; set to 0, with the sine at 1, it leaves no small tilt in the stored
        // geometry.
        if (std::fabs(ca) < kAngleTolerance) {
            ca = 0;
            sa = sa < 0 ? -1 : 1;
        } else if (std::fabs(sa) < kAngleTolerance) {
            sa = 0;
            ca = ca < 0 ? -1 : 1;
        }
        // The two angles add up: a frame at 30 degrees turned by 60 gives the direction of 90
        // degrees.
        to[2] = ca * from[2] - sa * from[3];
        to[3] = sa * from[2] + ca * from[3];
    } else if (mode == 3) {
        // Only the first factor is read, so callers must come here with equal factors. A frame
        // scale of 2 and a factor of 1.5 give 3.
        to[4] = from[4] * e.factors[0];
    } else {
        // An unknown mode returns here, before the rollback and the erasing below, so nothing has
        // been changed.
        status = 1;
        return;
    }
    const bool copy = e.sw[3] != 0, fence = e.sw[0] != 0;
    // Anything left pending is rolled back first, so that the commit further down covers this
    // transform alone.
    MS_cont_CommitOrRollback(0);
    // The fills must join before the selection is erased and listed, or they would neither vanish
    // from their old place nor move. Copies and fence stretches leave them out.
    if (!copy && !fence) AddFillsOfSelectedBoundaries(SelectionNow());
    std::int16_t drawn = 0;
    if (!copy) DSP_draw_Element(4, 1, ElementHandle{}, drawn);
    else MS_sel_FlagSelection(0, 0);
    status = 0;
    // The selection as it stands: copies take their sources' places while
    // the walk goes on.
    std::vector<ElementHandle> todo = SelectionNow();
    std::vector<ElementHandle> deferred;
    // An element reported as deferred gets one more try after all the others have been
    // transformed. Deferring is limited to the first pass, which also keeps the second loop from
    // growing the vector it is walking over.
    for (int pass = 0; pass < 2 && status == 0; ++pass) {
        for (const ElementHandle& h : pass == 0 ? todo : deferred) {
            std::int16_t inFence = 0;
            if (fence) ANN_edit_InFenceList(h, inFence);
            // Elements listed by the fence are not carried whole; ANN_edit_StretchFenceEnds moves
            // their listed ends after this loop.
            if (inFence != 0) continue;
            ElementHandle out;
            Status st = 0;
            if (!copy) {
                MS_ann_TransformComposite(0, from, to, h, out, st);
                if (st == kTransformDeferred && pass == 0) deferred.push_back(h);
                if (st == 100) status = 100;
                if (status != 0) break;
                continue;
            }
            const Info i = InfoOf(h);
            // In copy mode a note of subtype 4 is dropped from the selection and gets no copy of
            // its own.
            if (i.type == etype::note && i.subtype == 4) {
                MS_sel_RemoveElement(h);
                continue;
            }
            MS_ann_TransformComposite(1, from, to, h, out, st);
            if (st == kTransformDeferred) {
                if (pass == 0) deferred.push_back(h);
                continue;
            }
            // Status 1 sends the element to another way of copying: instances through
            // MS_xfer_InsertDetail, everything else through MS_xfer_CopyComposite. Their status
            // then takes the place of st, so a full store is noticed by the same test.
            if (st == 1) {
                Status err = 0;
                if (i.type == etype::instance) {
                    ContainerMapRow map[1];
                    std::int16_t mapped = 0;
                    MS_xfer_InsertDetail(h, from, to, out, map, 1, mapped, err);
                } else {
                    MS_xfer_CopyComposite(h, from, to, out, err);
                }
                st = err;
            }
            if (st == 100) {
                status = 100;
                break;
            }
            // A source whose copy failed for another reason keeps its place in the selection, and
            // the walk goes on.
            if (st != 0 || out.number == 0) continue;
            MS_memb_FlagMembers(5, out);
            // Because the copy takes over the selection, repeating a transform continues from it:
            // rotating by 30 degrees in copy mode and answering no data next time puts the second
            // copy at 60 degrees from the source.
            if (out.model == h.model) {
                ANN_edit_ReplaceSelected(h, out);
            } else {
                MS_sel_RemoveElement(h);
                MS_sel_AddElement(out);
            }
            ANN_edit_ReplaceListed(h, out);
        }
    }
    // The commit comes before the test for a full store, so the elements finished up to that point
    // are kept.
    MS_cont_CommitOrRollback(1);
    if (status == 100) {
        SES_msg_Show(kMsgStoreFull);
        // The message stays until a command selection or a key of menu 5 arrives; other keys are
        // passed over. The selection then goes, and the return skips the fence stretch and the
        // final drawing.
        for (;;) {
            const std::int16_t ev = editx::Wait(kMaskKeyOrCommand);
            std::int16_t group = 0, item = 0;
            if (ev == EV_FKEY) SES_input_GetLastKey(group, item);
            if (ev == EV_COMMAND || group == kMenuApplied) break;
        }
        MS_sel_FlagSelection(0, 0);
        MS_sel_ClearSelection();
        MS_sel_ClearCandidateList();
        return;
    }
    if (fence) {
        Status st = 0;
        ANN_edit_StretchFenceEnds(copy ? 1 : 0, from, to, st);
    }
    DSP_draw_Element(4, 0, ElementHandle{}, drawn);
    status = 0;
}

void ANN_edit_AskRefPoint(std::int16_t& status) {
    for (;;) {
        SES_msg_Show(kMsgRefPoint);
        std::int16_t event = 0;
        if (!RowWait(kMaskElementNoDataKeyCommand, event)) continue;
        if (event == EV_LOCATOR) {
            float at[2] = {};
            const ElementHandle h = Located(at);
            float p[2] = {};
            Status st = 1;
            // st stays 1 when nothing was located, which leads back to the prompt like an element
            // without a reference point. The current reference point is replaced only after a
            // point has been found.
            if (h.number != 0) ANN_edit_ElementRefPoint(h, p, st);
            if (st == 6) {
                status = EV_COMMAND;
                return;
            }
            if (st != 0) continue;
            EDITSTATE.ref[0] = p[0];
            EDITSTATE.ref[1] = p[1];
            ToFrame(EDITSTATE.ref, EDITSTATE.refFrame);
            status = 0;
            return;
        }
        if (event == EV_NODATA) {
            // No data puts the reference point at the frame's origin, whose image is (0, 0) by
            // definition, so no transformation is needed.
            EDITSTATE.ref[0] = EDITSTATE.frame[0];
            EDITSTATE.ref[1] = EDITSTATE.frame[1];
            EDITSTATE.refFrame[0] = EDITSTATE.refFrame[1] = 0;
            status = 0;
            return;
        }
        status = event;
        return;
    }
}

void ANN_edit_SelectToggle(std::int16_t& status) {
    if (EDITSTATE.firstSelect != 0) {
        // The elements connected to the selected ones join them.
        EDITSTATE.firstSelect = 0;
        // The loop runs over a snapshot because it adds to the selection. It is done once for each
        // new selection; the flag is set again when the option starts or a key of menu 5 begins
        // another.
        for (const ElementHandle& h : SelectionNow()) {
            for (int k = 1; k < 512; ++k) {
                ElementHandle c;
                MS_memb_GetConnectedChain(h, k, c);
                if (c.number == 0) break;
                if (!IsSelected(c)) {
                    MS_elem_SetMarkFlag(2, c);
                    MS_sel_AddElement(c);
                }
            }
        }
    }
    for (;;) {
        SES_msg_Show(kMsgSelect);
        std::int16_t event = 0;
        if (!RowWait(kMaskElementNoDataKeyCommand, event)) continue;
        // Everything but a located element belongs to the caller: no data moves on to the next
        // row, and a key may name another one.
        if (event != EV_LOCATOR) {
            status = event;
            return;
        }
        float at[2] = {};
        const ElementHandle h = Located(at);
        if (h.number == 0) continue;
        // In display list mode 1 just the elements of the work row's model can be picked.
        if (DSP_dlist_GetMode() == 1 && h.model != MS_model_GetWorkRow()) continue;
        MS_msg_ShowElementType(h);
        ElementHandle owner = h;
        std::int16_t ownerType[2] = {};
        MS_ref_GetFirstDimension(h, owner, ownerType);
        if (IsSelected(h)) {
            // Taking out affects the picked element alone, while selecting below brings in its
            // whole chain, so a single element can be removed from a connected group. A note of
            // subtype 4 with an owner takes the owner out with it.
            MS_sel_RemoveElement(h);
            MS_memb_FlagMembers(1, h);
            if (owner != h && InfoOf(h).type == etype::note && InfoOf(h).subtype == 4) {
                MS_sel_RemoveElement(owner);
                MS_memb_FlagMembers(1, owner);
            }
            if (EDITSTATE.sw[0] != 0) ANN_fence_ShowElementEndMarkers(0, h);
            continue;
        }
        std::int16_t typesub[2] = {};
        ElementHandle o2;
        std::int16_t kind = 0;
        MS_ref_ClassifyType(1, h, typesub, o2, kind);
        // Kinds 0 and 2 may be selected; any other classification leads back to the prompt without
        // a change.
        if (kind != 0 && kind != 2) continue;
        MS_sel_AddElement(h);
        MS_elem_SetMarkFlag(2, h);
        for (int k = 1; k < 512; ++k) {
            ElementHandle c;
            MS_memb_GetConnectedChain(h, k, c);
            if (c.number == 0) break;
            MS_sel_AddElement(c);
            MS_elem_SetMarkFlag(2, c);
        }
        if (owner != h) MS_memb_FlagMembers(2, owner);
        if (EDITSTATE.sw[0] != 0) ANN_fence_ShowElementEndMarkers(1, h);
    }
}

void ANN_edit_MoveAlongLine(const ElementHandle& line, std::int16_t& status) {
    float s[2], e[2], ts[2], te[2];
    Status st = 1;
    MS_geom_GetEndGeometry(line, s, e, ts, te, st);
    const double dx = e[0] - s[0], dy = e[1] - s[1], len = std::hypot(dx, dy);
    if (st != 0 || len < kLengthTolerance) {
        // Status 0 is neither a key nor an ending, so ANN_edit_SelectionTransform runs the move
        // row again after a line too short to give a direction.
        status = 0;
        return;
    }
    const double ux = dx / len, uy = dy / len;
    for (;;) {
        ShowReals(kMsgAlongDistance, {EDITSTATE.distance});
        SES_msg_Show(kMsgDistance);
        std::int16_t event = 0;
        if (!RowWait(kMaskTyped, event)) continue;
        if (event == EV_TEXT) {
            float v = 0;
            if (Typed(1, &v) != 1) continue;
            if (!(v > 0)) {
                SES_msg_Show(kMsgNotPositive);
                continue;
            }
            // The distance is typed in frame units and kept in model units: with a frame scale of
            // 2, an entry of 5 is stored as 10. No data keeps the distance of the step before.
            EDITSTATE.distance = v * EDITSTATE.frame[4];
        } else if (event != EV_NODATA) {
            status = event;
            return;
        }
        // The side: the feet of the reference point and of a position on
        // the line decide the direction along it.
        double sign = 0;
        for (;;) {
            ShowReals(kMsgAlongDistance, {EDITSTATE.distance});
            SES_msg_Show(kMsgSide);
            if (!RowWait(kMaskSide, event)) continue;
            if (event != EV_PICK) {
                status = event;
                return;
            }
            // Both points are projected onto the line, so the position need not lie on it. Feet at
            // 3 for the reference point and 8 for the position give +1, towards the line's end.
            // Equal feet name no side, and the question is put again.
            const double tr = (EDITSTATE.ref[0] - s[0]) * ux + (EDITSTATE.ref[1] - s[1]) * uy;
            const double tp = (INPEVT.x - s[0]) * ux + (INPEVT.y - s[1]) * uy;
            if (std::fabs(tp - tr) <= kLengthTolerance) {
                SES_msg_Show(kMsgDegenerate);
                continue;
            }
            sign = tp > tr ? 1 : -1;
            break;
        }
        EDITSTATE.offset[0] = static_cast<float>(sign * ux * EDITSTATE.distance);
        EDITSTATE.offset[1] = static_cast<float>(sign * uy * EDITSTATE.distance);
        EDITSTATE.menuWord = kMenuApplied;
        SES_msg_ShowOnLine(kMenuApplied, 0);
        Status applied = 0;
        Apply(1, applied);
        // The reference point travels with the selection, so that the side of the next step is
        // judged from the new place.
        EDITSTATE.ref[0] += EDITSTATE.offset[0];
        EDITSTATE.ref[1] += EDITSTATE.offset[1];
        ToFrame(EDITSTATE.ref, EDITSTATE.refFrame);
        SES_msg_Show(kMsgAlongNext);
        if (!RowWait(kMaskAlongNext, event)) continue;
        if (event != EV_TEXT && event != EV_NODATA) {
            status = event;
            return;
        }
    }
}

// Collects an x and a y offset in the frame, converts them to the model and applies them, then
// starts over from the moved reference point. An axis answered by no data keeps the offset 0.
void ANN_edit_AskMove(std::int16_t& status) {
    EditTransformState& e = EDITSTATE;
    std::int16_t prompt = kMsgMoveX;
    for (;;) {
        // The x step.
        float d[2] = {0, 0};  // the offset in the frame
        bool apply = false;
        ShowReals(kMsgOffset, {e.offsetFrame[0], e.offsetFrame[1]});
        SES_msg_Show(prompt);
        std::int16_t event = 0;
        if (!RowWait(kMaskMove, event)) continue;
        if (event == EV_LOCATOR || event == EV_PICK) {
            float p[2] = {INPEVT.x, INPEVT.y};
            if (event == EV_LOCATOR) {
                float at[2] = {};
                const ElementHandle h = Located(at);
                if (h.number != 0 && InfoOf(h).type == etype::line) {
                    // Locating a line hands the whole row over to movement along it, and the
                    // status of that dialogue becomes this one's.
                    ANN_edit_MoveAlongLine(h, status);
                    return;
                }
                // A located point element replaces the cursor position by its exact coordinates.
                // If its payload cannot be read, p still holds the cursor position.
                if (h.number != 0 && InfoOf(h).type == etype::point) Reals(h, 2, 0, p);
            }
            float q[2];
            ToFrame(p, q);
            // Positions count relative to the reference point's image: with refFrame x at 10, a
            // position at 25 gives an x offset of 15. Typed values are offsets already and are
            // taken as they are.
            d[0] = q[0] - e.refFrame[0];
        } else if (event == EV_TEXT) {
            float v[2] = {};
            const int n = Typed(2, v);
            if (n == 0) continue;
            d[0] = v[0];
            // Two typed values complete the move and skip the question for y; a single one
            // supplies x and lets the loop below ask.
            if (n >= 2) {
                d[1] = v[1];
                apply = true;
            }
        } else if (event != EV_NODATA) {
            status = event;
            return;
        }
        // The y step.
        while (!apply) {
            SES_msg_Show(kMsgMoveY);
            // After a key of the status menu just the y question is repeated, and the x offset
            // already given is kept.
            if (!RowWait(kMaskMove, event)) continue;
            if (event == EV_LOCATOR || event == EV_PICK) {
                float p[2] = {INPEVT.x, INPEVT.y};
                if (event == EV_LOCATOR) {
                    float at[2] = {};
                    const ElementHandle h = Located(at);
                    if (h.number != 0 && InfoOf(h).type == etype::point) Reals(h, 2, 0, p);
                }
                float q[2];
                ToFrame(p, q);
                d[1] = q[1] - e.refFrame[1];
            } else if (event == EV_TEXT) {
                float v = 0;
                if (Typed(1, &v) != 1) continue;
                d[1] = v;
            } else if (event != EV_NODATA) {
                status = event;
                return;
            }
            apply = true;
        }
        if (NothingSelected()) continue;
        e.offsetFrame[0] = d[0];
        e.offsetFrame[1] = d[1];
        FromFrameOffset(d, e.offset);
        e.menuWord = kMenuApplied;
        SES_msg_ShowOnLine(kMenuApplied, 0);
        Status st = 0;
        Apply(1, st);
        if (st != 0) {
            // EV_FKEY makes ANN_edit_SelectionTransform read the last key again, such as the key
            // of menu 5 that ended the wait on a full store.
            status = EV_FKEY;
            return;
        }
        e.ref[0] += e.offset[0];
        e.ref[1] += e.offset[1];
        ToFrame(e.ref, e.refFrame);
        prompt = kMsgMoveNext;
    }
}

// The angle comes from typed text, from no data, which repeats the last one, or from three picks:
// an element for the first direction, a line for the target direction and a position that settles
// which way along the line is meant.
void ANN_edit_AskRotate(std::int16_t& status) {
    EditTransformState& e = EDITSTATE;
    for (;;) {
        float radians = e.angle, degrees = 0;
        std::int16_t dms[3] = {};
        MS_math_ConvertAngleDMS(1, radians, degrees, dms);
        ShowIntegers(kMsgAngle, {dms[0], dms[1], dms[2]});
        std::int16_t event = 0;
        if (!RowWait(kMaskRotate, event)) continue;
        if (event == EV_TEXT) {
            float angle = 0, deg = 0;
            std::int16_t parts[3] = {}, end = 0;
            SES_num_ReadAngle(angle, deg, parts, end);
            if (end != 0 || !std::isfinite(deg)) {
                SES_msg_Show(kMsgNotANumber);
                continue;
            }
            // The entry is read in degrees, while e.angle and ANN_edit_ApplyTransform work in
            // radians.
            e.angle = static_cast<float>(deg * kAngleFactor);
        } else if (event == EV_LOCATOR) {
            float at[2] = {}, p[2] = {};
            const ElementHandle h = Located(at);
            Status st = 1;
            if (h.number != 0) ANN_edit_ElementRefPoint(h, p, st);
            if (st == 6) {
                status = EV_COMMAND;
                return;
            }
            if (st != 0) continue;
            const double lx = p[0] - e.ref[0], ly = p[1] - e.ref[1];
            // An element whose point coincides with the reference point gives no direction to turn
            // from.
            if (std::hypot(lx, ly) < kLengthTolerance) {
                SES_msg_Show(kMsgDegenerate);
                continue;
            }
            // The line whose direction, turned to the side of a position,
            // gives the angle.
            SES_msg_Show(kMsgAngleLine);
            if (!RowWait(kMaskLine, event)) continue;
            if (event != EV_LOCATOR) {
                status = event;
                return;
            }
            const ElementHandle line = Located(at);
            float s[2], q[2], ts[2], te[2];
            Status ls = 1;
            if (line.number != 0) MS_geom_GetEndGeometry(line, s, q, ts, te, ls);
            if (ls != 0) continue;
            double ux = q[0] - s[0], uy = q[1] - s[1];
            const double ul = std::hypot(ux, uy);
            if (ul < kLengthTolerance) continue;
            ux /= ul;
            uy /= ul;
            SES_msg_Show(kMsgAngleSide);
            if (!RowWait(kMaskSide, event)) continue;
            if (event != EV_PICK) {
                status = event;
                return;
            }
            // These are the position's components across and along the line, measured from its
            // start. Both near zero means the position is the start itself, which favours neither
            // direction.
            const double side = (INPEVT.x - s[0]) * uy - (INPEVT.y - s[1]) * ux;
            const double along = (INPEVT.x - s[0]) * ux + (INPEVT.y - s[1]) * uy;
            if (std::fabs(side) < kLengthTolerance && std::fabs(along) < kLengthTolerance) {
                SES_msg_Show(kMsgDegenerate);
                continue;
            }
            // The direction along the line that points towards the position.
            if (along < 0) {
                ux = -ux;
                uy = -uy;
            }
            // The arguments are the cross and dot products of the two directions, which give the
            // signed angle from the first to the second. From (1, 0) to (0, 1) they are 1 and 0, a
            // turn of +90 degrees.
            e.angle = static_cast<float>(std::atan2(lx * uy - ly * ux, lx * ux + ly * uy));
        } else if (event != EV_NODATA) {
            status = event;
            return;
        }
        if (NothingSelected()) continue;
        e.menuWord = kMenuApplied;
        SES_msg_ShowOnLine(kMenuApplied, 0);
        Status st = 0;
        Apply(2, st);
        if (st != 0) {
            status = EV_FKEY;
            return;
        }
    }
}

void ANN_edit_AskScale(std::int16_t& status) {
    EditTransformState& e = EDITSTATE;
    // Holds the product of the uniform factors applied since this row was entered, so the limits
    // apply to the total and not to the single step.
    double accumulated = 1;
    for (;;) {
        if (e.sw[0] != 0) ShowReals(kMsgFactor, {e.factors[0]});
        else ShowReals(kMsgFactors, {e.factors[0], e.factors[1]});
        std::int16_t event = 0;
        if (!RowWait(kMaskTyped, event)) continue;
        float f[2] = {e.factors[0], e.factors[0]};
        if (event == EV_TEXT) {
            float v[2] = {};
            const int n = Typed(2, v);
            if (n == 0) continue;
            f[0] = f[1] = v[0];
            // A second factor counts outside fence mode and only if it differs by at least 0.0001:
            // 2 and 2.00005 are treated as a uniform scale by 2.
            if (n >= 2 && e.sw[0] == 0 && std::fabs(double{v[1]} - v[0]) >= kFactorTolerance) f[1] = v[1];
        } else if (event != EV_NODATA) {
            status = event;
            return;
        }
        // The sign is left out, so a negative factor passes by its size. With a factor of 10, the
        // fifth step reaches 100000 and is still allowed, while the sixth is refused.
        const double x = std::fabs(double{f[0]}) * accumulated;
        const double y = std::fabs(double{f[1]}) * accumulated;
        if (x < kFactorTolerance || x > kFactorLimit || y < kFactorTolerance || y > kFactorLimit) {
            SES_msg_Show(kMsgDegenerate);
            continue;
        }
        if (NothingSelected()) continue;
        // The factors must be stored before the calls below, since both ways of scaling read them
        // from EDITSTATE.
        e.factors[0] = f[0];
        e.factors[1] = f[1];
        e.menuWord = kMenuApplied;
        SES_msg_ShowOnLine(kMenuApplied, 0);
        Status st = 0;
        if (f[0] == f[1]) {
            accumulated *= std::fabs(double{f[0]});
            // The markers are hidden before the ends move and shown again afterwards, when they
            // can appear at the new places.
            if (e.sw[0] != 0) ANN_fence_ShowEndMarkers(0);
            Apply(3, st);
            if (e.sw[0] != 0) ANN_fence_ShowEndMarkers(1);
            if (st != 0) {
                status = EV_FKEY;
                return;
            }
        } else {
            float saved[5];
            // The frame is put back after the call, so later prompts work in the same frame
            // whatever the non-uniform scale leaves in it.
            std::copy(e.frame, e.frame + 5, saved);
            ANN_edit_ScaleNonUniform(st);
            std::copy(saved, saved + 5, e.frame);
            if (st != 0) {
                status = st;
                return;
            }
        }
    }
}

// Starts from the container's frame with its origin as reference point, then runs rows until
// something ends the option. Without menu keys the order is select, reference point, and then the
// row held in e.row, which is the move at first.
void ANN_edit_SelectionTransform(std::int16_t& status) {
    EditTransformState& e = EDITSTATE;
    e.offset[0] = e.offset[1] = 0;
    e.offsetFrame[0] = e.offsetFrame[1] = 0;
    e.factors[0] = e.factors[1] = 1.0f;
    e.angle = 0;
    e.distance = 0;
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, e.frame);
    e.ref[0] = e.frame[0];
    e.ref[1] = e.frame[1];

    std::int16_t where = 0;
    MS_sel_CheckFirstInContainer(where);
    bool clear = where == 2;
    FENCESELECTION.position = 0;
    // Every entry of the fence's list is checked, and a single handle that is empty or no longer
    // valid discards the list and the selection together. The loop count and the clamp keep the
    // position inside the array.
    for (int guard = 0; guard <= kFenceEntries && !clear; ++guard) {
        const FenceSelection& f = FENCESELECTION;
        if (f.position >= std::clamp<int>(f.count, 0, kFenceEntries)) break;
        const ElementHandle h = f.entries[f.position].h;
        ++FENCESELECTION.position;
        Status err = 1;
        if (h.number != 0) MS_elem_CheckHandle(h, err);
        if (err != 0) clear = true;
    }
    if (clear) ClearSelectionState();
    if (e.sw[0] != 0) ANN_fence_ShowEndMarkers(1);

    e.menuWord = kMenuEndOption;
    // firstSelect has to be set before row 2 runs, as it makes that row bring in the elements
    // connected to the selection.
    e.firstSelect = 1;
    ANN_edit_SetSwitches(1, 0);
    SES_msg_ShowOnLine(kMenuRows, 2);
    SES_msg_ShowOnLine(kMenuEndOption, 0);
    e.row = 3;

    std::int16_t row = 2;        // the row to run
    bool afterReset = true;      // the reference point follows the selection
    std::int16_t event = 0;
    for (;;) {
        if (row != 0) {
            SES_msg_SetHighlight(kMenuRows, row);
            switch (row) {
            case 1: ANN_edit_AskRefPoint(event); break;
            case 2: ANN_edit_SelectToggle(event); break;
            // Rows 3 to 5 record themselves in e.row, so after a detour to the reference point or
            // the selection the operator returns to the transform last used.
            case 3: e.row = 3; ANN_edit_AskMove(event); break;
            case 4: e.row = 4; ANN_edit_AskRotate(event); break;
            case 5: e.row = 5; ANN_edit_AskScale(event); break;
            default: break;
            }
            if (event == EV_COMMAND) break;
        }
        const std::int16_t ran = row;
        row = 0;
        if (event == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            if (group == kMenuEndOption) break;
            // A key of menu 5 closes the current selection and begins another: fence mode and the
            // selection are cleared, the move becomes the default row again, and selecting is
            // followed by the reference point once more.
            if (group == kMenuApplied) {
                MS_sel_HighlightSelection(1);
                e.menuWord = kMenuEndOption;
                SES_msg_ShowOnLine(kMenuEndOption, 0);
                ClearSelectionState();
                e.row = 3;
                e.firstSelect = 1;
                row = 2;
                afterReset = true;
                continue;
            }
            // A key of the row menu names the next row; a key from elsewhere, or an item outside 1
            // to 5, runs the same row again.
            row = group == kMenuRows && item >= 1 && item <= 5 ? item : ran;
            continue;
        }
        // The first selection that ends without a key goes on to the reference point; later ones
        // go straight to e.row.
        if (ran == 2 && afterReset) {
            afterReset = false;
            row = 1;
            continue;
        }
        // Commands and keys have been dealt with by now, so this ends the option for any other
        // class above no data. Lower classes and 0 carry on with e.row.
        if (event > EV_NODATA) break;
        row = e.row;
    }
    // The markers and message lines are removed however the loop ended, and status passes on the
    // class of its last event.
    if (e.sw[0] != 0) ANN_fence_ShowEndMarkers(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    status = event;
}

// commands/construct/poly.cpp — polyline drawing: new, continued and redrawn polylines, their
// vertex markers and the polyline services.
#include "commands/construct/poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/cmd.h"
#include "defaults/record.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cinput.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"

PolylineCommandState CONPOLY;

void CON_poly_Reset() { CONPOLY = {}; }

namespace pl = ms::payload;

// --- Store and display helpers the editing workers share ------------------------

Status CON_poly_StoreReals(std::int16_t type, std::int16_t subtype, const std::vector<float>& reals, ElementHandle& h) {
    if (reals.size() > 32767) return 100;  // more than a payload holds
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, static_cast<std::int16_t>(reals.size()), reals.data(), h);
}

Status CON_poly_Store(const std::vector<float>& points, ElementHandle& h) {
    std::vector<float> payload = {static_cast<float>(points.size() / 2)};
    payload.insert(payload.end(), points.begin(), points.end());
    return CON_poly_StoreReals(etype::polyline, 0, payload, h);
}

void CON_poly_Draw(const ElementHandle& h, int op) {
    if (h.number == 0) return;
    std::int16_t d = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, d);
}

void CON_poly_Erase(const ElementHandle& h) { CON_poly_Draw(h, 1); }

void CON_poly_EraseAndDelete(ElementHandle& h) {
    if (h.number == 0) return;
    CON_poly_Erase(h);
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = {};
}

namespace {

constexpr std::int16_t kPolyline = 21;
constexpr std::int16_t kMarkerSubtype = 5;

// Messages of section 3.
constexpr std::int16_t kMsgSteps = 1, kMsgFirst = 2, kMsgSecond = 3, kMsgOtherValue = 4, kMsgNext = 5,
                       kMsgFirstAfterPick = 6, kMsgPickPolyline = 7, kMsgFirstVertex = 8, kMsgSecondVertex = 9,
                       kMsgNoRoom = 28, kMsgRefused = 29, kMsgIrregular = 30, kMsgStepsShown = 31,
                       kMsgPosition = 32, kMsgStepsAbove = 33, kMsgStepsRead = 34, kMsgSecondPos = 35,
                       kMsgOffsetAsk = 36, kMsgNextPos = 37, kMsgOffsetShown = 38, kMsgContinue = 50,
                       kMsgNoVertex = 51, kMsgSameVertex = 52, kMsgContinuingPick = 53;
constexpr std::int16_t kMenuMode = 3;

// The grid cell of a point: its step numbers in the container's frame, or
// its irregular grid line numbers.
void Cell(const float* p, std::int16_t* cell);

float Real(const ElementHandle& h, int i) { return pl::realAt(h, i); }

// The points of a polyline, their count bounded by the payload; none for a
// count that is not a finite number.
std::vector<float> ReadPoints(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    if (len < 1) return {};
    std::vector<std::uint32_t> w(static_cast<std::size_t>(len));
    MS_elem_ReadData(h, len, 0, w.data());
    float count = 0;
    std::memcpy(&count, &w[0], sizeof count);
    if (!std::isfinite(count) || count < 1) return {};
    const int n = std::min(static_cast<int>(count), (len - 1) / 2);
    std::vector<float> pts(static_cast<std::size_t>(2 * n));
    std::memcpy(pts.data(), w.data() + 1, pts.size() * sizeof(float));
    return pts;
}

// Rewrites the whole payload {n, points}; the record grows or shrinks.
Status WritePoints(const ElementHandle& h, const std::vector<float>& pts) {
    std::vector<float> payload;
    payload.reserve(pts.size() + 1);
    payload.push_back(static_cast<float>(pts.size() / 2));
    payload.insert(payload.end(), pts.begin(), pts.end());
    Status st = 0;
    MS_elem_WriteDataWords(h, static_cast<int>(2 * payload.size()), 0, payload.data(), 1, st);
    return st;
}

bool Same(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) <= kPolyPointTolerance && std::fabs(a[1] - b[1]) <= kPolyPointTolerance;
}

bool Whole(float v) { return std::fabs(v - static_cast<float>(MS_math_RoundToInt(v))) <= kPolyWholeTolerance; }

bool Irregular() { return CONPOLY.gridKind == 1 && CONPOLY.mode == 1; }

// The worker's state of one run.
struct Run {
    ElementHandle current, startMarker, tail, tailMarker, source;
    std::vector<ElementHandle> vertexMarkers;
    float p0[2] = {};
    float offset[2] = {};
    bool picked = false;      // a point was just added by picking (snap mode)
    bool continuing = false;  // drawing goes on at the end of an existing polyline
    std::int16_t status = 0;
    int state = 1;
    std::int16_t firstVertex = 0;  // i1 of a section being redrawn
    std::uint16_t savedWork = 0;   // the work model's number while another one is worked on
};

void DeleteVertexMarkers(Run& r) {
    for (auto& m : r.vertexMarkers) CON_poly_EraseAndDelete(m);
    r.vertexMarkers.clear();
}

// The two cells' step numbers.
void Cell(const float* p, std::int16_t* cell) {
    if (CONPOLY.gridKind == 1) {
        float q[2] = {p[0], p[1]};
        CON_input_KeyedToWorld(1, q, cell, CONPOLY.origin, CONPOLY.xs, CONPOLY.ys, CONPOLY.nodeCounts[0],
                               CONPOLY.nodeCounts[1]);
        return;
    }
    float local[2] = {};
    MS_geom_TransformPoint(2, CONPOLY.placement, p, local);
    for (int k = 0; k < 2; ++k) {
        const float s = CONPOLY.steps[k];
        const double c = s != 0 ? std::floor(local[k] / s) : 0.0;
        cell[k] = static_cast<std::int16_t>(std::clamp(c, -32767.0, 32767.0));
    }
}

// Appends one point; false when the polyline is full or the store refused.
bool Append(const ElementHandle& h, const float* p) {
    std::vector<float> pts = ReadPoints(h);
    if (static_cast<int>(pts.size() / 2) >= kPolyMaxPoints) return false;
    pts.push_back(p[0]);
    pts.push_back(p[1]);
    return WritePoints(h, pts) == 0;
}

// A picked point as the next point: 0 added, 1 refused (the last point
// again), 2 no room.
int AddPoint(const ElementHandle& h, const float* p) {
    const std::vector<float> pts = ReadPoints(h);
    if (pts.size() >= 2 && Same(p, &pts[pts.size() - 2])) return 1;
    return Append(h, p) ? 0 : 2;
}

// Removes the last point (a polyline keeps its first).
void RemoveLast(const ElementHandle& h) {
    std::vector<float> pts = ReadPoints(h);
    if (pts.size() <= 2) return;
    pts.resize(pts.size() - 2);
    WritePoints(h, pts);
}

// Cleans the polyline being drawn (repeated and collinear points go).
void CleanCurrent(const Run& r) {
    Status st = 0;
    CON_poly_Clean(r.current, st);
}

void Redraw(const ElementHandle& h) {
    CON_poly_Erase(h);
    CON_poly_Draw(h);
    MS_elem_SetMarkFlag(4, h);
}

// Joins the tail back onto the current polyline and removes the split's
// pieces.
void JoinTail(Run& r) {
    if (r.tail.number == 0) return;
    Status st = 0;
    CON_poly_Erase(r.current);
    CON_poly_JoinPoints(1, r.current, 0, r.tail, 0, st);
    CON_poly_EraseAndDelete(r.tail);
    CON_poly_EraseAndDelete(r.source);
    CON_poly_EraseAndDelete(r.tailMarker);
    CleanCurrent(r);
    CON_poly_Draw(r.current);
}

// The end of the worker.
void Finish(Run& r) {
    JoinTail(r);
    if (r.current.number != 0) {
        if (ReadPoints(r.current).size() <= 2) {
            CON_poly_EraseAndDelete(r.current);
        } else {
            MS_elem_SetMarkFlag(3, r.current);
            CON_poly_Draw(r.current);
        }
    }
    CON_poly_EraseAndDelete(r.startMarker);
    DeleteVertexMarkers(r);
    MS_cont_CommitOrRollback(1);
    if (r.savedWork != 0) {
        MS_model_SetRole(r.savedWork, 1, 0);
        r.savedWork = 0;
    }
}

// Waits with mask (function keys and commands always taken). Menu keys of
// the mode menu and the display switch are handled here: 0 then (the state
// resumes); -1 the worker ends (r.status set); else the event class.
std::int16_t Wait(Run& r, std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(static_cast<std::uint16_t>(mask | 0x600));
    SES_msg_ClearLine(3);
    if (cls == EV_COMMAND) {
        r.status = EV_COMMAND;
        return -1;
    }
    if (cls != EV_FKEY) return cls;
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    if (group == kMenuMode) {
        CONPOLY.mode = number == 2 ? 2 : 1;
        CONPOLY.menu3Row = CONPOLY.mode;
        SES_msg_SetHighlight(kMenuMode, CONPOLY.mode);
        if (r.state == 1 && number == 1) CONPOLY.startFlag = 0;
        return 0;
    }
    if ((group == 1 || group == 2) && number == 6) {
        CON_poly_ToggleDisplay();
        SES_msg_ShowOnLine(CONPOLY.menu, CONPOLY.option);
        if (r.current.number) MS_elem_SetMarkFlag(2, r.current);
        return 0;
    }
    if (number == 7) CONPOLY.option = CONPOLY.menu3Row = 0;
    else CONPOLY.option = number;
    r.status = EV_FKEY;
    return -1;
}

// A keyed point: the locator point on the model grid, then on the steps.
void KeyedPoint(float* p) {
    MS_grid_SnapLocatorPoint(p);
    CON_poly_SnapPoint(p);
}

// The element of a locator event with its type.
ElementHandle Located(std::int16_t* type, float* pick) {
    ElementHandle h, located;
    std::int16_t t[2] = {};
    MS_input_ResolveLocator(h, t, located, type, pick);
    if (located.number) MS_msg_ShowElementType(located);
    return located;
}

// Reads a keyed offset from the current text (a second value asked when one
// was typed); false when nothing usable was typed or the worker ends.
int ReadOffset(Run& r, float* offset) {
    CON_cmd_ShowReals(kMsgOffsetShown, 2, r.offset);
    SES_msg_Show(kMsgOffsetAsk);
    float v[2] = {};
    const std::int16_t n = CON_cmd_ReadReals(2, v);
    if (n == 0) return 0;
    if (n == 1) {
        SES_msg_Show(kMsgOtherValue);
        for (;;) {
            const std::int16_t cls = Wait(r, 0x1e00);
            if (cls == -1) return -1;
            if (cls == EV_TEXT) {
                float w[1] = {};
                if (CON_cmd_ReadReals(1, w) == 0) continue;
                v[1] = w[0];
                break;
            }
            if (cls == EV_NODATA) {
                v[1] = v[0];
                break;
            }
        }
    }
    r.offset[0] = offset[0] = v[0];
    r.offset[1] = offset[1] = v[1];
    CON_cmd_ShowReals(kMsgOffsetShown, 2, r.offset);
    return 1;
}

// Puts vertex markers on every point of the current polyline; false when a
// store failed (all deleted, message shown).
bool StoreVertexMarkers(Run& r) {
    float unit = 1;
    MS_model_GetScale(unit);
    const float radius = (unit > 0 ? unit : 1.0f) * kPolyMarkerFactor;
    const std::vector<float> pts = ReadPoints(r.current);
    for (std::size_t i = 0; i + 1 < pts.size(); i += 2) {
        ElementHandle m;
        const std::vector<float> c = {pts[i], pts[i + 1], radius, 0, static_cast<float>(kTwoPi)};
        if (CON_poly_StoreReals(etype::composite, kMarkerSubtype, c, m) != 0) {
            DeleteVertexMarkers(r);
            SES_msg_Show(kMsgNoRoom);
            return false;
        }
        CON_poly_Draw(m);
        r.vertexMarkers.push_back(m);
    }
    return true;
}

bool IsVertexMarker(const std::int16_t* t) { return t[0] == etype::composite && t[1] == kMarkerSubtype; }

// The tail join of states 3 and 5: 7 the pick state follows, 5 the next
// point, 10 the continuing pick, 0 the pick is ignored.
int TailJoin(Run& r, const ElementHandle& marker) {
    if (r.continuing) return CONPOLY.mode == 1 ? 10 : 0;
    if (r.tailMarker.number == 0) return 5;
    const float c[2] = {Real(marker, 0), Real(marker, 1)};
    const float t[2] = {Real(r.tailMarker, 0), Real(r.tailMarker, 1)};
    if (!Same(c, t)) return 5;
    JoinTail(r);
    return 7;
}

// Picks a polyline to continue or redraw: the next state, or -1 to end.
int PickPolyline(Run& r, std::int16_t msg, std::uint16_t mask, bool noDataBack) {
    MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
    for (;;) {
        SES_msg_Show(msg);
        const std::int16_t cls = Wait(r, mask);
        if (cls == -1) return -1;
        if (cls == 0) continue;
        if (cls == EV_NODATA && noDataBack) return 5;
        if (cls != EV_LOCATOR) continue;
        std::int16_t t[2] = {};
        float pick[2] = {};
        const ElementHandle h = Located(t, pick);
        if (h.number == 0 || t[0] != kPolyline) continue;
        if (MS_model_IsWriteProtected(h.model) != 0) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        const int work = MS_model_GetWorkRow();
        if (h.model != work) {
            // The polyline's model is worked on until the worker ends.
            if (r.savedWork == 0) r.savedWork = MS_model_RowNumber(work);
            MS_model_SetRole(MS_model_RowNumber(h.model), 1, 0);
        }
        if (r.current.number && !(r.current == h)) {
            MS_elem_SetMarkFlag(1, r.current);
            if (ReadPoints(r.current).size() <= 2) CON_poly_EraseAndDelete(r.current);
        }
        r.current = h;
        MS_elem_SetMarkFlag(2, h);
        if (!StoreVertexMarkers(r)) {
            CON_cmd_Wait(0x200);
            r.status = EV_COMMAND;
            return -1;
        }
        return 8;
    }
}

}  // namespace

void CON_poly_Prepare() {
    auto& s = CONPOLY;
    if (s.menu != 1 && s.menu != 2) s.menu = 1;
    s.option = 1;
    if (s.mode != 1 && s.mode != 2) {
        s.mode = 1;
        s.modeReset = 1;
    }
    s.menu3Row = s.mode;
    CON_cmd_ReadPlacement(s.placement);
    GridHeader header;
    Status err = 0;
    float origin[2] = {};
    s.grid = {};
    MS_grid_Access(1, s.grid, header, origin, s.xs, s.ys, err);
    if (err != 0) s.grid = {};
    s.gridExists = err == 0 ? 1 : 0;
    // A grid element that is shown makes the grid active.
    s.gridActive = err == 0 && s.grid.number != 0 && header.words[0] == 1 ? 1 : 0;
    s.gridMode = s.gridActive ? 1 : 2;
    s.nodeCounts[0] = err == 0 ? header.words[3] : 0;
    s.nodeCounts[1] = err == 0 ? header.words[4] : 0;
    s.gridKind = err == 0 && (s.nodeCounts[0] > 1 || s.nodeCounts[1] > 1) ? 1 : 2;
    s.origin[0] = origin[0];
    s.origin[1] = origin[1];
    s.startFlag = s.gridKind == 1 ? 1 : 0;
    // A step that is not above zero takes the default grid step.
    for (int k = 0; k < 2; ++k) {
        if (!(s.savedSteps[k] > 0)) s.savedSteps[k] = DEFAULTS.grid_spacing > 0 ? DEFAULTS.grid_spacing : 1.0f;
        s.steps[k] = s.savedSteps[k];
    }
}

void CON_poly_ToggleDisplay() {
    auto& s = CONPOLY;
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(1, 1, {}, drawn);
    MS_scan_PushPop(1);
    if (s.menu != 2) {
        // Only this command's working polylines (flag word 2 set), marked
        // or not.
        MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
        ElementHandle at{};
        for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
            ElementHandle next{};
            MS_cont_NextElement(at, next);
            if (next.number == 0) break;
            at = next;
            std::int16_t rec[kAttributeWords] = {};
            std::int16_t len = 0;
            MS_attr_GetAttributes(next, rec, len);
            if (rec[0] == kPolyline && rec[2] == 1) DSP_draw_Element(5, 0, next, drawn);
        }
    } else {
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 1);
        DSP_draw_Element(1, 0, {}, drawn);
    }
    s.menu = static_cast<std::int16_t>(s.menu == 2 ? 1 : 2);
    MS_scan_PushPop(2);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
}

void CON_poly_SnapPoint(float* point) {
    if (CONPOLY.mode != 1) return;
    if (CONPOLY.gridKind == 1) {
        std::int16_t cells[2] = {};
        CON_input_KeyedToWorld(1, point, cells, CONPOLY.origin, CONPOLY.xs, CONPOLY.ys, CONPOLY.nodeCounts[0],
                               CONPOLY.nodeCounts[1]);
        CON_input_KeyedToWorld(2, point, cells, CONPOLY.origin, CONPOLY.xs, CONPOLY.ys, CONPOLY.nodeCounts[0],
                               CONPOLY.nodeCounts[1]);
        return;
    }
    float local[2] = {};
    MS_geom_TransformPoint(2, CONPOLY.placement, point, local);
    for (int k = 0; k < 2; ++k) {
        const float s = CONPOLY.steps[k];
        if (s != 0) local[k] = static_cast<float>(MS_math_RoundToInt(local[k] / s) * s);
    }
    MS_geom_TransformPoint(1, CONPOLY.placement, local, point);
}

void CON_poly_OffsetPoint(float* point, const float* offset) {
    if (CONPOLY.mode == 1 && Whole(offset[0]) && Whole(offset[1])) {
        if (CONPOLY.gridKind == 1) {
            std::int16_t cells[2] = {};
            CON_input_KeyedToWorld(1, point, cells, CONPOLY.origin, CONPOLY.xs, CONPOLY.ys, CONPOLY.nodeCounts[0],
                                   CONPOLY.nodeCounts[1]);
            for (int k = 0; k < 2; ++k)
                cells[k] = static_cast<std::int16_t>(cells[k] + static_cast<int>(MS_math_RoundToInt(offset[k])));
            CON_input_KeyedToWorld(2, point, cells, CONPOLY.origin, CONPOLY.xs, CONPOLY.ys, CONPOLY.nodeCounts[0],
                                   CONPOLY.nodeCounts[1]);
        } else {
            point[0] += static_cast<float>(MS_math_RoundToInt(offset[0])) * CONPOLY.steps[0];
            point[1] += static_cast<float>(MS_math_RoundToInt(offset[1])) * CONPOLY.steps[1];
        }
    } else {
        float placement[5] = {};
        CON_cmd_ReadPlacement(placement);
        point[0] += offset[0] * placement[4];
        point[1] += offset[1] * placement[4];
    }
    if (CONPOLY.mode == 1) CON_poly_SnapPoint(point);
}

void CON_poly_JoinPoints(std::int16_t mode, const ElementHandle& first, std::int16_t firstPos,
                         const ElementHandle& second, std::int16_t secondPos, Status& status) {
    const std::vector<float> a = ReadPoints(first);
    const std::vector<float> b = ReadPoints(second);
    std::vector<float> add = b;
    int pos = static_cast<int>(a.size()) + 1;  // after the last point
    if (mode == 2 || mode == 3) {
        pos = std::clamp<int>(firstPos, 1, static_cast<int>(a.size()) + 1);
        if (mode == 3) add.resize(std::min<std::size_t>(b.size(), static_cast<std::size_t>(std::max(0, secondPos - 1))));
    }
    add.resize(add.size() & ~std::size_t{1});
    const std::size_t count = (a.size() + add.size()) / 2;
    if (count > static_cast<std::size_t>(kPolyMaxPoints)) {
        status = 1;
        return;
    }
    if (add.empty()) {
        status = 0;
        return;
    }
    std::vector<std::uint32_t> words(add.size());
    std::memcpy(words.data(), add.data(), add.size() * sizeof(float));
    MS_elem_InsertDataWords(first, static_cast<int>(words.size()), pos, words.data(), status);
    if (status != 0) return;
    const float n = static_cast<float>(count);
    MS_elem_WriteData(first, 1, 0, &n);
}

void CON_poly_Reverse(const ElementHandle& h) {
    std::vector<float> pts = ReadPoints(h);
    const std::size_t n = pts.size() / 2;
    for (std::size_t i = 0; i < n / 2; ++i) {
        std::swap(pts[2 * i], pts[2 * (n - 1 - i)]);
        std::swap(pts[2 * i + 1], pts[2 * (n - 1 - i) + 1]);
    }
    MS_elem_WriteData(h, static_cast<int>(pts.size()), 1, pts.data());
}

void CON_poly_FindVertex(const ElementHandle& marker, const ElementHandle& h, std::int16_t& index, Status& status) {
    const float c[2] = {Real(marker, 0), Real(marker, 1)};
    const std::vector<float> pts = ReadPoints(h);
    for (std::size_t i = 0; i + 1 < pts.size(); i += 2) {
        if (Same(c, &pts[i])) {
            index = static_cast<std::int16_t>(i / 2 + 1);
            status = 0;
            return;
        }
    }
    status = 1;
}

int CON_poly_CleanPoints(float* points, int count) {
    const double tol = DistanceTolerance;
    const auto at = [points](int i) { return points + 2 * i; };
    const auto coincide = [tol](const float* a, const float* b) {
        return std::fabs(double{a[0]} - b[0]) <= tol && std::fabs(double{a[1]} - b[1]) <= tol;
    };
    int m = 0;
    for (int i = 0; i < count; ++i) {
        if (m > 0 && coincide(at(m - 1), at(i))) continue;
        at(m)[0] = at(i)[0];
        at(m)[1] = at(i)[1];
        ++m;
    }
    // A point on the way from the point kept before it to the next one adds
    // nothing; one beyond either (the chain turns back there) is kept.
    int k = m > 0 ? 1 : 0;
    for (int j = 1; j < m; ++j) {
        if (j + 1 < m) {
            const float* a = at(k - 1);
            const float* p = at(j);
            const float* b = at(j + 1);
            const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1], ll = dx * dx + dy * dy;
            const double ex = double{p[0]} - a[0], ey = double{p[1]} - a[1];
            const double u = ll > 0 ? (ex * dx + ey * dy) / ll : -1;
            const double off = ll > 0 ? std::fabs(ex * dy - ey * dx) / std::sqrt(ll) : 0;
            if (u >= 0 && u <= 1 && off <= tol) continue;
        }
        at(k)[0] = at(j)[0];
        at(k)[1] = at(j)[1];
        ++k;
    }
    return k;
}

void CON_poly_Clean(const ElementHandle& h, Status& status) {
    const pl::Info e = pl::info(h);
    float c = 0;
    if (e.type != etype::polyline || !pl::read(h, e.len, 0, 1, &c) || !std::isfinite(c) || c < 1 ||
        c != std::trunc(c) || c > static_cast<float>((e.len - 1) / 2)) {
        status = 1;
        return;
    }
    const int n = static_cast<int>(c);
    std::vector<float> pts(2 * static_cast<std::size_t>(n));
    pl::read(h, e.len, 1, 2 * n, pts.data());
    if (!pl::finite(pts.data(), 2 * n)) {
        status = 1;
        return;
    }
    const int m = CON_poly_CleanPoints(pts.data(), n);
    pts.resize(2 * static_cast<std::size_t>(m));
    status = m == n && e.len == 1 + 2 * n ? 0 : WritePoints(h, pts);
}


namespace {

// What a state of the drawing worker hands back: carry on with r.state, or
// end the worker (r.status set).
enum class Step { carryOn, leave };

// No room for a new element: message 28, then only a command is taken.
Step NoRoom(Run& r) {
    SES_msg_Show(kMsgNoRoom);
    CON_cmd_Wait(0x200);
    r.status = EV_COMMAND;
    return Step::leave;
}

// Rewrites the last point of the current polyline, cleans and redraws it.
void WriteLast(Run& r, const float* p) {
    CON_poly_Erase(r.current);
    MS_elem_WriteData(r.current, 2, pl::info(r.current).len - 2, p);
    CleanCurrent(r);
    Redraw(r.current);
}

// State 1: the snapping steps (not asked on the model's irregular grid).
Step StepsState(Run& r) {
    if (r.current.number) MS_elem_SetMarkFlag(3, r.current);
    CON_poly_EraseAndDelete(r.startMarker);
    if (Irregular()) {
        SES_msg_Show(kMsgIrregular);
        r.state = 2;
        return Step::carryOn;
    }
    SES_msg_Show(kMsgSteps);
    CON_cmd_ShowReals(kMsgStepsShown, 2, CONPOLY.steps);
    const std::int16_t cls = Wait(r, 0x1e00);
    if (cls == -1) return Step::leave;
    if (cls == EV_NODATA) {
        CONPOLY.startFlag = 1;
        r.state = 2;
    } else if (cls == EV_TEXT) {
        float v[2] = {};
        const std::int16_t n = CON_cmd_ReadReals(2, v);
        if (n == 0) return Step::carryOn;
        SES_msg_Show(kMsgStepsRead);
        if (n == 1) v[1] = v[0];
        if (!(v[0] > 0) && !(v[1] > 0)) {
            SES_msg_Show(kMsgStepsAbove);
            return Step::carryOn;
        }
        CONPOLY.steps[0] = CONPOLY.savedSteps[0] = v[0];
        CONPOLY.steps[1] = CONPOLY.savedSteps[1] = v[1];
        CON_cmd_ShowReals(kMsgStepsShown, 2, CONPOLY.steps);
        CONPOLY.startFlag = 1;
        r.state = 2;
    }
    return Step::carryOn;
}

// State 2: the first point of a new polyline, with its start marker.
Step StartState(Run& r) {
    if (CONPOLY.option == 2 && !r.picked) {
        r.state = 7;
        return Step::carryOn;
    }
    MS_cont_CommitOrRollback(1);
    SES_msg_ClearLine(2);
    if (r.picked) MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    SES_msg_Show(r.picked ? kMsgFirstAfterPick : kMsgFirst);
    const std::int16_t cls = Wait(r, 0x7e00);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    if (cls == -1) return Step::leave;
    float p[2] = {};
    if (cls == EV_LOCATOR) {
        std::int16_t t[2] = {};
        float pick[2] = {};
        const ElementHandle h = Located(t, pick);
        if (h.number == 0 || t[0] != etype::point) return Step::carryOn;
        p[0] = Real(h, 0);
        p[1] = Real(h, 1);
    } else if (cls == EV_PICK) {
        SES_msg_Show(kMsgPosition);
        KeyedPoint(p);
    } else {
        if (cls == EV_NODATA && r.picked) {
            r.picked = false;
            r.state = r.continuing ? 10 : 5;
        }
        return Step::carryOn;
    }
    if (r.current.number) {
        MS_elem_SetMarkFlag(3, r.current);
        CON_poly_Draw(r.current);
    }
    r.picked = false;
    r.continuing = false;
    r.p0[0] = p[0];
    r.p0[1] = p[1];
    if (CON_poly_StoreReals(etype::point, 0, {p[0], p[1]}, r.startMarker) != 0 || CON_poly_Store({p[0], p[1]}, r.current) != 0) {
        CON_poly_EraseAndDelete(r.startMarker);
        r.current = {};
        return NoRoom(r);
    }
    CON_poly_Draw(r.startMarker);
    MS_elem_SetMarkFlag(4, r.startMarker);
    MS_elem_SetMarkFlag(2, r.current);
    r.state = 3;
    return Step::carryOn;
}

// State 4: a keyed offset moves the start point.
Step StartOffset(Run& r) {
    float off[2] = {};
    const int got = ReadOffset(r, off);
    if (got == -1) return Step::leave;
    if (got == 0) return Step::carryOn;
    MS_elem_SetMarkFlag(3, r.startMarker);
    CON_poly_Erase(r.startMarker);
    CON_poly_OffsetPoint(r.p0, off);
    MS_elem_WriteData(r.startMarker, 2, 0, r.p0);
    MS_elem_WriteData(r.current, 2, 1, r.p0);
    CON_poly_Draw(r.startMarker);
    MS_elem_SetMarkFlag(4, r.startMarker);
    Redraw(r.current);
    return Step::carryOn;
}

// State 3: the second point (a picked point, a keyed position, an offset,
// or the tail join at a vertex marker).
Step SecondPointState(Run& r) {
    SES_msg_Show(kMsgSecond);
    const std::int16_t cls = Wait(r, 0x7e00);
    if (cls == -1) return Step::leave;
    if (cls == EV_TEXT) return StartOffset(r);
    if (cls == EV_PICK) {
        SES_msg_ClearLine(3);
        SES_msg_Show(kMsgSecondPos);
        float p[2] = {};
        KeyedPoint(p);
        if (Same(p, r.p0) || !Append(r.current, p)) {
            SES_msg_Show(kMsgRefused);
            return Step::carryOn;
        }
        CON_poly_EraseAndDelete(r.startMarker);
        Redraw(r.current);
        r.state = 5;
        return Step::carryOn;
    }
    if (cls != EV_LOCATOR) return Step::carryOn;
    std::int16_t t[2] = {};
    float pick[2] = {};
    const ElementHandle h = Located(t, pick);
    if (h.number == 0) return Step::carryOn;
    if (IsVertexMarker(t)) {
        const int next = TailJoin(r, h);
        if (next) r.state = next;
        return Step::carryOn;
    }
    if (t[0] != etype::point) return Step::carryOn;
    const float p[2] = {Real(h, 0), Real(h, 1)};
    const int added = AddPoint(r.current, p);
    if (added == 1) {
        SES_msg_Show(kMsgRefused);
        return Step::carryOn;
    }
    if (added == 2) {
        CON_poly_EraseAndDelete(r.current);
        return NoRoom(r);
    }
    CON_poly_EraseAndDelete(r.startMarker);
    Redraw(r.current);
    if (CONPOLY.mode == 2) {
        r.state = 5;
    } else {
        r.picked = true;
        r.state = 2;
    }
    return Step::carryOn;
}

// A picked line or polyline segment crossed with the last segment gives the
// new last point (in snap mode one step back towards the point before it in
// each axis whose grid cell the crossing left).
void LastPointToCrossing(Run& r, const ElementHandle& h, const std::int16_t* t, const float* pick,
                         const std::vector<float>& pts) {
    float picked[5] = {}, own[5] = {}, p[2] = {};
    Status st = 1;
    std::int16_t seg = 0;
    if (t[0] == etype::line) {
        if (pl::readShape(h, 5, picked)) st = 0;
    } else if (t[0] == kPolyline) {
        // Status 1 only says the segment is the first or the last one.
        MS_geom_PolylineOp(1, h, pick, seg, picked, st);
        if (st == 1) st = 0;
    }
    if (st == 0 && pts.size() >= 4) {
        MS_geom_PolylineOp(5, r.current, pick, seg, own, st);
        if (st == 1) st = 0;
    } else {
        st = 1;
    }
    if (st == 0) MS_geom_IntersectLines(own, picked, p, st);
    if (st != 0) {
        SES_msg_Show(kMsgRefused);
        return;
    }
    if (CONPOLY.mode == 1) {
        const float* prev = &pts[pts.size() - 4];
        std::int16_t cp[2] = {}, cq[2] = {};
        Cell(p, cp);
        Cell(prev, cq);
        float off[2] = {};
        for (int k = 0; k < 2; ++k)
            if (cp[k] != cq[k]) off[k] = cp[k] > cq[k] ? -1.0f : 1.0f;
        CON_poly_SnapPoint(p);
        if (off[0] != 0 || off[1] != 0) CON_poly_OffsetPoint(p, off);
    }
    WriteLast(r, p);
}

// A picked element in the next-point state.
Step NextPicked(Run& r, const std::vector<float>& pts) {
    std::int16_t t[2] = {};
    float pick[2] = {};
    const ElementHandle h = Located(t, pick);
    if (h.number == 0) return Step::carryOn;
    if (IsVertexMarker(t) && (r.tailMarker.number || r.continuing)) {
        const int next = TailJoin(r, h);
        if (next) r.state = next;
        return Step::carryOn;
    }
    if (t[0] == etype::point) {
        const float p[2] = {Real(h, 0), Real(h, 1)};
        const int added = AddPoint(r.current, p);
        if (added != 0) {
            SES_msg_Show(added == 1 ? kMsgRefused : kMsgNoRoom);
            return Step::carryOn;
        }
        Redraw(r.current);
        if (CONPOLY.mode == 1) {
            r.picked = true;
            r.state = r.continuing ? 10 : 2;
        }
        return Step::carryOn;
    }
    if (t[0] == etype::line || t[0] == kPolyline || IsVertexMarker(t)) LastPointToCrossing(r, h, t, pick, pts);
    return Step::carryOn;
}

// No data in the next-point state: the last point goes; with one point
// left drawing starts again there.
void RemoveLastPoint(Run& r) {
    CON_poly_Erase(r.current);
    RemoveLast(r.current);
    Redraw(r.current);
    const std::vector<float> left = ReadPoints(r.current);
    if (left.size() > 2) return;
    r.p0[0] = left.empty() ? 0 : left[0];
    r.p0[1] = left.empty() ? 0 : left[1];
    if (CON_poly_StoreReals(etype::point, 0, {r.p0[0], r.p0[1]}, r.startMarker) == 0) {
        CON_poly_Draw(r.startMarker);
        MS_elem_SetMarkFlag(4, r.startMarker);
    }
    r.state = 3;
}

// State 5: the next point (state 6: a keyed offset of the last point).
Step NextPointState(Run& r) {
    SES_msg_Show(kMsgNext);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
    const std::int16_t cls = Wait(r, 0x7e00);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    if (cls == -1) return Step::leave;
    const std::vector<float> pts = ReadPoints(r.current);
    if (pts.size() < 2) {
        r.state = 2;
        return Step::carryOn;
    }
    const float last[2] = {pts[pts.size() - 2], pts[pts.size() - 1]};
    if (cls == EV_LOCATOR) return NextPicked(r, pts);
    if (cls == EV_PICK) {
        SES_msg_Show(kMsgNextPos);
        float p[2] = {};
        KeyedPoint(p);
        if (Same(p, last) || !Append(r.current, p)) {
            SES_msg_Show(kMsgRefused);
            return Step::carryOn;
        }
        CleanCurrent(r);
        Redraw(r.current);
        if (r.continuing && CONPOLY.mode == 1) r.state = 10;
    } else if (cls == EV_TEXT) {
        float off[2] = {};
        const int got = ReadOffset(r, off);
        if (got == -1) return Step::leave;
        if (got == 0 || (off[0] == 0 && off[1] == 0)) return Step::carryOn;
        float p[2] = {last[0], last[1]};
        CON_poly_OffsetPoint(p, off);
        WriteLast(r, p);
        if (ReadPoints(r.current).size() <= 2) r.state = 2;
    } else if (cls == EV_NODATA) {
        RemoveLastPoint(r);
    }
    return Step::carryOn;
}

// State 8: the first vertex of a section to redraw, or a keyed position to
// continue at the nearer end.
Step FirstVertexState(Run& r) {
    SES_msg_Show(kMsgFirstVertex);
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int16_t cls = Wait(r, 0x6600);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    if (cls == -1) return Step::leave;
    if (cls == EV_LOCATOR) {
        std::int16_t t[2] = {};
        float pick[2] = {};
        const ElementHandle h = Located(t, pick);
        if (!IsVertexMarker(t)) return Step::carryOn;
        std::int16_t i1 = 0;
        Status st = 0;
        CON_poly_FindVertex(h, r.current, i1, st);
        if (st != 0) {
            SES_msg_Show(kMsgNoVertex);
            return Step::carryOn;
        }
        r.firstVertex = i1;
        r.state = 9;
    } else if (cls == EV_PICK) {
        SES_msg_Show(kMsgContinue);
        float p[2] = {};
        MS_grid_SnapLocatorPoint(p);
        const std::vector<float> pts = ReadPoints(r.current);
        if (pts.size() >= 4) {
            const float* a = &pts[0];
            const float* b = &pts[pts.size() - 2];
            const double da = (a[0] - p[0]) * (a[0] - p[0]) + (a[1] - p[1]) * (a[1] - p[1]);
            const double db = (b[0] - p[0]) * (b[0] - p[0]) + (b[1] - p[1]) * (b[1] - p[1]);
            if (da < db) CON_poly_Reverse(r.current);
        }
        r.continuing = true;
        DeleteVertexMarkers(r);
        Redraw(r.current);
        r.state = 5;
    }
    return Step::carryOn;
}

// Splits the source polyline at vertices i1 < i2: the points i2..n become
// the tail (with a marker at i2), the points 1..i1 the current polyline;
// the source is hidden until the section is joined back.
Step SplitAt(Run& r, std::int16_t i1, std::int16_t i2, const std::vector<float>& pts) {
    float unit = 1;
    MS_model_GetScale(unit);
    const float radius = (unit > 0 ? unit : 1.0f) * kPolyMarkerFactor;
    const float* v2 = &pts[static_cast<std::size_t>(2 * (i2 - 1))];
    ElementHandle tailMarker, tail, head;
    const std::vector<float> tailPts(pts.begin() + 2 * (i2 - 1), pts.end());
    const std::vector<float> headPts(pts.begin(), pts.begin() + 2 * i1);
    if (CON_poly_StoreReals(etype::composite, kMarkerSubtype, {v2[0], v2[1], radius, 0, static_cast<float>(kTwoPi)},
                   tailMarker) != 0 ||
        CON_poly_Store(tailPts, tail) != 0 || CON_poly_Store(headPts, head) != 0) {
        CON_poly_EraseAndDelete(tailMarker);
        CON_poly_EraseAndDelete(tail);
        CON_poly_EraseAndDelete(head);
        return NoRoom(r);
    }
    std::int16_t attr[10] = {}, len = 0;
    MS_elem_SetMarkFlag(3, r.current);
    CON_poly_Erase(r.current);
    MS_attr_GetAttributes10(r.current, attr, len);
    attr[2] = 0;
    MS_attr_SetElementAttributes(r.current, attr);
    CON_poly_CopyAttributes(r.current, tail);
    CON_poly_CopyAttributes(r.current, head);
    r.source = r.current;
    r.tail = tail;
    r.tailMarker = tailMarker;
    r.current = head;
    CON_poly_Draw(tail);
    CON_poly_Draw(tailMarker);
    Redraw(head);
    r.state = 5;
    return Step::carryOn;
}

// State 9: the second vertex; picked in reverse order, the polyline is
// reversed first so the section between them is the one redrawn.
Step SecondVertexState(Run& r) {
    SES_msg_Show(kMsgSecondVertex);
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int16_t cls = Wait(r, 0x4600);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    if (cls == -1) return Step::leave;
    if (cls != EV_LOCATOR) return Step::carryOn;
    std::int16_t t[2] = {};
    float pick[2] = {};
    const ElementHandle h = Located(t, pick);
    if (!IsVertexMarker(t)) return Step::carryOn;
    std::int16_t i1 = r.firstVertex;
    std::int16_t i2 = 0;
    Status st = 0;
    CON_poly_FindVertex(h, r.current, i2, st);
    if (st != 0) {
        SES_msg_Show(kMsgNoVertex);
        return Step::carryOn;
    }
    if (i2 == i1) {
        SES_msg_Show(kMsgSameVertex);
        return Step::carryOn;
    }
    std::vector<float> pts = ReadPoints(r.current);
    const auto n = static_cast<std::int16_t>(pts.size() / 2);
    if (i2 < i1) {
        CON_poly_Reverse(r.current);
        pts = ReadPoints(r.current);
        i1 = static_cast<std::int16_t>(n - i1 + 1);
        i2 = static_cast<std::int16_t>(n - i2 + 1);
    }
    DeleteVertexMarkers(r);
    return SplitAt(r, i1, i2, pts);
}

}  // namespace

void CON_poly_DrawWorker(std::int16_t& status) {
    Run r;
    CONPOLY.startFlag = CONPOLY.mode == 2 ? 1 : 0;
    if (CONPOLY.option == 2) r.state = 7;
    else if (CONPOLY.startFlag == 0 && !Irregular()) r.state = 1;
    else r.state = 2;
    for (Step s = Step::carryOn; s == Step::carryOn;) {
        switch (r.state) {
        case 1: s = StepsState(r); break;
        case 2: s = StartState(r); break;
        case 3: s = SecondPointState(r); break;
        case 5: s = NextPointState(r); break;
        case 7:
        case 10: {
            const int next = r.state == 7 ? PickPolyline(r, kMsgPickPolyline, 0x4600, false)
                                          : PickPolyline(r, kMsgContinuingPick, 0x4e00, true);
            if (next == -1) s = Step::leave;
            else r.state = next;
            break;
        }
        case 8: s = FirstVertexState(r); break;
        case 9: s = SecondVertexState(r); break;
        default: r.state = 2; break;
        }
    }
    Finish(r);
    status = r.status;
}

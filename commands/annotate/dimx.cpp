// commands/annotate/dimx.cpp — the shared helpers of the dimension modules.
#include "commands/annotate/dimx.h"

#include <bit>
#include <cstring>

#include "commands/annotate/dimdata.h"
#include "display/draw.h"
#include "session/msg.h"
#include "session/start.h"
#include "store/adim.h"
#include "store/attr.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"
#include "store/vec.h"

namespace dimx {

// An empty handle gives type, subtype and length 0 without a store call, so the type tests and
// range checks built on this refuse it without a null test of their own.
Info info(const ElementHandle& h) {
    Info i;
    if (h.number == 0) return i;
    std::int16_t flag = 0;
    MS_elem_GetType(h, i.type, i.subtype, flag, i.len);
    // With the length held at 0 or above, the range tests in reals and write turn down everything
    // but a zero-length request.
    if (i.len < 0) i.len = 0;
    return i;
}

bool reals(const ElementHandle& h, int off, int n, float* out) {
    const Info e = info(h);
    // A payload of 5 dwords read from offset 4 for 2 reals gives 6 > 5 and is refused before the
    // store is asked.
    if (off < 0 || n < 0 || off + n > e.len) return false;
    std::uint32_t w[kDefinitionWords * 2];
    if (n > static_cast<int>(sizeof w / sizeof w[0])) return false;
    if (n > 0) MS_elem_ReadData(h, n, off, w);
    float v[kDefinitionWords * 2];
    // The values are checked in a local array and copied out only at the end, so a bad last value
    // cannot leave the caller with half a result.
    for (int i = 0; i < n; ++i) {
        v[i] = std::bit_cast<float>(w[i]);
        if (!std::isfinite(v[i])) return false;
    }
    std::memcpy(out, v, static_cast<std::size_t>(n) * sizeof(float));
    return true;
}

bool write(const ElementHandle& h, int off, int n, const float* v) {
    const Info e = info(h);
    if (off < 0 || n < 0 || off + n > e.len || !finite(v, n)) return false;
    if (n > 0) MS_elem_WriteData(h, n, off, v);
    return true;
}

bool line(const ElementHandle& h, float l[5]) { return info(h).type == etype::line && reals(h, 0, 5, l); }

bool arc(const ElementHandle& h, float a[5]) {
    // A negative third real makes the result false although a has already been filled, so callers
    // must go by the result and not by the array.
    return info(h).type == etype::circle && reals(h, 0, 5, a) && a[2] >= 0.0f;
}

std::int16_t attr(const ElementHandle& h, int i) {
    // An empty handle or an index out of range reads as 0, which a caller cannot tell from a
    // stored 0.
    if (h.number == 0 || i < 0 || i >= kAttributeWords) return 0;
    std::int16_t w = 0;
    MS_elem_AttrWords(1, h, 1, i, &w);
    return w;
}

void setAttr(const ElementHandle& h, int i, std::int16_t v) {
    if (h.number == 0 || i < 0 || i >= kAttributeWords) return;
    MS_elem_AttrWords(2, h, 1, i, &v);
}

void setCodes(const ElementHandle& h, std::int16_t first, std::int16_t second) {
    if (h.number == 0) return;
    std::int16_t w[2] = {first, second};
    MS_elem_AttrWords(2, h, 2, 6, w);
}

void value(const ElementHandle& dim, int n, float* out) {
    std::uint32_t w[kDefinitionWords];
    // The read is capped at the size of the local buffer; whatever the caller asked for beyond it
    // is filled with zeros below.
    const int k = n < kDefinitionWords ? n : kDefinitionWords;
    MS_ann_ReadValueMember(dim, k, 0, w);
    for (int i = 0; i < k; ++i) out[i] = std::bit_cast<float>(w[i]);
    for (int i = k; i < n; ++i) out[i] = 0.0f;
}

int valueLength(const ElementHandle& dim) { return info(MS_ann_ValueMember(dim)).len; }

bool writeValue(const ElementHandle& dim, int off, int n, const float* v) {
    return write(MS_ann_ValueMember(dim), off, n, v);
}

// The class lookups below go through this, so they follow DIMSETTINGS.kind at the moment of the
// call and change while a KindOfDimension guard is alive.
std::int16_t currentType() { return ANN_dim_KindToType(DIMSETTINGS.kind); }
std::int16_t class1(std::int16_t style) { return MS_dim_SubtypeClass1(1, currentType(), style); }
std::int16_t class2(std::int16_t style) { return MS_dim_SubtypeClass2(1, currentType(), style); }
std::int16_t class3(std::int16_t style) { return MS_dim_SubtypeClass3(1, currentType(), style); }
std::int16_t class4(std::int16_t style) { return MS_dim_SubtypeClass4(1, currentType(), style); }
std::int16_t class5(std::int16_t style) { return MS_dim_SubtypeClass5(1, currentType(), style); }

bool quiet() { return DimensionQuiet != 0; }
// A host translation alone stops the messages but not the drawing: erase and draw test quiet only.
bool silent() { return quiet() || HostTranslation != 0; }

void message(std::int16_t n) {
    if (!silent()) SES_msg_Show(n);
}

void failure(Status status) {
    if (status != 0) message(status == status::noRoom ? 98 : 99);
}

void erase(const ElementHandle& h) {
    if (quiet() || h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, h, drawn);
}

void draw(const ElementHandle& dim) {
    if (quiet() || dim.number == 0) return;
    MS_memb_ApplyToComposite(dim, 2);
}

double offsetUnit() {
    double scale = 1.0;
    if (!quiet()) {
        double w = 0, h = 0, s = 0, centre[2] = {};
        MS_view_GetWindowScale(w, h, s, centre);
        // A scale that is zero, negative or not finite leaves the factor at 1. With DrawingScale
        // 2, a window scale of 0.5 gives 1.0, and a quiet run gives 2.0.
        if (std::isfinite(s) && s > 0) scale = s;
    }
    return double{DrawingScale} * scale;
}

void addMember(const ElementHandle& dim, ElementHandle& h, Status& status) {
    status = 0;
    if (dim.number == 0 || h.number == 0) return;
    // The empty handle ends the list.
    const ElementHandle list[2] = {h, ElementHandle{}};
    // Behind every member there is: a position past the count appends.
    MS_memb_SetMembers(dim, 1, 32767, list, status);
    if (status != 0) {
        // The element would otherwise stay in the store belonging to no dimension. Since h is
        // emptied, a caller must not use its own earlier copy of the handle after a failure.
        deleteElement(h);
        h = ElementHandle{};
        status = status::noRoom;
    }
}

void storeLine(std::int16_t subtype, const float l[5], std::int16_t style, std::int16_t colour, std::int16_t w6,
               std::int16_t w7, ElementHandle& h, Status& status) {
    if (!finite(l, 5)) {
        // Here h keeps its old value, unlike a failed store below, which empties it.
        status = 9;
        return;
    }
    std::int16_t spec[8] = {etype::line, subtype, 1, style, 0, colour, w6, w7};
    std::uint32_t d[5];
    // The reals travel as their bit patterns, not converted to integers.
    std::memcpy(d, l, sizeof d);
    std::uint16_t serial = 0;
    h = ElementHandle{};
    MS_elem_StoreElement(spec, 5, d, serial, h, status);
    if (status != 0) {
        h = ElementHandle{};
        if (status != status::noRoom) status = status::noRoom;
    }
}

bool lineThrough(const float* p1, const float* p2, float l[5]) {
    if (!finite(p1, 2) || !finite(p2, 2)) return false;
    float out[5];
    Status err = 0;
    MS_geom_LineFromPoints(p1, p2, out, err);
    if (err != 0 || !finite(out, 5)) return false;
    std::memcpy(l, out, sizeof out);
    return true;
}

void lineEnds(const float l[5], float s[2], float e[2]) {
    // The point is l[2] times (l[0], l[1]) plus l[3] or l[4] times the perpendicular (l[1],
    // -l[0]). For the line {0, 1, 5, -2, 3} the ends are (-2, 5) and (3, 5).
    s[0] = static_cast<float>(double{l[2]} * l[0] + double{l[3]} * l[1]);
    s[1] = static_cast<float>(double{l[2]} * l[1] - double{l[3]} * l[0]);
    e[0] = static_cast<float>(double{l[2]} * l[0] + double{l[4]} * l[1]);
    e[1] = static_cast<float>(double{l[2]} * l[1] - double{l[4]} * l[0]);
}

bool cross(const float* a, const float* b, float p[2]) {
    float out[2];
    // Starting from a failure value means that a call which leaves the status alone is not taken
    // for a crossing.
    Status st = 1;
    MS_geom_IntersectLines(a, b, out, st);
    if (st != 0 || !finite(out, 2)) return false;
    p[0] = out[0];
    p[1] = out[1];
    return true;
}

bool reduce(double& a) {
    if (!std::isfinite(a)) return false;
    a = std::fmod(a, kTwoPi);
    // The remainder keeps the sign of a, so -pi/2 stays negative and becomes 3 pi/2 here.
    if (a < 0) a += kTwoPi;
    // A tiny negative angle such as -1e-20 rounds to exactly 2 pi in the addition, which lies
    // outside the half-open range.
    if (a >= kTwoPi) a = 0;
    return true;
}

bool isPiece(const ElementHandle& h) {
    const Info e = info(h);
    return e.type == etype::conic && e.subtype == 2;
}

bool ends(const ElementHandle& h, float s[2], float e[2], float ts[2], float te[2]) {
    float a[2], b[2], u[2], v[2];
    Status st = 1;
    MS_geom_GetEndGeometry(h, a, b, u, v, st);
    if (st != 0 || !finite(a, 2) || !finite(b, 2) || !finite(u, 2) || !finite(v, 2)) return false;
    float len = 0;
    MS_vec_Normalize2(u, ts, len);
    MS_vec_Normalize2(v, te, len);
    double offset = 0;
    float w4 = 0;
    // An offset copy lies its offset to the left of the curve it copies.
    if (isPiece(h) && reals(h, 4, 1, &w4)) offset = w4;
    // The left normal of a tangent (x, y) is (-y, x): with tangent (1, 0) and offset 2, the end
    // (3, 4) moves to (3, 6). Other elements have offset 0 and keep their ends.
    s[0] = static_cast<float>(a[0] - offset * ts[1]);
    s[1] = static_cast<float>(a[1] + offset * ts[0]);
    e[0] = static_cast<float>(b[0] - offset * te[1]);
    e[1] = static_cast<float>(b[1] + offset * te[0]);
    return finite(s, 2) && finite(e, 2);
}

void deleteElement(const ElementHandle& h) {
    if (h.number == 0) return;
    Status st = 0;
    if (isPiece(h)) MS_elem_FreeSplineData(h, st);
    else MS_elem_DeleteElement(h, st);
}

// Everything a new dimension made: its element, its members, its value
// record and whatever still stands in a slot.
void discardNew(ElementHandle& dim) {
    constexpr int kMost = 32;
    ElementHandle made[kMost];
    int n = 0;
    // The same member can stand in a slot and in the member list; noting it once keeps it from
    // being deleted twice. The dimension itself is left out because it is deleted separately.
    const auto note = [&](const ElementHandle& h) {
        if (h.number == 0 || h == dim || n >= kMost) return;
        for (int i = 0; i < n; ++i)
            if (made[i] == h) return;
        made[n++] = h;
    };
    for (const ElementHandle& h : DIMMEMBERS.slots) note(h);
    if (dim.number != 0) {
        // Erasing and reading the members both need the dimension still intact, so they come
        // before the release and the delete.
        erase(dim);
        for (int i = 0; i < kMost; ++i) {
            ElementHandle m[1];
            MS_memb_ReadMemberHandles(dim, 1, i, m);
            if (m[0].number == 0) break;
            note(m[0]);
        }
        MS_memb_ReleaseMembers(dim);
        Status st = 0;
        MS_elem_DeleteElement(dim, st);
    }
    for (int i = 0; i < n; ++i) deleteElement(made[i]);
    // The slots may still hold handles of the elements just deleted, so they are cleared last.
    MS_ann_ResetMembers();
    dim = ElementHandle{};
}

namespace {
ElementHandle current;
}  // namespace

ElementHandle building() { return current; }

// The previous dimension is kept in the guard, so builds can nest and each scope gives back the
// one it found.
Building::Building(const ElementHandle& dim) : saved_(current) { current = dim; }

Building::~Building() { current = saved_; }

KindOfDimension::KindOfDimension(std::int16_t type) : saved_(DIMSETTINGS.kind) {
    // Types are compared, not kinds: a current kind that already maps to this type stays as it is.
    if (ANN_dim_KindToType(DIMSETTINGS.kind) != type) {
        const std::int16_t k = ANN_dim_TypeToKind(type);
        // A type without a kind gives 0, and the current kind then remains in force.
        if (k != 0) DIMSETTINGS.kind = k;
    }
}

// The saved kind returns in every case, so a change made to the setting during the guard's life is
// lost.
KindOfDimension::~KindOfDimension() { DIMSETTINGS.kind = saved_; }

}  // namespace dimx

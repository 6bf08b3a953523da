// hostx/exp_elem.cpp — the host element records: the dispatch from element types to
// their writers, the writers of points, lines, arcs, curves through points,
// splines, views, instances, composites and numbered items, and their style
// and property records.
#include "hostx/exp_elem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "defaults/record.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/detail.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"

// The state all writers here share: the level being written, its container and view index, the
// record position of each element by number, the flags for what was used, the refusal counts and
// the numbered items. HX_exp_ResetElementState has to run before the first element, since it is
// what gives the position table its full size; the level and container must be set before a
// level's elements are written.
ExportState HXEXP;

namespace {
constexpr std::uint16_t kSecondaryMeasureKey = 5006;  // the measures the host keeps
}  // namespace
// The style numbers 1 to 18 in the order they were first met. A style record names a style by its
// place here, counted from 1, so entries must never be reordered once a record has been written.
std::vector<std::int16_t> StyleTable;

HxElement HX_exp_ReadElement(const ElementHandle& h) {
    HxElement e;
    e.h = h;
    MS_attr_GetAttributes(h, e.attr, e.len);
    return e;
}

HostRecordKey HX_exp_Key(const HxElement& e, std::int16_t cls, std::int16_t kind) {
    return {e.changed(), cls, kind, HXEXP.level};
}

// The buffers start as zeros, so a word that the read leaves alone comes back as 0.0. The bits are
// copied and not converted, because the payload words already hold floats. A count of zero or less
// gives an empty vector.
std::vector<float> HX_exp_ReadReals(const ElementHandle& h, int n, int offset) {
    std::vector<std::uint32_t> d(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n > 0) MS_elem_ReadData(h, n, offset, d.data());
    std::vector<float> f(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) std::memcpy(&f[i], &d[i], 4);
    return f;
}

// The table holds 16 bits per element, and a number beyond its end is ignored.
void HX_exp_RememberPosition(const ElementHandle& h, std::int32_t position) {
    if (h.number < HXEXP.positions.size()) HXEXP.positions[h.number] = static_cast<std::uint16_t>(position);
}

namespace {

// Bounds a count read as a float before it is turned into an int, since converting a float outside
// the range of int is undefined.
constexpr int kMaxPayload = 65535;
using Element = HxElement;

HostRecordKey key(const Element& e, std::int16_t cls, std::int16_t kind) { return HX_exp_Key(e, cls, kind); }

std::vector<float> reals(const Element& e, int n) { return HX_exp_ReadReals(e.h, n); }

void remember(const Element& e, std::int32_t position) { HX_exp_RememberPosition(e.h, position); }

// Writes the reals and notes the position only on success, so an element whose record failed keeps
// its earlier entry in the position table.
void put(const Element& e, const HostRecordKey& k, const std::vector<float>& v, std::int16_t& st, bool store = true) {
    std::int32_t pos = 0;
    HX_rec_PutReals(k, static_cast<int>(v.size()), v.data(), pos, st);
    if (st == 0 && store) remember(e, pos);
}

// Styles 101 to 218 become class 0 because the separate style record carries them. Style 8 passes
// through here, unlike in HX_exp_StyleForRecord.
std::int16_t classOfStyle(std::int16_t s) { return (s >= 101 && s <= 218) ? 0 : s; }

}  // namespace

void HX_exp_WritePoint(const HxElement& e, std::int16_t& st) {
    // The subtype decides before the style: style 7 gives class 7 only when the subtype is neither
    // 1 nor 2.
    std::int16_t cls = e.subtype() == 2 ? 1 : e.subtype() == 1 ? 2 : (e.style() == 7 ? 7 : 0);
    std::int32_t pos = 0;
    HX_rec_PutReals(key(e, cls, 1), 2, reals(e, 2).data(), pos, st);
    if (st != 0) return;
    remember(e, pos);
    // The placement point of a negative level stands in its level table.
    if (e.subtype() == 1 && HXEXP.level < 0) HXEXP.placementRecord = pos;
}

void HX_exp_WriteLine(const HxElement& e, std::int16_t& st, std::int32_t& position) {
    st = 0;
    position = 0;
    auto p = reals(e, 5);
    // The line is held as a unit normal (nx, ny), its distance c from the origin and two
    // parameters along the direction (ny, -nx). A point at t is (c*nx + t*ny, c*ny - t*nx).
    const float nx = p[0], ny = p[1], c = p[2], t0 = p[3], t1 = p[4];
    if (e.style() == 8) {
        if (std::fabs(t0 - t1) < kHxMinLineLength) { st = kHxNoLength; return; }
        // Style 8 goes out as normal, start point and signed length. With normal (0, 1), c = 3, t0
        // = 1 and t1 = 5, the record holds 0, 1, 1, 3, 4.
        const std::vector<float> v = {nx, ny, c * nx + t0 * ny, c * ny - t0 * nx, t1 - t0};
        HX_rec_PutReals(key(e, 0, 14), 5, v.data(), position, st);
        if (st == 0) remember(e, position);
        return;
    }
    // Subtypes 2 and 3 may be shorter than the minimum. For the others the non-zero status makes
    // HX_exp_WriteElement return before any style or property record, which would otherwise follow
    // a line that was never written.
    if (e.subtype() != 2 && e.subtype() != 3 && std::fabs(t0 - t1) < kHxMinLineLength) {
        st = kHxNoLength;
        return;
    }
    // Below release 2100 the gap codes of lines of subtypes 2 and 3 move an
    // end by the gap size at the scale of the level's view.
    if ((e.subtype() == 2 || e.subtype() == 3) && HostReleaseLevel < 2100) {
        // The scale stays 1 when the level has no container or the container has no view element;
        // otherwise it is the real at offset 4 of the view's payload.
        float scale = 1.0f;
        ElementHandle view{};
        if (HXEXP.container.number != 0) MS_cont_GetViewElement(HXEXP.container, view);
        if (view.number != 0) {
            std::uint32_t w = 0;
            MS_elem_ReadData(view, 1, 4, &w);
            std::memcpy(&scale, &w, 4);
        }
        const float d = DEFAULTS.gap_size * scale;
        // At most one end moves: the start's code is tried first, and the end's code counts only
        // when the start has neither 5 nor 6. With a gap size of 2 and a scale of 0.5, code 5 on a
        // start of 4 gives 5.
        if (e.attr[6] == 5) p[3] += d;
        else if (e.attr[6] == 6) p[3] -= d;
        else if (e.attr[7] == 5) p[4] += d;
        else if (e.attr[7] == 6) p[4] -= d;
    }
    HX_rec_PutReals(key(e, classOfStyle(e.style()), 2), 5, p.data(), position, st);
    if (st == 0) remember(e, position);
}

void HX_exp_WriteArc(const HxElement& e, std::int16_t& st, std::int32_t& position) {
    st = 0;
    position = 0;
    const auto v = reals(e, 5);
    HX_rec_PutReals(key(e, HX_exp_StyleForRecord(e.style()), 3), 5, v.data(), position, st);
    if (st == 0) remember(e, position);
}

void HX_exp_WritePointCurve(const HxElement& e, std::int16_t& st, const char*& refuse) {
    // Setting the name is how this writer refuses: the status stays as it is, and
    // HX_exp_WriteElement prints the message and counts the refusal when it finds the name set.
    if (e.len < 1) { refuse = "curve through points"; return; }
    auto p = reals(e, e.len);
    // The first real is the number of points. The test below is written as a negation so that a
    // NaN is refused as well.
    const float nf = p[0];
    // n = 2(N + 1) values from a work area of one extra word: refuse a count
    // the payload does not hold.
    if (!(nf >= 0.0f) || nf > static_cast<float>(kMaxPayload)) { refuse = "curve through points"; return; }
    const int n = static_cast<int>(2.0f * (nf + 1.0f));
    // The extra leading word adds one to what the payload supplies, hence the + 1. For 3 points n
    // is 8, so the payload must hold at least 7 reals: the count and three pairs.
    if (n > static_cast<int>(p.size()) + 1) { refuse = "curve through points"; return; }
    std::vector<float> work(1, 0.0f);
    work.insert(work.end(), p.begin(), p.end());
    // This slot held the point count, which the host record does not take. The record therefore
    // starts with two zero words, followed by the coordinate pairs.
    work[1] = 0.0f;
    // After the check above this can only cut off surplus payload, never add made-up points.
    work.resize(static_cast<std::size_t>(n));
    std::int32_t pos = 0;
    HX_rec_PutReals(key(e, classOfStyle(e.style()), 10), n, work.data(), pos, st);
    if (st != 0) return;
    // Position + 1 is the first payload word. It is overwritten whole after the write, because
    // PutReals takes floats and this word is an integer code.
    HX_rec_PutWord(pos + 1, 49);
    remember(e, pos);
}

void HX_exp_WriteSpline(const HxElement& e, std::int16_t& st) {
    std::int32_t pos = 0;
    auto p = reals(e, e.len);
    HX_rec_PutReals(key(e, e.style(), 10), static_cast<int>(p.size()), p.data(), pos, st);
    // An empty payload has no first word to patch, so the step below must not run for it.
    if (st != 0 || p.empty()) return;
    const std::uint32_t w = HX_rec_GetWord(pos + 1);
    // Only the low half is replaced and the high half of the first word stays: 0x41200000 becomes
    // 0x41200064.
    HX_rec_PutWord(pos + 1, (w & 0xFFFF0000u) | 100u);
    remember(e, pos);
}

// The view of the level's own container writes nothing on view number 0
// (level 0 is the model's own placement); any other view is written as
// class 0.
void HX_exp_WriteView(const HxElement& e, std::int16_t& st) {
    ElementHandle own{};
    if (HXEXP.container.number != 0) MS_cont_GetViewElement(HXEXP.container, own);
    // An element counts as the level's own view only if the container really has one; number 0
    // means none and must not match.
    const bool current = own.number != 0 && own.number == e.h.number;
    if (current && HXEXP.level == 0) return;
    std::int32_t pos = 0;
    auto p = reals(e, 5);
    HX_rec_PutReals(key(e, current ? 1 : 0, 5), 5, p.data(), pos, st);
    if (st != 0) return;
    // The position of the level's own view record is also kept apart from the element table, so it
    // can be found without knowing the element.
    if (current) HXEXP.viewRecord = pos;
    remember(e, pos);
}

namespace {

// The place (from 1) of a named container in the root's list, as the
// negative levels number them; 0 when it is not listed.
std::int16_t listedPlace(std::uint16_t container) {
    if (container == 0) return 0;
    ElementHandle cur{}, next{};
    std::int16_t pos = 0;
    // Starting from an empty handle gives the first container of the list; each later call passes
    // the one just seen to get the next.
    MS_elem_NextListedContainer(cur, next, pos);
    const std::uint16_t first = next.number;
    for (std::int16_t place = 1; next.number != 0 && place < 256; ++place) {
        if (next.number == container) return place;
        cur = next;
        MS_elem_NextListedContainer(cur, next, pos);
        // The walk stops when it comes round to the first container again. Together with the limit
        // of 255 places this ends it even on a circular list.
        if (next.number == first) break;
    }
    return 0;
}

}  // namespace

void HX_exp_WriteGroupInstance(const HxElement& e, std::int16_t& st) {
    std::vector<std::uint32_t> d(6, 0);
    MS_elem_ReadData(e.h, 6, 0, d.data());
    float f[5];
    std::memcpy(f, d.data(), sizeof f);
    // Word 5 packs two values: a low half of 1 turns the sign of the fifth real, and the high half
    // is the number of the container that the instance shows.
    if ((d[5] & 0xFFFF) == 1) f[4] = -f[4];
    put(e, key(e, 6, 1), std::vector<float>(f, f + 5), st);
    if (st != 0) return;
    std::int16_t index = 0, pair[2] = {};
    EDT_detail_FindNumber(e.h, index, pair);
    // The detail number comes first; the place in the container list is used only when there is
    // none. A container that is not listed leaves 0.
    if (index == 0) index = listedPlace(static_cast<std::uint16_t>(d[5] >> 16));
    std::int32_t pos = 0;
    // The second record has no payload: what it says stands in its key. Style 1 with index 3 gives
    // class 2, kind 15 and level -3.
    HX_rec_PutWords({0, static_cast<std::int16_t>(2 * std::abs(e.style())), 15, static_cast<std::int16_t>(-index)}, 0,
                    nullptr, pos, st);
}


// A part reference: the instance record and a detail record of view number
// 64 naming the part and second number of its container-table row.
void HX_exp_WritePartReference(const HxElement& e, std::int16_t& st) {
    std::vector<std::uint32_t> d(6, 0);
    // A payload shorter than six words leaves the rest zero. The row then reads as 0 and the check
    // below writes nothing.
    MS_elem_ReadData(e.h, std::min<int>(6, e.len), 0, d.data());
    const int row = static_cast<std::int16_t>(d[5] >> 16);
    // Rows count from 1. The index is held against both the rows in use and the size of the table
    // before it is used.
    if (row < 1 || row > CONTTABLE.count || row > kContainerTableRows) return;
    const std::int16_t w1 = CONTTABLE.rows[row - 1][1], w2 = CONTTABLE.rows[row - 1][2];
    // This is only a warning: both records are still written with the full number.
    if (w1 > 255) {
        char text[48];
        std::snprintf(text, sizeof text, "Part number above 255: %d", w1);
        HX_msg_Print(kSevBoth, 1025, text);
    }
    float f[5];
    std::memcpy(f, d.data(), sizeof f);
    if ((d[5] & 0xFFFF) == 1) f[4] = -f[4];
    put(e, key(e, 6, 1), std::vector<float>(f, f + 5), st);
    if (st != 0) return;
    // The part number goes in the high half and the second number in the low half, so 3 and 7 give
    // 0x00030007. The casts through 16 unsigned bits keep a negative number from spreading into
    // the other half.
    const std::uint32_t w = std::uint32_t{static_cast<std::uint16_t>(w1)} << 16 | static_cast<std::uint16_t>(w2);
    std::int32_t pos = 0;
    HX_rec_PutWords({0, static_cast<std::int16_t>(2 * std::abs(e.style())), 15, 64}, 1, &w, pos, st);
}

// A composite segment: a long one is written as a lengthened line with its
// trailer; always the direction record from the point reached.
void HX_exp_WriteCompositeSegment(const HxElement& e, std::int16_t& st) {
    auto q = reals(e, 5);
    const float nx = q[0], ny = q[1], c = q[2], t0 = q[3], t1 = q[4];
    // Both end points come from the normal form: c times the normal plus t times the direction
    // (ny, -nx).
    float p0[2] = {c * nx + t0 * ny, c * ny - t0 * nx};
    float p1[2] = {c * nx + t1 * ny, c * ny - t1 * nx};
    const float dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    const float L = std::hypot(dx, dy);
    float u = 1.0f;
    MS_model_GetScale(u);
    // Threshold and extension are both scaled by the model's scale.
    if (L > u * kHxSegmentThreshold) {
        // The start stays fixed and the end moves out along the segment. From x = 0 to 10 with a
        // scaled extension of 2, the new end is 10 * 12 / 10 = 12.
        const float l2 = L + u * kHxSegmentExtension;
        p1[0] = p0[0] + l2 * dx / L;
        p1[1] = p0[1] + l2 * dy / L;
        float line[5] = {};
        Status err = 0;
        MS_geom_LineFromPoints(p0, p1, line, err);
        std::int32_t pos = 0;
        HX_rec_PutReals(key(e, 1, 2), 5, line, pos, st);
        if (st != 0) return;
        // The lengthened line needs its trailer here, directly behind it, because
        // HX_exp_WriteElement adds trailer records only after the direction record below.
        if (e.style() != 0 || e.attr[4] != 0 || e.attr[5] != 0) {
            std::int16_t s2 = 0;
            HX_exp_WriteStyleRecord(e, s2);
            if (s2 == kHxBufferFull) { st = s2; return; }
            if (e.style() != 0) HXEXP.flags.style = 1;
            if (e.attr[4] != 0) HXEXP.flags.size = 1;
            if (e.attr[5] != 0) HXEXP.flags.byte5 = 1;
        }
        HX_exp_WriteLinkedProperties(e.h, st);
        if (st == 0) HX_exp_WritePropertyRecord(e.h, st);
        // Only a full buffer stops the segment. Any other failure in the trailer is dropped and
        // the status cleared, so that the direction record is still written.
        if (st == kHxBufferFull) return;
        st = 0;
        // The direction record must start where the lengthened line ended. A short segment skips
        // this block and starts at its own first point.
        p0[0] = p1[0];
        p0[1] = p1[1];
    }
    put(e, key(e, 1, 14), {ny, -nx, p0[0], p0[1]}, st);
}

// A numbered item: a record of zeros with room for its reference slots,
// word 0 {number, kind code} and word 1 {slots of members, back-references};
// the positions are filled in after the level.
void HX_exp_WriteNumberedItem(const HxElement& e, std::int16_t& st, const char*& refuse) {
    std::int16_t number = MS_item_GetNumber(e.h);
    // The status is left alone; the name makes the dispatcher refuse the item. A negative number
    // is not refused but written as 0.
    if (number > 9999) { refuse = "numbered item"; return; }
    if (number < 0) number = 0;
    std::int16_t type = 0, m = 0, b = 0, firstLen = 0;
    MS_memb_GetMemberCount(e.h, type, m, b, firstLen);
    std::vector<ElementHandle> members(static_cast<std::size_t>(std::max<int>(m, 0)));
    if (m > 0) MS_memb_ReadMemberHandles(e.h, m, 0, members.data());
    // One member may need several slots or none, so the slots are counted per member and not taken
    // from m.
    int k = 0;
    for (const ElementHandle& mh : members)
        if (mh.number != 0) k += HX_exp_CountItemEntries(mh);
    // Slots are half words, rounded up to whole words, behind two header words. With 2
    // back-references and 3 member slots that is 6 / 2 + 2 = 5 words.
    const int words = (b + k + 1) / 2 + 2;
    std::vector<float> zero(static_cast<std::size_t>(words), 0.0f);
    std::int32_t pos = 0;
    HX_rec_PutReals({0, 4, 7, HXEXP.level}, words, zero.data(), pos, st);
    if (st != 0) return;
    // Six subtypes have a host code of their own; the rest are written with the subtype as the
    // code.
    std::int16_t code = e.subtype();
    switch (code) {
    case 6: code = 32; break;
    case 25: code = 903; break;
    case 26: code = 904; break;
    case 27: code = 905; break;
    case 28: code = 906; break;
    case 29: code = 907; break;
    default: break;
    }
    HX_rec_PutWord(pos + 1, std::uint32_t{static_cast<std::uint16_t>(number)} << 16 | static_cast<std::uint16_t>(code));
    HX_rec_PutWord(pos + 2, std::uint32_t{static_cast<std::uint16_t>(k)} << 16 | static_cast<std::uint16_t>(b));
    remember(e, pos);
    // The list keeps number, position and handle together, which is what a later pass needs to
    // find the record and fill its slots.
    HXEXP.items.push_back({number, pos, e.h});
}

void HX_exp_WriteCompositeLine(const HxElement& e, std::int16_t& st) {
    const auto q = reals(e, std::max<int>(e.len, 5));
    // The fifth real is the length. It scales the direction to a displacement, so the record holds
    // the start point and the vector to the end.
    const float a = q[4] * kHxLineLengthFactor;
    put(e, key(e, 5, 1), {q[0], q[1], q[2] * a, q[3] * a}, st);
}

// A composite arc whose payload word 10 is 1 runs the other way: its start
// moves to the far end and its direction turns.
void HX_exp_WriteCompositeArc(const HxElement& e, std::int16_t& st) {
    auto q = reals(e, std::max<int>(e.len, 5));
    // A payload without word 10 leaves it zero here, and the arc then keeps its direction.
    std::vector<std::uint32_t> d(11, 0);
    MS_elem_ReadData(e.h, std::min<int>(11, e.len), 0, d.data());
    if (d[10] == 1) {
        // The start has to move before the direction is turned, since the move uses the old
        // direction. Start (1, 2), direction (0, 1) and extent 3 give start (1, 5) and direction
        // (0, -1).
        q[0] += q[2] * q[4];
        q[1] += q[3] * q[4];
        q[2] = -q[2];
        q[3] = -q[3];
    }
    if (e.style() != 1) q[4] = -q[4];
    put(e, key(e, 4, 1), {q[0], q[1], q[2], q[3], q[4]}, st);
}

void HX_exp_WriteCompositeCircle(const HxElement& e, std::int16_t& st) {
    const auto q = reals(e, std::max<int>(e.len, 5));
    // The sign of the third real carries the style: positive for style 1, negative for any other.
    put(e, key(e, 3, 1), {q[0], q[1], e.style() != 1 ? -q[2] : q[2]}, st);
}

// Three corners P1, P2, P3 (payload reals 1 to 6) give the centre and the
// two half sides.
void HX_exp_WriteCompositeRectangle(const HxElement& e, std::int16_t& st) {
    auto q = reals(e, std::max<int>(e.len, 5));
    // The corners reach up to index 6, two reals more than the minimum read above.
    if (q.size() < 7) q.resize(7, 0.0f);
    // P1 and P3 are opposite corners, so their midpoint is the centre. Corners (0, 0), (4, 0) and
    // (4, 2) give centre (2, 1), h1 = 2 and h2 = 1. The record takes h2 first, and its sign
    // carries the style.
    const float cx = (q[1] + q[5]) / 2, cy = (q[2] + q[6]) / 2;
    const float h1 = std::hypot(q[3] - q[1], q[4] - q[2]) / 2;
    float h2 = std::hypot(q[5] - q[3], q[6] - q[4]) / 2;
    if (e.style() != 1) h2 = -h2;
    put(e, key(e, 3, 1), {cx, cy, h2, h1}, st);
}

void HX_exp_WriteComposite(const HxElement& e, std::int16_t& st) {
    switch (e.subtype()) {
    case 0:
    case 1: HX_exp_WritePartReference(e, st); break;
    case 3: HX_exp_WriteCompositeLine(e, st); break;
    case 4: HX_exp_WriteCompositeArc(e, st); break;
    case 5: HX_exp_WriteCompositeCircle(e, st); break;
    case 6: HX_exp_WriteCompositeRectangle(e, st); break;
    case 7: HX_exp_WriteCompositeSegment(e, st); break;
    default: break;  // 2 and above 7 write nothing
    }
}

// Packs style index, size index, attribute 5 and size kind into one word, with a second word for
// an explicit value. When a style or size can't be resolved, status 1 comes back and no record is
// written; the callers in this file carry on after that and stop only on a full buffer.
void HX_exp_WriteStyleRecord(const HxElement& e, std::int16_t& st) {
    std::uint8_t styleIndex = 0, sizeIndex = 0, sizeKind = 0;
    const std::int16_t s = e.style();
    bool explicitValue = false;
    std::uint32_t value = 0;
    if ((s >= 101 && s <= 118) || (s >= 201 && s <= 218)) {
        sizeKind = 2;
        // Both ranges reduce to 1 to 18, so styles 105 and 205 share table entry 5; only the
        // second brings an explicit value.
        const std::int16_t u = static_cast<std::int16_t>(s > 200 ? s - 200 : s - 100);
        if (s > 200) {
            // The explicit value of the style stands in the secondary record.
            std::int32_t off = 0;
            std::int16_t len = 0;
            if (MS_elem_FindSecondaryRecord(e.h, off, len) != 0) {
                st = 1;
                return;
            }
            if (MS_elem_ReadSecondaryEntry(e.h, kKeyExplicitValue, value) != 0) value = 0;
            explicitValue = true;
        }
        auto it = std::find(StyleTable.begin(), StyleTable.end(), u);
        if (it == StyleTable.end()) it = StyleTable.insert(StyleTable.end(), u);
        // Places count from 1, which leaves index 0 to mean that no style is given.
        styleIndex = static_cast<std::uint8_t>(it - StyleTable.begin() + 1);
    }
    const std::int16_t z = e.attr[4];
    if (z >= 1 && z <= 12) {
        sizeKind = 2;
        // Sizes 1 to 12 take the indexes 240 to 251.
        sizeIndex = static_cast<std::uint8_t>(z + 239);
    } else if (z > 0 && e.type() == 1000) {
        // A note's size is its entry of the size table.
        std::int16_t code = 0, index = 0, entry = 0;
        float size = 0.0f;
        // The index has to fit the single byte it gets in the record, and 0 stands for no size.
        if (MS_elem_GetSizeValue(e.h, code, index, entry, size) != 0 || index < 1 || index > 255) {
            st = 1;
            return;
        }
        sizeIndex = static_cast<std::uint8_t>(index);
        sizeKind = 128;
    } else if (z > 0) {
        // Labels keep no size of their own; any other element keeps its
        // size in entry 5002 of the secondary record.
        std::uint32_t size = 0;
        if (e.type() == 3018 || MS_elem_ReadSecondaryEntry(e.h, kKeySizeIndex, size) != 0) {
            st = 1;
            return;
        }
        // The entry holds the size index in its low half and the size kind in its high half. This
        // kind replaces the 2 that a style may have set above.
        sizeIndex = static_cast<std::uint8_t>(size & 0xFFFF);
        sizeKind = static_cast<std::uint8_t>(size >> 16);
    }
    // A first style 105 with size 3 and attribute 5 at zero gives 0x01F20002: style place 1, size
    // index 242, kind 2.
    const std::uint32_t w[2] = {std::uint32_t{styleIndex} << 24 | std::uint32_t{sizeIndex} << 16 |
                                    std::uint32_t{static_cast<std::uint8_t>(e.attr[5])} << 8 | sizeKind,
                                HX_real_ToHostWord(std::bit_cast<float>(value))};
    std::int32_t pos = 0;
    HX_rec_PutWords({0, 3, 15, 0}, explicitValue ? 2 : 1, w, pos, st);
}

// The transform of a level: nothing on view number 0 while it is the
// identity a new model holds; word 0 {the container's name in host code,
// its view index}.
void HX_exp_WriteViewMatrix(const HxElement& e, std::int16_t& st) {
    auto m = reals(e, 12);
    static constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The comparison is exact, so even a tiny change to the matrix gets a record.
    if (HXEXP.level == 0 && std::equal(m.begin(), m.end(), kIdentity)) return;
    // The leading zero reserves word 0, which is patched after the write; the 12 matrix reals
    // follow it, 13 words in all.
    std::vector<float> v(1, 0.0f);
    v.insert(v.end(), m.begin(), m.end());
    std::int32_t pos = 0;
    HX_rec_PutReals({0, 1, 6, HXEXP.level}, 13, v.data(), pos, st);
    if (st != 0) return;
    // The name starts as blanks, so a level without a container gets a blank name.
    char name[2] = {' ', ' '};
    Status err = 0;
    ElementHandle own = HXEXP.container;
    if (own.number != 0) MS_cont_FindByName(2, name, own, err);
    std::uint8_t host[2] = {kHostBlank, kHostBlank};
    std::int32_t n = 0;
    std::int16_t wide = 0;
    HX_code_ConvertText(1, 0, HostReleaseLevel, 2, reinterpret_cast<const std::uint8_t*>(name), n, host, 2, wide);
    HX_rec_PutWord(pos + 1, std::uint32_t{host[0]} << 24 | std::uint32_t{host[1]} << 16 |
                                static_cast<std::uint16_t>(HXEXP.viewIndex));
    HXEXP.matrixRecord = pos;
    remember(e, pos);
}

namespace {

void refuse(const char* name, int counter, std::int16_t& st) {
    HX_msg_Print(kSevBoth, 1018, name);
    if (counter >= 0 && counter < 16) {
        ++HXEXP.refused[counter];
        // Each counter has a warning bit, counted from the top: counter 2 sets 0x2000 and counter
        // 11 sets 0x0010.
        HXEXP.warnings = static_cast<std::uint16_t>(HXEXP.warnings | (0x8000u >> counter));
    }
    st = 1;
}

}  // namespace

void HX_exp_ResetElementState() {
    HXEXP = ExportState{};
    // One entry for each number from 0 to 65535; 0 means that no record is known for the element.
    HXEXP.positions.assign(65536, 0);
}

// Writes one record per linked property. It stops at the first property it can't take, and the
// records already written before that one stay.
void HX_exp_WriteLinkedProperties(const ElementHandle& h, std::int16_t& status) {
    status = 0;
    std::int16_t attr[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, attr, len);
    if (attr[0] == 3008) return;  // a property record writes nothing of its own
    const int n = MS_ref_CountLinkList(h);
    if (n <= 0) return;
    std::vector<ElementHandle> linked(static_cast<std::size_t>(n));
    MS_ref_ReadLinkList(h, n, 0, linked.data());
    for (const ElementHandle& p : linked) {
        std::int16_t key = 0, subkey = 0, textLen = 0, links = 0;
        char text[kPropertyTextChars + 1] = {};
        MS_prop_ReadProperty(p, key, subkey, text, textLen, links);
        if (key < 1 || textLen < 0 || textLen > kPropertyTextChars) {
            status = 1;
            return;
        }
        if (subkey == 2) subkey = 1;
        if (subkey != 0 && subkey != 1) {
            status = 1;
            return;
        }
        if (subkey == 0) textLen = 0;
        // Starting from true makes an empty text count as blank too, so both end up with subkey 0
        // and length 0.
        bool blank = true;
        for (int i = 0; i < textLen; ++i) blank = blank && text[i] == ' ';
        if (blank) {
            subkey = 0;
            textLen = 0;
        }
        // The text in host code; a conversion that grows is cut at the 255
        // characters the length byte can say.
        std::uint8_t host[2 * kPropertyTextChars] = {};
        std::int32_t hostLen = 0;
        std::int16_t wide = 0;
        if (textLen > 0)
            HX_code_ConvertText(1, 0, HostReleaseLevel, textLen, reinterpret_cast<const std::uint8_t*>(text), hostLen,
                                host, kPropertyTextChars, wide);
        std::int16_t pattr[10] = {};
        std::int16_t plen = 0;
        MS_attr_GetAttributes10(p, pattr, plen);
        // These three keys get zero words instead of blanks when they have no text, and at least
        // one word after the header.
        const bool special = key == 32701 || key == 32702 || key == 32705;
        int words = plen;
        if (plen == 1 && special) words = 2;
        // The stored length counts the text before conversion, which may be shorter than the host
        // text. Five host characters need 1 + 8 / 4 = 3 words.
        words = std::max(words, 1 + (hostLen + 3) / 4);  // room for the converted text
        std::vector<std::uint32_t> w;
        w.reserve(static_cast<std::size_t>(words));
        // Key 12 with subkey 1 and 5 characters gives 0x000C0105.
        w.push_back(static_cast<std::uint32_t>(static_cast<std::uint16_t>(key)) << 16 |
                    static_cast<std::uint32_t>(subkey & 0xFF) << 8 | static_cast<std::uint32_t>(hostLen & 0xFF));
        for (int i = 1; i < words; ++i) {
            std::uint32_t v = 0;
            if (!(special && hostLen == 0))
                for (int b = 0; b < 4; ++b) {
                    // The first character goes into the top byte of each word, and places past the
                    // text are filled with host blanks.
                    const int at = 4 * (i - 1) + b;
                    v = v << 8 | (at < hostLen ? host[at] : kHostBlank);
                }
            w.push_back(v);
        }
        std::int32_t pos = 0;
        std::int16_t st = 0;
        HX_rec_PutWords({0, 5, 15, HXEXP.level}, words, w.data(), pos, st);
        if (st != 0) {
            // A full buffer keeps its own code because callers end on it; any other failure is
            // reported as 1.
            status = st == kHxBufferFull ? st : 1;
            return;
        }
    }
}

// Gathers the measures from the secondary record into one record behind a code word. An element
// without a secondary record writes nothing and that is no error; one that has it but no measures
// still gets the code word.
void HX_exp_WritePropertyRecord(const ElementHandle& h, std::int16_t& status) {
    status = 0;
    std::int32_t off = 0;
    std::int16_t secLen = 0;
    if (MS_elem_FindSecondaryRecord(h, off, secLen) != 0) return;
    std::vector<std::uint32_t> w = {HX_exp_MakeCodeWord(-41, 0, 0)};
    // The loop ends at the first missing entry, and the record never grows past secLen + 1 words,
    // whatever the reads return.
    for (int index = 1; static_cast<int>(w.size()) <= secLen; ++index) {
        std::uint32_t value[2] = {};
        std::int16_t n = 0;
        if (MS_elem_ReadSubRecord(h, 2, index, kSecondaryMeasureKey, n, value) == 1 || n < 1) break;
        float f = 0;
        std::memcpy(&f, &value[0], 4);
        w.push_back(HX_real_ToHostWord(f));
    }
    std::int32_t pos = 0;
    HX_rec_PutWords({0, 5, 15, HXEXP.level}, static_cast<int>(w.size()), w.data(), pos, status);
}

std::int16_t HX_exp_StyleForRecord(std::int16_t style) {
    // Style 8 also becomes 0 here, which is the one difference from classOfStyle.
    return (style == 8 || (style >= 101 && style <= 218)) ? 0 : style;
}

// Writes the element's main record by type, then its style record, linked properties and measures,
// in that order. The trailers carry no reference to the element, so they must follow its record
// directly. If the main record fails or is refused, none of them is written.
void HX_exp_WriteElement(const ElementHandle& h, int release, std::int16_t& status) {
    status = 0;
    Element e;
    e.h = h;
    MS_attr_GetAttributes(h, e.attr, e.len);
    // An element of a dimension or label is written with it (a note of a
    // numbered-note list is written on its own, with its place in the list).
    {
        ElementHandle owner{};
        std::int16_t ownerType[2] = {};
        if (MS_ref_GetFirstDimension(h, owner, ownerType) == 1 && !(ownerType[0] == 3011 && ownerType[1] == 2))
            return;
    }
    const char* refuseName = nullptr;
    std::int32_t pos = 0;
    const bool longForms = release >= 2100;
    switch (e.type()) {
    case 1: HX_exp_WritePoint(e, status); break;
    case 2: HX_exp_WriteLine(e, status, pos); break;
    case 3: HX_exp_WriteArc(e, status, pos); break;
    case 15:
        // A curve writes its own trailer records.
        if (e.subtype() != 2) HX_exp_WriteCurve(e, status);
        return;
    case 21: HX_exp_WritePointCurve(e, status, refuseName); break;
    case 25: HX_exp_WriteSpline(e, status); break;
    case 1000: {
        std::uint32_t d8 = 0;
        MS_elem_ReadData(h, 1, 8, &d8);
        // A note with a positive real at offset 8 is given size 100 in this local copy only. That
        // forces a style record below and sets the note size flag.
        if (std::bit_cast<float>(d8) > 0) e.attr[4] = 100;
        HX_exp_WriteNote(e, e.attr[7] != 0 && EXCHCTL.note_form != 0 ? 0 : 1, status);
        break;
    }
    case 2000: HX_exp_WriteView(e, status); break;
    case 2001: HX_exp_WriteGroupInstance(e, status); break;
    case 2002: HX_exp_WriteComposite(e, status); break;
    case 2110: HX_exp_WriteFill(e, release, status); break;
    case 3006: HX_exp_WriteViewMatrix(e, status); break;
    case 3012: HX_exp_WriteNumberedItem(e, status, refuseName); break;
    case 3015: HX_exp_WriteDimension(e, status); break;
    case 3016:
        if (longForms && e.subtype() != 12) {
            if (e.attr[7] != 0 && EXCHCTL.note_form != 0) HX_exp_WriteCompactDimension(e, status);
            else HX_exp_WriteDimension(e, status);
        } else if (e.subtype() == 11) {
            // Refusals return at once, so no trailer follows a dimension that was not written.
            refuse("dimension of a form this host release cannot take", 2, status);
            return;
        } else {
            HX_exp_WriteCompactDimension(e, status);
        }
        break;
    case 3018: HX_exp_WriteLabel(e, status); break;
    case 3019:
    case 3020:
    case 3021:
        if (!longForms) {
            // The type picks the counter: 3019 counts in 3, 3020 in 4 and 3021 in 5.
            refuse("dimension of a kind this host release cannot take", e.type() - 3016, status);
            return;
        }
        if (e.subtype() == 12) HX_exp_WriteCompactDimension(e, status);
        else HX_exp_WriteDimension(e, status);
        break;
    default: return;  // any other type writes nothing
    }
    if (refuseName) {
        // A writer that refused left the status at 0, so this test has to come before the status
        // check below.
        refuse(refuseName, e.type() == 3012 ? 11 : 13, status);
        return;
    }
    if (status != 0) return;
    bool flag = false;
    if (e.attr[4] > 0) {
        flag = true;
        // Only size 100 sets a size flag; other positive sizes just ask for the style record.
        if (e.attr[4] == 100) {
            if (e.type() == 1000) HXEXP.flags.noteSize = 1;
            else HXEXP.flags.size = 1;
        }
    }
    if ((e.style() >= 101 && e.style() <= 118) || (e.style() >= 201 && e.style() <= 218)) {
        HXEXP.flags.style = 1;
        flag = true;
    }
    // Below release 2000 attribute 5 alone does not bring about a style record.
    if (e.attr[5] != 0 && release >= 2000) {
        HXEXP.flags.byte5 = 1;
        flag = true;
    }
    if (flag) {
        // A separate status is used so that a style that can't be resolved does not keep the
        // properties from being written.
        std::int16_t st = 0;
        HX_exp_WriteStyleRecord(e, st);
        if (st == kHxBufferFull) {  // the buffer-full status still ends the drawing
            status = st;
            return;
        }
    }
    HX_exp_WriteLinkedProperties(h, status);
    if (status == 0) HX_exp_WritePropertyRecord(h, status);
}

// The trailer for writers that do not go through the end of HX_exp_WriteElement. Here any non-zero
// style asks for a style record, not just 101 to 218, and the measures are not written.
void HX_exp_WriteTrailerRecords(const HxElement& e, std::int16_t& status) {
    status = 0;
    if (e.style() != 0 || e.attr[4] != 0 || e.attr[5] != 0) {
        std::int16_t st = 0;
        HX_exp_WriteStyleRecord(e, st);
        if (st == kHxBufferFull) {
            status = st;
            return;
        }
        if (e.style() != 0) HXEXP.flags.style = 1;
        if (e.attr[4] != 0) HXEXP.flags.size = 1;
        if (e.attr[5] != 0) HXEXP.flags.byte5 = 1;
    }
    HX_exp_WriteLinkedProperties(e.h, status);
}

// Tells how many reference slots a member takes in a numbered item: none for type 3009, one for
// most elements, and for labels of subtype 1 or 4 one per member unless one of their notes brings
// it down to a single slot.
int HX_exp_CountItemEntries(const ElementHandle& member) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(member, type, sub, flag, len);
    if (type == 3009) return 0;
    if (type != 3018 || (sub != 1 && sub != 4)) return 1;
    std::int16_t t = 0, m = 0, b = 0, firstLen = 0;
    MS_memb_GetMemberCount(member, t, m, b, firstLen);
    std::vector<ElementHandle> members(static_cast<std::size_t>(std::max<int>(m, 0)));
    if (m > 0) MS_memb_ReadMemberHandles(member, m, 0, members.data());
    for (const ElementHandle& note : members) {
        std::int16_t nt = 0, ns = 0, nf = 0, nl = 0;
        MS_elem_GetType(note, nt, ns, nf, nl);
        if (nt != 1000) continue;
        if (ns == 1) return 1;
        // The length test makes sure that the word at offset 2 exists before it is read.
        if (ns == 4 && nl > 2) {
            std::uint32_t w = 0;
            MS_elem_ReadData(note, 1, 2, &w);
            // The word is read as signed so that the range from -5 to 5 works; 0xFFFFFFFD, for
            // example, is -3 and gives one slot.
            const auto v = static_cast<std::int32_t>(w);
            if ((v >= -5 && v <= 5) || (v >= 895 && v <= 905)) return 1;
        }
    }
    return m;
}

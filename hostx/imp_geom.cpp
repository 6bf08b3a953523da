// Points, composites, instances and part references, lines and labelled
// lines, arcs, conics and segmented curves with their parts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/fixed.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/elem_sec.h"
#include "store/tol.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Arc corrections: arcs shorter than the minimum length are lengthened, an
// arc this close to a full turn is the full circle.
constexpr double kMinArcLength = 1.0e-4;
constexpr double kMinRadius = 1.0e-6;
constexpr double kFullCircleTolerance = 1.0e-5;
// Radians. It is tested only after both angles have been wrapped, to tell a start and end that
// fall on the same angle from a short arc.
constexpr double kArcAngleTolerance = 1.0e-6;
// A knot weight above this is no weight: the head's parameter stays 1.0.
constexpr float kWeightLimit = 1.0e6f;
// The four weight values of every imported segment (a non-rational one).
constexpr float kSegmentWeights[4] = {1, 0, 1, 0};
// The most segments an imported curve takes (its payload stays within a record).
constexpr int kMaxSegments = 6500;
// The limit on the container table's rows. A part reference needing one more row is refused with
// status 1, while references to rows already present still succeed.
constexpr int kContainerRows = 255;

// Element payloads are arrays of 32-bit words, so a real goes in by its bit pattern. A numeric
// conversion would lose the fraction.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }
// Builds a handle from a bare element number by adding the current model row, so the result names
// an element only while that row stays current.
ElementHandle current(std::uint16_t n) { return {static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n}; }

// Stores a payload made wholly of reals and then ties the host record to the new element. The mark
// is set only on success, and a position of 0 stores without marking. Payloads that end in an
// integer word call HX_imp_StoreElement directly instead.
void storeReals(const ImportRequest& rq, std::vector<float> v, std::int32_t position, ElementHandle& h,
                std::int16_t& status) {
    std::vector<std::uint32_t> d(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) d[i] = bitsOf(v[i]);
    HX_imp_StoreElement(rq, static_cast<int>(d.size()), d.data(), h, status);
    if (status == 0 && position != 0) HX_rec_MarkElement(position, h.number);
}

// Reads n consecutive payload reals starting at word offset. A count of 0 or less gives an empty
// vector and reads nothing.
std::vector<float> reals(std::int32_t position, int n, int offset = 0) {
    std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) HX_rec_GetReals(position, n, offset, v.data());
    return v;
}

}  // namespace

// Dispatches on the class in w[3]. Record lengths here count one word more than the payload, so
// length 3 means two reals. Several branches return with status 0 and nothing stored when the
// length or the class does not fit, so a status of 0 does not prove that an element exists. Only
// class 6 changes position.
void HX_imp_ReadPointRecord(std::int32_t& position, const ImportRequest& request, std::int16_t view,
                            std::int32_t length, std::int16_t& status) {
    status = 0;
    // Work on a copy, since the branches overwrite the type words and the caller's request must
    // stay as it was.
    ImportRequest rq = request;
    rq.w[0] = 1;
    const std::int16_t cls = request.w[3];
    ElementHandle h{};
    switch (cls) {
    case 0:
    case 7:
        if (length != 3) {
            HX_msg_Print(kSevBoth, 1018, "a point record of another length");
            HX_imp_Warn(10);
            status = 1;
            return;
        }
        rq.w[1] = 0;
        storeReals(rq, reals(position, 2), position, h, status);
        return;
    case 1:
    case 2: {
        if (length < 3) return;
        rq.w[1] = cls == 1 ? 2 : 1;
        rq.w[3] = 0;
        storeReals(rq, reals(position, 2), position, h, status);
        if (status != 0) return;
        // A negative view indexes IMPSTATE.negative by its magnitude, so view -3 looks up entry 3.
        // An entry of 0 means there is no element to link to, and the point is then stored without
        // the link.
        const int k = -view;
        if (view < 0 && k < static_cast<int>(IMPSTATE.negative.size()) && IMPSTATE.negative[static_cast<std::size_t>(k)] != 0) {
            const std::uint16_t n = h.number;
            // The link runs from the view's element back to the point: word 24 holds the class 1
            // point and word 25 the class 2 point. It must follow the store, which supplies the
            // number.
            MS_elem_WriteDataWords0(current(IMPSTATE.negative[static_cast<std::size_t>(k)]), 1, cls == 1 ? 24 : 25, &n);
        }
        return;
    }
    case 3: {
        rq.w[0] = 2002;
        if (length == 4) {
            auto v = reals(position, 3);
            rq.w[1] = 5;
            // The sign of the third real is a flag rather than part of the size. It moves to w[3]
            // and the magnitude is stored, so -2.5 gives flag 0 and radius 2.5. The circle is
            // written as an arc from 0 to a full turn.
            rq.w[3] = v[2] > 0 ? 1 : 0;
            storeReals(rq, {v[0], v[1], std::fabs(v[2]), 0.0f, static_cast<float>(kTwoPi)}, position, h, status);
        } else if (length == 5) {
            auto v = reals(position, 4);
            rq.w[1] = 6;
            rq.w[3] = v[2] > 0 ? 1 : 0;
            const float x = v[0], y = v[1], a = std::fabs(v[2]), b = v[3];
            // A rectangle from its centre and half sizes, as a count of 5 followed by corners, the
            // first repeated to close the outline. With x=10, y=20, a=3, b=2 the corners are
            // (7,22), (7,18), (13,18), (13,22), (7,22).
            storeReals(rq, {5.0f, x - a, y + b, x - a, y - b, x + a, y - b, x + a, y + b, x - a, y + b}, position, h,
                       status);
        }
        return;
    }
    case 4:
    case 5: HX_imp_ReadCompositeCurve(position, request, status); return;
    case 6: {
        if (length != 6) return;
        // The class 6 record has length 6, so the record that completes it begins six words on. It
        // must be a record of kind 15, and its view chooses the reader: 64 is a part reference,
        // any other nonzero view up to 64 in magnitude a group instance.
        const std::int32_t second = position + 6;
        if (!HX_rec_IsRecord(second)) return;
        const HostRecordHeader s2 = HX_rec_DecodeHeader(second);
        if (s2.kind != 15) return;
        if (s2.view == 64) HX_imp_ReadPartReference(position, request, second, status);
        else if (s2.view != 0 && std::abs(s2.view) <= 64) HX_imp_ReadGroupInstance(position, request, second, status);
        else return;
        // Moves the caller on to the second record, which has been used up with the first. On
        // failure position still names the first record.
        if (status == 0) position = second;
        return;
    }
    default: return;
    }
}

void HX_imp_ReadCompositeCurve(std::int32_t position, const ImportRequest& request, std::int16_t& status) {
    ImportRequest rq = request;
    rq.w[0] = 2002;
    ElementHandle h{};
    if (request.w[3] == 4) {
        auto v = reals(position, 5);
        rq.w[1] = 4;
        rq.w[3] = v[4] > 0 ? 1 : 0;
        // As with the circle, the sign goes to w[3] and the payload keeps the magnitude.
        if (!(v[4] > 0)) v[4] = -v[4];
        storeReals(rq, {v[0], v[1], v[2], v[3], v[4], 0.0f}, position, h, status);
    } else {
        auto v = reals(position, 4);
        rq.w[1] = 3;
        rq.w[3] = 0;
        const double L = std::hypot(double{v[2]}, double{v[3]});
        // The vector is split into a unit direction and a length. For (3, 4) the direction is
        // (0.6, 0.8) and the length 5, which is then divided by kLineLengthFactor. A zero vector
        // gives direction (0, 0) instead of a division by zero.
        const float ux = L > 0 ? static_cast<float>(v[2] / L) : 0.0f, uy = L > 0 ? static_cast<float>(v[3] / L) : 0.0f;
        storeReals(rq, {v[0], v[1], ux, uy, static_cast<float>(L / hxfix::kLineLengthFactor), 0.0f}, position, h,
                   status);
    }
}

void HX_imp_ReadGroupInstance(std::int32_t position, const ImportRequest& request, std::int32_t second,
                              std::int16_t& status) {
    status = 0;
    const HostRecordHeader s2 = HX_rec_DecodeHeader(second);
    const int k = std::abs(s2.view);
    // A view with no group element is passed over with status 0, so the caller still steps past
    // both records.
    if (k >= static_cast<int>(IMPSTATE.negative.size()) || IMPSTATE.negative[static_cast<std::size_t>(k)] == 0) return;
    const ElementHandle group = current(IMPSTATE.negative[static_cast<std::size_t>(k)]);
    auto v = reals(position, 5);
    std::uint32_t mirror = 0;
    // A negative fifth real means mirrored. The payload takes its magnitude, and the sign survives
    // as bit 0 of the last word.
    if (v[4] < 0) {
        v[4] = -v[4];
        mirror = 1;
    }
    ImportRequest rq = request;
    rq.w[0] = 2001;
    rq.w[1] = 0;
    // Only a positive even class carries a value, which is its half: 6 gives 3, while 5 gives 0.
    rq.w[3] = s2.cls > 0 && s2.cls % 2 == 0 ? static_cast<std::int16_t>(s2.cls / 2) : 0;
    std::uint32_t d[6];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(v[static_cast<std::size_t>(i)]);
    // The last word packs two fields, the group's number in the upper half and the mirror flag in
    // bit 0. A mirrored instance of group 7 gives 0x00070001.
    d[5] = mirror | std::uint32_t{group.number} << 16;
    ElementHandle h{};
    HX_imp_StoreElement(rq, 6, d, h, status);
    if (status != 0) return;
    HX_rec_MarkElement(position, h.number);
    // Word 26 of the group counts its instances. It is raised only once the instance is stored, so
    // a failed store leaves the count right.
    std::uint16_t uses = 0;
    MS_elem_ReadWords(group, 1, 26, &uses);
    ++uses;
    MS_elem_WriteDataWords0(group, 1, 26, &uses);
}

void HX_imp_ReadPartReference(std::int32_t position, const ImportRequest& request, std::int32_t second,
                              std::int16_t& status) {
    status = 0;
    const HostRecordHeader s2 = HX_rec_DecodeHeader(second);
    const std::uint32_t w = HX_rec_Payload(second, 0);
    // One word holds both numbers, part in the upper half and sheet in the lower, each read as
    // signed. Part 0 is accepted but sheet 0 is not.
    const std::int16_t part = static_cast<std::int16_t>(w >> 16), sheet = static_cast<std::int16_t>(w & 0xFFFF);
    if (part < 0) {
        HX_msg_Print(kSevBoth, 1018, "a part reference of a negative part number");
        status = 1;
        return;
    }
    if (sheet <= 0) {
        status = 1;
        return;
    }
    auto v = reals(position, 5);
    std::uint32_t mirror = 0;
    if (v[4] < 0) {
        v[4] = -v[4];
        mirror = 1;
    }
    // The container-table row of the part: one row for each part and second number.
    ContainerTable& t = CONTTABLE;
    // Row numbers are 1-based so that 0 can mean not found. The loop stops at the first match, and
    // the stored reference carries this 1-based number.
    int row = 0;
    for (int i = 0; i < t.count && row == 0; ++i)
        if (t.rows[i][1] == part && t.rows[i][2] == sheet) row = i + 1;
    if (row == 0) {
        if (t.count >= kContainerRows || t.element == 0) {
            HX_msg_Print(kSevBoth, 1018, "a part reference: the container table is full");
            status = 1;
            return;
        }
        const int r = t.count;
        const std::uint16_t words[4] = {0, static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(sheet), 0};
        Status ws = 0;
        // Each row takes four words, so row index 2 starts at word 8. The stored element is
        // written before the table in memory, so that a failed write leaves the memory copy and
        // its count unchanged.
        MS_elem_WriteDataWords(current(t.element), 4, 4 * r, words, 0, ws);
        if (ws != 0) {
            status = kHxFatal;
            return;
        }
        t.rows[r][0] = 0;
        t.rows[r][1] = part;
        t.rows[r][2] = sheet;
        t.rows[r][3] = 0;
        ++t.count;
        row = r + 1;
    }
    ImportRequest rq = request;
    rq.w[0] = 2002;
    rq.w[1] = 0;
    // Unlike a group instance, an odd class is halved too and rounds down: 5 gives 2.
    rq.w[3] = s2.cls > 0 ? static_cast<std::int16_t>(s2.cls / 2) : 0;
    std::uint32_t d[6];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(v[static_cast<std::size_t>(i)]);
    d[5] = mirror | static_cast<std::uint32_t>(row) << 16;
    ElementHandle h{};
    HX_imp_StoreElement(rq, 6, d, h, status);
    if (status != 0) return;
    MS_elem_AdjustContainerCount(h, 1);
    IMPSTATE.tableChanged = true;
    // A record can be marked with one element only. When the second record carries text the label
    // takes the mark in place of the bare reference, which is then the label's first member.
    ElementHandle marked = h;
    if (s2.length > 2) {
        ElementHandle label{};
        std::int16_t ls = 0;
        HX_imp_StoreReferenceLabel(position, h, second, label, ls);
        if (HX_imp_FailsMember(ls)) {
            status = ls;
            return;
        }
        // A label failure that does not end the member still leaves the reference stored and
        // marked, and status 1 reports the lost label.
        if (ls == 0) marked = label;
        else status = 1;
    }
    HX_rec_MarkElement(position, marked.number);
}

void HX_imp_StoreReferenceLabel(std::int32_t first, const ElementHandle& reference, std::int32_t second,
                                ElementHandle& label, std::int16_t& status) {
    status = 0;
    const HostRecordHeader s2 = HX_rec_DecodeHeader(second);
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    // Word 0 of the second record holds the part and sheet, so the text starts at word 1. With
    // length 5 that leaves three words of text.
    HX_imp_RecordText(second, 1, s2.length - 2, text, wide);
    std::uint16_t serial = 0;
    Status err = 0;
    // The label is built in order: an empty element, the reference as member 0, then the note. The
    // note is placed at the first two reals of the first record.
    MS_elem_StoreEmptyElement(3018, 5, 2, serial, label, err);
    if (err != 0) {
        status = kHxFatal;
        return;
    }
    MS_memb_SetMembers(label, 1, 0, &reference, err);
    TextWorkspace ws;
    HX_imp_ChooseTextSize(0.0f, ws);
    const std::int16_t typesub[2] = {1000, 0};
    const float pt[6] = {HX_rec_GetReal(first, 0), HX_rec_GetReal(first, 1), 0, 0, 0, 0};
    ElementHandle note{};
    HX_imp_StoreNoteText(0, typesub, pt, ws, static_cast<std::int32_t>(text.size()), text.data(), note, status);
    if (status != 0) return;
    std::int16_t type = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(label, type, count, refs, fl);
    // The member count read just before is the index of the next free place, so the note is
    // appended behind the reference and does not replace it.
    MS_memb_SetMembers(label, 1, count, &note, err);
    if (err != 0) status = 1;
}

void HX_imp_ReadLine(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status) {
    status = 0;
    // Five reals are needed even for a plain line. Lengths 6 to 9 are plain lines, and anything
    // longer carries a label.
    if (length < 6) return;
    auto L = reals(position, 5);
    if (length <= 9) {
        ImportRequest rq = request;
        rq.w[0] = 2;
        rq.w[1] = 0;
        // Class 7 fixes both style words at 5. Otherwise they come from the sixth payload word if
        // there is one, and at length 6 they stay as the request had them.
        if (request.w[3] == 7) {
            rq.w[6] = 5;
            rq.w[7] = 5;
        } else if (length > 6) {
            const std::uint32_t w6 = HX_rec_Payload(position, 5);
            rq.w[6] = static_cast<std::int16_t>(HX_rec_GetPart(w6, 1, 4));
            rq.w[7] = static_cast<std::int16_t>(HX_rec_GetPart(w6, 1, 3));
        }
        ElementHandle h{};
        storeReals(rq, L, position, h, status);
        return;
    }
    // A labelled line: the span label of its two ends with the text at a
    // parameter along it.
    const float nx = L[0], ny = L[1], c = L[2], t0 = L[3], t1 = L[4];
    // The line is held as a normal (nx, ny), a distance c and two parameters, and a point on it is
    // c*(nx, ny) + t*(ny, -nx). With normal (0, 1), c=2, t0=1 and t1=5 the ends are (1, 2) and (5,
    // 2).
    float pts[6] = {c * nx + t0 * ny, c * ny - t0 * nx, c * nx + t1 * ny, c * ny - t1 * nx, 0, 0};
    TextWorkspace ws;
    HX_imp_ChooseTextSize(HX_rec_GetReal(position, 6), ws);
    HX_imp_TakeStyleWord(HX_rec_Payload(position, 7), ws);
    const std::uint32_t w9 = HX_rec_Payload(position, 9);
    // The upper half is a signed 16-bit number and is sign-extended before it goes into the
    // unsigned style word, so 0xFFFE becomes 0xFFFFFFFE, that is -2.
    ws.style[12] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(w9 >> 16)));
    ws.style[13] = (w9 >> 8) & 0xFF;
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    // Text starts at payload word 10, so the length less 11 words remain for it, and at most 18 of
    // them are taken.
    HX_imp_RecordText(position, 10, std::min<int>(length - 11, 18), text, wide);
    std::int32_t n = static_cast<std::int32_t>(text.size());
    HX_imp_TrimLabel(n, text.data());
    const float p = HX_rec_GetReal(position, 8);
    // The text point comes from the same formula as the ends, so it lies on the line. A p of 3 in
    // the example above gives (3, 2).
    pts[4] = c * nx + p * ny;
    pts[5] = c * ny - p * nx;
    const std::int16_t typesub[2] = {3018, 4};
    ElementHandle label{};
    HX_imp_StoreNoteText(0, typesub, pts, ws, n, text.data(), label, status);
    // Status 5 is turned into a reported status 1 here, so callers of this reader do not see it.
    if (status == 5) {
        HX_msg_Print(kSevBoth, 1018, "a span label whose text lies outside its span");
        status = 1;
        return;
    }
    if (status != 0) return;
    ElementHandle m[3];
    MS_memb_ReadMemberHandles(label, 3, 0, m);
    for (const ElementHandle& e : m) {
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(e, rec, len);
        // The label was stored without the line's class, so the class is copied afterwards to
        // those of the first three members that are of type 2, subtype 9 or 10. The other members
        // keep their attributes.
        if (rec[0] == 2 && (rec[1] == 9 || rec[1] == 10)) {
            rec[3] = request.w[3];
            MS_attr_SetElementAttributes(e, rec);
        }
    }
    HX_imp_SetAnnotationFlag(label, request.w[2]);
    HX_rec_MarkElement(position, label.number);
}

// Works in place on centre, radius, start and end angle, leaving the centre alone. The steps
// depend on their order: lengthening first, then the full-circle test, then wrapping. The sums are
// done in double and narrowed at the end.
void HX_imp_CorrectArc(float a[5]) {
    double r = a[2], a0 = a[3], a1 = a[4];
    // Too short an arc that runs forward is lengthened; one whose end angle
    // lies below its start crosses 0 and is brought into range below.
    if (a1 >= a0 && (a1 - a0) * r < kMinArcLength) {
        // A radius near zero would make the division below blow up. With r set to 1.0e-4 the arc
        // spans 1.0e-4 / 1.0e-4 = 1 radian, while at r=2 an empty arc is opened by only 0.00005.
        if (r < kMinRadius) r = 1.0e-4;
        a1 = a0 + kMinArcLength / r;
    }
    if (std::fabs(a1 - a0 - kTwoPi) < kFullCircleTolerance) {
        a0 = 0;
        a1 = kTwoPi;
    }
    if (a0 >= a1) {
        // Both angles are brought within one turn. The cap of 64 turns guarantees an end to each
        // loop, as an infinite angle would never come into range.
        for (int i = 0; i < 64 && a0 < 0; ++i) a0 += kTwoPi;
        for (int i = 0; i < 64 && a0 > kTwoPi; ++i) a0 -= kTwoPi;
        for (int i = 0; i < 64 && a1 < 0; ++i) a1 += kTwoPi;
        for (int i = 0; i < 64 && a1 > kTwoPi; ++i) a1 -= kTwoPi;
        // An arc that crosses 0 gets a negative start so that start stays below end: 6.0 to 0.5
        // becomes about -0.283 to 0.5. If both angles wrap to the same value the arc is a full
        // circle.
        if (a0 > a1) a0 -= kTwoPi;
        else if (a1 - a0 < kArcAngleTolerance) {
            a0 = 0;
            a1 = kTwoPi;
        }
    }
    a[2] = static_cast<float>(r);
    a[3] = static_cast<float>(a0);
    a[4] = static_cast<float>(a1);
}

void HX_imp_ReadArc(std::int32_t position, const ImportRequest& request, std::int16_t& status) {
    status = 0;
    if (HX_rec_DecodeHeader(position).length < 6) return;
    auto a = reals(position, 5);
    // Corrected before it is stored, so the element holds the adjusted radius and angles while the
    // host record keeps its own.
    HX_imp_CorrectArc(a.data());
    ImportRequest rq = request;
    rq.w[0] = 3;
    rq.w[1] = 0;
    ElementHandle h{};
    storeReals(rq, a, position, h, status);
}

void HX_imp_ReadConic(std::int32_t position, const ImportRequest& request, std::int16_t& status) {
    status = 0;
    if (HX_rec_DecodeHeader(position).length < 10) return;
    auto r = reals(position, 9);
    // The curve definition wants another order than the record: the first two reals, then the
    // sixth to ninth, and the fourth and fifth last.
    const float def[8] = {r[0], r[1], r[5], r[6], r[7], r[8], r[3], r[4]};
    ElementHandle h{};
    Status st = 0;
    CON_geom_StoreCurve(def, h, st);
    if (st != 0) {
        status = st == 1 ? 1 : kHxFatal;
        return;
    }
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    // CON_geom_StoreCurve is not given the request, so the record's w[2] and class are written
    // into the new element's attributes afterwards.
    rec[2] = request.w[2] ? 1 : 0;
    rec[3] = request.w[3];
    rec[4] = 0;
    rec[5] = 0;
    MS_attr_SetElementAttributes(h, rec);
    HX_rec_MarkElement(position, h.number);
}

void HX_imp_ReadSegmentCurve(std::int32_t position, std::int32_t length, const ImportRequest& request,
                             ElementHandle& h, std::int16_t& status) {
    status = 0;
    h = ElementHandle{};
    // Ten words of the length are fixed and each segment adds five, so length 20 gives two
    // segments. A count outside 1 to kMaxSegments marks the data as damaged before any memory is
    // sized from it.
    const int n = (length - 10) / 5;
    if (n < 1 || n > kMaxSegments) {
        status = kHxDamaged;
        return;
    }
    // Six head words, ten for each segment and one closing zero word, so two segments make 27
    // words.
    std::vector<float> d(static_cast<std::size_t>(10 * n + 7), 0.0f);
    auto head = reals(position, 6);
    float r1 = head[1], r3 = head[3];
    const int s0 = HX_real_Truncate(head[0]), s1 = HX_real_Truncate(head[2]);
    d[4] = head[4];
    d[5] = head[5];
    for (int i = 1; i <= n; ++i) {
        // Nine reals are read but the step is five, so q[5] to q[8] are the next segment's q[0] to
        // q[3]. Each segment thereby gets the values at its far end. q[4] is its weight.
        auto q = reals(position, 9, 5 * i - 1);
        if (i == s0) {
            // The segment's vectors are multiplied by its weight below, so a parameter on that
            // segment is divided by it and their product is unchanged. A weight of 4 turns
            // parameter 2 into 0.5. A zero weight leaves the parameter as it is.
            r1 = q[4] != 0 ? r1 / q[4] : r1;
            if (r1 > kWeightLimit) r1 = 1.0f;
        }
        if (i == s1) {
            r3 = q[4] != 0 ? r3 / q[4] : r3;
            if (r3 > kWeightLimit) r3 = 1.0f;
        }
        const std::size_t at = static_cast<std::size_t>(6 + 10 * (i - 1));
        const float seg[10] = {q[4] * q[2], q[4] * q[3], kSegmentWeights[0], kSegmentWeights[1], kSegmentWeights[2],
                               kSegmentWeights[3], q[4] * q[7], q[4] * q[8], q[5], q[6]};
        std::copy(seg, seg + 10, d.begin() + static_cast<std::ptrdiff_t>(at));
    }
    d[0] = static_cast<float>(s0);
    d[1] = r1;
    d[2] = static_cast<float>(s1);
    d[3] = r3;
    std::vector<std::uint32_t> w(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) w[i] = bitsOf(d[i]);
    w.back() = 0;
    ImportRequest rq = request;
    rq.w[0] = 15;
    rq.w[1] = 0;
    HX_imp_StoreElement(rq, static_cast<int>(w.size()), w.data(), h, status);
    if (status != 0) return;
    // Keyed weights: the segments' weights, then the values of the record after it.
    std::int32_t next = 0;
    std::int16_t kind = 0, cls = 0;
    // The values that complete the weights lie in the following record, which counts only if it is
    // of kind 15, class 0 or 1, with view 0. Its class picks key 1500 or 1501. Without such a
    // record the curve is stored with no keyed weights.
    HX_rec_Walk(2, position, next, kind, cls);
    if (next != 0 && kind == 15 && (cls == 0 || cls == 1) && HX_rec_DecodeHeader(next).view == 0) {
        const int extra = HX_rec_DecodeHeader(next).length - 1;
        std::vector<std::uint32_t> values;
        // Word 5i+3 is the same weight that the loop above reads as q[4]. These are the undivided
        // weights, which the stored segments no longer show.
        for (int i = 1; i <= n; ++i) values.push_back(bitsOf(HX_rec_GetReal(position, 5 * i + 3)));
        for (int i = 0; i < extra; ++i) values.push_back(bitsOf(HX_rec_GetReal(next, i)));
        if (HX_imp_SetKeyedValue(h, 1, cls == 0 ? 1500 : 1501, static_cast<int>(values.size()), values.data()) == 100) {
            status = kHxFatal;
            return;
        }
    }
    // Marked last, so a curve whose keyed weights failed stays unmarked.
    HX_rec_MarkElement(position, h.number);
}

void HX_imp_ReadCurveRecord(std::int32_t position, const ImportRequest& request, std::int16_t& status) {
    status = 0;
    const HostRecordHeader head = HX_rec_DecodeHeader(position);
    // A segmented curve already read for one of its parts is not read again.
    if (HX_rec_MarkedElement(position) != 0) return;
    if (request.w[3] != 7) {
        ElementHandle h{};
        HX_imp_ReadSegmentCurve(position, head.length, request, h, status);
        return;
    }
    if (head.length < 7) return;
    auto r = reals(position, 4);
    const int s0 = HX_real_Truncate(r[0]), s1 = HX_real_Truncate(r[2]);
    // A part names its curve by a 16-bit reference in the low half of word 4, which must lead to a
    // record other than the part itself.
    const std::int32_t base = HX_rec_ToPosition(static_cast<std::uint16_t>(HX_rec_Payload(position, 4) & 0xFFFF));
    const float p = HX_rec_GetReal(position, 5);
    if (!HX_rec_IsRecord(base) || base == position) {
        status = kHxDamaged;  // a reference outside the member's records
        return;
    }
    const HostRecordHeader bh = HX_rec_DecodeHeader(base);
    std::uint16_t curve = HX_rec_MarkedElement(base);
    // The curve may come later in the records than its part. It is then read now and marked by
    // that call, which the test at the top of this function relies on when the walk reaches it. An
    // unmarked curve that lies earlier is not retried, and the part ends with status 1.
    if (curve == 0 && base > position && bh.kind == 12) {
        ElementHandle h{};
        // The curve gets a request built from its own header, so the part's class and flags do not
        // reach it.
        ImportRequest brq;
        brq.w[2] = bh.changed;
        brq.w[3] = bh.cls;
        HX_imp_ReadSegmentCurve(base, bh.length, brq, h, status);
        if (status != 0) return;
        curve = h.number;
    }
    if (curve == 0) {
        status = 1;
        return;
    }
    const int segments = (bh.length - 10) / 5;
    // Part parameters are divided by the weight of the segment they fall on, to match the scaled
    // vectors in the stored curve. A segment number out of range or a zero weight gives 1, which
    // changes nothing.
    auto weight = [&](int k) {
        if (k < 1 || k > segments) return 1.0f;
        const float w = HX_rec_GetReal(base, 5 * k + 3);
        return w != 0 ? w : 1.0f;
    };
    const float v[5] = {static_cast<float>(s0), r[1] / weight(s0), static_cast<float>(s1), r[3] / weight(s1), p};
    std::uint32_t d[6];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(v[i]);
    // The last word is the curve's element number as an integer, which is why this payload does
    // not go through storeReals.
    d[5] = curve;
    ImportRequest rq = request;
    rq.w[0] = 15;
    rq.w[1] = 2;
    rq.w[3] = 0;  // class 7 names the record a part; the part takes no style from it
    ElementHandle h{};
    HX_imp_StoreElement(rq, 6, d, h, status);
    if (status != 0) return;
    HX_rec_MarkElement(position, h.number);
    Status err = 0;
    // Called once the part is stored, as it takes the part's handle. Only a result of 100 is
    // passed on, as fatal.
    MS_curve_AddDependent(h, err);
    if (err == 100) status = kHxFatal;
}

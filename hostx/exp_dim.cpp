// hostx/exp_dim.cpp — dimensions with part records: a head (kind 8 class
// 5) naming the host's form and kind with the measured value, one part
// record per member (the dimension line with the value text, extension and
// terminator lines) and an end record. A dimension is written whole or not
// at all. The members are worked on in the model: the legs of an angular
// dimension stay oriented, the reversed main line of subtype 11 is put back
// when the dimension is written.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/exp_elem.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

// End tolerance of the joined ranges, the orientation threshold of the
// auxiliary line, the arc tolerance of the text angle and the coincidence
// factor of two lines (times the drawing unit).
constexpr double kEndTolerance = 1.0e-3;
constexpr double kOrientation = 0.0;
// Radians: the text angle may lie this far outside the arc before it is moved by a full turn.
constexpr double kArcTolerance = 1.0e-4;
// Multiplied by the scale from MS_model_GetScale in HX_exp_SameLine.
constexpr double kCoincidence = 1.0e-3;
// The head's length is one byte and counts the whole dimension, from the head to the end record.
constexpr int kMaxDimensionWords = 255;
constexpr int kMaxTextWords = 129;
// The value of attribute 5 that marks a hidden member.
constexpr std::int16_t kHidden = 127;
constexpr double kPi = std::numbers::pi;

std::uint32_t textWord(const std::uint8_t* b) {
    // The first character goes into the top byte, whatever the machine's byte order: 1, 2, 3, 4
    // give 0x01020304.
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// A member with its values (a line {nx, ny, c, t0, t1} or an arc {cx, cy, r, a0, a1}).
struct Member {
    HxElement e;
    float v[5] = {};
    // False for a handle of 0 or one that fails its check; e and v then hold no member data.
    bool live = false;
};

Member member(const ElementHandle& h) {
    Member m;
    if (h.number == 0) return m;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return m;
    m.e = HX_exp_ReadElement(h);
    // Five reals are read for every type, but they are a line or an arc only for types 2 and 3.
    const auto r = HX_exp_ReadReals(h, 5);
    std::copy(r.begin(), r.end(), m.v);
    m.live = true;
    return m;
}

bool isHidden(const HxElement& e) { return e.attr[5] == kHidden; }
bool near(double a, double b) { return std::fabs(a - b) <= kEndTolerance; }

// Unlike reverse, this does not exchange the ends: applied to five values, a range 2 to 5 becomes
// -2 to -5. The start stays the start, and its terminator code still fits.
void negate(float* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = -v[i];
}

// The line's five values reversed: the same line, its parameter running the other way.
void reverse(float v[5]) {
    // Kept because v[3] is overwritten before v[4] needs it. A range 2 to 5 becomes -5 to -2, so
    // it still ascends, but start and end have changed places.
    const float t0 = v[3];
    v[0] = -v[0], v[1] = -v[1], v[2] = -v[2], v[3] = -v[4], v[4] = -t0;
}

// Adds 128 to four codes and leaves others alone. Applying it twice changes nothing more, as 130
// is not among the cases.
std::int16_t outside(std::int16_t c) {
    switch (c) {
    case 2: return 130;
    case 10: return 138;
    case 12: return 140;
    case 18: return 146;
    default: return c;
    }
}

// The terminator word of a part: start code in the top byte, end code next.
std::uint32_t terminatorWord(std::int16_t start, std::int16_t end) {
    // The masks keep a negative or large code out of the neighbouring byte. A code mapped before
    // may pass through again, since 13, 1 and 2 map to themselves.
    return static_cast<std::uint32_t>(HX_exp_MapTerminator(start) & 0xFF) << 24 |
           static_cast<std::uint32_t>(HX_exp_MapTerminator(end) & 0xFF) << 16;
}

// The text block of a part: height, style word, position, second style word, text.
struct TextBlock {
    float height = 0;
    std::uint32_t style = 0, style2 = 0;
    std::vector<std::uint32_t> words;
    // Position and style word are arguments because they depend on the line that carries the text:
    // the main part or an extension line.
    std::vector<std::uint32_t> at(float position, std::uint32_t styleWord) const {
        std::vector<std::uint32_t> w = {HX_real_ToHostWord(height), styleWord, HX_real_ToHostWord(position), style2};
        w.insert(w.end(), words.begin(), words.end());
        return w;
    }
};

// Appends words to the record at position and sets the low byte of its
// header's length to its new length: status kHxBufferFull when they do not fit.
void extendRecord(std::int32_t position, const std::vector<std::uint32_t>& words, std::int16_t& status) {
    // The record must be the last in the buffer, since the words go to its end and the length
    // counts everything from position on.
    if (status != 0) return;
    // Tested before the first word is written, so a full buffer leaves the record as it was.
    if (RECBUF.next + static_cast<std::int32_t>(words.size()) > RECBUF.capacity) {
        status = kHxBufferFull;
        return;
    }
    for (std::uint32_t w : words) HX_rec_PutWord(RECBUF.next++, w);
    const std::uint32_t h = HX_rec_GetWord(position);
    const std::uint32_t length = static_cast<std::uint32_t>(RECBUF.next - position);
    // The length takes the low 16 bits; the upper half of the header stays.
    HX_rec_PutWord(position, (h & 0xFFFF0000u) | (length & 0xFFFFu));
}

}  // namespace

std::int16_t HX_exp_MapTerminator(std::int16_t c) {
    switch (c) {
    case 7: return 13;
    case 31: return 1;
    case 32: return 2;
    default: return c;
    }
}

// Returns 0 when both lie on the same line and 1 when they do not. The ranges are not compared.
// For arcs the three values are centre and radius.
int HX_exp_SameLine(const float* a, const float* b) {
    float u = 1.0f;
    MS_model_GetScale(u);
    const double tol = u * kCoincidence;
    // A reversed line has all three values negated, so the second pass compares with the opposite
    // sign.
    for (int sign : {1, -1}) {
        const bool same = std::fabs(a[0] - sign * b[0]) <= tol && std::fabs(a[1] - sign * b[1]) <= tol &&
                          std::fabs(a[2] - sign * b[2]) <= tol;
        if (same) return 0;
    }
    return 1;
}

// Turns the line in the model so that it runs in direction theta, and returns whether it had to.
// The line is expected to be parallel to theta already; only the sense is decided.
bool HX_exp_OrientLine(const ElementHandle& line, double theta) {
    const auto r = HX_exp_ReadReals(line, 5);
    float v[5] = {};
    std::copy(r.begin(), r.end(), v);
    // The normal of a line running in direction theta. For theta 0 it is (0, 1), so a line with
    // normal (0, -1) is reversed.
    const double d[2] = {-std::sin(theta), std::cos(theta)};
    // The larger component decides, because the smaller one can be near 0 and have a chance sign.
    const int k = std::fabs(d[1]) > std::fabs(d[0]) ? 1 : 0;
    if (d[k] * v[k] >= 0) return false;
    reverse(v);
    std::uint32_t w[5];
    for (int i = 0; i < 5; ++i) w[i] = std::bit_cast<std::uint32_t>(v[i]);
    MS_elem_WriteData(line, 5, 0, w);
    return true;
}

// Farthest distance from the point to an end of a line, arc or type 12 member. Only ends are
// measured, not the bulge of an arc; without usable members it is 0.
double HX_exp_DimensionExtent(const std::vector<ElementHandle>& members, const float point[2]) {
    double extent = 0;
    for (const ElementHandle& h : members) {
        std::int16_t t = 0, sub = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, sub, f, l);
        if (t != 2 && t != 3 && t != 12) continue;
        float a[2], b[2], ta[2], tb[2];
        Status gs = 0;
        MS_geom_GetEndGeometry(h, a, b, ta, tb, gs);
        if (gs != 0) continue;
        extent = std::max({extent, std::hypot(double{a[0]} - point[0], double{a[1]} - point[1]),
                           std::hypot(double{b[0]} - point[0], double{b[1]} - point[1])});
    }
    return extent;
}

// Writes a member through the ordinary line or arc writer, then rewrites that record's header and
// appends the terminator word. A position of 0 with status 0 means that nothing was written.
void HX_exp_WriteDimensionPart(const ElementHandle& h, std::int16_t code, std::int32_t& position,
                               std::int16_t& status) {
    status = 0;
    position = 0;
    const HxElement m = HX_exp_ReadElement(h);
    std::int32_t at = 0;
    if (m.type() == 3) HX_exp_WriteArc(m, status, at);
    else HX_exp_WriteLine(m, status, at);
    if (status == kHxNoLength) {
        status = 0;  // a line of no length is left out of the dimension
        return;
    }
    if (status != 0) return;
    // Checked before the header changes, so its length never counts a word that is not there. On a
    // full buffer the bare line stays behind until HX_exp_WriteDimension sets the buffer back.
    if (RECBUF.next + 1 > RECBUF.capacity) {
        status = kHxBufferFull;
        return;
    }
    // The header: the changed bit unless the member is hidden, the view
    // number field the part code, the length one more; then the terminator word.
    const std::uint32_t hw = HX_rec_GetWord(at);
    // For a visible member and code 20, the header 0x01000006 becomes 0x81140007: the top bit set,
    // 0x14 as the part code and the length raised from 6 to 7.
    std::uint32_t nh = (hw & 0x7F000000u) | (static_cast<std::uint32_t>(code & 0x7F) << 16) | ((hw & 0xFFFFu) + 1);
    if (!isHidden(m)) nh |= 0x80000000u;
    HX_rec_PutWord(at, nh);
    HX_rec_PutWord(RECBUF.next++, terminatorWord(m.attr[6], m.attr[7]));
    position = at;
}


// Maps element type and subtype u to the host's form and kind. Status 2 means an unknown subtype
// that is still written, with a fallback form; status 1 means an unknown type, which is not
// written.
void HX_exp_DimensionForm(std::int16_t type, std::int16_t u, std::int16_t& form, std::int16_t& kind,
                          std::int16_t& status) {
    status = 0;
    // The subtype is itself the form unless a case below changes it; for an unknown subtype of
    // type 3021 it stays so too.
    form = u;
    kind = 0;
    switch (type) {
    case 3015: kind = (u == 9 || u == 10) ? 4 : 0; return;
    case 3016:
        kind = (u == 7 || u == 8) ? 3 : 8;
        if (u >= 1 && u <= 3) form = 18;
        else if (u == 4) form = 19;
        else if (u == 5 || u == 6 || u == 7 || u == 11) form = u;
        else if (u == 8) form = 20;
        else if (u == 9) form = 14;
        else if (u == 10) form = 15;
        else form = 18, status = 2;
        return;
    case 3019: kind = (u == 9 || u == 10) ? 6 : 5; return;
    case 3020:
        // Subtypes 25, 26 and 27 share the forms of 5, 6 and 11 but get kind 3 here;
        // HX_exp_WriteDimension changes it to 2 when there is a reference line.
        kind = (u == 5 || u == 6 || u == 11) ? 2 : 3;
        if (u >= 1 && u <= 3) form = 16;
        else if (u == 4) form = 19;
        else if (u == 5 || u == 25) form = 12;
        else if (u == 6 || u == 26) form = 13;
        else if (u == 7) form = 21;
        else if (u == 8) form = 22;
        else if (u == 9) form = 14;
        else if (u == 10) form = 15;
        else if (u == 11 || u == 27) form = 17;
        else form = 16, status = 2;
        return;
    case 3021:
        kind = (u == 5 || u == 6 || u == 25 || u == 26) ? 2 : (u == 7 || u == 8) ? 3 : 1;
        if ((u >= 1 && u <= 4) || u == 7 || u == 8 || u == 11) form = u;
        else if (u == 5 || u == 25) form = 12;
        else if (u == 6 || u == 26) form = 13;
        else if (u == 9) form = 14;
        else if (u == 10) form = 15;
        else status = 2;
        return;
    default: form = 0, status = 1; return;
    }
}

namespace {

void putExtraRecord(std::int16_t code, const float B[7], int n, std::int16_t cs, std::int16_t cm, std::int16_t ce,
                    std::int16_t& status) {
    std::vector<std::uint32_t> words;
    for (int i = 0; i < 5; ++i) words.push_back(HX_real_ToHostWord(B[i]));
    // n is the number of words, 6 or 7. The sixth word holds the codes, so B[5] is never written;
    // the short form has a start code only.
    if (n == 6) {
        words.push_back(static_cast<std::uint32_t>(cs & 0xFF) << 24);
    } else {
        words.push_back(static_cast<std::uint32_t>(cs & 0xFF) << 24 | static_cast<std::uint32_t>(cm & 0xFF) << 16 |
                        static_cast<std::uint32_t>(ce & 0xFF) << 8);
        words.push_back(HX_real_ToHostWord(B[6]));
    }
    std::int32_t pos = 0;
    HX_rec_PutWords({1, 1, 2, code}, static_cast<int>(words.size()), words.data(), pos, status);
}

}  // namespace

// Works out how the main line or arc is written, in d, which is shared by the calls. Mode 0 writes
// the extra record, mode 1 settles the main line, mode 2 the main arc. Mode 0 must come before
// mode 1, which can replace the main line in d.M that mode 0 measures from.
void HX_exp_WriteDimensionLines(int mode, DimensionLinesState& d, std::int16_t& status) {
    status = 0;
    const std::int16_t type = d.type, sub = d.sub;
    // These cases and the types and subtypes not listed below leave M and both codes as the caller
    // set them.
    if ((type == 3016 || type == 3020) && (sub == 9 || sub == 10)) return;
    const bool goesOn = type == 3016 || type == 3020 || (type == 3021 && (sub == 7 || sub == 8 || sub == 25 || sub == 26));
    if (!goesOn) return;
    float* M = d.M;
    const std::int16_t K = HX_exp_MapTerminator(d.mainCodes[0]), L = HX_exp_MapTerminator(d.mainCodes[1]);
    std::int16_t N = 0, Mp = 0;
    const float* Xv = d.hasX ? d.X : nullptr;
    if (Xv) {
        N = HX_exp_MapTerminator(d.xCodes[0]);
        Mp = HX_exp_MapTerminator(d.xCodes[1]);
        // Main and auxiliary line must run the same way before their ranges can be compared. The
        // change stays in d, so a second call finds the lines aligned and does not turn them
        // again.
        if (Xv[0] * M[0] + Xv[1] * M[1] < kOrientation) negate(M, 5);
    }
    if (mode == 1) {
        if (type == 3016 && sub == 11) return;
        if (d.hasRef) {
            // The reference line takes the main line's place, with its own codes; these skip the
            // outside step below.
            std::copy(d.ref, d.ref + 5, M);
            d.s = d.refCodes[0], d.p2 = d.refCodes[1];
            return;
        }
        if (Xv) {
            if (HX_exp_SameLine(Xv, M) != 0) {
                if (Xv[3] < M[3]) M[3] = Xv[3], d.s = N;
                if (Xv[4] > M[4]) M[4] = Xv[4], d.p2 = Mp;
            } else {
                d.s = K, d.p2 = L;
                if (d.p2 == 0 && N != 0) d.p2 = static_cast<std::int16_t>(N - 1);
                else if (d.s == 0 && Mp != 0) d.s = static_cast<std::int16_t>(L - 1);
            }
        }
        if ((type == 3020 && ((sub >= 1 && sub <= 4) || sub == 7 || sub == 8)) || (type == 3016 && sub >= 1 && sub <= 4))
            d.s = outside(d.s), d.p2 = outside(d.p2);
        return;
    }
    if (mode == 2) {
        // A main arc without a start code takes one from the auxiliary arc's end code, and the end
        // code likewise from its start. Without an auxiliary arc N and Mp are 0, and K and L
        // remain.
        d.s = K != 0 ? K : (Mp != 0 ? static_cast<std::int16_t>(Mp + 1) : K);
        d.p2 = L != 0 ? L : (N != 0 ? static_cast<std::int16_t>(N + 1) : L);
        if (!Xv) return;  // no auxiliary arc: the arc and its codes as they are
        const bool coincide = HX_exp_SameLine(Xv, M) == 0;
        // Two visible arcs on the same circle need no joining.
        if (coincide && !d.xHidden && !d.mainHidden) return;
        if (!(coincide && d.xHidden) && !d.xHidden) d.p2 = Mp;
        d.s = d.mainHidden ? N : K;
        // The main arc runs on to the auxiliary arc's end angle. Its end code then comes from
        // there unless that arc is hidden, and its start code too when the main arc itself is
        // hidden.
        M[4] = Xv[4];
        return;
    }
    // Mode 0: the extra record of types 3020 and 3021 with a reference line.
    if (type == 3016 || !d.hasRef) return;
    float B[7] = {M[0], M[1], M[2], M[3], M[4], 0, 0};
    // The parameter of the value point along the main line, x * ny - y * nx, on the same scale as
    // M[3] and M[4].
    const float tP = d.valuePoint[0] * M[1] - d.valuePoint[1] * M[0];
    const float ev = d.valueDistance;
    std::int16_t code = 15, cs = 0, cm = 0, ce = 0;
    int n = 7;
    if (sub == 25) {
        code = 40;
        if (!Xv) {
            B[6] = tP, cs = K, ce = 4;
        } else {
            B[3] = tP;
            // The two places at valueDistance from the value point. With tP 10 and distance 2 they
            // are 12 and 8; for an X from 3 to 8, the place 8 is chosen with X's end code.
            const float a = tP + ev, b = tP - ev;
            // The end code when B6 meets neither end of X: that of X's start.
            if (near(Xv[3], a)) ce = N, B[6] = a;
            else if (near(Xv[4], a)) ce = Mp, B[6] = a;
            else if (near(Xv[3], b)) ce = N, B[6] = b;
            else if (near(Xv[4], b)) ce = Mp, B[6] = b;
            else ce = N, B[6] = a;
            // The far end of the main line is kept: if it runs from 8 to 20 and B[6] is 8, B[4]
            // becomes 20. If neither end meets B[6], M[4] stays.
            if (near(M[3], B[6])) B[4] = M[4];
            else if (near(M[4], B[6])) B[4] = M[3];
            cs = 4;
        }
    } else if (sub == 26) {
        code = 40;
        B[3] = tP - ev, B[6] = tP + ev;
        if (!Xv) {
            cs = K, ce = 4;
            // The line already starts at the near side of the value, so range and codes stay as
            // set.
            if (near(B[3], M[3])) {
            } else if (near(B[3], M[4])) {
                cs = L, B[4] = M[3];
                // Keeps the stretch ascending. With B[3] 8, B[6] 12 and a line from 3 to 8, the
                // stretch would run from 8 to 3; negated it runs from -8 to -3, with -12 in B[6].
                if (M[3] < B[3]) negate(B, 7);
            } else if (near(B[6], M[3])) {
                std::swap(B[3], B[6]);
            } else if (near(B[6], M[4])) {
                std::swap(B[3], B[6]);
                cs = L, B[4] = M[3];
                if (M[3] < B[6]) negate(B, 7);
            }
        } else {
            cs = N, ce = Mp;
            if (near(B[3], M[3]) || near(B[6], M[3])) B[4] = M[4];
            else if (near(B[3], M[4]) || near(B[6], M[4])) B[4] = M[3];
        }
    } else if (sub == 27 && type == 3020) {
        code = 40;
        // Six words: the main line unchanged with its start code, and no B[6].
        n = 6;
        cs = K;
    } else if (Xv) {
        const float x0 = Xv[3], x1 = Xv[4];
        // Both lines start at the same point. That point goes into B[6], and B[3] to B[4] is what
        // the longer line adds: X from 0 to 4 and M from 0 to 9 give 4, 9 and 0.
        if (near(x0, M[3])) {
            if (M[4] > x1) B[3] = x1, B[4] = M[4], B[6] = x0;
            else B[3] = M[4], B[4] = x1, B[6] = x0;
        } else if (near(x0, M[4])) {
            if (M[3] > x1) B[3] = x1, B[4] = M[3], B[6] = x0;
            else B[3] = M[3], B[4] = x1, B[6] = x0;
        } else if (near(x1, M[3])) {
            if (M[4] > x0) {
                // The line is turned so that the stretch ascends. X from 0 to 9 and M from 9 to 4
                // give -4 to 0 with -9 in B[6]. Only the first three values are negated, as the
                // others are set anew.
                negate(B, 3);
                B[3] = -M[4], B[4] = -x0, B[6] = -M[3];
            } else {
                B[3] = M[4], B[4] = x0, B[6] = x1;
            }
        } else if (near(x1, M[4])) {
            if (M[3] > x0) B[3] = x0, B[4] = M[3], B[6] = x1;
            else B[3] = M[3], B[4] = x0, B[6] = x1;
        } else {
            // No common end: the main line's own range is written.
            B[3] = M[3], B[4] = M[4], B[6] = 0;
        }
        if (d.mainStyle == 9 || (type == 3020 && sub >= 28 && sub <= 30)) {
            // The codes follow the main line's ends: if its start is no longer at B[3], the two
            // are exchanged.
            if (near(B[3], M[3])) cs = K, ce = L;
            else cs = L, ce = K;
            cm = 4;
            cs = outside(cs), ce = outside(ce);
        } else {
            cs = K, cm = Mp, ce = L;
        }
    } else {
        return;  // other subtypes without an auxiliary line: no extra record
    }
    putExtraRecord(code, B, n, cs, cm, ce, status);
}

// Writes head, extra record, main part, legs, other members and end record, in this order. After
// the head has been tried, each failure sets the buffer back to the start, and each exit after the
// main line was reversed restores the model.
void HX_exp_WriteDimension(const HxElement& e, std::int16_t& status) {
    status = 0;
    const std::int16_t type = e.type(), sub = e.subtype();
    // 1. The value text regenerated; a dimension needs two members.
    MS_ann_UpdateValueText(0, e.h);
    // The text is brought up to date first, because the members are counted and read from the
    // model right after.
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(e.h, t, count, refs, fl);
    if (count < 2) {
        status = kHxNoLength;
        return;
    }
    std::vector<ElementHandle> hs(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(e.h, count, 0, hs.data());
    // 2. Member roles: the last member of a role wins.
    Member l21, a31, l25, ref, x26, a36, note, ext2, ext3;
    std::vector<ElementHandle> live;
    for (const ElementHandle& h : hs) {
        Member m = member(h);
        if (!m.live) continue;
        // Keeps member order, which step 11 writes in; the roles are only copies of the same
        // members.
        live.push_back(h);
        const std::int16_t mt = m.e.type(), ms = m.e.subtype();
        if (mt == 2 && ms == 1) l21 = m;
        else if (mt == 2 && ms == 5) l25 = m;
        else if (mt == 3 && ms == 1) a31 = m;
        else if (mt == 2 && ms == 12) ref = m;
        else if (mt == 2 && ms == 6) x26 = m;
        else if (mt == 3 && ms == 6) a36 = m;
        else if (mt == 2 && ms == 2) ext2 = m;
        else if (mt == 2 && ms == 3) ext3 = m;
        else if (mt == 1000) note = m;
    }
    const bool leaderForm = l25.live;
    const bool arcDim = !leaderForm && a31.live;
    // A subtype 5 line comes before an arc, and an arc before a subtype 1 line. Without any of
    // them there is nothing to write the value on.
    Member mainMember = leaderForm ? l25 : arcDim ? a31 : l21;
    if (!mainMember.live) {
        status = kHxNoLength;
        return;
    }
    // 3. Subtype 11: the main line reversed in the model, its terminators
    // exchanged; put back once the dimension is written.
    std::int16_t mainAttr[kAttributeWords];
    // Copied before the exchange below, since putBack needs the terminators in their old order.
    std::copy(mainMember.e.attr, mainMember.e.attr + kAttributeWords, mainAttr);
    const bool reversed = sub == 11 && !arcDim;
    std::uint32_t kept[5] = {};
    if (reversed) {
        // The raw words are kept, so putBack restores the line exactly instead of reversing it a
        // second time.
        MS_elem_ReadData(mainMember.e.h, 5, 0, kept);
        reverse(mainMember.v);
        std::uint32_t w[5];
        for (int i = 0; i < 5; ++i) w[i] = std::bit_cast<std::uint32_t>(mainMember.v[i]);
        MS_elem_WriteData(mainMember.e.h, 5, 0, w);
        // The codes change places with the ends; the copies in mainMember must agree with the
        // model, because the main part is built from them.
        std::swap(mainMember.e.attr[6], mainMember.e.attr[7]);
        MS_attr_PackDirectoryEntry(mainMember.e.h, mainMember.e.attr);
    }
    auto putBack = [&] {
        if (!reversed) return;
        MS_elem_WriteData(mainMember.e.h, 5, 0, kept);
        MS_attr_PackDirectoryEntry(mainMember.e.h, mainAttr);
    };
    // 4. The value text and its placement.
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    // Starts as an error, so a dimension without a note takes the same path as a note that cannot
    // be formatted: default style and a single blank, which the trimming below removes.
    Status ns = 1;
    if (note.live) MS_note_FormatText(pos, style, len, text, note.e.h, ns);
    if (ns != 0) {
        std::uint32_t defaults[kNoteWorkspaceDwords];
        MS_note_SaveWorkspace(1, defaults);
        std::copy(defaults, defaults + kNoteStyleValues, style);
        text[0] = ' ';
        len = 1;
    }
    // The style holds tenths of a degree in 16 bits with a sign: 450 is 45 degrees, or 0.785.
    const double textAngle = static_cast<std::int16_t>(style[5]) / 1800.0 * kPi;
    const bool wide = note.live && (note.e.subtype() == kNoteWideSubtypeA || note.e.subtype() == kNoteWideSubtypeB);
    // len counts characters, so the last one starts at (len - 1) * bytes.
    const int bytes = wide ? 2 : 1;
    std::uint32_t vr[5] = {};
    // The five values are the measured value, a second value, the value point and the distance
    // used for the extra record.
    MS_ann_ReadValueMember(e.h, 5, 0, vr);
    const float measured = std::bit_cast<float>(vr[0]);
    float second = std::bit_cast<float>(vr[1]);
    // 5. A negative value drops a trailing tolerance marker (kept in mode 13).
    if (measured < 0 && len > 0 && text[(len - 1) * bytes] == 255 && note.e.subtype() != kNoteWideSubtypeB) --len;
    while (len > 0 && text[(len - 1) * bytes] == ' ') --len;
    // 6. The text angle relative to the dimension's direction (tenths of a degree).
    float M[5];
    std::copy(mainMember.v, mainMember.v + 5, M);
    // For an arc the direction runs from its centre to the text, for a line along the line itself,
    // (ny, -nx).
    const double dir = arcDim ? std::atan2(pos[1] - M[1], pos[0] - M[0]) : std::atan2(-M[0], M[1]);
    float radians = static_cast<float>(dir), degrees = 0;
    std::int16_t dms[3] = {};
    MS_math_ConvertAngleDMS(1, radians, degrees, dms);
    // Text at 45 degrees on a line at 30 degrees gives 450 - 300 = 150.
    std::int32_t angle = static_cast<std::int16_t>(style[5]) - static_cast<std::int32_t>(std::lround(degrees * 10.0));
    // With ny below 0 the reference line runs towards negative x, so the text is turned by 180
    // degrees.
    if (type == 3020 && ((ref.live && (sub == 25 || sub == 26)) || sub == 27)) angle = ref.live && ref.v[1] < 0 ? 1800 : 0;
    if ((type == 3016 || type == 3020 || type == 3021) && (sub == 7 || sub == 8)) angle = 0;
    // 7. The style words and the text in host code.
    TextBlock tb;
    tb.height = std::bit_cast<float>(style[0]);
    // Five fields share 16 bits: 5, 1, 2, 4 and 4 bits from the top. The values 1, 1, 2, 3, 4 give
    // 0x0E34. The masks keep an oversized value out of its neighbours.
    const std::uint32_t low = (style[7] & 0x1F) << 11 | (style[8] & 1) << 10 | (style[9] & 3) << 8 |
                              (style[10] & 0xF) << 4 | (style[11] & 0xF);
    // The angle is cut to 16 bits before the shift, so -150 becomes 0xFF6A in the upper half and
    // does not touch the low fields.
    tb.style = static_cast<std::uint32_t>(static_cast<std::uint16_t>(angle)) << 16 | low;
    tb.style2 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(style[12])) << 16 | (style[13] & 0xFF) << 8;
    {
        // Filled with blanks so that a last word only partly used is padded: 5 bytes make 2 words,
        // the second with 3 blanks.
        std::vector<std::uint8_t> host(4 * kMaxTextWords + 8, kHostBlank);
        std::int32_t hl = 0;
        std::int16_t two = 0;
        HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, len, text, hl, host.data(), 4 * kMaxTextWords, two);
        const int n = std::min(kMaxTextWords, (hl + 3) / 4);
        for (int i = 0; i < n; ++i) tb.words.push_back(textWord(host.data() + 4 * i));
    }
    std::int16_t form = 0, kind = 0, fs = 0;
    HX_exp_DimensionForm(type, sub, form, kind, fs);
    // Nothing is in the buffer yet, so restoring the line is enough. Status 2 goes on and is
    // reported at the very end.
    if (fs == 1) {
        putBack();
        status = 1;
        return;
    }
    if (type == 3020 && ref.live) kind = 2;
    if (type == 3016 || type == 3020) second = 0;
    // 8. The head; then the main part's range and codes.
    const std::int32_t start = RECBUF.next;
    std::int32_t head = 0;
    {
        const std::uint32_t w[7] = {static_cast<std::uint32_t>(kind & 0xFF) << 24 |
                                        static_cast<std::uint32_t>(form & 0xFF) << 16 | 8u,
                                    HX_real_ToHostWord(pos[0]), HX_real_ToHostWord(pos[1]),
                                    HX_real_ToHostWord(static_cast<float>(HX_exp_DimensionExtent(live, pos))),
                                    HX_real_ToHostWord(measured), 0, HX_real_ToHostWord(second)};
        HX_rec_PutWords(HX_exp_Key(e, 5, 8), 7, w, head, status);
    }
    auto fail = [&] {
        HX_rec_SetNextWord(start);
        putBack();
    };
    if (status != 0) {
        fail();
        return;
    }
    DimensionLinesState dl;
    dl.type = type;
    dl.sub = sub;
    std::copy(M, M + 5, dl.M);
    dl.mainCodes[0] = mainMember.e.attr[6];
    dl.mainCodes[1] = mainMember.e.attr[7];
    // Raw codes as a default: when HX_exp_WriteDimensionLines returns early they reach
    // terminatorWord, which maps them.
    dl.s = mainMember.e.attr[6];
    dl.p2 = mainMember.e.attr[7];
    dl.mainStyle = mainMember.e.style();
    dl.mainHidden = isHidden(mainMember.e);
    const Member& X = arcDim ? a36 : x26;
    if (X.live) {
        dl.hasX = true;
        std::copy(X.v, X.v + 5, dl.X);
        dl.xCodes[0] = X.e.attr[6];
        dl.xCodes[1] = X.e.attr[7];
        dl.xHidden = isHidden(X.e);
    }
    if (ref.live) {
        dl.hasRef = true;
        std::copy(ref.v, ref.v + 5, dl.ref);
        dl.refCodes[0] = ref.e.attr[6];
        dl.refCodes[1] = ref.e.attr[7];
    }
    {
        const float pd[3] = {std::bit_cast<float>(vr[2]), std::bit_cast<float>(vr[3]), std::bit_cast<float>(vr[4])};
        dl.valuePoint[0] = pd[0];
        dl.valuePoint[1] = pd[1];
        dl.valueDistance = pd[2];
    }
    if (!arcDim) {
        // Mode 0 needs the main line before mode 1 widens it or replaces it by the reference line.
        HX_exp_WriteDimensionLines(0, dl, status);
        if (status == 0) HX_exp_WriteDimensionLines(1, dl, status);
    } else if (!leaderForm) {
        HX_exp_WriteDimensionLines(2, dl, status);
    }
    if (status != 0) {
        fail();
        return;
    }
    std::copy(dl.M, dl.M + 5, M);
    // 9. The main part: the line (or arc) with the value text.
    const bool textApart = (type == 3015 || type == 3019) && (sub == 9 || sub == 10) && !leaderForm;
    float place = 0;
    if (arcDim) {
        // The place on the arc is the text angle plus 90 degrees, moved by one turn if it misses
        // the range. A text angle of -80 degrees gives 10, which becomes 370 on an arc from 350 to
        // 380.
        double a = textAngle + kPi / 2;
        if (a < M[3] - kArcTolerance) a += 2 * kPi;
        else if (a > M[4] + kArcTolerance) a -= 2 * kPi;
        place = static_cast<float>(a);
    } else {
        // The text position as a parameter along the line.
        place = pos[0] * M[1] - pos[1] * M[0];
    }
    {
        std::vector<std::uint32_t> words;
        for (int i = 0; i < 5; ++i) words.push_back(HX_real_ToHostWord(M[i]));
        words.push_back(terminatorWord(dl.s, dl.p2));
        if (!textApart) {
            const auto block = tb.at(place, tb.style);
            words.insert(words.end(), block.begin(), block.end());
        }
        // A subtype 5 main line or a reference line makes this a part of code 50.
        const std::int16_t code = leaderForm || ref.live ? 50 : 10;
        std::int32_t p = 0;
        HX_rec_PutWords({1, 1, static_cast<std::int16_t>(arcDim ? 3 : 2), code}, static_cast<int>(words.size()),
                        words.data(), p, status);
        if (status != 0) {
            fail();
            return;
        }
        HX_exp_RememberPosition(mainMember.e.h, p);
    }
    // 10. Angular dimensions: the legs from the arc's centre through its
    // ends, oriented; a missing leg is a hidden line stored for the write.
    const bool legs = sub == 7 && a31.live;
    if (legs) {
        for (int k = 0; k < 2 && status == 0; ++k) {
            const double a = k == 0 ? a31.v[3] : a31.v[4];
            const Member& leg = k == 0 ? ext2 : ext3;
            // For a missing leg this handle is not usable until MS_elem_StoreElementQuiet fills it
            // in below.
            ElementHandle h = leg.e.h;
            bool temporary = false;
            if (!leg.live) {
                const float c[2] = {a31.v[0], a31.v[1]};
                // The leg ends on the arc at angle a: centre (0, 0), radius 10 and 90 degrees give
                // (0, 10).
                const float q[2] = {static_cast<float>(a31.v[0] + a31.v[2] * std::cos(a)),
                                    static_cast<float>(a31.v[1] + a31.v[2] * std::sin(a))};
                float v[5];
                Status ls = 0;
                MS_geom_LineFromPoints(c, q, v, ls);
                std::uint32_t d[5];
                for (int i = 0; i < 5; ++i) d[i] = std::bit_cast<std::uint32_t>(v[i]);
                std::int16_t spec[8] = {2, static_cast<std::int16_t>(2 + k), 1, 0, 0, kHidden, 0, 0};
                std::uint16_t serial = 0;
                Status st = 0;
                // HX_exp_WriteDimensionPart works from a handle, so the missing leg has to exist
                // in the model for a moment.
                MS_elem_StoreElementQuiet(spec, 5, d, serial, h, st);
                // Without the temporary line this leg is left out and the dimension goes on.
                if (st != 0) continue;
                std::int16_t rec[kAttributeWords] = {}, alen = 0;
                MS_attr_GetAttributes(h, rec, alen);
                rec[5] = kHidden;
                MS_attr_PackDirectoryEntry(h, rec);
                temporary = true;
            }
            // Before the write, which reads the line afresh from the model. A leg that belongs to
            // the dimension keeps its new sense.
            HX_exp_OrientLine(h, a);
            std::int32_t p = 0;
            HX_exp_WriteDimensionPart(h, 20, p, status);
            // Removed whatever status the write gave, since the check for failure comes after the
            // loop.
            if (temporary) {
                Status ds = 0;
                MS_elem_DeleteElement(h, ds);
                // The element is gone, so its number must not keep the position of this record.
                if (h.number < HXEXP.positions.size()) HXEXP.positions[h.number] = 0;
            }
        }
        if (status != 0) {
            fail();
            return;
        }
    }
    // 11. The other members in member order.
    for (const ElementHandle& h : live) {
        if (h.number == mainMember.e.h.number) continue;
        // Read again, because steps 3 and 10 may have changed lines in the model.
        const Member m = member(h);
        const std::int16_t mt = m.e.type(), ms = m.e.subtype();
        std::int16_t code = 0;
        if ((mt == 2 || mt == 3) && ms == 1) code = 10;
        else if (mt == 2 && (ms == 2 || ms == 3) && !legs) code = 20;
        else if (mt == 2 && ms == 4) code = 40;
        // Reference and auxiliary lines and the note get no record here; they served as input for
        // the main part, its text and the extra record.
        if (code == 0) continue;
        std::int32_t p = 0;
        HX_exp_WriteDimensionPart(h, code, p, status);
        if (status != 0) break;
        // Position 0 is a line of no length that was left out, and there is no record to extend.
        if (p != 0 && textApart && mt == 2 && ms == 2) {
            // The text goes with the first extension line: angle 0, or 1800
            // when the line runs against the text's direction.
            const double lineDir = std::atan2(-m.v[0], m.v[1]);
            const std::uint32_t against = std::cos(lineDir - textAngle) < 0 ? 1800u : 0u;
            // Must follow the write directly, while the record is still the last in the buffer.
            // The low half of the style word is the same as for text on the main part.
            extendRecord(p, tb.at(pos[0] * m.v[1] - pos[1] * m.v[0], against << 16 | low), status);
            if (status != 0) break;
        }
    }
    if (status != 0) {
        fail();
        return;
    }
    // 12. The end record and the head's length over the whole dimension.
    std::int32_t endPos = 0;
    // No data words: the key alone, with code 60, closes the dimension.
    HX_rec_PutWords({e.changed(), 5, 8, 60}, 0, nullptr, endPos, status);
    if (status != 0) {
        fail();
        return;
    }
    // Counts from the head's header to the end record, both included.
    const std::int32_t total = RECBUF.next - head;
    if (total > kMaxDimensionWords) {
        // Its length byte cannot hold it: the dimension is not written.
        fail();
        HX_msg_Print(kSevBoth, 1018, "a dimension of more than 255 words");
        status = 1;
        return;
    }
    // Only now is the length known. It replaces the low byte that the head got for its own seven
    // words.
    HX_rec_PutWord(head, (HX_rec_GetWord(head) & 0xFFFFFF00u) | static_cast<std::uint32_t>(total));
    // Remembered last, so a dimension that failed leaves no position of its own.
    HX_exp_RememberPosition(e.h, head);
    putBack();
    // The dimension is complete, but its unknown subtype was written with a fallback form, which
    // the caller learns here.
    if (fs == 2) status = 2;
}

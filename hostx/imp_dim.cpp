// Dimensions with part records: the head decides type and subtype, each
// part record becomes a member (lines, arcs, the value note), and a part
// that asks for it has the dimension rebuilt by the annotation commands.
// Free-form annotations (kind byte 128) become separate circles and lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/fixed.h"
#include "hostx/geom.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/services.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/atext.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

// Orientation of forms 16 and 18 against the view's x axis, the full-circle
// tolerance of arc parts, the short-part factor of degenerate lines, the
// arrow length of free-form lines and the crossing limit of leader lines.
constexpr double kParallelLimit = 0.999;
// For unit vectors the two orientation limits are far from symmetric: 0.999 still accepts about
// 2.6 degrees off parallel, while 0.001 accepts only about 0.06 degrees off perpendicular.
// Anything between counts as oblique.
constexpr double kSmallLimit = 0.001;
constexpr double kFullCircle = 1.0e-5;
constexpr double kShortPart = 10.0;
// At zero the lengthening of free-form lines adds nothing, so such a line ends at its second
// point.
constexpr double kArrowLength = 0.0;
constexpr double kCrossingFactor = 10.0;
// One limit for circles and lines together, since both loops of HX_imp_ReadFreeAnnotation test the
// size of the same list.
constexpr int kMaxFreeElements = 200;
constexpr std::int16_t kDimensionNoteSubtype = 3;
constexpr int kMaxTextBytes = 512;
constexpr std::int16_t kHidden = 127;

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// One row of the decision: element type, subtype, the member count the empty dimension is stored
// with, and whether its text is a tolerance text, which ends up in IMPSTATE.tolText.
struct Decided {
    std::int16_t type, subtype, members;
    bool tol;
};

// The decision table of forms 1..22 by kind; subtype 0 refuses, -1 and -2
// are the orientation entries of forms 16 and 18.
bool decide(std::int16_t f, std::int16_t k, Decided& d) {
    // A refused pair still leaves these defaults in d, so the result must be tested before d is
    // used.
    d = {3015, f, 3, false};
    auto set = [&](std::int16_t t, std::int16_t s, std::int16_t m = 3, bool tol = false) {
        d = {t, s, m, tol};
        return true;
    };
    switch (f) {
    case 1:
    case 2:
    case 3:
    case 4:
        if (k == 0) return set(3015, f);
        if (k == 1) return set(3021, f);
        if (k == 5) return set(3019, f);
        return false;
    case 5:
    case 6:
        if (k == 0) return set(3015, f);
        if (k == 5) return set(3019, f);
        if (k == 8) return set(3016, f, 7);
        return false;
    case 7:
        if (k == 0) return set(3015, 7);
        if (k == 3) return set(3016, 7, 7, true);
        if (k == 5) return set(3019, 7);
        return false;
    case 8:
        if (k == 0) return set(3015, 8);
        if (k == 3) return set(3021, 8, 5);
        if (k == 5) return set(3019, 8);
        return false;
    case 9:
    case 10:
        if (k == 0 || k == 6) return set(3019, f);
        if (k == 4) return set(3015, f);
        return false;
    case 11:
        if (k == 0) return set(3015, 11);
        if (k == 1) return set(3021, 11);
        if (k == 5) return set(3019, 11);
        if (k == 8) return set(3016, 11);
        return false;
    // set returns true, so the row fills d and accepts in one expression; for another kind the
    // right side is not evaluated and the row refuses.
    case 12: return k == 2 && set(3020, 25, 6, true);
    case 13: return k == 2 && set(3020, 26, 6, true);
    case 14:
    case 15: {
        // Forms 14 and 15 become subtypes 9 and 10.
        const std::int16_t s = static_cast<std::int16_t>(f - 5);
        if (k == 1) return set(3021, s, 5);
        if (k == 3) return set(3020, s, 5);
        if (k == 8) return set(3016, s, 5);
        return false;
    }
    case 16:
        // Both negative entries are resolved in HX_imp_DimensionType: -2 becomes 28, 29 or 30, and
        // -1 becomes 1, 2 or 3.
        if (k == 2) return set(3020, -2, 5);
        if (k == 3) return set(3020, -1, 5);
        return false;
    case 17: return k == 2 && set(3020, 27, 5);
    case 18:
        // Of another kind form 18 names no dimension of its own: the type
        // stays 3015 and the subtype is the one left from the last dimension.
        if (k == 8) return set(3016, -1, 9);
        return set(3015, IMPSTATE.dimSubtype);
    case 19:
        if (k == 3) return set(3020, 4, 5);
        if (k == 8) return set(3016, 4, 7);
        return false;
    case 20: return k == 3 && set(3016, 8, 9);
    case 21: return k == 3 && set(3020, 7, 5);
    case 22: return k == 3 && set(3020, 8, 5);
    default: return set(3015, IMPSTATE.dimSubtype);  // forms outside 1..22 likewise
    }
}

// The class becomes DIMSETTINGS.kind while a dimension is rebuilt. Type 3016 has no case of its
// own and takes the default 1.
std::int16_t classOf(std::int16_t type) {
    switch (type) {
    case 3015: return 2;
    case 3019: return 3;
    case 3020: return 5;
    case 3021: return 6;
    default: return 1;
    }
}

// Groups subtypes by how HX_imp_ReadDimensionPart treats the ends of their line parts. Subtypes
// without a letter, 9, 10 and 27 among them, get 0 and their lines are stored without such a step.
int category(std::int16_t u) {
    if (u >= 1 && u <= 4) return 'A';
    if (u == 5) return 'B';
    if (u == 11) return 'C';
    if (u == 25 || u == 26) return 'D';
    if (u >= 28 && u <= 30) return 'E';
    return 0;
}

// Lines, arcs and notes are attached to the dimension here. The position comes from a fresh member
// count at each call, so no caller has to keep a running index.
void addMember(const ElementHandle& dim, const ElementHandle& m) {
    std::int16_t t = 0, c = 0, r = 0, f = 0;
    MS_memb_GetMemberCount(dim, t, c, r, f);
    Status err = 0;
    MS_memb_SetMembers(dim, 1, c, &m, err);
}

// Stores a line (type 2) or an arc (type 3) from five reals, which travel as bit patterns. It does
// not attach the element: the caller does that with addMember, and a part of code 30 is
// deliberately stored without being attached.
std::int16_t storeMember(const DimensionPartRequest& pr, std::int16_t type, const float v[5], ElementHandle& h) {
    ImportRequest rq;
    // Word 0 of the part request is left out because the type argument takes its place.
    for (int i = 1; i < 8; ++i) rq.w[i] = pr.w[i];
    rq.w[0] = type;
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(v[i]);
    std::int16_t st = 0;
    HX_imp_StoreElement(rq, 5, d, h, st);
    return st;
}

// The text box of a stored note (the anchor and half width along x).
void textExtent(const ElementHandle& note, const float line[5], double& a, double& w) {
    float edges[4][5];
    HX_imp_TextFrame(note, edges, 0.0f);
    float p0[2], p1[2];
    HX_geom_LinePoint(edges[0][3], edges[0], p0);
    HX_geom_LinePoint(edges[0][4], edges[0], p1);
    const float mid[2] = {(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2};
    // The anchor is the middle of the lower edge, measured along the line. The half width is taken
    // from x alone: a box from x 10 to 30 gives 10, whatever the direction of the line.
    a = HX_geom_LineParameter(mid, line);
    w = std::fabs(double{p1[0]} - p0[0]) / 2;
}

// The extent of a note's text box on a line: the line, taken from -10000 to
// 10000, crossed with the box's edges in edge order; a crossing after the
// first counts as the second only farther from it than the crossing limit.
// Each counted crossing is hidden when it lies outside the part's own range.
// Without two crossings, the feet of two corners of the box.
struct TextSpan {
    double s1 = 0, s2 = 0;
    bool hidden1 = false, hidden2 = false;
};

// Returns the two crossings in ascending order along the line, so callers may treat s1 as the near
// side and s2 as the far side of the text.
TextSpan textSpan(const ElementHandle& note, const float v[5]) {
    float edges[4][5];
    HX_imp_TextFrame(note, edges, 0.0f);
    const float whole[5] = {v[0], v[1], v[2], -10000.0f, 10000.0f};
    double t[2] = {};
    int found = 0;
    float first[2] = {};
    for (int i = 0; i < 4 && found < 2; ++i) {
        float p[2];
        Status st = 1;
        MS_geom_IntersectLines(whole, edges[i], p, st);
        if (st != 0) continue;
        // The crossing must lie on the edge itself, not on its prolongation, and within the long
        // range of the line.
        if (!HX_geom_InRange(HX_geom_LineParameter(p, edges[i]), edges[i]) ||
            !HX_geom_InRange(HX_geom_LineParameter(p, whole), whole))
            continue;
        // A line through a corner meets two edges at the same point. Counting both would give a
        // span of no width and hide the real second crossing on a later edge.
        if (found == 1 && std::hypot(double{p[0]} - first[0], double{p[1]} - first[1]) <=
                              DistanceTolerance * kCrossingFactor)
            continue;
        if (found == 0) first[0] = p[0], first[1] = p[1];
        t[found++] = HX_geom_LineParameter(p, whole);
    }
    // A single crossing is not kept either: both values are replaced, so the span comes from one
    // method only.
    if (found < 2) {
        // The feet of two corners: the start of the lower edge and the end
        // of the upper one.
        float c0[2], c1[2], f0[2], f1[2];
        HX_geom_LinePoint(edges[0][3], edges[0], c0);
        HX_geom_LinePoint(edges[1][4], edges[1], c1);
        MS_geom_ProjectPointOnLine(c0, whole, f0);
        MS_geom_ProjectPointOnLine(c1, whole, f1);
        t[0] = HX_geom_LineParameter(f0, whole);
        t[1] = HX_geom_LineParameter(f1, whole);
    }
    TextSpan sp;
    sp.s1 = std::min(t[0], t[1]);
    sp.s2 = std::max(t[0], t[1]);
    const double lo = std::min(v[3], v[4]), hi = std::max(v[3], v[4]);
    // For a part from 0 to 50 and crossings at 40 and 60, the first is visible and the second is
    // hidden. The minimum and maximum above let this work for a range given in either order.
    sp.hidden1 = sp.s1 < lo || sp.s1 > hi;
    sp.hidden2 = sp.s2 < lo || sp.s2 > hi;
    return sp;
}

// The line is already stored when its text is fitted, so a changed range has to be written back
// into the element.
void writeValues(const ElementHandle& h, const float v[5]) { MS_elem_WriteData(h, 5, 0, v); }

void setColour(const ElementHandle& h, std::int16_t colour) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    // The record starts zeroed, so a type word of 0 means there are no attributes to change, and
    // nothing is written back.
    if (rec[0] == 0) return;
    rec[5] = colour;
    MS_attr_SetElementAttributes(h, rec);
}

}  // namespace

// Builds the note of a part from its text fields: size at offset, style word at offset + 1, two
// more style values at offset + 3 and the characters from offset + 4 on. The finished note is
// attached to the dimension here, before the part's own line or arc is stored.
void HX_imp_ReadPartText(std::int32_t position, int offset, const ElementHandle& dim, const float* values, bool arc,
                         const float textPoint[2], ElementHandle& note, std::int16_t& status) {
    status = 0;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    TextWorkspace ws;
    HX_imp_ChooseTextSize(HX_rec_GetReal(position, offset), ws);
    HX_imp_TakeStyleWord(HX_rec_Payload(position, offset + 1), ws);
    const std::uint32_t w2 = HX_rec_Payload(position, offset + 3);
    // The upper half is signed: 0xFFFE has to become -2 over the full 32 bits, hence the two casts
    // before it is stored as unsigned.
    ws.style[12] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(w2 >> 16)));
    ws.style[13] = (w2 >> 8) & 0xFF;
    // The text angle: the part's direction added to the style's angle.
    double dir = 0;
    // For an arc the direction runs from the centre (values 0 and 1) to the text point. A line
    // holds its normal in values 0 and 1, so its direction is (values[1], -values[0]).
    if (arc) dir = std::atan2(textPoint[1] - values[1], textPoint[0] - values[0]);
    else dir = std::atan2(-values[0], values[1]);
    float rad = static_cast<float>(dir), deg = 0;
    std::int16_t dms[3] = {};
    MS_math_ConvertAngleDMS(1, rad, deg, dms);
    // Style angles are kept in tenths of a degree: a direction of 90 degrees adds 900. The style
    // word is read as signed so that a negative angle adds correctly.
    const std::int32_t angle = static_cast<std::int16_t>(ws.style[5]) + static_cast<std::int32_t>(std::lround(deg * 10.0));
    // Brings the sum into 0 to 3599 for negative values too: -450 leaves a remainder of -450 and
    // ends as 3150.
    ws.style[5] = static_cast<std::uint32_t>(((angle % 3600) + 3600) % 3600);
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    // The record length counts the header word, so length - offset - 5 words remain from offset +
    // 4 on. A record of 20 words with offset 6 has 9 words of text; the upper limit is 128 words.
    HX_imp_RecordText(position, offset + 4, std::min(h.length - offset - 5, kMaxTextBytes / 4), text, wide);
    std::int32_t n = static_cast<std::int32_t>(text.size());
    // A tolerance text is cut at the first byte 0xFF that a blank follows. This has to come before
    // the trimming, which then works on the new end.
    if (IMPSTATE.tolText)
        for (std::int32_t i = 0; i + 1 < n; ++i)
            if (text[static_cast<std::size_t>(i)] == 0xFF && text[static_cast<std::size_t>(i) + 1] == ' ') {
                n = i;
                break;
            }
    HX_imp_TrimLabel(n, text.data());
    // A dimension's text is a note of mode 3 (13 for a double-byte text).
    const std::int16_t ts[2] = {1000, static_cast<std::int16_t>(wide ? kNoteWideSubtypeB : kDimensionNoteSubtype)};
    const float pt[6] = {textPoint[0], textPoint[1], 0, 0, 0, 0};
    HX_imp_StoreNoteText(0, ts, pt, ws, n, text.data(), note, status);
    // A note that could not be stored is not attached, and the caller stops before it stores the
    // line or arc.
    if (status != 0) return;
    addMember(dim, note);
}

// Lets a line of code 20 reach the near side of its text. With a line from 0 to 50, a text from 60
// to 80 moves the end to 60, and one from -30 to -10 moves the start to -10. A text wholly within
// the range changes neither end.
void HX_imp_FitLeaderToText(float v[5], const ElementHandle& note, const ElementHandle& line) {
    double a = 0, w = 0;
    textExtent(note, v, a, w);
    if (a - w < v[3]) v[3] = static_cast<float>(a + w);
    else if (v[4] < a + w) v[4] = static_cast<float>(a - w);
    // The new start can lie past the end when the text is longer than the line: range 0 to 50 with
    // a text from -5 to 95 gives a start of 95.
    HX_geom_OrientLine(v);
    writeValues(line, v);
}

// Joins a line part of code 10 to its text. For types 3016 and 3020 the line stops at the text
// box; for the others it runs along the whole text. Depending on subtype the stored line is
// changed in place or further lines are added as members, and v always follows what was written to
// the line.
void HX_imp_StoreLeaderLines(float v[5], const DimensionPartRequest& pr, const ElementHandle& dim,
                             const ElementHandle& note, const ElementHandle& line, std::int16_t& status) {
    status = 0;
    const ImportState& s = IMPSTATE;
    if (s.dimType == 3017 || s.dimType == 3018) return;
    const std::int16_t u = s.dimSubtype;
    DimensionPartRequest lr = pr;
    // Added pieces get member word 6 and no terminators, since the terminators belong to the part
    // itself.
    lr.w[1] = 6;
    lr.w[6] = lr.w[7] = 0;
    auto addLine = [&](double from, double to, std::int16_t colour, ElementHandle* made) {
        // Pieces shorter than the distance tolerance are not made. The status stays 0 and the
        // handle of the caller is left untouched, so its number remains 0.
        if (std::fabs(to - from) < DistanceTolerance) return;
        DimensionPartRequest cr = lr;
        cr.w[5] = colour;
        float l[5] = {v[0], v[1], v[2], static_cast<float>(std::min(from, to)), static_cast<float>(std::max(from, to))};
        ElementHandle h{};
        status = storeMember(cr, 2, l, h);
        if (status == 0) addMember(dim, h);
        if (made) *made = h;
    };
    if (s.dimType == 3016 || s.dimType == 3020) {
        const TextSpan sp = textSpan(note, v);
        double a = 0, w = 0;
        textExtent(note, v, a, w);
        // The line keeps its end and starts at the side of the text nearer to it: with crossings
        // 20 and 40 and an end at 100, the start becomes 40.
        if (u == 9 || u == 10) {
            v[3] = static_cast<float>(std::fabs(sp.s1 - v[4]) < std::fabs(sp.s2 - v[4]) ? sp.s1 : sp.s2);
            HX_geom_OrientLine(v);
            writeValues(line, v);
            return;
        }
        // The mirror case: the start stays, and the end moves to the crossing nearer to it.
        if (u == 11) {
            v[4] = static_cast<float>(std::fabs(sp.s1 - v[3]) < std::fabs(sp.s2 - v[3]) ? sp.s1 : sp.s2);
            HX_geom_OrientLine(v);
            writeValues(line, v);
            return;
        }
        // One line, no added piece. If the whole part lies before the text anchor, its end moves
        // to the near side: 0 to 50 with a text from 60 to 80 becomes 0 to 60. Otherwise the start
        // moves to the far side of the text.
        if (u >= 25 && u <= 27) {
            if (v[3] <= a && v[4] < a) v[4] = static_cast<float>(sp.s1);
            else v[3] = static_cast<float>(sp.s2);
            // A text anchored at or after the end of the part can put the new start past the end.
            if (v[3] > v[4]) std::swap(v[3], v[4]);
            writeValues(line, v);
            return;
        }
        // The text lies wholly before the part, so only the gap between them is bridged and the
        // part itself is not altered.
        if (v[3] > sp.s2) {
            addLine(sp.s2, v[3], 0, nullptr);  // the text before the part
        } else if (v[4] < sp.s1) {
            addLine(v[4], sp.s1, 0, nullptr);  // the text after it
        } else {
            // The text over the part's own range: the part keeps the run
            // before the text, the added line the run after it. A run the
            // text covers to its end (its crossing hidden: outside the
            // range) is kept at its length and drawn hidden.
            const float t1 = v[4];
            ElementHandle added{};
            // For a part from 0 to 100 and a text from 40 to 60, the added line runs from 60 to
            // 100. For a part from 0 to 50 the second crossing is outside, so the added line from
            // 50 to 60 is drawn hidden.
            addLine(sp.s2, t1, sp.hidden2 ? kHidden : 0, &added);
            if (status != 0) return;
            if (sp.hidden2 && added.number == 0) addLine(t1, sp.s2, kHidden, &added);
            // The text starts before the part, so no run is left in front of it. The part keeps
            // its full length but becomes invisible; otherwise it is cut at the first crossing.
            if (sp.hidden1) {
                setColour(line, kHidden);
            } else {
                v[4] = static_cast<float>(sp.s1);
                writeValues(line, v);
            }
            // Stored after the cut, so the value member holds the range the part has now: 0 to 40
            // in the case of a part from 0 to 100, or the full range when the part was hidden.
            if (pr.w[1] == 1) {
                const std::uint32_t range[2] = {bitsOf(v[3]), bitsOf(v[4])};
                Status vs = 0;
                MS_ann_StoreValueMember(dim, 2, 2, range, vs);
            }
        }
        return;
    }
    double a = 0, w = 0;
    textExtent(note, v, a, w);
    if (u == 9 || u == 10) {
        // Here the line runs along the full text: with a text from 20 to 40 and an end at 100 the
        // start becomes 20, where types 3016 and 3020 would take 40.
        const double far = std::fabs(a - w - v[4]) > std::fabs(a + w - v[4]) ? a - w : a + w;
        v[3] = static_cast<float>(far);
        HX_geom_OrientLine(v);
        writeValues(line, v);
        return;
    }
    if (u == 11) {
        const double far = std::fabs(a - w - v[3]) > std::fabs(a + w - v[3]) ? a - w : a + w;
        v[4] = static_cast<float>(far);
        HX_geom_OrientLine(v);
        writeValues(line, v);
        return;
    }
    // A text beyond an end gets a line as long as the gap and the text together: a part from 0 to
    // 50 and a text from 60 to 80 add the line from 50 to 80. With the anchor inside the range
    // nothing is added.
    if (v[3] > a) addLine(a - w, v[3], 0, nullptr);
    if (v[4] < a) addLine(v[4], a + w, 0, nullptr);
}

// Adds an arc between an arc part and a text that lies beyond one of its ends. The text is
// represented by the angles of its lower left and upper right corners about the centre.
void HX_imp_StoreArcExtension(const float arc[5], const DimensionPartRequest& pr, const ElementHandle& dim,
                              const ElementHandle& note, std::int16_t& status) {
    status = 0;
    float edges[4][5];
    HX_imp_TextFrame(note, edges, 0.0f);
    float p0[2], p1[2];
    HX_geom_LinePoint(edges[0][3], edges[0], p0);
    HX_geom_LinePoint(edges[1][4], edges[1], p1);
    float range[5] = {arc[0], arc[1], arc[2], static_cast<float>(HX_geom_AngleAbout(p0, arc)),
                      static_cast<float>(HX_geom_AngleAbout(p1, arc))};
    if (range[3] > range[4]) std::swap(range[3], range[4]);
    // The angles are normalized in a copy, because the part's own values are an input and its arc
    // is already stored.
    float a[5] = {arc[0], arc[1], arc[2], arc[3], arc[4]};
    HX_geom_NormalizeArcAngles(a);
    const double mid = (range[3] + range[4]) / 2;
    // A text whose middle angle lies on the arc needs no extension.
    if (HX_geom_AngleInArc(mid, a)) return;
    DimensionPartRequest lr = pr;
    lr.w[1] = 6;
    lr.w[6] = lr.w[7] = 0;
    float ext[5] = {arc[0], arc[1], arc[2], a[4], range[3]};
    // The nearer end of the arc wins. The remainder folds a difference into half a turn either
    // way, so angles on both sides of zero compare correctly. An arc from 0 to 1 with a text from
    // 1.5 to 1.7 is extended from 1 to 1.5.
    if (std::fabs(std::remainder(mid - a[3], kTwoPi)) < std::fabs(std::remainder(mid - a[4], kTwoPi)))
        ext[3] = range[4], ext[4] = a[3];
    // The chosen end can be numerically smaller than the start, as an end angle may exceed that of
    // the text by a turn.
    HX_geom_NormalizeArcAngles(ext);
    ElementHandle h{};
    status = storeMember(lr, 3, ext, h);
    if (status == 0) addMember(dim, h);
}

// Stores one part record. The order matters: first the note, whose box is needed later, then the
// line or arc with its ends adjusted to the subtype, then the fit to the text, which changes the
// stored line or adds pieces. The request comes by value, so changes to it do not reach the next
// part.
void HX_imp_ReadDimensionPart(std::int32_t position, const HostRecordHeader& ph, DimensionPartRequest pr,
                              const ElementHandle& dim, const float textPoint[2], std::int16_t& status) {
    status = 0;
    const ImportState& s = IMPSTATE;
    const std::int16_t code = ph.view;
    // Five geometry reals and the header word are the least a part can have.
    if (ph.length < 6) {
        status = 1;
        return;
    }
    float v[5];
    HX_rec_GetReals(position, 5, 0, v);
    float extra[3] = {};
    if (ph.length == 8 || ph.length == 9) HX_rec_GetReals(position, ph.length - 7, 5, extra);
    const bool arc = pr.w[0] == 3;
    ElementHandle note{};
    // The text fields start at payload word 6. A part of code 30 has none, whatever its length.
    const bool hasText = ph.length >= 10 && code != 30;
    if (hasText) {
        HX_imp_ReadPartText(position, 6, dim, v, arc, textPoint, note, status);
        if (status != 0) return;
    }
    const std::uint32_t tw = HX_rec_Payload(position, 5);
    if (!arc) {
        bool changed = ph.changed != 0;
        // A line without length is accepted only if its normal is a unit vector, because a point
        // with a valid direction can still be stretched into a short line. Without a text that
        // line is then drawn hidden.
        if (v[3] == v[4]) {
            if (std::fabs(std::hypot(v[0], v[1]) - 1.0) > DistanceTolerance) {
                status = 1;
                return;
            }
            v[4] = static_cast<float>(v[3] + DistanceTolerance * kShortPart);
            if (!hasText) changed = false;
        }
        // The word holds three terminators: the top byte for the first end, the next for the
        // second, and this one for the point where a part of code 15 or 40 is split.
        const std::uint8_t byte2 = static_cast<std::uint8_t>(tw >> 8);
        if (code != 30) {
            pr.w[6] = HX_imp_MapTerminator(static_cast<std::int16_t>(tw >> 24));
            pr.w[7] = HX_imp_MapTerminator(static_cast<std::int16_t>((tw >> 16) & 0xFF));
        }
        float vpos = extra[0];
        if (code == 15 || code == 40) vpos = HX_rec_GetReal(position, 6);
        if (v[3] > v[4]) {
            // Negating all five values describes the same points with the opposite direction: a
            // range of 50 to 20 becomes -50 to -20. The first end stays first, so the terminators
            // keep their places, but the split position must change sign as well.
            for (float& x : v) x = -x;
            vpos = -vpos;
        }
        const int cat = category(s.dimSubtype);
        bool split = false;
        float splitFrom = 0, splitTo = 0;
        // Looks at the terminators after mapping; one of these four codes at either end sets the
        // class word to 9, for types 3016 and 3020 only.
        auto ruleA = [&]() {
            if ((s.dimType == 3016 || s.dimType == 3020)) {
                for (std::int16_t c : {pr.w[6], pr.w[7]})
                    if (c == 2 || c == 10 || c == 12 || c == 18) pr.w[3] = 9;
            }
        };
        if (cat == 'A') ruleA();
        else if (cat == 'B' && pr.w[7] == 0) {
            // Negating and then exchanging the range turns the line round: 0 to 50 becomes -50 to
            // 0 with the old end first. The terminators are not exchanged, so the first one now
            // belongs to the other end.
            for (float& x : v) x = -x;
            std::swap(v[3], v[4]);
        } else if (cat == 'C' && code == 10 && pr.w[6] == 0) {
            for (float& x : v) x = -x;
            std::swap(v[3], v[4]);
            // Unlike subtype 5, the terminators move with their ends here, and the empty one comes
            // last.
            std::swap(pr.w[6], pr.w[7]);
        } else if (cat == 'D' && code == 40) {
            if (vpos > v[3] && vpos < v[4] && byte2 != 4) {
                pr.w[7] = HX_imp_MapTerminator(byte2);
                pr.w[1] = 6;
                split = true;
                splitFrom = vpos, splitTo = v[4];
                std::swap(v[4], vpos);
            }
            // After a split vpos is the old end, so the distance covers the whole original range:
            // 100 for a part of 0 to 100 split at 40. Subtype 25 takes the start as its point
            // after a split and vpos without one; subtype 26 derives it from both positions.
            const double P = s.dimSubtype == 26 ? (v[3] + vpos) * hxfix::kMidpointFactor : (pr.w[1] == 6 ? v[3] : vpos);
            const double d = std::fabs(v[3] - vpos) * (s.dimSubtype == 26 ? hxfix::kDistanceFactor : 1.0f);
            float pt[2];
            HX_geom_LinePoint(P, v, pt);
            const std::uint32_t vals[3] = {bitsOf(pt[0]), bitsOf(pt[1]), bitsOf(static_cast<float>(d))};
            Status vs = 0;
            MS_ann_StoreValueMember(dim, 3, 2, vals, vs);
        } else if (cat == 'E' && code == 15) {
            if (vpos > v[3] && vpos < v[4] && byte2 != 4) {
                pr.w[7] = HX_imp_MapTerminator(byte2);
                split = true;
                splitFrom = vpos, splitTo = v[4];
                // The range up to the split point has to be taken before the exchange, as vpos is
                // the old end afterwards.
                const std::uint32_t vals[2] = {bitsOf(v[3]), bitsOf(vpos)};
                std::swap(v[4], vpos);
                Status vs = 0;
                MS_ann_StoreValueMember(dim, 2, 2, vals, vs);
            }
            // Runs after the split because the second terminator may just have been replaced.
            ruleA();
        }
        // Set last, so it also reaches the second line of a split, whose request is copied from
        // this one.
        if (!changed) pr.w[5] = kHidden;
        ElementHandle h{};
        status = storeMember(pr, 2, v, h);
        if (status != 0) return;
        if (code != 30) addMember(dim, h);
        if (split) {
            DimensionPartRequest sr = pr;
            // For subtypes 25 and 26 the second line takes member word 1 and the first one 6; for
            // 28 to 30 the first line keeps its word and the second takes 6.
            sr.w[1] = static_cast<std::int16_t>(s.dimSubtype == 25 || s.dimSubtype == 26 ? 1 : 6);
            sr.w[6] = sr.w[7] = 0;
            float l[5] = {v[0], v[1], v[2], splitFrom, splitTo};
            ElementHandle h2{};
            status = storeMember(sr, 2, l, h2);
            if (status != 0) return;
            addMember(dim, h2);
        }
        // Both fits need the handle of the stored line, since they write the new range into it.
        if (note.number != 0 && code == 10) HX_imp_StoreLeaderLines(v, pr, dim, note, h, status);
        else if (note.number != 0 && code == 20) HX_imp_FitLeaderToText(v, note, h);
        return;
    }
    // An arc of one full turn is stored as exactly 0 to two pi, wherever it began: 1.0 to 7.28319
    // loses its starting angle.
    if (std::fabs(v[4] - v[3] - kTwoPi) < kFullCircle) {
        v[3] = 0;
        v[4] = static_cast<float>(kTwoPi);
    }
    pr.w[6] = HX_imp_MapTerminator(static_cast<std::int16_t>(tw >> 24));
    pr.w[7] = HX_imp_MapTerminator(static_cast<std::int16_t>((tw >> 16) & 0xFF));
    if (ph.changed == 0) pr.w[5] = kHidden;
    ElementHandle h{};
    status = storeMember(pr, 3, v, h);
    if (status != 0) return;
    addMember(dim, h);
    if (note.number != 0 && code == 10) HX_imp_StoreArcExtension(v, pr, dim, note, status);
}


// Maps a host terminator byte. For an older host, 0 to 6 stay, 9 to 13 become 1 when odd and 2
// when even, 14 becomes 3, and other codes become 0.
std::int16_t HX_imp_MapTerminator(std::int16_t c) {
    if (HostReleaseMinor < kHostReleaseMinor) {
        if (c >= 0 && c <= 6) return c;
        if (c >= 9 && c <= 13) return static_cast<std::int16_t>(c % 2 == 1 ? 1 : 2);
        return c == 14 ? 3 : 0;
    }
    // This test has to precede the one for codes above 32, which would turn them into 0. The
    // result is not mapped again: 130 gives 2 and 132 gives 4.
    if (c >= 128) return static_cast<std::int16_t>(c - 128);
    if (c == 4 || c == 8 || c == 16 || (c >= 19 && c <= 30) || c > 32) return 0;
    return c;
}

std::int16_t HX_imp_ReleaseMinor(std::int16_t level) {
    // Levels from 1 to 1999 lose their last digit, so 185 gives 18; others count as the release
    // this code is written for.
    return level > 0 && level < 2000 ? static_cast<std::int16_t>(level / 10) : kHostReleaseMinor;
}

void HX_imp_DimensionType(std::int16_t form, std::int32_t position, std::int16_t kind, std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    Decided d{};
    // On refusal IMPSTATE is left alone, so a later form that reuses the last subtype still finds
    // the one of the last accepted dimension.
    if (!decide(form, kind, d)) {
        char text[64];
        std::snprintf(text, sizeof text, "A dimension of form %d and kind %d is not taken over.", form, kind);
        HX_msg_Print(kSevBoth, 1016, text);
        HX_imp_Warn(2);
        status = 1;
        return;
    }
    if (d.subtype < 0) {
        // Orientation entries: the direction of payload reals 8 and 9 against the view's x axis.
        float pl[5] = {0, 0, 1, 0, 1};
        std::int16_t isSub = 0;
        ElementHandle c{};
        MS_cont_GetCurrent(isSub, c);
        MS_elem_GetViewPlacement(c, pl, 1);
        // The absolute value makes opposite directions equal. In an unrotated view the direction
        // (1, 0) gives 1, hence subtype 28 or 2, and (0, 1) gives 0, hence 30 or 1.
        const double dot = std::fabs(HX_rec_GetReal(position, 8) * pl[2] + HX_rec_GetReal(position, 9) * pl[3]);
        const bool sub30 = d.subtype == -2;
        if (dot > kParallelLimit) d.subtype = sub30 ? 28 : 2;
        else if (dot < kSmallLimit) d.subtype = sub30 ? 30 : 1;
        else d.subtype = sub30 ? 29 : 3;
    }
    // Written together once the orientation entries are resolved; the part functions read type and
    // subtype from here rather than as arguments.
    s.dimType = d.type;
    s.dimSubtype = d.subtype;
    s.dimMembers = d.members;
    s.tolText = d.tol;
    s.dimClass = classOf(d.type);
}


// Reads a dimension in fixed order: type and subtype into IMPSTATE, the empty element, its value,
// the parts as members, then the optional rebuild. The record is marked with the element number
// only at the very end, so a return before that leaves it unmarked.
void HX_imp_ReadDimension(std::int32_t& position, std::int32_t length, const ImportRequest& request,
                          std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    const std::uint32_t w0 = HX_rec_Payload(position, 0);
    // Free-form annotations are only reported by status 128 here; nothing is stored and IMPSTATE
    // keeps its values.
    if ((w0 >> 24) == 128) {
        status = 128;
        return;
    }
    // Payload words up to 6 are read below, which with the header word makes eight.
    if (length < 8) {
        status = 1;
        return;
    }
    HX_imp_DimensionType(static_cast<std::int16_t>((w0 >> 16) & 0xFF), position, static_cast<std::int16_t>(w0 >> 24),
                         status);
    if (status != 0) return;
    ElementHandle dim{};
    std::uint16_t serial = 0;
    Status err = 0;
    // The element must exist before the parts are read, because each of them attaches its members
    // to this handle.
    MS_elem_StoreEmptyElement(s.dimType, s.dimSubtype, s.dimMembers, serial, dim, err);
    if (err != 0) {
        status = err == 1 ? 1 : kHxFatal;
        return;
    }
    const std::uint32_t w4 = HX_rec_Payload(position, 4);
    // A zero word is replaced by -1 instead of being converted.
    const float value = w4 == 0 ? -1.0f : HX_real_FromHost(w4);
    const std::uint32_t values[2] = {bitsOf(value), bitsOf(HX_rec_GetReal(position, 6))};
    MS_ann_StoreValueMember(dim, 2, 0, values, err);
    if (err == 100) {
        status = kHxFatal;
        return;
    }
    const float textPoint[2] = {HX_rec_GetReal(position, 1), HX_rec_GetReal(position, 2)};
    // The parts, up to the end record, within the member.
    bool rebuild = false;
    int extensions = 0;
    // The low half of word 0 is the distance from the record to its first part; with 0 the parts
    // begin at position + 8.
    const int offset = static_cast<int>(w0 & 0xFFFF);
    std::int32_t at = position + (offset > 0 ? offset : HX_rec_DecodeHeader(position).length - (length & 0xFF) + 8);
    if (offset <= 0) at = position + 8;
    for (int guard = 0; guard < 256 && status == 0; ++guard) {
        // The parts lie inside the body, the end record too (it may be the
        // body's last word); a dimension without its end record is damaged.
        const std::int32_t partLength = at >= RECWALK.first && at <= RECWALK.end ? HX_rec_DecodeHeader(at).length : 0;
        // A length of zero would keep the walk on the same record, and a part reaching past the
        // body would read foreign words.
        if (partLength <= 0 || at + partLength - 1 > RECWALK.end) {
            status = kHxDamaged;
            return;
        }
        const HostRecordHeader ph = HX_rec_DecodeHeader(at);
        const std::int16_t code = ph.view;
        if (code == 60) break;
        DimensionPartRequest pr;
        // Codes 20 to 60 are read as lines even when the record kind says arc.
        pr.w[0] = ph.kind == 3 && (code < 20 || code > 60) ? 3 : 2;
        pr.w[2] = ph.changed;
        pr.w[3] = ph.cls;
        switch (code) {
        // The first part of code 20 gets member word 2, the following ones 3, counted over the
        // whole dimension.
        case 20: pr.w[1] = static_cast<std::int16_t>(extensions++ == 0 ? 2 : 3); break;
        case 30: pr.w[1] = 0; break;
        case 40: pr.w[1] = static_cast<std::int16_t>(s.dimSubtype >= 25 && s.dimSubtype <= 27 ? 1 : 4); break;
        case 50: pr.w[1] = static_cast<std::int16_t>(s.dimSubtype >= 25 && s.dimSubtype <= 30 ? 12 : 5); break;
        default: pr.w[1] = 1; break;
        }
        if (code == 50) {
            rebuild = true;
            // The flag holds only while this one part is read; it is cleared right after the call.
            s.valueOnly = !(s.dimType == 3021 && s.dimSubtype == 8);
        }
        HX_imp_ReadDimensionPart(at, ph, pr, dim, textPoint, status);
        s.valueOnly = false;
        at += ph.length;
    }
    if (HX_imp_FailsMember(status)) return;
    // A tolerance dimension is read under its table type and relabelled as 3021 afterwards. Class
    // 6 is the one classOf gives for 3021, and it must be set before the rebuild uses it.
    // IMPSTATE.dimType is not changed, so the message below still names the original type.
    if (s.tolText) {
        s.dimClass = 6;
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(dim, rec, len);
        rec[0] = 3021;
        MS_attr_SetElementAttributes(dim, rec);
    }
    if (rebuild && status == 0) {
        MS_ann_CollectMembers(dim);
        // The rebuild takes its text position from the element in slot 4; without one it cannot
        // run, and the dimension is reported as incomplete.
        if (DIMMEMBERS.slots[4].number != 0) {
            std::uint32_t np[2] = {};
            MS_elem_ReadData(DIMMEMBERS.slots[4], 2, 2, np);
            const float point[2] = {std::bit_cast<float>(np[0]), std::bit_cast<float>(np[1])};
            // Both globals belong to the annotation commands and are put back after the rebuild,
            // so the import leaves their settings unchanged.
            const std::int16_t quiet = DimensionQuiet, kind = DIMSETTINGS.kind;
            DimensionQuiet = 1;
            DIMSETTINGS.kind = s.dimClass;
            Status rs = 0;
            float textAt[2] = {point[0], point[1]}, old[2] = {};
            HX_services().dimRebuild(1, dim, textAt, old, rs);
            DimensionQuiet = quiet;
            DIMSETTINGS.kind = kind;
        } else {
            status = 1;
        }
    }
    // An incomplete dimension is reported but kept: it still gets its flag, and the record is
    // marked with its number.
    if (status != 0 && !HX_imp_FailsMember(status)) {
        static constexpr const char* kByType[] = {"A dimension of type 3015 cannot be read whole.",
                                                  "A dimension of type 3016 cannot be read whole.",
                                                  "A dimension of type 3019 cannot be read whole.",
                                                  "A dimension of type 3020 cannot be read whole.",
                                                  "A dimension of type 3021 cannot be read whole."};
        const int i = s.dimType == 3015 ? 0 : s.dimType == 3016 ? 1 : s.dimType == 3019 ? 2 : s.dimType == 3020 ? 3 : 4;
        HX_msg_Print(kSevBoth, 1013, kByType[i]);
    }
    HX_imp_SetAnnotationFlag(dim, request.w[2]);
    HX_rec_MarkElement(position, dim.number);
}

// Turns the circle and line groups of one record into separate elements and then overwrites the
// start of the payload with their numbers. The groups must all be read before that.
void HX_imp_ReadFreeAnnotation(std::int32_t position, std::int32_t length, const ImportRequest& request,
                               std::int16_t& status) {
    status = 0;
    std::vector<std::uint16_t> made;
    int at = 4;
    const int words = length - 1;
    float scale = 1.0f;
    MS_model_GetScale(scale);
    // Groups of 8 words of code 6 are circles, then groups of 7 of code 7 lines.
    while (at + 8 <= words && (HX_rec_Payload(position, at) & 0xFFFF) == 6 &&
           static_cast<int>(made.size()) < kMaxFreeElements) {
        float c[5];
        HX_rec_GetReals(position, 5, at + 1, c);
        ImportRequest rq = request;
        rq.w[0] = 3;
        rq.w[1] = 0;
        rq.w[3] = 0;
        std::uint32_t d[5];
        for (int i = 0; i < 5; ++i) d[i] = bitsOf(c[i]);
        ElementHandle h{};
        HX_imp_StoreElement(rq, 5, d, h, status);
        if (status != 0) return;
        made.push_back(h.number);
        // The last two words of the group are the circle's attribute record
        // (a header of kind 15 and its word of colour, size and style).
        const std::int32_t attribute = position + 1 + at + 6;
        const HostRecordHeader ah = HX_rec_DecodeHeader(attribute);
        // A group is its code word, five reals and these two words. With the first group at
        // payload word 4, the attribute header is payload word 10. Other contents are passed over.
        if (ah.kind == 15 && ah.length == 2) {
            HX_imp_ReadAttributeRecord(attribute, ah.length, ah.cls, ah.view, h.number, status);
            if (HX_imp_FailsMember(status)) return;
            // A problem with the attributes that does not fail the member is dropped, so the
            // circle still counts.
            status = 0;
        }
        at += 8;
    }
    while (at + 7 <= words && (HX_rec_Payload(position, at) & 0xFFFF) == 7 &&
           static_cast<int>(made.size()) < kMaxFreeElements) {
        float p[4];
        HX_rec_GetReals(position, 4, at + 1, p);
        float line[5];
        Status ls = 0;
        MS_geom_LineFromPoints(p, p + 2, line, ls);
        // Advanced before the test, so that a line its two points cannot define is skipped without
        // reading the same group again.
        at += 7;
        if (ls != 0) continue;
        line[4] = static_cast<float>(line[4] + scale * kArrowLength);
        ImportRequest rq = request;
        rq.w[0] = 2;
        rq.w[1] = 0;
        rq.w[3] = 0;
        std::uint32_t d[5];
        for (int i = 0; i < 5; ++i) d[i] = bitsOf(line[i]);
        ElementHandle h{};
        HX_imp_StoreElement(rq, 5, d, h, status);
        if (status != 0) return;
        made.push_back(h.number);
    }
    // A record that yields no element at all is reported by status 1.
    if (made.empty()) {
        status = 1;
        return;
    }
    // The record names every element made: the multi-element marker and the numbers.
    HX_rec_PutWord(position + 1, std::uint32_t{kHxMultiMarker} << 16 | static_cast<std::uint32_t>(made.size()));
    // Two numbers share a word, the first in the upper half; an odd count leaves the last lower
    // half 0. Each element came from seven or eight words, so half a word each fits into the
    // record.
    for (std::size_t i = 0; i < made.size() && static_cast<int>(2 + i / 2) < words; i += 2) {
        const std::uint16_t lo = i + 1 < made.size() ? made[i + 1] : 0;
        HX_rec_PutWord(position + 2 + static_cast<std::int32_t>(i / 2), std::uint32_t{made[i]} << 16 | lo);
    }
    (void)kCrossingFactor;
}

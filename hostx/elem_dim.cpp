// Dimensions with part records: a head (kind 8 class 5) naming the host's
// form and kind with the measured value, one part record per member (the
// dimension line with the value text, extension and terminator lines) and
// an end record. A dimension is written whole or not at all. Nothing in the
// drawing is changed: reversed or oriented members are worked on as copies.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/elem.h"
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

constexpr double kPi = std::numbers::pi;
// End tolerance of the joined ranges, the orientation threshold of the
// auxiliary line, the arc tolerance of the text angle and the coincidence
// factor of two lines (times the drawing unit).
constexpr double kEndTolerance = 1.0e-3;
// Compared with the dot product of two line normals, so at zero the main line is turned as soon as
// the normals are more than 90 degrees apart.
constexpr double kOrientation = 0.0;
// In radians; a text angle this close outside an arc end counts as on the arc and is not moved by
// a full turn.
constexpr double kArcTolerance = 1.0e-4;
constexpr double kCoincidence = 1.0e-3;
// The whole length goes into the low byte of the head's first word, which holds no more than 255.
constexpr int kMaxDimensionWords = 255;
constexpr int kMaxTextWords = 129;
constexpr std::int16_t kHidden = 127;

// The value becomes the last field of a part's record key. In the choice of the extra record, 0
// stands for writing none.
enum PartCode : std::int16_t { line = 10, extra = 15, extension = 20, terminator = 40, leader = 50, end = 60 };

// The first byte goes to the top of the word whatever the machine's byte order: C1 C2 C3 40 gives
// 0xC1C2C340.
std::uint32_t textWord(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// A member with its values (a line {nx, ny, c, t0, t1} or an arc {cx, cy, r, a0, a1}).
struct Member {
    HxElement e;
    float v[5] = {};
    // Stays false for an empty role, so each role must be tested with this before its values mean
    // anything.
    bool live = false;
};

// A zero handle or one that fails the check gives a member that is not live, with zero values; the
// caller drops it and goes on with the others.
Member member(const ElementHandle& h) {
    Member m;
    if (h.number == 0) return m;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return m;
    m.e = HX_exp_ReadElement(h);
    const auto r = HX_exp_ReadReals(h, 5);
    std::copy(r.begin(), r.end(), m.v);
    m.live = true;
    return m;
}

bool isHidden(const HxElement& e) { return e.attr[5] == kHidden; }
// An absolute tolerance on line parameters; unlike sameLine it does not grow with the drawing
// scale.
bool near(double a, double b) { return std::fabs(a - b) <= kEndTolerance; }

// Changes signs in place without exchanging the ends: a range 2..5 becomes -2..-5, so v[3] is
// still the same end. reverse exchanges them.
void negate(float* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = -v[i];
}

// The line's five values reversed: the same line, its parameter running the other way.
void reverse(float v[5]) {
    // v[3] is overwritten before v[4] needs it. A range 2..5 becomes -5..-2 and so stays
    // ascending.
    const float t0 = v[3];
    v[0] = -v[0], v[1] = -v[1], v[2] = -v[2], v[3] = -v[4], v[4] = -t0;
}

// 0 when the lines coincide in either orientation.
int sameLine(const float* a, const float* b) {
    float u = 1.0f;
    MS_model_GetScale(u);
    const double tol = u * kCoincidence;
    // The normal and offset of one line can carry either sign: (0, 1, 5) and (0, -1, -5) are the
    // same line. The ranges are not compared.
    for (int sign : {1, -1}) {
        const bool same = std::fabs(a[0] - sign * b[0]) <= tol && std::fabs(a[1] - sign * b[1]) <= tol &&
                          std::fabs(a[2] - sign * b[2]) <= tol;
        if (same) return 0;
    }
    return 1;
}

// Reverses a copy of a line when its normal points against the direction of angle.
void orientLine(float v[5], double theta) {
    // This is the normal of a line running along theta. Only its larger component is compared, as
    // the other may be near zero and its sign meaningless. For theta 0 it is (0, 1), so a line
    // with v[1] = -1 is reversed.
    const double d[2] = {-std::sin(theta), std::cos(theta)};
    const int k = std::fabs(d[1]) > std::fabs(d[0]) ? 1 : 0;
    if (d[k] * v[k] < 0) reverse(v);
}

// Terminator codes for the host.
std::int16_t mapTerminator(std::int16_t c) {
    // Codes not listed pass unchanged, so 0 remains 0 for the tests below. Mapping twice does no
    // harm, since 13, 1 and 2 map to themselves; codes mapped early go through here again in
    // terminatorWord.
    switch (c) {
    case 7: return 13;
    case 31: return 1;
    case 32: return 2;
    default: return c;
    }
}

std::int16_t outside(std::int16_t c) {
    // Each listed code gains 128, the top bit of its byte (2 becomes 130); the others stay as they
    // are.
    switch (c) {
    case 2: return 130;
    case 10: return 138;
    case 12: return 140;
    case 18: return 146;
    default: return c;
    }
}

std::uint32_t terminatorWord(std::int16_t start, std::int16_t end) {
    // The start code fills the top byte and the end code the next: 31 and 7 give 0x010D0000.
    return static_cast<std::uint32_t>(mapTerminator(start) & 0xFF) << 24 |
           static_cast<std::uint32_t>(mapTerminator(end) & 0xFF) << 16;
}

// The record buffer as it stood before the dimension: all or nothing.
struct Writer {
    std::int32_t start = 0;
    std::int16_t status = 0;
    std::int32_t put(const HostRecordKey& key, const std::vector<std::uint32_t>& words) {
        std::int32_t pos = 0;
        // The first failure sticks: later calls write nothing and return 0, so the caller can put
        // all its parts and test status once at the end.
        if (status == 0) HX_rec_PutWords(key, static_cast<int>(words.size()), words.data(), pos, status);
        return status == 0 ? pos : 0;
    }
};

// The text block of a part: height, style word, position, second style word, text.
struct TextBlock {
    float height = 0;
    std::uint32_t style = 0, style2 = 0;
    std::vector<std::uint32_t> words;
};

}  // namespace

void HX_exp_DimensionForm(std::int16_t type, std::int16_t u, std::int16_t& form, std::int16_t& kind,
                          std::int16_t& status) {
    // Status 1 means an unknown type, which cannot be written. Status 2 means an unknown subtype:
    // form and kind still hold usable fallback values and the caller goes on with them.
    status = 0;
    form = u;
    kind = 0;
    switch (type) {
    case 3015: kind = (u == 9 || u == 10) ? 4 : 0; return;
    case 3016:
        // Subtype 8 gives kind 3 and form 20; an unlisted 12 gives kind 8, form 18 and status 2.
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
        // Subtypes 25 and 26 get kind 3 here, but the caller raises it to 2 when the dimension has
        // a reference line.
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
        // An unlisted subtype keeps its own number as the form here, where the two types above
        // fall back to a fixed one.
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

// Sorts the members into roles, picks the main line or arc, formats the value text and then puts
// the head, the optional extra record, the main part, the other parts and the end record. The
// head's length and the end record's code are patched in last, when the total is known. A full
// buffer or an overlong dimension sets the buffer back to where it stood. Status 10 means too few
// members or no main member, 1 refused, 2 written with a fallback form.
void HX_exp_WriteDimension(const HxElement& e, std::int16_t& status) {
    status = 0;
    const std::int16_t type = e.type(), sub = e.subtype();
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(e.h, t, count, refs, fl);
    // Tested before count becomes a vector size, so a zero or negative count ends here.
    if (count < 2) {
        status = kHxNoLength;
        return;
    }
    std::vector<ElementHandle> hs(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(e.h, count, 0, hs.data());
    // Member roles: the last member of a role wins.
    Member l21, a31, l25, ref, x26, a36, note;
    // Keeps the live members in member order, including those that lost their role to a later one;
    // the extent and the last loop go over it.
    std::vector<Member> all;
    ElementHandle value{};
    for (const ElementHandle& h : hs) {
        Member m = member(h);
        if (!m.live) continue;
        const std::int16_t mt = m.e.type(), ms = m.e.subtype();
        if (mt == 2 && ms == 1) l21 = m;
        else if (mt == 2 && ms == 5) l25 = m;
        else if (mt == 3 && ms == 1) a31 = m;
        else if (mt == 2 && ms == 12) ref = m;
        else if (mt == 2 && ms == 6) x26 = m;
        else if (mt == 3 && ms == 6) a36 = m;
        else if (mt == 1000) note = m;
        else if (mt == 3009) value = h;
        all.push_back(m);
    }
    // A line of subtype 5 takes precedence as main member, then an arc of subtype 1, then a line
    // of subtype 1.
    const bool leaderForm = l25.live;
    const bool arcDim = !leaderForm && a31.live;
    Member mainMember = leaderForm ? l25 : arcDim ? a31 : l21;
    if (!mainMember.live) {
        status = kHxNoLength;
        return;
    }
    // M is the working range that the steps below reverse, negate or extend; mainMember keeps the
    // values as read.
    float M[5];
    std::copy(mainMember.v, mainMember.v + 5, M);
    std::int16_t s = mainMember.e.attr[6], p2 = mainMember.e.attr[7];
    // The codes change places with the ends, so each terminator stays at its own point.
    if (sub == 11 && !arcDim) {
        reverse(M);
        std::swap(s, p2);
    }
    // The value text and its placement.
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    // Starts as failed, so a dimension without a note takes the default style just like one whose
    // note cannot be formatted.
    Status ns = 1;
    if (note.live) MS_note_FormatText(pos, style, len, text, note.e.h, ns);
    if (ns != 0) {
        std::uint32_t defaults[kNoteWorkspaceDwords];
        MS_note_SaveWorkspace(1, defaults);
        std::copy(defaults, defaults + kNoteStyleValues, style);
        // The single blank is removed by the trimming below, which leaves an empty text.
        text[0] = ' ';
        len = 1;
    }
    const bool wide = note.live && (note.e.subtype() == kNoteWideSubtypeA || note.e.subtype() == kNoteWideSubtypeB);
    const int bytes = wide ? 2 : 1;
    std::uint32_t vr[2] = {};
    // The two words are the bit patterns of floats, hence the bit casts and not conversions.
    MS_ann_ReadValueMember(e.h, 2, 0, vr);
    const float measured = std::bit_cast<float>(vr[0]);
    float second = std::bit_cast<float>(vr[1]);
    // With a negative value a closing 255 is dropped before the blanks, so blanks in front of it
    // are trimmed too. Lengths count characters, so the index is scaled by the bytes of each.
    if (measured < 0 && len > 0 && text[(len - 1) * bytes] == 255 && note.e.subtype() != kNoteWideSubtypeB) --len;
    while (len > 0 && text[(len - 1) * bytes] == ' ') --len;
    // The text angle relative to the dimension's direction (tenths of a degree).
    double dir = 0;
    // For an arc the direction runs from its centre to the text point. A line with normal (nx, ny)
    // runs along (ny, -nx), so (0, 1) gives 0 and (-1, 0) gives 90 degrees.
    if (arcDim) dir = std::atan2(pos[1] - M[1], pos[0] - M[0]);
    else dir = std::atan2(-M[0], M[1]);
    float radians = static_cast<float>(dir), degrees = 0;
    std::int16_t dms[3] = {};
    MS_math_ConvertAngleDMS(1, radians, degrees, dms);
    // The cast reads the low half of the style word as a signed angle. A text at 900 on a
    // dimension running at 45 degrees gives 900 - 450 = 450.
    std::int32_t angle = static_cast<std::int16_t>(style[5]) - static_cast<std::int32_t>(std::lround(degrees * 10.0));
    // Here the text can only run with or against the reference line, by the sign of its ny.
    // Without a live reference, subtype 27 sees ny = 0 and gets angle 0.
    if (type == 3020 && ((ref.live && (sub == 25 || sub == 26)) || sub == 27)) angle = ref.v[1] < 0 ? 1800 : 0;
    if ((type == 3016 || type == 3020 || type == 3021) && (sub == 7 || sub == 8)) angle = 0;
    TextBlock tb;
    tb.height = std::bit_cast<float>(style[0]);
    // The angle takes the upper 16 bits, negative ones in two's complement (-450 is 0xFE3E); below
    // it lie fields of 5, 1, 2, 4 and 4 bits. The masks keep a large value out of its neighbours.
    tb.style = static_cast<std::uint32_t>(static_cast<std::uint16_t>(angle)) << 16 | (style[7] & 0x1F) << 11 |
               (style[8] & 1) << 10 | (style[9] & 3) << 8 | (style[10] & 0xF) << 4 | (style[11] & 0xF);
    tb.style2 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(style[12])) << 16 | (style[13] & 0xFF) << 8;
    {
        // Filled with host blanks beforehand so that a last word only partly covered by text is
        // padded: 5 bytes make 2 words, the second ending in three blanks.
        std::vector<std::uint8_t> host(4 * kMaxTextWords + 8, kHostBlank);
        std::int32_t hl = 0;
        std::int16_t two = 0;
        HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, len, text, hl, host.data(), 4 * kMaxTextWords, two);
        const int n = std::min(kMaxTextWords, (hl + 3) / 4);
        for (int i = 0; i < n; ++i) tb.words.push_back(textWord(host.data() + 4 * i));
    }
    std::int16_t form = 0, kind = 0, fs = 0;
    HX_exp_DimensionForm(type, sub, form, kind, fs);
    // Nothing has been put yet, so no buffer needs setting back. Status 2 is carried to the end
    // instead.
    if (fs == 1) {
        status = 1;
        return;
    }
    if (type == 3020 && ref.live) kind = 2;
    if (type == 3016 || type == 3020) second = 0;
    // The extent: the farthest end of a line, arc or reference member from the text point.
    double extent = 0;
    // Measured on the members as stored, before any range is changed below. A text point at (0, 0)
    // and an end at (3, 4) give at least 5; a member whose ends cannot be read is left out.
    for (const Member& m : all) {
        if (m.e.type() != 2 && m.e.type() != 3) continue;
        float a[2], b[2], ta[2], tb2[2];
        Status gs = 0;
        MS_geom_GetEndGeometry(m.e.h, a, b, ta, tb2, gs);
        if (gs != 0) continue;
        extent = std::max({extent, std::hypot(double{a[0]} - pos[0], double{a[1]} - pos[1]),
                           std::hypot(double{b[0]} - pos[0], double{b[1]} - pos[1])});
    }
    Writer w;
    // Must be taken before the head is put, since both failure paths set the buffer back to it.
    w.start = RECBUF.next;
    // The low byte starts as 8 and is replaced by the full length at the end; kind 1 with form 2
    // starts as 0x01020008.
    const std::int32_t head =
        w.put(HX_exp_Key(e, 5, 8),
              {static_cast<std::uint32_t>(kind & 0xFF) << 24 | static_cast<std::uint32_t>(form & 0xFF) << 16 | 8u,
               HX_real_ToHostWord(pos[0]), HX_real_ToHostWord(pos[1]), HX_real_ToHostWord(static_cast<float>(extent)),
               HX_real_ToHostWord(measured), 0, HX_real_ToHostWord(second)});
    // The main part's range and codes, and the extra record of a reference line.
    const bool lines = type == 3016 || type == 3020 || type == 3021 ||
                       ((type == 3015 || type == 3019) && (sub == 7 || sub == 8 || sub == 25 || sub == 26));
    // These subtypes skip the adjustments below and keep the range and codes taken from the main
    // member.
    const bool noLines = (type == 3016 || type == 3020) && (sub == 9 || sub == 10);
    const std::int16_t K = mapTerminator(mainMember.e.attr[6]), L = mapTerminator(mainMember.e.attr[7]);
    // X is the auxiliary member of subtype 6, an arc or a line to match the main member. When it
    // is missing, N, Mp and Xv stay zero.
    const Member& X = arcDim ? a36 : x26;
    std::int16_t N = 0, Mp = 0;
    float Xv[5] = {};
    if (X.live) {
        N = mapTerminator(X.e.attr[6]);
        Mp = mapTerminator(X.e.attr[7]);
        std::copy(X.v, X.v + 5, Xv);
    }
    // Puts one part: five reals and the terminator word, then, when a block is given, height,
    // style, place, second style and text. place is ignored without a block.
    auto putPart = [&](std::int16_t code, const HxElement& me, const float* v, bool arc, std::int16_t start,
                       std::int16_t stop, const TextBlock* block, float place) {
        std::vector<std::uint32_t> words;
        for (int i = 0; i < 5; ++i) words.push_back(HX_real_ToHostWord(v[i]));
        words.push_back(terminatorWord(start, stop));
        if (block) {
            words.push_back(HX_real_ToHostWord(block->height));
            words.push_back(block->style);
            words.push_back(HX_real_ToHostWord(place));
            words.push_back(block->style2);
            words.insert(words.end(), block->words.begin(), block->words.end());
        }
        // The main member and any leader part take class 1; the others take the low three bits of
        // their host style.
        const std::int16_t cls = code == leader || me.h.number == mainMember.e.h.number
                                     ? 1
                                     : HX_exp_StyleForRecord(me.style()) & 7;
        // A hidden member is still written, with 0 in the first key field.
        const std::int32_t p = w.put({static_cast<std::int16_t>(isHidden(me) ? 0 : 1), cls,
                                      static_cast<std::int16_t>(arc ? 3 : 2), code},
                                     words);
        // Position 0 means the put failed, and must not be remembered as a record.
        if (p != 0) HX_exp_RememberPosition(me.h, p);
    };
    if (lines && !noLines && !arcDim) {
        // Puts both lines on the same parameter direction, without which their ends could not be
        // compared. The ends keep their places, so K still belongs to M[3] and L to M[4].
        if (X.live && (Xv[0] * M[0] + Xv[1] * M[1]) < kOrientation) negate(M, 5);
        // The extra record of a reference line (types 3020 and 3021).
        if ((type == 3020 || type == 3021) && ref.live) {
            // B holds the line, a range in B[3] and B[4], and a further parameter in B[6]. B[5]
            // never reaches the record.
            float B[7] = {M[0], M[1], M[2], M[3], M[4], 0, 0};
            std::uint32_t vp[3] = {};
            MS_ann_ReadValueMember(e.h, 3, 2, vp);
            const float P[2] = {std::bit_cast<float>(vp[0]), std::bit_cast<float>(vp[1])};
            const float ev = std::bit_cast<float>(vp[2]);
            // The parameter of P along the main line: for normal (0, 1) and P = (3, 7) it is 3.
            const float tP = P[0] * M[1] - P[1] * M[0];
            std::int16_t code = extra, cs = 0, cm = 0, ce = 0;
            int n = 7;
            if (sub == 25) {
                code = terminator;
                if (!X.live) {
                    B[6] = tP, cs = K, ce = 4;
                } else {
                    B[3] = tP;
                    // Looks for the end of X that lies ev away from P on either side: with tP = 10
                    // and ev = 2, at 12 first and then at 8. Its code goes along; if no end fits,
                    // the upper point is taken without one.
                    const float a = tP + ev, b = tP - ev;
                    if (near(Xv[3], a)) ce = N, B[6] = a;
                    else if (near(Xv[4], a)) ce = Mp, B[6] = a;
                    else if (near(Xv[3], b)) ce = N, B[6] = b;
                    else if (near(Xv[4], b)) ce = Mp, B[6] = b;
                    else B[6] = a;
                    // B[4] takes the end of the main line that is not at B[6].
                    if (near(M[3], B[6])) B[4] = M[4];
                    else if (near(M[4], B[6])) B[4] = M[3];
                    cs = 4;
                }
            } else if (sub == 26) {
                code = terminator;
                // Two points on either side of P: tP = 10 and ev = 2 give 8 and 12. The branches
                // below find which of them meets an end of the main line.
                B[3] = tP - ev, B[6] = tP + ev;
                if (!X.live) {
                    cs = K, ce = 4;
                    // B[3] is already at the start of the main line, so the values set above hold.
                    if (near(B[3], M[3])) {
                    } else if (near(B[3], M[4])) {
                        cs = L, B[4] = M[3];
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
                code = terminator;
                // This form carries the start code alone and no B[6].
                n = 6;
                cs = K;
            } else if (X.live) {
                // Finds the end shared by X and the main line. It goes to B[6], and the two free
                // ends become B[3] and B[4] in ascending order: main 0..10 with X 10..15 gives 0,
                // 15 and 10.
                const float x0 = Xv[3], x1 = Xv[4];
                if (near(x0, M[3])) {
                    if (M[4] > x1) B[3] = x1, B[4] = M[4], B[6] = x0;
                    else B[3] = M[4], B[4] = x1, B[6] = x0;
                } else if (near(x0, M[4])) {
                    if (M[3] > x1) B[3] = x1, B[4] = M[3], B[6] = x0;
                    else B[3] = M[3], B[4] = x1, B[6] = x0;
                } else if (near(x1, M[3])) {
                    if (M[4] > x0) {
                        // Turns the line round so that the range ascends from the main line's free
                        // end: main 5..9 with X 1..5 gives -9..-1 and B[6] = -5.
                        negate(B, 3);
                        B[3] = -M[4], B[4] = -x0, B[6] = -M[3];
                    } else {
                        B[3] = M[4], B[4] = x0, B[6] = x1;
                    }
                } else if (near(x1, M[4])) {
                    if (M[3] > x0) B[3] = x0, B[4] = M[3], B[6] = x1;
                    else B[3] = M[3], B[4] = x0, B[6] = x1;
                } else {
                    // With no shared end the record keeps the main line's range and a zero
                    // parameter.
                    B[3] = M[3], B[4] = M[4], B[6] = 0;
                }
                if (mainMember.e.style() == 9 || (type == 3020 && sub >= 28 && sub <= 30)) {
                    // The codes follow their ends: K belongs to M[3], so it comes first only when
                    // B[3] is that end.
                    if (near(B[3], M[3])) cs = K, ce = L;
                    else cs = L, ce = K;
                    cm = 4;
                    cs = outside(cs), ce = outside(ce);
                } else {
                    cs = K, cm = Mp, ce = L;
                }
            } else {
                code = 0;  // no auxiliary line: no extra record
            }
            if (code != 0) {
                std::vector<std::uint32_t> words;
                for (int i = 0; i < n && i < 5; ++i) words.push_back(HX_real_ToHostWord(B[i]));
                if (n == 6) words.push_back(terminatorWord(cs, 0));
                else {
                    // Three codes share this word, so terminatorWord does not fit: 2, 4 and 1 give
                    // 0x02040100. The codes from K, L, N and Mp are already mapped.
                    words.push_back(static_cast<std::uint32_t>(cs & 0xFF) << 24 |
                                    static_cast<std::uint32_t>(cm & 0xFF) << 16 |
                                    static_cast<std::uint32_t>(ce & 0xFF) << 8);
                    words.push_back(HX_real_ToHostWord(B[6]));
                }
                // The position is not remembered, as this record is put beside the member parts
                // and not through putPart.
                w.put({1, 1, 2, code}, words);
            }
        }
        // The main line's range and codes.
        if (!(type == 3016 && sub == 11)) {
            // The reference line lends its range and codes, but the part is still written under
            // the main member's element.
            if (ref.live) {
                std::copy(ref.v, ref.v + 5, M);
                s = ref.e.attr[6], p2 = ref.e.attr[7];
            } else if (X.live) {
                if (sameLine(Xv, M) != 0) {
                    if (Xv[3] < M[3]) M[3] = Xv[3], s = N;
                    if (Xv[4] > M[4]) M[4] = Xv[4], p2 = Mp;
                } else {
                    s = K, p2 = L;
                    if (p2 == 0 && N != 0) p2 = static_cast<std::int16_t>(N - 1);
                    else if (s == 0 && Mp != 0) s = static_cast<std::int16_t>(L - 1);
                }
            }
            // Comes after the choices above so that it acts on the final codes.
            if ((type == 3020 && ((sub >= 1 && sub <= 4) || sub == 7 || sub == 8)) || (type == 3016 && sub >= 1 && sub <= 4))
                s = outside(s), p2 = outside(p2);
        }
    } else if (arcDim && lines) {
        // An end without a code takes one from X, raised by one: K = 0 and Mp = 1 give 2. With
        // both zero it stays 0.
        s = K != 0 ? K : (Mp != 0 ? static_cast<std::int16_t>(Mp + 1) : K);
        p2 = L != 0 ? L : (N != 0 ? static_cast<std::int16_t>(N + 1) : L);
        if (X.live) {
            const bool coincide = std::fabs(Xv[0] - M[0]) <= kEndTolerance && std::fabs(Xv[1] - M[1]) <= kEndTolerance &&
                                  std::fabs(Xv[2] - M[2]) <= kEndTolerance;
            // Two visible arcs on the same circle leave the main arc as it is. Otherwise the arc
            // is carried on to the end angle of X.
            if (!(coincide && !isHidden(X.e) && !isHidden(mainMember.e))) {
                if (!coincide || !isHidden(X.e)) {
                    if (!isHidden(X.e)) p2 = Mp;
                }
                s = isHidden(mainMember.e) ? N : K;
                M[4] = Xv[4];
            }
        }
    }
    // The main part: the line (or arc) with the value text.
    const bool textApart = (type == 3015 || type == 3019) && (sub == 9 || sub == 10) && !leaderForm;
    // The text's place along the main part: an angle on an arc, a parameter on a line.
    float place = 0;
    if (arcDim) {
        // The angle is in tenths of a degree, so 1800 is half a turn. Full turns are then added or
        // taken off to bring the result into the arc's range.
        double a = angle / 1800.0 * kPi + dir + kPi / 2;
        while (a < M[3] - kArcTolerance) a += 2 * kPi;
        while (a > M[4] + kArcTolerance) a -= 2 * kPi;
        place = static_cast<float>(a);
    } else {
        place = pos[0] * M[1] - pos[1] * M[0];
    }
    const std::int16_t mainCode = leaderForm || ref.live ? leader : line;
    // When the text stands apart it is left out here and goes with the extension lines of subtype
    // 2 below.
    putPart(mainCode, mainMember.e, M, arcDim, s, p2, textApart ? nullptr : &tb, place);
    // Angular dimensions: the legs from the centre through the arc's ends.
    bool legs = false;
    if (sub == 7 && arcDim) {
        // Tells the last loop to pass over the extension lines, which would otherwise be written
        // twice.
        legs = true;
        Member ext[2];
        int found = 0;
        // The first two extension lines in member order serve as the legs at the start and the end
        // of the arc.
        for (const Member& m : all)
            if (m.e.type() == 2 && (m.e.subtype() == 2 || m.e.subtype() == 3) && found < 2) ext[found++] = m;
        for (int k = 0; k < 2; ++k) {
            const double a = k == 0 ? M[3] : M[4];
            const float c[2] = {M[0], M[1]};
            // The arc's end point: centre (0, 0), radius 2 and 90 degrees give (0, 2).
            const float q[2] = {static_cast<float>(M[0] + M[2] * std::cos(a)), static_cast<float>(M[1] + M[2] * std::sin(a))};
            float v[5];
            HxElement me;
            if (ext[k].live) {
                std::copy(ext[k].v, ext[k].v + 5, v);
                me = ext[k].e;
            } else {
                Status ls = 0;
                MS_geom_LineFromPoints(c, q, v, ls);
                // A missing leg has no element, so it borrows the dimension's own, marked hidden.
                // The position remembered for it is replaced by the head's at the end.
                me = e;
                me.attr[5] = kHidden;
                me.attr[3] = 0;
            }
            // Makes the leg run outward from the centre through the arc end; only the copy is
            // turned.
            orientLine(v, a);
            putPart(extension, me, v, false, me.attr[6], me.attr[7], nullptr, 0);
        }
    }
    // The other members in member order.
    for (const Member& m : all) {
        // The main part is already out. Members of subtypes 5, 6 and 12 match no branch below:
        // they count only through the main part and the extra record.
        if (m.e.h.number == mainMember.e.h.number) continue;
        const std::int16_t mt = m.e.type(), ms = m.e.subtype();
        if ((mt == 2 || mt == 3) && ms == 1) putPart(line, m.e, m.v, mt == 3, m.e.attr[6], m.e.attr[7], nullptr, 0);
        else if (mt == 2 && (ms == 2 || ms == 3) && !legs) {
            const TextBlock* tx = textApart && ms == 2 ? &tb : nullptr;
            TextBlock apart;
            if (tx) {
                apart = tb;
                const double ld = std::atan2(-m.v[0], m.v[1]);
                // The text can only run with or against its extension line: a line at 180 degrees
                // under a direction of 0 has cosine -1 and gets 1800.
                const bool against = std::cos(ld - dir) < 0;
                // Replaces only the angle in the upper half; the style bits below it stay.
                apart.style = (apart.style & 0xFFFFu) | static_cast<std::uint32_t>(against ? 1800 : 0) << 16;
                tx = &apart;
            }
            putPart(extension, m.e, m.v, false, m.e.attr[6], m.e.attr[7], tx, pos[0] * m.v[1] - pos[1] * m.v[0]);
        } else if (mt == 2 && ms == 4) {
            putPart(terminator, m.e, m.v, false, m.e.attr[6], m.e.attr[7], nullptr, 0);
        }
    }
    // The end record has no data words, so it is the last word in the buffer, which the patch
    // below relies on.
    w.put(HX_exp_Key(e, 5, 8), {});
    if (w.status != 0) {
        // Drops the head and all the parts that did fit, so no half dimension stays behind.
        HX_rec_SetNextWord(w.start);
        status = w.status;
        return;
    }
    // Counts from the head's first word through the end record.
    const std::int32_t total = RECBUF.next - head;
    if (total > kMaxDimensionWords) {
        // Its length byte cannot hold it: the dimension is not written.
        HX_rec_SetNextWord(w.start);
        HX_msg_Print(kSevBoth, 1018, "a dimension of more than 255 words");
        status = 1;
        return;
    }
    // The end record (view number 60) and the head's length over the whole dimension.
    const std::int32_t endPos = RECBUF.next - 1;
    HX_rec_PutWord(endPos, (HX_rec_GetWord(endPos) & 0xFF00FFFFu) | 60u << 16);
    // Overwrites the provisional 8. The limit tested above keeps the total from running into the
    // form byte.
    HX_rec_PutWord(head, (HX_rec_GetWord(head) & 0xFFFFFF00u) | static_cast<std::uint32_t>(total));
    // Other records can then refer to the dimension by its head.
    HX_exp_RememberPosition(e.h, head);
    // Reports the fallback form, although the records stay in the buffer.
    if (fs == 2) status = 2;
}

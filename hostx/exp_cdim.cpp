// hostx/exp_cdim.cpp — compact dimensions: one kind-13 record of a
// dimension class, the points and values the host rebuilds the dimension
// from, and the value text with its flag and count bytes. A linear or
// aligned dimension's line takes its range from the value record in the
// drawing before its values are taken.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/exp_elem.h"
#include "hostx/fixed.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "hostx/services.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/note.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Thirty words are 120 bytes, the most that the text and its trailing flag and count bytes may
// take together in a record.
constexpr int kTextWords = 30;
constexpr std::uint8_t kMarker = 255;
// Value of attribute byte 5 by which an extension line counts as hidden; it ends up as a bit in
// the flag byte after the text.
constexpr std::int16_t kHidden = 127;

// Packs four bytes with the first one highest, whatever the byte order of the PC: 01 02 03 04
// gives 0x01020304.
std::uint32_t textWord(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Point at parameter t of a line kept as normal (l[0], l[1]) and distance l[2]; t is a length only
// while the normal has length 1. For the line (0, 1, 5) and t = 3 the result is (3, 5).
void linePoint(const float* l, double t, float out[2]) {
    out[0] = static_cast<float>(l[2] * l[0] + t * l[1]);
    out[1] = static_cast<float>(l[2] * l[1] - t * l[0]);
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// One character in the width of the note text; a wide one has its code byte first and a zero byte
// second.
std::vector<std::uint8_t> HX_exp_MakeChar(std::uint8_t code, bool wide) {
    std::vector<std::uint8_t> c = {code};
    if (wide) c.push_back(0);
    return c;
}

// The value text for the host: the note's text with its marks translated,
// then the flag and count bytes. words: 30 host words; n those in use.
void HX_exp_CompactValueText(std::int16_t u, const std::uint8_t* text, int length, bool wide, bool firstHidden,
                             bool secondHidden, bool negative, int count, std::uint32_t words[kTextWords], int& n) {
    const int bytes = wide ? 2 : 1;
    std::vector<std::uint8_t> buf;
    int chars = length;
    while (chars > 0 && text[(chars - 1) * bytes] == ' ' && (!wide || text[(chars - 1) * 2 + 1] == 0)) --chars;
    // Only subtype 7 has its degree, minute and second marks translated; the text of subtype 8
    // passes through here as plain characters.
    const bool angular = u == 7;
    int markers = 0;
    // second turns true once the scan is past the first value, either at the second marker or at
    // the first other character after a digit. From then on angle separators get no blank behind
    // them.
    bool second = false, digits = false;
    int state = 0;  // 1 degrees, 2 minutes, 3 seconds
    // Keeps the width of the input, so the buffer can later be converted with the same wide flag.
    auto put = [&](std::uint8_t c) {
        buf.push_back(c);
        if (wide) buf.push_back(0);
    };
    for (int i = 0; i < chars; ++i) {
        const std::uint8_t c = text[i * bytes];
        const bool nextDigit = i + 1 < chars && isDigit(text[(i + 1) * bytes]);
        if (c == 0) continue;  // the numeric part's delimiters: the import rebuilds them
        if (c == kMarker) {
            ++markers;
            // A negative value keeps neither marker: each becomes a blank, and the sign itself
            // travels as bit 0x10 of the flag byte.
            if (negative) {
                put(' ');
                if (markers == 2) second = true;
                continue;
            }
            if (markers == 2) second = true;
            std::vector<std::uint8_t> inserted;
            // What replaces a marker depends on the host release. Below 2100 it becomes a zero
            // character, but only in front of a digit; from 2100 on the marker itself is kept. In
            // an angle it vanishes.
            if (HostReleaseLevel < 2100 && !angular && nextDigit) inserted = HX_exp_MakeChar(0, wide);
            else if (HostReleaseLevel >= 2100 && !angular) inserted = HX_exp_MakeChar(kMarker, wide);
            buf.insert(buf.end(), inserted.begin(), inserted.end());
            continue;
        }
        // The marks count only in sequence: 0x27 after degrees and 0x22 after minutes, otherwise
        // they are copied as ordinary characters. In one-byte text, 12 degrees 30 minutes becomes
        // "12, 30, " here, and the step after the loop trims it to "12, 30".
        if (angular && (c == 0x21 || (c == 0x27 && state == 1) || (c == 0x22 && state == 2))) {
            if (c == 0x22) {
                state = 3;
            } else {
                put(',');
                state = c == 0x21 ? 1 : 2;
            }
            if (!second && !negative) put(' ');
            continue;
        }
        if (digits && !isDigit(c) && c != '.') second = true;
        if (isDigit(c)) digits = true;
        put(c);
    }
    if (state >= 1) {
        // A separator at the end of an angle is dropped (with its blank).
        while (!buf.empty() && buf.back() == ' ') buf.pop_back();
        if (!buf.empty() && buf.back() == ',') buf.pop_back();
        else if (wide && buf.size() >= 2 && buf[buf.size() - 2] == ',' && buf.back() == 0) buf.resize(buf.size() - 2);
    }
    // The text and its bytes must fit the 30 words: cut at a whole character.
    const int room = 4 * kTextWords - (wide ? 4 : 2);
    // The room is 118 bytes for one-byte text and 116 for wide text, because two bytes go to flags
    // and count and wide text also needs a two-byte blank before them.
    if (static_cast<int>(buf.size()) > room) {
        buf.resize(static_cast<std::size_t>(room - room % bytes));
        HX_msg_Print(kSevBoth, 1025, "The value text of a dimension was cut to the room of its record.");
    }
    std::uint8_t out[4 * kTextWords];
    // Bytes after the count byte stay host blanks, so the last word in use is padded properly.
    std::memset(out, kHostBlank, sizeof out);
    // L is the byte length of the unconverted text up to the conversion and of the host text after
    // it, since the two may differ. Empty text skips the conversion and leaves only the trailing
    // bytes.
    std::int32_t L = static_cast<std::int32_t>(buf.size());
    std::int16_t two = 0;
    if (L > 0) {
        std::int32_t len = 0;
        HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, wide ? L / 2 : L, buf.data(), len, out, room, two);
        L = len;
    }
    int at = L;
    if (wide) {
        out[at++] = 0x20;
        out[at++] = 0;
    }
    // Bit 1 is the first extension line hidden, bit 2 the second, 0x10 a negative value; first
    // hidden and negative together give 0x11.
    out[at++] = static_cast<std::uint8_t>((firstHidden ? 1 : 0) | (secondHidden ? 2 : 0) | (negative ? 0x10 : 0));
    out[at++] = static_cast<std::uint8_t>(count & 0xFF);
    // Rounds up to whole words: 5 bytes of one-byte text plus 2 make 7, so n is 2; 6 bytes of wide
    // text plus 4 make 10, so n is 3.
    n = wide ? (L + 4 + 3) / 4 : (L + 2 + 3) / 4;
    for (int i = 0; i < kTextWords; ++i) words[i] = textWord(out + 4 * i);
}

// Sorts the members by role, takes values and text from them, and writes one record whose words
// that are not plain reals are filled in afterwards. A status other than 0 means that no position
// is remembered for the dimension.
void HX_exp_WriteCompactDimension(const HxElement& e, std::int16_t& status) {
    status = 0;
    const std::int16_t sub = e.subtype();
    std::int16_t t = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(e.h, t, count, refs, fl);
    if (count < 2) {
        status = kHxNoLength;
        return;
    }
    std::vector<ElementHandle> hs(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(e.h, count, 0, hs.data());
    // A handle whose number is still 0 after the loop means that the dimension has no such member;
    // the later steps test for that.
    ElementHandle dimLine{}, ext[2]{}, note{}, curve{}, aux{};
    bool dimIsArc = false, hidden[2] = {false, false};
    int extCount = 0;
    // Roles follow from type and subtype. Of the extension lines the first two in member order are
    // taken, and their order decides which hidden flag and which start point is first; for the
    // other roles a later match replaces an earlier one.
    for (const ElementHandle& h : hs) {
        std::int16_t ty = 0, st = 0, f = 0, l = 0;
        MS_elem_GetType(h, ty, st, f, l);
        if ((ty == 2 || ty == 3) && st == 1) dimLine = h, dimIsArc = ty == 3;
        else if (ty == 2 && (st == 2 || st == 3) && extCount < 2) {
            const HxElement x = HX_exp_ReadElement(h);
            hidden[extCount] = x.attr[5] == kHidden;
            ext[extCount++] = h;
        } else if (ty == 1000) note = h;
        else if (ty == 15) curve = h;
        else if ((sub == 4 || sub == 7) && st == 6 && (ty == 2 || ty == 3)) aux = h;
    }
    // The value record holds reals as bit patterns, hence the bit casts. Words that are not filled
    // stay 0, which the range test below reads as no range.
    std::uint32_t vr[7] = {};
    MS_ann_ReadValueMember(e.h, sub == 12 ? 7 : 5, 0, vr);
    float measured = std::bit_cast<float>(vr[0]);
    const int shift = static_cast<int>(vr[4] & 0xFF);
    float D[5] = {};
    if (dimLine.number != 0) {
        const auto v = HX_exp_ReadReals(dimLine, 5);
        std::copy(v.begin(), v.end(), D);
    }
    // Linear and aligned dimensions span the range their value record keeps:
    // it is set into the dimension line in the drawing. A value record that
    // holds no range (both ends 0) leaves the line as it is.
    if (!dimIsArc && dimLine.number != 0 && ((sub >= 1 && sub <= 4) || sub == 9 || sub == 10) &&
        (vr[2] != 0 || vr[3] != 0)) {
        // D is updated together with the stored element, so the points computed below agree with
        // the line as it now stands in the drawing.
        D[3] = std::bit_cast<float>(vr[2]);
        D[4] = std::bit_cast<float>(vr[3]);
        const std::uint32_t range[2] = {vr[2], vr[3]};
        MS_elem_WriteData(dimLine, 2, 3, range);
    }
    // The ends are taken from the auxiliary line instead, but only if both it and the dimension
    // line carry one of the arrow codes 1, 2, 11 or 12 in attribute byte 6.
    if (sub == 4 && aux.number != 0) {
        const HxElement a = HX_exp_ReadElement(aux), d = HX_exp_ReadElement(dimLine);
        auto arrow = [](std::int16_t c) { return c == 1 || c == 2 || c == 11 || c == 12; };
        if (arrow(a.attr[6]) && arrow(d.attr[6])) {
            const auto v = HX_exp_ReadReals(aux, 5);
            std::copy(v.begin(), v.end(), D);
        }
    }
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    Status ns = 1;
    if (note.number != 0) MS_note_FormatText(pos, style, len, text, note, ns);
    const bool negative = measured < 0;
    // From here on the value is a magnitude; its sign survives only in the flag negative.
    if (negative) measured = -measured;
    // Moves the text position left by shift steps of style[1]: with shift 2 and a step of 3.5, x
    // drops by 7.
    if (shift != 0) pos[0] -= static_cast<float>(shift * std::bit_cast<float>(style[1]));
    const bool wide = len > 0 && note.number != 0 && [&] {
        std::int16_t ty = 0, st = 0, f = 0, l = 0;
        MS_elem_GetType(note, ty, st, f, l);
        return st == kNoteWideSubtypeA || st == kNoteWideSubtypeB;
    }();
    std::vector<float> v;
    std::int16_t cls = 0;
    float extStart[2][2] = {};
    // The start of an extension line is the point at its parameter x[3]. A missing line leaves its
    // start at (0, 0).
    for (int k = 0; k < extCount; ++k) {
        const auto x = HX_exp_ReadReals(ext[k], 5);
        linePoint(x.data(), x[3], extStart[k]);
    }
    float a0[2], a1[2];
    linePoint(D, D[3], a0);
    linePoint(D, D[4], a1);
    switch (sub) {
    case 1:
    case 2:
    case 3:
        cls = 0;
        v = {D[0], D[1], extStart[0][0], extStart[0][1], extStart[1][0], extStart[1][1], pos[0], pos[1]};
        break;
    case 9:
    case 10:
        cls = 0;
        // Only the first extension start is used, and it fills both point slots. The pair after it
        // is (D[0], D[1]) turned by a quarter turn: (0, 1) becomes (-1, 0).
        v = {extStart[0][0], extStart[0][1], extStart[0][0], extStart[0][1], -D[1], D[0], pos[0], pos[1]};
        break;
    case 4: {
        cls = 1;
        // The end nearer to the text goes first, the first end winning a tie. With ends (0, 0) and
        // (10, 0) and the text at (12, 0), the record starts with (10, 0).
        const bool firstNear = std::hypot(a0[0] - pos[0], a0[1] - pos[1]) <= std::hypot(a1[0] - pos[0], a1[1] - pos[1]);
        const float* p = firstNear ? a0 : a1;
        const float* q = firstNear ? a1 : a0;
        v = {p[0], p[1], q[0], q[1], pos[0], pos[1]};
        break;
    }
    case 5:
        cls = 3;
        v = {a0[0], a0[1], std::fabs(D[4] - D[3]), pos[0], pos[1]};
        break;
    case 6: {
        cls = 4;
        const float mid[2] = {(a0[0] + a1[0]) / 2, (a0[1] + a1[1]) / 2};
        // The span of the line times the diameter factor, placed after its midpoint; case 5 gives
        // the bare span after the first end.
        v = {mid[0], mid[1], std::fabs(D[4] - D[3]) * hxfix::kDiameterFactor, pos[0], pos[1]};
        break;
    }
    case 7:
    case 8: {
        // The arc's legs: the directions at its two ends.
        const float cx = D[0], cy = D[1], r = D[2];
        const double s0 = D[3], s1 = D[4];
        if (sub == 7) {
            cls = 2;
            // Each leg is (-sin, cos) of an end angle, at right angles to the radius there: angle
            // 0 gives (0, 1), a quarter turn gives (-1, 0).
            v = {static_cast<float>(-std::sin(s0)), static_cast<float>(std::cos(s0)), static_cast<float>(-std::sin(s1)),
                 static_cast<float>(std::cos(s1)), cx, cy, pos[0], pos[1], r, measured * hxfix::kAngleFactor};
        } else {
            cls = 5;
            float n1[2] = {static_cast<float>(-std::sin(s0)), static_cast<float>(std::cos(s0))};
            float n2[2] = {static_cast<float>(-std::sin(s1)), static_cast<float>(std::cos(s1))};
            const double last = std::hypot(extStart[0][0] - cx, extStart[0][1] - cy);
            // Both directions are reversed when the first extension line starts outside the arc's
            // radius.
            if (last > r) n1[0] = -n1[0], n1[1] = -n1[1], n2[0] = -n2[0], n2[1] = -n2[1];
            double span = s1 - s0;
            // An arc running through angle 0 has its end below its start: from 3/2 pi to 1/2 pi
            // the difference is -pi, and one full turn makes it pi.
            if (span < 0) span += kTwoPi;
            v = {n1[0], n1[1], n2[0], n2[1], cx, cy, pos[0], pos[1], r, static_cast<float>(span)};
        }
        break;
    }
    case 12: {
        cls = 6;
        float nearest[2], tan[2], tt = 0;
        std::int16_t seg = 0;
        Status cs = 0;
        MS_geom_NearestPointOnCurve(pos, curve, pos, nearest, tan, seg, tt, cs);
        const float length = curve.number != 0 ? HX_services().curveLength(curve, seg, 0.0, seg, 1.0) : 0.0f;
        // The seven zeros only reserve room; they are overwritten once the record has its
        // position. The length is that of the single segment nearest to the text, from parameter 0
        // to 1.
        v = {0, 0, 0, 0, 0, 0, 0, pos[0], pos[1], static_cast<float>(seg), length};
        break;
    }
    default: status = 1; return;
    }
    std::uint32_t words[kTextWords] = {};
    int n = 0;
    // Subtype 5 sends its note text without translating marks or trimming blanks. The flag and
    // count bytes follow the text directly, even when it is wide.
    if (sub == 5) {
        std::vector<std::uint8_t> host(4 * kTextWords, kHostBlank);
        std::int32_t hl = 0;
        std::int16_t two = 0;
        HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, len, text, hl, host.data(), 4 * kTextWords - 2, two);
        host[static_cast<std::size_t>(hl)] = static_cast<std::uint8_t>((hidden[0] ? 1 : 0) | (hidden[1] ? 2 : 0) |
                                                                       (negative ? 0x10 : 0));
        host[static_cast<std::size_t>(hl) + 1] = static_cast<std::uint8_t>(shift);
        n = (hl + 2 + 3) / 4;
        for (int i = 0; i < kTextWords; ++i) words[i] = textWord(host.data() + 4 * i);
    } else {
        HX_exp_CompactValueText(sub, text, len, wide, hidden[0], hidden[1], negative, shift, words, n);
    }
    const std::size_t nv = v.size();
    // Zeros reserve the text's place so that the record gets its full length; the text words are
    // already host code and are put in as they stand, not as reals.
    v.resize(nv + static_cast<std::size_t>(n), 0.0f);
    if (sub == 8) v.push_back(0.0f);
    std::int32_t pos0 = 0;
    HX_rec_PutReals(HX_exp_Key(e, cls, 13), static_cast<int>(v.size()), v.data(), pos0, status);
    if (status != 0) return;
    // Values start one word after the record position, the text right behind them. With 8 values
    // and 3 text words these are pos0 + 1 to pos0 + 8 and pos0 + 9 to pos0 + 11.
    for (int i = 0; i < n; ++i) HX_rec_PutWord(pos0 + 1 + static_cast<std::int32_t>(nv) + i, words[i]);
    if (sub == 8) {
        // The distance from the arc centre to the first extension start goes into the slot after
        // the text; with 10 values and 3 text words that is pos0 + 14.
        const double last = std::hypot(extStart[0][0] - D[0], extStart[0][1] - D[1]);
        HX_rec_PutWord(pos0 + 1 + static_cast<std::int32_t>(nv) + n, HX_real_ToHostWord(static_cast<float>(last)));
    }
    if (sub == 12) {
        // The range on the curve: segments and parameters times the weights
        // of the curve member's knot list, as written before it.
        const std::uint16_t cp = curve.number < HXEXP.positions.size() ? HXEXP.positions[curve.number] : 0;
        // Knot entries take five words each from cp + 1 on, with the weight as the fourth: segment
        // 2 reads cp + 14. A curve without a written record, or a weight of 0, leaves the
        // parameter unscaled.
        auto weight = [&](float seg) {
            if (cp == 0) return 1.0f;
            const int k = static_cast<int>(seg);
            const float w = HX_real_FromHost(HX_rec_GetWord(cp + 1 + 5 * k + 3));
            return w != 0 ? w : 1.0f;
        };
        const float r0 = std::bit_cast<float>(vr[0]), r2 = std::bit_cast<float>(vr[2]);
        HX_rec_PutWord(pos0 + 1, HX_real_ToHostWord(r0));
        HX_rec_PutWord(pos0 + 2, HX_real_ToHostWord(std::bit_cast<float>(vr[1]) * weight(r0)));
        HX_rec_PutWord(pos0 + 3, HX_real_ToHostWord(r2));
        HX_rec_PutWord(pos0 + 4, HX_real_ToHostWord(std::bit_cast<float>(vr[3]) * weight(r2)));
        if (cp != 0) {
            HX_rec_PutWord(pos0 + 5, HX_rec_GetWord(cp + 5));
            HX_rec_PutWord(pos0 + 6, HX_rec_GetWord(cp + 6));
        }
        std::int16_t ct = 0, csub = 0, cf = 0, cl = 0;
        MS_elem_GetType(curve, ct, csub, cf, cl);
        // Unless the curve has subtype 2, this repeats the word at pos0 + 6, so it must come after
        // the copy above.
        HX_rec_PutWord(pos0 + 7, csub == 2 ? HX_real_ToHostWord(std::bit_cast<float>(vr[4])) : HX_rec_GetWord(pos0 + 6));
        // The dimension's own curve parts are made again by the host: their
        // records are no element records any more.
        for (const ElementHandle& h : hs) {
            std::int16_t ty = 0, st = 0, f = 0, l = 0;
            MS_elem_GetType(h, ty, st, f, l);
            const std::uint16_t p = h.number < HXEXP.positions.size() ? HXEXP.positions[h.number] : 0;
            // Clears the upper 16 bits of the record's first word and keeps the lower 16:
            // 0x000D0012 becomes 0x00000012. The record stays in the buffer, so positions already
            // handed out remain valid.
            if (ty == 15 && st == 2 && p != 0) HX_rec_PutWord(p, HX_rec_GetWord(p) & 0xFFFFu);
        }
    }
    HX_exp_RememberPosition(e.h, pos0);
}

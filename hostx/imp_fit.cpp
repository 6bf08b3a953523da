// Compact dimension texts and text fits: the host's value text rebuilt into
// a dimension note's text (zero characters around the numeric part, marks
// of angles, stacked-text controls), the box of the stored note, and the two
// halves of a dimension line or arc fitted around that box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostx/code.h"
#include "hostx/geom.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/note.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Room factor of the terminators, the half-turn limit of the arc fit, the
// angular margin of arcs whose text lies beyond an end, the box proportions
// of a text (from its position, times its width and height).
constexpr double kRoomFactor = 2.0;
constexpr double kHalfTurn = std::numbers::pi;
// Also the length of the stub that remains, 0.001 radians, when the text covers an end of the arc.
constexpr double kAngularMargin = 1.0e-3;
// With 0 and 1 the frame is exactly the measured box, starting at the note's position.
constexpr double kBox1 = 0.0, kBox2 = 1.0;
// Host codes of the value text.
constexpr std::uint8_t kDigit0 = 240, kDigit9 = 249, kPoint = 75, kSeparator = 107, kBlank = 64;
// Indexed by the number group being closed: the first group of digits takes the first mark, and
// groups after the third take none.
constexpr std::uint8_t kMarks[3] = {90, 125, 127};
// The character the rebuild appends after a text that ends on byte 31.
constexpr std::uint8_t kAfter31 = 75;

// The point counts as a digit, so a decimal number stays one group and is not closed at its point.
bool digit(std::uint8_t c) { return (c >= kDigit0 && c <= kDigit9) || c == kPoint; }

}  // namespace

// Works in three steps: strip the trailing flag and shift bytes, rebuild the text in host code
// with zero characters around the number, then convert it. Subtype 7 has its own rebuild, which
// also sets the angle marks.
void HX_imp_ParseDimensionText(std::int16_t subtype, const std::uint8_t* host, int words, DimensionText& out) {
    out = DimensionText{};
    if (words < 1) return;
    std::vector<std::uint8_t> b(host, host + 4 * words);
    // Converts the first four bytes only to learn whether the text is double-byte; the converted
    // characters are thrown away.
    if (words >= 2) {
        std::uint8_t tmp[16];
        std::int32_t len = 4;
        std::int16_t wide = 0;
        HX_code_ConvertField(2, HostReleaseLevel, len, b.data(), tmp, sizeof tmp, wide);
        out.wide = wide != 0;
    }
    const int cs = out.wide ? 2 : 1;
    int last = static_cast<int>(b.size()) - 1;
    while (last >= 0 && b[static_cast<std::size_t>(last)] == kBlank) --last;
    // A text of blanks alone gives an empty result with its flags at their defaults.
    if (last < 0) return;
    std::vector<std::uint8_t> text;
    const int flagAt = last - cs;
    // A value above 63 here is an ordinary character, so there are no flags and the whole text is
    // kept. Otherwise this byte holds the flags and the last byte a signed shift: 0x13 followed by
    // 0xFE sets first, second and negative, with a shift of -2.
    if (flagAt < 0 || b[static_cast<std::size_t>(flagAt)] > 63) {
        out.first = out.second = true;
        text.assign(b.begin(), b.begin() + last + 1);
    } else {
        const std::uint8_t f = b[static_cast<std::size_t>(flagAt)];
        out.first = (f & 0x01) != 0;
        out.second = (f & 0x02) != 0;
        out.negative = (f & 0x10) != 0;
        out.fixed = (f & 0x20) != 0;
        out.shift = static_cast<std::int8_t>(b[static_cast<std::size_t>(last)]);
        int end = flagAt;
        // In a double-byte text the pair 0x20, 0x00 in front of the flags is dropped as well.
        if (out.wide && end >= 2 && b[static_cast<std::size_t>(end - 2)] == 0x20 && b[static_cast<std::size_t>(end - 1)] == 0)
            end -= 2;
        text.assign(b.begin(), b.begin() + end);
    }
    // The rebuilt text in host code, zero characters around the number.
    std::vector<std::uint8_t> r;
    auto zero = [&]() {
        r.push_back(0);
        if (out.wide) r.push_back(0);
    };
    auto put = [&](std::size_t i) {
        r.push_back(text[i]);
        if (out.wide && i + 1 < text.size()) r.push_back(text[i + 1]);
    };
    const std::size_t n = text.size();
    // Opens the number. It is left out if the text already begins with a zero character, which
    // would otherwise be doubled.
    if (!out.negative && !out.fixed && !(n >= 1 && text[0] == 0)) zero();
    bool closed = false;
    if (subtype != 7) {
        for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(cs)) {
            const std::uint8_t c = text[i];
            if (out.negative || digit(c)) {
                put(i);
                continue;
            }
            // The first character that is no digit closes the number: 25 followed by a unit
            // becomes zero, 25, zero, unit. A zero character already standing there serves as the
            // closing one.
            if (!out.fixed && !closed) {
                closed = true;
                if (c == 0) {
                    put(i);
                    continue;
                }
                zero();
            }
            put(i);
        }
        // A text of digits alone never met a closing character in the loop, so it is closed here.
        if (!out.negative && !closed) zero();
    } else {
        int group = 0;
        bool afterDigits = false, afterSeparator = false, handled = false;
        std::size_t at31 = std::string::npos;
        auto mark = [&]() {
            // A double-byte text needs a zero byte in front of the mark to keep its characters in
            // pairs.
            if (group < 3) {
                if (out.wide) r.push_back(0);
                r.push_back(kMarks[group]);
            }
        };
        for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(cs)) {
            const std::uint8_t c = text[i];
            // Remembers where byte 31 lands in the rebuilt text, for the test after the loop.
            if (c == 31) at31 = r.size();
            if (digit(c)) {
                put(i);
                afterDigits = true;
                afterSeparator = false;
                continue;
            }
            if (c == kSeparator) {
                // The separator is replaced by the mark of the group it ends: 12, separator, 30
                // becomes 12, first mark, 30, and the second mark follows at the end of the
                // number.
                mark();
                ++group;
                afterDigits = false;
                afterSeparator = true;
                continue;
            }
            if (c == kBlank) {
                // A blank directly after a separator is dropped, so the next group follows the
                // mark at once.
                if (afterSeparator) {
                    afterSeparator = false;
                    continue;
                }
                // A blank after digits ends the number: mark, closing zero character, and the
                // groups start again at the first mark. The blank itself is kept only if no digit
                // follows it.
                if (afterDigits && !closed) {
                    mark();
                    group = 0;
                    if (!out.negative && !out.fixed) zero();
                    closed = true;
                    afterDigits = false;
                    handled = true;
                    const bool nextDigit = i + static_cast<std::size_t>(cs) < n && digit(text[i + static_cast<std::size_t>(cs)]);
                    if (!nextDigit) put(i);
                    continue;
                }
                put(i);
                group = 0;
                handled = true;
                continue;
            }
            if (afterDigits && !closed) {
                // The group is noted before it is advanced, because the closing zero character
                // depends on whether a mark was really set for it.
                const int closedGroup = group;
                mark();
                ++group;
                if (!out.negative && !out.fixed && closedGroup < 3) {
                    zero();
                    closed = true;
                }
                handled = true;
            }
            afterDigits = false;
            afterSeparator = false;
            put(i);
        }
        // The last group has no character after it to trigger its mark.
        if (afterDigits && group < 3) mark();
        // Skipped when the loop already dealt with the end of the number.
        if (!out.negative && !closed && !handled) zero();
        if (at31 != std::string::npos && at31 + 1 >= r.size()) r.push_back(kAfter31);
    }
    if (r.size() > 512) r.resize(512);
    // To PC code.
    std::vector<std::uint8_t> pc(2 * r.size() + 8, ' ');
    std::int32_t len = static_cast<std::int32_t>(r.size());
    std::int16_t wide = 0;
    if (len > 0) HX_code_ConvertField(2, HostReleaseLevel, len, r.data(), pc.data(), static_cast<std::int32_t>(pc.size()), wide);
    else len = 0;
    // The conversion may change the length, so the buffer is cut to the length it reports.
    pc.resize(static_cast<std::size_t>(std::max<std::int32_t>(len, 0)));
    // Zero characters stay zero through the conversion.
    for (std::size_t i = 0, j = 0; i < r.size() && j < pc.size(); ++i, ++j)
        if (r[i] == 0) pc[j] = 0;
    out.text = std::move(pc);
    if (wide) out.wide = true;
    // Runs on the converted text, as it looks for characters in PC code.
    if (!out.fixed) HX_imp_TolTextControls(out.text);
}

// Acts only on a text with exactly two dollar signs. The first is replaced by the bytes 16 and 21,
// the second stays, and 22 is appended: A$B$C becomes A, 16, 21, B, $, C, 22. If the text holds
// byte 255 exactly once, another 255 goes in front of the 16.
void HX_imp_TolTextControls(std::vector<std::uint8_t>& text) {
    const auto dollars = std::count(text.begin(), text.end(), '$');
    if (dollars != 2) return;
    const auto markers = std::count(text.begin(), text.end(), 255);
    auto first = std::find(text.begin(), text.end(), '$');
    // Kept as an index, since the erase invalidates the iterator.
    const std::size_t at = static_cast<std::size_t>(first - text.begin());
    text.erase(first);
    std::vector<std::uint8_t> ins = {16, 21};
    if (markers == 1) ins.insert(ins.begin(), 255);
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), ins.begin(), ins.end());
    text.push_back(22);
}

// Gives the box as four lines in the order lower, upper, left, right; callers rely on that order
// by index. The sides are parallel to the axes, and the margin widens the box in x only.
void HX_imp_TextFrame(const ElementHandle& note, float edges[4][5], float margin) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(note, rec, len);
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t n = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    Status err = 0;
    MS_note_FormatText(pos, style, n, text, note, err);
    const bool wide = rec[1] == kNoteWideSubtypeA || rec[1] == kNoteWideSubtypeB;
    double w = 0, h = 0;
    // The count n is in characters, so a double-byte text passes twice as many bytes. If the note
    // could not be read, width and height stay 0.
    if (err == 0) MS_note_MeasureText(wide ? 2 : 1, n * (wide ? 2 : 1), text, w, h);
    const double x1 = pos[0] + w * kBox1 - margin, x2 = pos[0] + w * kBox2 + margin;
    const double y1 = pos[1] + h * kBox1, y2 = pos[1] + h * kBox2;
    const float c[4][2][2] = {{{static_cast<float>(x1), static_cast<float>(y1)}, {static_cast<float>(x2), static_cast<float>(y1)}},
                              {{static_cast<float>(x1), static_cast<float>(y2)}, {static_cast<float>(x2), static_cast<float>(y2)}},
                              {{static_cast<float>(x1), static_cast<float>(y1)}, {static_cast<float>(x1), static_cast<float>(y2)}},
                              {{static_cast<float>(x2), static_cast<float>(y1)}, {static_cast<float>(x2), static_cast<float>(y2)}}};
    for (int i = 0; i < 4; ++i) {
        Status ls = 0;
        MS_geom_LineFromPoints(c[i][0], c[i][1], edges[i], ls);
    }
}

// Splits a dimension line around its text: L becomes the first half, L2 the second. Only range
// ends are written, so both must come in with the line and its range filled. Result 1 means that
// fewer than two edges were met and both lines are unchanged.
int HX_imp_FitTextLine(const float edges[4][5], const float point[2], float T, float L[5], float L2[5], FitCodes& c1,
                       FitCodes& c2) {
    bool counts[4] = {};
    double value[4] = {};
    for (int i = 0; i < 4; ++i) {
        float p[2];
        Status st = 1;
        MS_geom_IntersectLines(edges[i], L, p, st);
        if (st != 0 || !HX_geom_InRange(HX_geom_LineParameter(p, edges[i]), edges[i])) continue;
        counts[i] = true;
        value[i] = HX_geom_LineParameter(p, L);
    }
    // A line through corners can meet three or four edges. One opposite pair is enough, and lower
    // and upper are preferred to left and right.
    if (counts[0] && counts[1]) counts[2] = counts[3] = false;
    else if (counts[2] && counts[3]) counts[0] = counts[1] = false;
    // Start values far out, so that for ordinary ranges the first counted crossing replaces them.
    // h0 ends as the crossing nearest the start, h1 as the one nearest the end.
    double h0 = 999999, h1 = 999999;
    int found = 0;
    const double t0 = L[3], t1 = L[4];
    for (int i = 0; i < 4; ++i) {
        if (!counts[i]) continue;
        ++found;
        if (std::fabs(value[i] - t0) < std::fabs(h0 - t0)) h0 = value[i];
        if (std::fabs(value[i] - t1) < std::fabs(h1 - t1)) h1 = value[i];
    }
    if (found < 2) {
        c1 = {1, 0, 1};
        c2 = {0, 1, 1};
        return 1;
    }
    const bool isShort = std::fabs(t1 - t0) <= T;
    const double tp = HX_geom_LineParameter(point, L);
    if (HX_geom_InRange(tp, L)) {
        const double C = T * kRoomFactor;
        // Each side needs more than twice T. With T = 3, a line from 0 to 100 and a text from 5 to
        // 95, the gaps of 5 are below 6 and the codes with 2 and 9 are chosen.
        const bool out = isShort || std::fabs(h0 - t0) <= C || std::fabs(t1 - h1) <= C;
        if (out) {
            c1 = {2, 0, 9};
            c2 = {0, 2, 9};
            // If the text reaches past the start, its crossing is mirrored to the inside: start 0
            // and crossing -4 give a half from 0 to 4. The second half does the same at the end.
            L[4] = static_cast<float>(h0 > t0 ? h0 : 2 * t0 - h0);
            L2[3] = static_cast<float>(L2[4] > h1 ? h1 : 2 * t1 - h1);
        } else {
            c1 = {1, 0, 1};
            c2 = {0, 1, 1};
            L[4] = static_cast<float>(h0);
            L2[3] = static_cast<float>(h1);
        }
    } else {
        // The text lies beyond an end, so L keeps the whole line and both terminators, and L2
        // becomes the link to the text.
        const std::int16_t form = isShort ? 9 : 1;
        c1 = isShort ? FitCodes{2, 2, 9} : FitCodes{1, 1, 1};
        c2 = {0, 0, form};
        // For a line from 0 to 100 a text from 120 to 140 gives the link 100 to 120, and one from
        // -40 to -20 gives -20 to 0, once the ends are put in order below.
        if (std::fabs(h1 - t0) < std::fabs(h1 - t1)) L2[4] = static_cast<float>(h1);
        else L2[3] = static_cast<float>(h1);
    }
    for (float* l : {L, L2})
        if (l[3] > l[4]) std::swap(l[3], l[4]);
    return 0;
}

// The counterpart for arcs. It writes only the angles of arc2, so centre and radius must already
// be filled. Result 1 again means fewer than two crossings and unchanged arcs.
int HX_imp_FitTextArc(int mode, const float edges[4][5], const float point[2], float T, float arc[5], float arc2[5],
                      FitCodes& c1, FitCodes& c2) {
    std::vector<double> hs;
    for (int i = 0; i < 4 && hs.size() < 2; ++i) {
        float p1[2], p2[2];
        std::int16_t count = 2;
        MS_geom_IntersectLineCircle(edges[i], arc, p1, p2, count);
        // A count of 2 passes over the edge, 1 uses only the first point, and any other value uses
        // both. The variable starts at 2, so an unset count also passes over.
        if (count == 2) continue;
        for (const float* p : {p1, p2}) {
            if (hs.size() >= 2) break;
            if (HX_geom_InRange(HX_geom_LineParameter(p, edges[i]), edges[i])) hs.push_back(HX_geom_AngleAbout(p, arc));
            if (count == 1) break;
        }
    }
    if (hs.size() < 2) {
        c1 = {1, 0, 1};
        c2 = {0, 1, 1};
        return 1;
    }
    double h0 = std::min(hs[0], hs[1]), h1 = std::max(hs[0], hs[1]);
    // A gap of more than half a turn means that the text lies across the zero angle: 0.1 and 6.2
    // become 6.2 and about 6.38.
    if (h1 - h0 > kHalfTurn) {
        const double old = h0;
        h0 = h1;
        h1 = old + kTwoPi;
    }
    double a0 = std::fmod(double{arc[3]}, kTwoPi), a1 = std::fmod(double{arc[4]}, kTwoPi);
    // An end angle of 0 becomes a full turn while a start of 0 stays, so an arc ending at zero
    // keeps its end above its start.
    if (a1 <= 0) a1 += kTwoPi;
    if (a0 < 0) a0 += kTwoPi;
    if (a1 < a0) {
        a1 += kTwoPi;
        // The text has to follow when the arc runs across zero and the text lies after it: an arc
        // from 6.0 to 0.5 becomes 6.0 to 6.78, and a text from 0.1 to 0.2 moves to 6.38 to 6.48.
        if (a1 > h1 && h1 < kTwoPi && a0 > h0) h0 += kTwoPi, h1 += kTwoPi;
    }
    const double r = arc[2], g = (a1 - a0) * r;
    const float norm[5] = {arc[0], arc[1], arc[2], static_cast<float>(a0), static_cast<float>(a1)};
    if (HX_geom_AngleInArc(HX_geom_AngleAbout(point, arc), norm)) {
        const double A = std::fabs(h0 - a0), B = std::fabs(a1 - h1), C = T * kRoomFactor;
        // The gaps are angles, so they are multiplied by the radius before they are compared with
        // lengths.
        if (r * A <= C || r * B <= C || g <= T) {
            c1 = {2, 0, 9};
            c2 = {0, 2, 9};
        } else {
            c1 = {1, 0, 1};
            c2 = {0, 1, 1};
        }
        // The first half ends where the text begins. If the text already covers the start, a stub
        // of the angular margin remains, so the arc never loses its whole length.
        arc[3] = static_cast<float>(a0), arc[4] = static_cast<float>(h0 > a0 ? a0 + A : a0 + kAngularMargin);
        arc2[3] = static_cast<float>(h1 >= a1 ? a1 - kAngularMargin : a1 - B), arc2[4] = static_cast<float>(a1);
    } else {
        // u is the way from the arc's end to the text and v the way from the text to the arc's
        // start, each brought to a positive angle.
        double u = h0 - a1, v = a0 - h1;
        if (u < 0) u += kTwoPi;
        if (v < 0) v += kTwoPi;
        // The mode matters only for an arc no longer than T: mode 1 keeps both terminators on the
        // arc, otherwise one goes to each piece, depending on the side of the text.
        if (g > T) c1 = {1, 1, 1}, c2 = {0, 0, 1};
        else if (mode == 1) c1 = {2, 2, 1}, c2 = {0, 0, 1};
        else if (u >= v) c1 = {0, 2, 9}, c2 = {0, 1, 1};
        else c1 = {2, 0, 9}, c2 = {1, 0, 1};
        arc[3] = static_cast<float>(a0), arc[4] = static_cast<float>(a1);
        // The link takes the shorter way: for an arc from 1 to 2 and a text from 2.5 to 2.7, u is
        // 0.5 and v about 4.58, so it runs from 2 to 2.5.
        if (u >= v) arc2[3] = static_cast<float>(a0 - v), arc2[4] = static_cast<float>(a0);
        else arc2[3] = static_cast<float>(a1), arc2[4] = static_cast<float>(a1 + u);
    }
    // The steps above may leave angles below zero or beyond a full turn, so both arcs are
    // normalized before they go back.
    HX_geom_NormalizeArcAngles(arc);
    HX_geom_NormalizeArcAngles(arc2);
    return 0;
}

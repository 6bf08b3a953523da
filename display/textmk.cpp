// display/textmk.cpp — the markup of note texts: the rewriting before a
// layout, the construct handlers the layout dispatches to (stacked groups,
// underline and overline, boxed text, frames, escaped characters), the
// drawing of their lines, the markup characters and the typed-text
// normalisation.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/le.h"
#include "defaults/record.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/text.h"
#include "display/textc.h"
#include "platform/gwl.h"

// Rewrites a note's text in place before layout, lays out the constructs met during it, and draws
// their lines. Preprocess must come first, since the handlers read the codes it writes. A handler
// walks its contents with walkInside, which sends nested markup back through DSP_text_Dispatch and
// plain characters to DSP_text_EmitRun, so constructs nest by recursion. Handlers advance the
// caller's pen and index and merge their box into the caller's. They share TEXTLAYOUT: the pass,
// character width, nesting depth and mark counters. Lines go from DrawSegment, which applies
// rotation and origin, to DrawLine.
std::uint16_t MarkupCharTable[kMarkupChars] = {'[', 0x816D, '$', 0x8190, 255, '{', '!'};

namespace {

constexpr std::uint32_t kBar = '|', kBackslash = '\\', kSplit = 23, kDollar = 36;
constexpr std::uint32_t kFrameBar = 29, kSeparator = 30, kFrameEnd = 31;

// An index before the text reads as '*', which is neither markup, a bar nor a backslash, so rules
// that look one or two places back need no special case at the start.
std::uint32_t at(const std::uint8_t* text, int i) { return i < 0 ? '*' : DSP_text_CharAt(text, i); }

void put(std::uint8_t* text, int i, std::uint32_t c) {
    if (TEXTLAYOUT.doubleByte) le::put16(text + 2 * i, static_cast<std::uint16_t>(c));
    else text[i] = static_cast<std::uint8_t>(c);
}

bool markup(std::uint32_t c) { return DSP_text_IsMarkup(static_cast<std::int32_t>(c)) != 0; }

// One more construct open; refused past the nesting limit, when the code is
// skipped as one without a handler.
struct Nest {
    // Remembers whether this object raised the counter, so that a refused one does not lower it on
    // leaving. A handler that returns early therefore keeps the count balanced.
    bool ok;
    Nest() : ok(TEXTLAYOUT.nesting < kTextMaxNesting) {
        if (ok) ++TEXTLAYOUT.nesting;
    }
    ~Nest() {
        if (ok) --TEXTLAYOUT.nesting;
    }
    // A copy would lower the counter a second time.
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
};

// What the walk inside a construct does with a character.
enum class Step { go, stop, taken };

// Lays out from index from until stop says so or the text ends: markup is
// dispatched, plain characters are emitted. Returns the index of the
// character that stopped the walk, last index + 1 at the end.
template <class Classify>
int walkInside(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY, int from,
               TextRunState& s, TextDrawFlags& flags, Classify classify) {
    int i = std::max(from, 0);
    for (; i <= s.lastIndex; ++i) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        const Step step = classify(c, i);
        if (step == Step::stop) return i;
        if (step == Step::taken) continue;
        // Both calls get i by reference and may move it over what they consume; the loop's own
        // step then goes on from there.
        if (markup(c)) DSP_text_Dispatch(text, box, m, penX, penY, i, s, flags);
        else DSP_text_EmitRun(text, box, m, penX, penY, i, s, flags);
    }
    return i;
}

// Where the index stays after a construct that stopped at stop: on a
// closing code (consumed), before a split (which the caller handles), or on
// the last character at the end of the text.
int consumedTo(int stop, std::uint32_t c, bool closes, const TextRunState& s) {
    if (stop > s.lastIndex) return s.lastIndex;
    // With last index 9 and a stop at 6, a closing code gives 6 and the outer walk resumes at 7. A
    // split gives 5, so the outer walk meets the 23 itself at 6.
    if (c == kSplit || !closes) return stop - 1;
    return stop;
}

// Both conditions count: a measuring walk has emit 0, and a pick or extents pass may emit runs but
// must not draw construct lines.
bool drawing(const TextDrawFlags& flags) { return flags.emit == 1 && TEXTLAYOUT.pass == textpass::draw; }

// A point of the text's frame turned by the rotation about the origin.
void place(double x, double y, const TextRunMetrics& m, double& ox, double& oy) {
    // A quarter turn takes the point (2, 0) with origin (10, 5) to angle pi/2 and radius 2, hence
    // to (10, 7). Without rotation the trigonometry is skipped and the sum stays exact.
    if (m.rotation != 0) {
        double a = 0, r = 0;
        DSP_text_ToPolar(x, y, m.rotation, a, r);
        ox = m.originX + r * std::cos(a);
        oy = m.originY + r * std::sin(a);
    } else {
        ox = m.originX + x;
        oy = m.originY + y;
    }
}

}  // namespace

// Puts the table back to its initial values, undoing a rewrite of the first four entries.
void DSP_text_SetMarkupChars() {
    const std::uint16_t chars[kMarkupChars] = {'[', 0x816D, '$', 0x8190, 255, '{', '!'};
    std::copy(chars, chars + kMarkupChars, MarkupCharTable);
}

// Factors multiply when groups nest: 0.5 inside 0.75 leaves 0.375 of the text height. Stroke
// width, origin and angles are not scaled.
void DSP_text_ScaleMetrics(TextRunMetrics& m, double f) {
    m.height *= f;
    m.width *= f;
    m.spacing *= f;
    m.lineSpacing *= f;
}

// --- Rewriting before a layout -------------------------------------------------------

void DSP_text_DeleteChars8(std::uint8_t* text, int n, int& pos, std::int32_t& lastIndex) {
    // pos is the index after the deleted range. For "ABCDE" with n 2, pos 3 and lastIndex 4, B and
    // C go: the text becomes "ADE" and two blanks, lastIndex 2, pos 1. A range outside the text
    // changes nothing.
    if (n <= 0 || pos - n < 0 || pos > lastIndex + 1) return;
    const int oldLast = std::min(lastIndex, kTextLastRunIndex);
    // Must run upwards, because source and target overlap and each place has to be read before it
    // is overwritten.
    for (int k = pos - n; k + n <= lastIndex; ++k) text[k] = text[k + n];
    for (int k = std::max(lastIndex - n + 1, 0); k <= oldLast; ++k) text[k] = ' ';
    // Deleting the whole text leaves -1, at which loops up to lastIndex do not start.
    lastIndex -= n;
    pos -= n;
}

// As the 8-bit form, but n, pos and lastIndex count 16-bit characters, so byte offsets are
// doubled. The freed places get code 32.
void DSP_text_DeleteChars16(std::uint8_t* text, int n, int& pos, std::int32_t& lastIndex) {
    if (n <= 0 || pos - n < 0 || pos > lastIndex + 1) return;
    const int oldLast = std::min(lastIndex, kTextLastRunIndex);
    for (int k = pos - n; k + n <= lastIndex; ++k) le::put16(text + 2 * k, le::u16(text + 2 * (k + n)));
    for (int k = std::max(lastIndex - n + 1, 0); k <= oldLast; ++k) le::put16(text + 2 * k, ' ');
    lastIndex -= n;
    pos -= n;
}

namespace {
void deleteBefore(std::uint8_t* text, int n, int& pos, std::int32_t& last) {
    if (TEXTLAYOUT.doubleByte) DSP_text_DeleteChars16(text, n, pos, last);
    else DSP_text_DeleteChars8(text, n, pos, last);
}
}  // namespace

int DSP_text_PairRule(std::uint8_t* text, std::int32_t& last, int& i, bool& barPair) {
    barPair = false;
    if (i < 1) return 0;
    const std::uint32_t c = at(text, i), p = at(text, i - 1), before = at(text, i - 2);
    const bool opener = p == 1 || p == 16 || p == 17 || p == 91;
    // A closer right after its opener encloses nothing, and two separators in a row are also
    // dropped. Only the group and '|' pairs check for a backslash before the first character.
    bool both = (c == 5 && p == 4) || (c == 7 && p == 6) || (c == 26 && p == 25) || (c == 30 && p == 30) ||
                (c == 31 && (p == 24 || p == 28 || p == 29)) || ((c == 22 || c == 93) && opener && before != kBackslash);
    if (c == kBar && p == kBar && before != kBackslash) {
        both = true;
        barPair = true;
    }
    if (both) {
        // For A 4 5 B with i at 2, deleting before 3 leaves A B and i at 1. Stepping back lets
        // nested empties collapse: 4 6 7 5 loses 6 7 first, then 4 5 is seen as a pair.
        int pos = i + 1;
        deleteBefore(text, 2, pos, last);
        i = pos;  // the character that followed c
        return 1;
    }
    // Only the empty last cell's separator goes. In 29 A 30 31 B with i at 3, the 31 slides to
    // index 2 and i stays at 3, now on B.
    if (c == kFrameEnd && p == kSeparator) {
        int pos = i;
        deleteBefore(text, 1, pos, last);
        i = pos + 1;
        return 1;
    }
    return 0;
}

void DSP_text_Preprocess(std::int32_t& last, std::uint8_t* text) {
    if (!text) return;
    // The caller's last index is cut as well, so characters past index 255 drop out of the layout.
    last = std::min(last, kTextLastRunIndex);
    // Bars are turned into codes late, as one bar alone stays a '|'. firstBar waits for a second
    // bar to prove the frame, and latestBar marks the separator that may turn out to be the
    // frame's end.
    int bars = 0, firstBar = -1, latestBar = -1;
    const std::uint32_t bang = MarkupCharTable[6], brace = MarkupCharTable[5];
    int i = 0;
    while (i <= last) {
        const std::uint32_t c = at(text, i), prev = at(text, i - 1);
        // 1. Plain characters (and 21): '!' and "\{".
        if (c == 21 || (!markup(c) && c != kBar)) {
            if (c == bang && prev != kBackslash) put(text, i, 250);
            else if (c == brace && prev == kBackslash) put(text, i, 8);
            ++i;
            continue;
        }
        // 2. A code followed by 21 is taken as it stands.
        if (i + 1 <= last && at(text, i + 1) == 21) {
            // Deletes the 21 at i + 1 and steps past the code, which skips the rules below. A '|'
            // followed by 21 thus stays a plain bar and is not counted.
            int pos = i + 2;
            deleteBefore(text, 1, pos, last);
            i += 1;
            continue;
        }
        // 3. 255 disappears.
        if (c == MarkupCharTable[4] || c == 0xFFFF) {
            // i does not move, because the next character has slid into this place and must be
            // examined too.
            int pos = i + 1;
            deleteBefore(text, 1, pos, last);
            continue;
        }
        // 4. Empty pairs.
        bool barPair = false;
        if (DSP_text_PairRule(text, last, i, barPair)) {
            if (barPair) {
                --bars;
                return;
            }
            continue;
        }
        // 5. A '|' counts; the first two become a frame and a separator.
        if (c == kBar && prev != kBackslash) {
            ++bars;
            if (bars == 1) firstBar = i;
            else {
                // For |A|B| the second bar makes index 0 a 29 and index 2 a 30. The third makes
                // index 4 a 30, which the end of the text turns into 31: 29 A 30 B 31.
                if (bars == 2 && firstBar >= 0) put(text, firstBar, kFrameBar);
                put(text, i, kSeparator);
            }
            latestBar = i;
            ++i;
            continue;
        }
        // 6. Any other code ends a frame written with '|'.
        if (c != kBackslash && prev != kBackslash) {
            if (bars >= 2 && latestBar >= 0) put(text, latestBar, kFrameEnd);
            bars = 0;
        }
        ++i;
    }
    if (bars >= 2 && latestBar >= 0) put(text, latestBar, kFrameEnd);
}

// --- Constructs ----------------------------------------------------------------------

void DSP_text_Group(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& s, TextDrawFlags& flags, std::uint32_t code) {
    // Must be a named object that lives to the end of the handler, so that nested constructs count
    // against the limit. On refusal i and the pen stay as they are.
    const Nest nest;
    if (!nest.ok) return;
    const double p0x = penX, p0y = penY;
    // 1. The group's own sizes.
    TextRunMetrics g = m;
    if (code == 1 || code == 17) DSP_text_ScaleMetrics(g, 0.75);
    else if (code == 91) DSP_text_ScaleMetrics(g, 0.5);
    // Either closer ends any kind of group. Within the nesting limit, an inner group's closer is
    // consumed by the inner handler and is not seen here.
    auto ends = [](std::uint32_t c, int) { return c == kSplit || c == 22 || c == ']' ? Step::stop : Step::go; };
    // 2. Measured: the right edge r.
    TextLayoutBox gb;
    DSP_text_InitBox(gb, p0x, p0y);
    double x = p0x, y = p0y;
    // Separate flags with emit 0: the contents are sized without output, and the caller's open
    // marks and last close stay untouched.
    TextDrawFlags measure{0, 2, flags.openMarks, 0};
    const int stop = walkInside(text, gb, g, x, y, i + 1, s, measure, ends);
    // After a line break the pen may stand left of the widest line, so the box edge counts too.
    const double r = std::max(gb.xmax, x);
    // 3. Centred on the text line.
    const double v = (gb.ymin + gb.ymax) * TEXT_F_MIDNEG + m.height * TEXT_F_MID + gb.firstBase;
    gb.ymin += v;
    gb.ymax += v;
    gb.firstBase += v;
    gb.lastBase += v;
    // 4. Drawn: laid out again, each line of code 17 centred in the group.
    if (flags.emit == 1) {
        TextLayoutBox db;
        DSP_text_InitBox(db, p0x, p0y + v);
        double dx = p0x, dy = p0y + v;
        TextDrawFlags draw{1, 2, flags.openMarks, 0};
        auto centreFrom = [&](int from) {
            TextLayoutBox line;
            DSP_text_InitBox(line, 0, 0);
            DSP_text_MeasureLine(text, from, 0, 0, line, g, s, 2);
            const double width = line.xmax - line.xmin - g.spacing;
            dx = (p0x + r) * TEXT_F_MID - width * TEXT_F_MID;
        };
        if (code == 17) {
            centreFrom(i + 1);
            DSP_text_InitBox(db, dx, dy);
        }
        walkInside(text, db, g, dx, dy, i + 1, s, draw, [&](std::uint32_t c, int k) {
            if (ends(c, k) == Step::stop) return Step::stop;
            // Handled here rather than by dispatch because the next line needs its own centred
            // start. The first line got its start before the walk.
            if (c == kDollar && code == 17) {
                DSP_text_LineBreak(text, db, g, dx, dy, k, s, draw);
                centreFrom(k + 1);
                return Step::taken;
            }
            return Step::go;
        });
    }
    const std::uint32_t last = stop <= s.lastIndex ? DSP_text_CharAt(text, stop) : 0;
    // The index comes from the measuring walk, which runs in both passes, so measuring and drawing
    // consume the same characters.
    i = consumedTo(stop, last, last == 22 || last == ']', s);
    // 5. After the group.
    penX = r;
    penY = p0y;
    // The gap uses the outer spacing, not the group's scaled one. With spacing 4 it is 1 after
    // codes 1 and 17, 2 after '[' and none after 16.
    if (code == 1 || code == 17) penX += m.spacing * TEXT_F_GAP;
    else if (code == 91) penX += m.spacing * TEXT_F_MID;
    DSP_text_MergeBox(box, gb);
}

void DSP_text_LineMarks(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                        int& i, TextRunState& s, TextDrawFlags& flags, std::uint32_t code) {
    const Nest nest;
    if (!nest.ok) return;
    auto& L = TEXTLAYOUT;
    const int mark = code == 4 ? 0 : 1;
    // Two start slots serve any depth: the first level has its own, and deeper levels share the
    // second.
    const int level = L.markCount[mark]++;
    L.markStart[mark][level == 0 ? 0 : 1] = penX;
    flags.openMarks |= mark == 0 ? 1 : 2;
    const double p0x = penX;
    TextLayoutBox gb;
    DSP_text_InitBox(gb, penX, penY);
    // Stops at the closer of either open mark, not just its own, so marks may cross. In 4 A 6 B 5
    // C 7 the overline's handler meets the 5 and closes the underline; the underline's handler
    // then goes on and closes the overline at 7.
    const int stop = walkInside(text, gb, m, penX, penY, i + 1, s, flags, [&](std::uint32_t c, int) {
        if (c == kSplit) return Step::stop;
        if (c == 5 && (flags.openMarks & 1)) return Step::stop;
        if (c == 7 && (flags.openMarks & 2)) return Step::stop;
        return Step::go;
    });
    const std::uint32_t c = stop <= s.lastIndex ? DSP_text_CharAt(text, stop) : 0;
    if (c == 5 || c == 7) {
        const int closed = c == 5 ? 0 : 1;
        if (c == 5) flags.openMarks &= ~1;  // a 7 leaves the overline's bit set
        const int closedLevel = L.markCount[closed];
        if (L.markCount[closed] > 0) --L.markCount[closed];
        const double y = closed == 0 ? gb.ymin + m.height * TEXT_F_MIDNEG : gb.ymax + m.height * TEXT_F_MID;
        double start = L.markStart[closed][closedLevel >= 2 ? 1 : 0];
        // With more than one level still open, a shared start slot may hold another level's value,
        // so this handler's own start is used.
        if (L.markCount[0] > 1 || L.markCount[1] > 1) start = p0x;
        // The right end leaves out the gap after the last character.
        if (drawing(flags)) DSP_text_DrawSegment(start, y, gb.xmax - m.spacing, y, m, s);
        // The box takes in the line, so an enclosing mark of the same kind is placed beyond it
        // instead of on top.
        if (closed == 0) gb.ymin = std::min(gb.ymin, y);
        else gb.ymax = std::max(gb.ymax, y);
    }
    i = consumedTo(stop, c, c == 5 || c == 7, s);
    DSP_text_MergeBox(box, gb);
}

void DSP_text_Boxed(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& s, TextDrawFlags& flags) {
    const Nest nest;
    if (!nest.ok) return;
    const double h = m.height, w = m.width, sp = m.spacing, l = m.lineSpacing;
    // Each pointed end takes one character cell, with its tip in the middle. With pen 0, width 7
    // and spacing 3, the tip is at 3.5 and the contents start at 10.
    const double x1 = penX + w * TEXT_F_MID;
    penX += w + sp;
    TextLayoutBox gb;
    DSP_text_InitBox(gb, penX, penY);
    const int stop = walkInside(text, gb, m, penX, penY, i + 1, s, flags, [](std::uint32_t c, int) {
        return c == kSplit || c == 26 ? Step::stop : Step::go;
    });
    const double x2 = penX + w * TEXT_F_MID;
    if (drawing(flags))
        DSP_text_DrawBox(x1, x2, gb.ymax + l * TEXT_F_MID + h * TEXT_F_MID, gb.ymin + h * TEXT_F_MIDNEG - l * TEXT_F_MID,
                         m, s);
    penX += w + sp;
    // The reported box grows less than the drawn one: with height 10 and line spacing 4 the edges
    // are drawn 7 out, but 4.5 is reported.
    const double grow = l * TEXT_F_MID + h * TEXT_F_GAP;
    gb.ymax += grow;
    gb.ymin -= grow;
    gb.xmin = std::min(gb.xmin, x1);
    gb.xmax = std::max(gb.xmax, x2);
    // A box that ends the text, closed or not, gets one more gap.
    if (stop >= s.lastIndex) penX += sp;
    flags.lastClose = 25;
    const std::uint32_t c = stop <= s.lastIndex ? DSP_text_CharAt(text, stop) : 0;
    i = consumedTo(stop, c, c == 26, s);
    DSP_text_MergeBox(box, gb);
}

void DSP_text_Frame(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& s, TextDrawFlags& flags, std::uint32_t code) {
    const Nest nest;
    if (!nest.ok) return;
    const double h = m.height, w = m.width, sp = m.spacing, l = m.lineSpacing;
    const bool bars = code == kFrameBar;
    // 1. The left edge.
    const double left = bars ? penX + sp * TEXT_F_MIDNEG : penX + w * TEXT_F_MID;
    if (!bars) penX += w + sp;
    // 2. The inside and its separators.
    double separators[kTextMaxSeparators];
    int count = 0;
    TextLayoutBox gb;
    DSP_text_InitBox(gb, penX, penY);
    const int stop = walkInside(text, gb, m, penX, penY, i + 1, s, flags, [&](std::uint32_t c, int) {
        if (c == kSplit || c == kFrameEnd) return Step::stop;
        if (c != kSeparator) return Step::go;
        const double at = bars ? penX + sp * TEXT_F_MIDNEG : penX + w * TEXT_F_MID;
        // A separator past the array's end is not recorded but still takes its cell, so the layout
        // does not depend on the limit.
        if (count < kTextMaxSeparators) separators[count++] = at;
        if (!bars) penX += w + sp;
        return Step::taken;
    });
    // 3. Top, bottom and right.
    const bool extended = DEFAULTS.box_display != 0;
    // With height 10, line spacing 4 and box_display on, code 28 reaches 7 above and 7 below the
    // contents; the other two reach 4.5 above and 7 below.
    const double ext = extended ? l * TEXT_F_MID : 0.0;
    double top = 0, bottom = 0;
    if (code == 28) {
        top = gb.ymax + h * TEXT_F_MID + ext;
        bottom = gb.ymin + h * TEXT_F_MIDNEG - ext;
    } else {
        top = gb.ymax + h * TEXT_F_GAP + ext;
        bottom = gb.ymin + h * TEXT_F_FRAMEDROP - ext;
    }
    const double right = bars ? penX + sp * TEXT_F_MIDNEG : penX + w * TEXT_F_MID;
    // 4. Drawn.
    if (drawing(flags)) DSP_text_DrawFrame(left, top, right, bottom, m, separators, count, s);
    // 5. The pen after the frame.
    const bool endsText = stop >= s.lastIndex;
    // right lies half a gap before the pen, so adding the half back leaves the pen where the
    // contents ended, plus one gap at the end of the text.
    if (bars) penX = right + sp * TEXT_F_MID + (endsText ? sp : 0.0);
    else penX = right + w * TEXT_F_MID + sp;
    // The reported box lies a quarter height inside the drawn lines at top and bottom.
    gb.ymax = top - h * TEXT_F_GAP;
    gb.ymin = bottom + h * TEXT_F_GAP;
    gb.xmin = std::min(gb.xmin, left);
    gb.xmax = std::max(gb.xmax, right);
    DSP_text_MergeBox(box, gb);
    flags.lastClose = static_cast<std::int32_t>(code);
    const std::uint32_t c = stop <= s.lastIndex ? DSP_text_CharAt(text, stop) : 0;
    i = consumedTo(stop, c, c == kFrameEnd, s);
}

void DSP_text_EscapedChar(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                          double& penY, int& i, TextRunState& s, TextDrawFlags& flags) {
    // A backslash as the last character has nothing to escape and draws nothing.
    if (i + 1 > s.lastIndex) return;
    ++i;
    // Emitting directly bypasses dispatch, which is what makes a markup character come out as
    // plain text.
    DSP_text_EmitRun(text, box, m, penX, penY, i, s, flags);
}

// --- Drawing the lines of constructs ---------------------------------------------------

void DSP_text_ToPolar(double x, double y, double rotation, double& angle, double& radius) {
    // On the vertical axis the sign of y picks the quarter turn. The point (0, 0) gets pi/2 with
    // radius 0, so its angle has no effect on the position.
    if (x == 0) angle = rotation + (y >= 0 ? 1 : -1) * std::numbers::pi / 2;
    else angle = std::atan2(y, x) + rotation;
    angle = std::fmod(angle, kTextFullTurn);
    // fmod keeps the sign of its first argument, so one added turn brings -pi/2 to 3 pi/2.
    if (angle < 0) angle += kTextFullTurn;
    radius = std::hypot(x, y);
}

void DSP_text_DrawLine(double x1, double y1, double x2, double y2, const double* M) {
    auto map = [&](double x, double y) {
        if (!M) return DspPoint{static_cast<float>(x), static_cast<float>(y), 0};
        // The matrix is column-major with its translation in elements 12 and 13; the result is
        // flat, with z 0.
        return DspPoint{static_cast<float>(x * M[0] + y * M[4] + M[12]), static_cast<float>(x * M[1] + y * M[5] + M[13]),
                        0};
    };
    const std::vector<DspPoint> pts = {map(x1, y1), map(x2, y2)};
    // One NaN or infinite coordinate drops the whole line before it reaches the record or the
    // layer.
    if (!std::isfinite(pts[0].x) || !std::isfinite(pts[0].y) || !std::isfinite(pts[1].x) || !std::isfinite(pts[1].y))
        return;
    PrimitiveRecord* r = DSP_note_Record();
    // Needs both a matrix and a record. With a matrix but no record, the points, already
    // transformed, go to the layer instead.
    if (M && r) {
        DSP_prim_ClipPolyline(*r, pts);
        return;
    }
    NOTEOUT.lineFlag = 1;
    if (NOTEOUT.lineSwitch) GW_draw_Polyline({{pts[0].x, pts[0].y}, {pts[1].x, pts[1].y}});
}

void DSP_text_DrawSegment(double x1, double y1, double x2, double y2, const TextRunMetrics& m,
                          const TextRunState& s) {
    double M[16];
    // M has no initial values, so it is passed on only when this call reports success.
    const bool context = DSP_note_MarkupTextMatrix(m.originX, m.originY, m.rotation, s.bit10, s.fontField, s.mode, M);
    double ax = 0, ay = 0, bx = 0, by = 0;
    place(x1, y1, m, ax, ay);
    place(x2, y2, m, bx, by);
    DSP_text_DrawLine(ax, ay, bx, by, context ? M : nullptr);
}

void DSP_text_DrawSlantedBar(double x1, double y1, double x2, double y2, const TextRunMetrics& m,
                             const TextRunState& s) {
    const double t = std::tan(m.slant) * (y2 - y1) * TEXT_F_CENTRE;
    DSP_text_DrawSegment(x1 - t, y1, x2 + t, y2, m, s);
}

void DSP_text_DrawFrame(double left, double y1, double right, double y2, const TextRunMetrics& m,
                        const double* separators, int count, const TextRunState& s) {
    // Shears about the middle height. With top 10, bottom 0 and a slant whose tangent is 0.5, t is
    // -2.5: the top corners move 2.5 right and the bottom ones 2.5 left.
    const double t = std::tan(m.slant) * (y2 - y1) * TEXT_F_CENTRE;
    const double c[5][2] = {{left - t, y1}, {left + t, y2}, {right + t, y2}, {right - t, y1}, {left - t, y1}};
    for (int k = 0; k < 4; ++k) DSP_text_DrawSegment(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1], m, s);
    for (int k = 0; k < count && k < kTextMaxSeparators; ++k)
        DSP_text_DrawSlantedBar(separators[k], y1, separators[k], y2, m, s);
}

void DSP_text_DrawBox(double x1, double x2, double top, double bottom, const TextRunMetrics& m,
                      const TextRunState& s) {
    // A hexagon: pointed at the middle height of both ends, its top and
    // bottom edges half a character width in from them.
    const double mid = (top + bottom) * TEXT_F_CENTRE, half = m.width * TEXT_F_MID, tn = std::tan(m.slant);
    const double v[7][2] = {{x1, mid},          {x1 + half, top},    {x2 - half, top}, {x2, mid},
                            {x2 - half, bottom}, {x1 + half, bottom}, {x1, mid}};
    // The shear is taken about mid, so the two tips stay at x1 and x2 while the top and bottom
    // edges shift in opposite directions.
    for (int k = 0; k < 6; ++k)
        DSP_text_DrawSegment(v[k][0] + (v[k][1] - mid) * tn, v[k][1], v[k + 1][0] + (v[k + 1][1] - mid) * tn,
                             v[k + 1][1], m, s);
}

// --- Typed text ----------------------------------------------------------------------------

std::int32_t DSP_text_NormalizeCodes(std::uint16_t* codes, std::int32_t count) {
    if (!codes || count <= 0) return 0;
    // Only the latest opener is remembered, not a stack: a new one replaces it and a closer resets
    // it to 0. The values index the opener tables below, whose entry 0 leaves a closer without an
    // opener unchanged.
    int group = 0, frame = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t& c = codes[i];
        if (markup(c) && i + 1 < count && codes[i + 1] == 21) {
            for (std::int32_t k = i + 1; k + 1 < count; ++k) codes[k] = codes[k + 1];
            --count;
            // The freed place is blanked only below index 255.
            if (count < kTextLastRunIndex) codes[count] = ' ';
        }
        switch (c) {
        case 1: group = 3; break;
        case 16: group = 1; break;
        case 17: group = 4; break;
        case '[':
            // '[' works as a toggle: the second one in a row of group codes becomes ']', while one
            // after another kind of opener starts a new group.
            if (group == 2) {
                c = ']';
                group = 0;
            } else {
                group = 2;
            }
            break;
        case 22: {
            static constexpr std::uint16_t openers[5] = {22, 16, ']', 1, 17};
            c = openers[group];
            group = 0;
            break;
        }
        case 24: frame = 2; break;
        case 28: frame = 1; break;
        case 29: frame = 3; break;
        case 31: {
            static constexpr std::uint16_t openers[4] = {31, 28, 24, 29};
            c = openers[frame];
            frame = 0;
            break;
        }
        case 5: c = 4; break;
        case 7: c = 6; break;
        case 26: c = 25; break;
        default: break;
        }
    }
    return count;
}

void DSP_text_DeleteAt(std::uint8_t* text, int from, int to) {
    if (!text || from < 1 || to < from) return;
    // Characters after to keep their places: "ABCD" with from 2 and to 3 becomes "AC D". With from
    // equal to to, the character is just blanked.
    for (int k = from - 1; k < to - 1; ++k) put(text, k, DSP_text_CharAt(text, k + 1));
    put(text, to - 1, ' ');
}

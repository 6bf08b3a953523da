// display/text.cpp — the layout engine: the two passes over a note's text,
// runs, anchors, line breaks, alignment and the split into two parts. The
// markup constructs the passes dispatch to are in textmk.cpp.
#include "display/text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/le.h"
#include "display/services.h"
#include "display/textc.h"
#include "display/win.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/pack.h"
#include "store/ref.h"

// Turns a note's payload into positioned runs of characters for a callback. DSP_text_Layout copies
// the text into this shared state, decodes the header, rewrites the markup, measures the block to
// find the start point and width, then walks the text again to emit it. Both walks use the same
// run and markup functions, and a flag decides whether the callback is called, so measured and
// drawn positions come from the same arithmetic. The pen, the box and the character index are
// passed by reference and carry the progress. The double-byte flag kept here decides how every
// character is read and must be set before any text is touched.
TextLayoutState TEXTLAYOUT;
// The font value as decoded from the last header; the run state keeps only whether it was
// non-zero.
std::int16_t DSP_textFontField = 0;
// Non-zero makes the layout escape markup characters so that they are drawn as text, instead of
// having them preprocessed as markup.
std::int16_t DSP_textLiteral = 0;

namespace {

constexpr std::uint32_t kDollar = 36, kBlank = 32, kWideBlank = 0x2020;
constexpr std::uint32_t kSplit = 23, kGroupEnd = 22;
// The dimension label whose first member scales a note that hangs off it.
constexpr std::int16_t kLabelType = etype::label, kDimensionLabel = 5;
constexpr int kScaleDword = 4;
// Header reals beyond this size are no drawing's sizes: the note is not laid out.
constexpr double kLargestSize = 1e7;
// A stroke width of this share of the character height or more is not read
// as a stroke width (DSP_text_HeaderMetrics).
constexpr double kLeastHeightShareOfStroke = 0.5;

float realOf(std::uint32_t d) { return std::bit_cast<float>(d); }

// Keeps the caller's double-byte flag across every return of a layout.
struct DoubleByteGuard {
    std::int32_t saved;
    explicit DoubleByteGuard(std::int32_t set) : saved(TEXTLAYOUT.doubleByte) { TEXTLAYOUT.doubleByte = set; }
    ~DoubleByteGuard() { TEXTLAYOUT.doubleByte = saved; }
};

// Negative sizes pass, since they stand for mirrored text; infinities and NaN do not.
bool sensible(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestSize; }

// The index counts characters, not bytes: in 16-bit mode character 3 occupies bytes 6 and 7. In
// 8-bit mode only the low byte of the code is kept.
void setChar(std::uint8_t* text, int i, std::uint32_t c) {
    if (TEXTLAYOUT.doubleByte) le::put16(text + 2 * i, static_cast<std::uint16_t>(c));
    else text[i] = static_cast<std::uint8_t>(c);
}

bool isBlank(std::uint32_t c) { return c == kBlank || (TEXTLAYOUT.doubleByte && c == kWideBlank); }

// The height and width factor of a note hanging off a dimension label: the
// first back-reference is a type-3018 subtype-5 element, and its first
// member's payload dword 4 is the factor. 1 otherwise.
double dimensionScale(const ElementHandle* h) {
    if (!h || h->number == 0) return 1.0;
    // The current row is remembered because following the references may select another model; it
    // is selected again before returning unless it was 0.
    const int row = MS_model_GetCurrentRow();
    double f = 1.0;
    if (MS_ref_CountBackReferences(*h) > 0) {
        ElementHandle ref[1];
        MS_ref_ReadBackReferences(*h, 1, 0, ref);
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        if (ref[0].number != 0) MS_elem_GetType(ref[0], type, subtype, flag, len);
        if (type == kLabelType && subtype == kDimensionLabel) {
            ElementHandle member[1];
            MS_memb_ReadMemberHandles(ref[0], 1, 0, member);
            std::uint32_t d = 0;
            if (member[0].number != 0 && MS_elem_ReadData(member[0], 1, kScaleDword, &d) == 0) {
                const double v = realOf(d);
                // A zero or non-finite factor is ignored, as it would collapse or spoil the note's
                // sizes.
                if (std::isfinite(v) && v != 0) f = v;
            }
        }
    }
    if (row != 0) MS_model_Select(row);
    return f;
}

}  // namespace

void DSP_text_Reset() {
    TEXTLAYOUT = TextLayoutState{};
    DSP_textFontField = 0;
    DSP_textLiteral = 0;
}

// Null text and negative indices read as 0, but there is no upper check: the caller must keep the
// index within the buffer.
std::uint32_t DSP_text_CharAt(const std::uint8_t* text, int index) {
    if (!text || index < 0) return 0;
    return TEXTLAYOUT.doubleByte ? le::u16(text + 2 * index) : text[index];
}

// Positions count from 1, so position 1 reads index 0, and position 0 gives code 0.
void DSP_text_CodeAt(const std::uint8_t* text, int position, std::uint32_t& out) {
    out = DSP_text_CharAt(text, position - 1);
}

// These codes end a run of plain characters. The closing and separator codes 22, 23 and 31 count
// too, although the dispatcher does nothing for them. '$' is 36, and 91 to 93 are '[', the
// backslash and ']'; a letter such as 'A' (65) gives 0.
std::int16_t DSP_text_IsMarkup(std::int32_t c) {
    if ((c >= 1 && c <= 7) || c == 16 || c == 17 || (c >= 21 && c <= 31)) return 1;
    return c == 36 || (c >= 91 && c <= 93) || c == 255 ? 1 : 0;
}

// An empty box is a point at the pen with both baselines on it, not an inverted box; whatever is
// merged later always includes this point.
void DSP_text_InitBox(TextLayoutBox& box, double x, double y) { box = {x, y, x, y, y, y}; }

// Only the extents grow. The first and last baseline of the target stay as they were, because they
// belong to its own line breaks.
void DSP_text_MergeBox(TextLayoutBox& into, const TextLayoutBox& b) {
    into.xmin = std::min(into.xmin, b.xmin);
    into.ymin = std::min(into.ymin, b.ymin);
    into.xmax = std::max(into.xmax, b.xmax);
    into.ymax = std::max(into.ymax, b.ymax);
}

// Returns the count without the trailing blanks and changes no text; text of blanks alone gives 0.
int DSP_text_TrimBlanks(const std::uint8_t* text, int count) {
    int n = count;
    while (n > 0 && isBlank(DSP_text_CharAt(text, n - 1))) --n;
    return n;
}

// Resets both outputs, then decodes the header. False means that a size is not finite or is too
// large, and the caller must not lay the note out. The caller must have made sure that the full
// header is present.
bool DSP_text_HeaderMetrics(const std::uint32_t* d, TextRunMetrics& m, TextRunState& s) {
    m = TextRunMetrics{};
    s = TextRunState{};
    std::uint32_t layout = d[notepay::layout], slant = d[notepay::slant];
    std::int16_t rotation = 0, zero = 0, font = 0, bit10 = 0, align = 0, h = 0, v = 0;
    MS_pack_LineStyleWord(1, layout, rotation, zero, font, bit10, align, h, v);
    std::int16_t slantValue = 0, high = 0;
    MS_pack_SplitWord24(1, slant, slantValue, high);
    // The cell count is a signed byte: 0xFF reads as -1. Only counts of 2 and more fix the width;
    // anything less becomes 0, which leaves it to be measured.
    const auto cells = static_cast<std::int8_t>(high & 0xFF);
    m.height = realOf(d[notepay::height]);
    m.width = realOf(d[notepay::width]);
    m.spacing = realOf(d[notepay::spacing]);
    m.lineSpacing = realOf(d[notepay::lineSpacing]);
    m.originX = realOf(d[notepay::originX]);
    m.originY = realOf(d[notepay::originY]);
    m.strokeWidth = realOf(d[notepay::stroke]);
    // The store keeps a note's text height in this same dword when the
    // height is registered in the model's size table (a dimension's text
    // always is). A stroke as wide as half the characters' height would
    // merge them into blots: such a value is that height, not a stroke.
    if (std::fabs(m.strokeWidth) >= kLeastHeightShareOfStroke * std::fabs(m.height)) m.strokeWidth = 0;
    m.rotation = rotation * kTextAngleScale * kTextRadianFactor;
    m.slant = slantValue * kTextAngleScale * kTextRadianFactor;
    s.hAnchor = h;
    s.vAnchor = v;
    s.alignment = align;
    s.fixedCells = cells >= 2 ? cells : 0;
    s.bit10 = bit10 ? 1 : 0;
    s.fontField = font != 0 ? 1 : 0;
    DSP_textFontField = font;
    return sensible(m.height) && sensible(m.width) && sensible(m.spacing) && sensible(m.lineSpacing) &&
           sensible(m.originX) && sensible(m.originY) && sensible(m.strokeWidth);
}

// Returns the double-byte flag the caller had, on every path, including those that lay out
// nothing. Null length and mode pointers count as 0, and a zero length ends the layout before the
// payload is read.
std::int32_t DSP_text_Layout(TextRunCallback callback, int pass, const std::uint32_t* payload, const std::int16_t* len,
                             const std::int32_t* mode, const ElementHandle* h) {
    auto& L = TEXTLAYOUT;
    const std::int32_t caller = L.doubleByte;
    const std::int32_t modeWord = mode ? *mode : 0;
    // 1. The emitter's callback and pass, fresh markup state, the character mode.
    L.pass = pass;
    L.callback = callback;
    L.markCount[0] = L.markCount[1] = 0;
    L.nesting = 0;
    const DoubleByteGuard flag(modeWord == 2 || modeWord == 4 ? 1 : 0);
    // Put back to '[' for each note, because the pairing of brackets further down compares against
    // this entry.
    MarkupCharTable[0] = '[';
    const int dwords = len ? *len : 0;
    if (!payload || dwords < notepay::headerDwords) return caller;
    // 2. The copy: the payload's characters, one character more (a blank
    // after a final '$'), and never less than the longest text laid out.
    const int bytes = 4 * (dwords - notepay::headerDwords);
    const int width = L.doubleByte ? 2 : 1;
    const std::size_t size = static_cast<std::size_t>(std::max(bytes, kTextMaxChars * 2) + 2 * width);
    L.buffer.assign(size, ' ');  // blanks: 32, or 0x2020 in 16-bit mode
    for (int k = 0; k < dwords - notepay::headerDwords; ++k)
        le::put32(L.buffer.data() + 4 * k, payload[notepay::headerDwords + k]);
    std::uint8_t* text = L.buffer.data();
    // 3. A note handed to the layer as plain text lays out nothing.
    if (bytes >= 8 && std::memcmp(text, kTextLayerMarker, 8) == 0) {
        std::memset(text, ' ', 8);
        return caller;
    }
    // 4. Metrics and run state.
    TextRunMetrics m;
    TextRunState s;
    if (!DSP_text_HeaderMetrics(payload, m, s)) return caller;
    s.mode = modeWord;
    const DisplayServices& sv = DSP_services();
    const double scaleFactor = sv.plotScaleFactor();
    // While plotting, a height supplied by the device replaces the header's, and width, spacing
    // and line spacing are derived from it so that the proportions stay consistent.
    if (DisplayTarget == 1) {
        float unit = 1, device = 0;
        MS_model_GetScale(unit);
        if (sv.plotTextExtent(static_cast<float>(m.height), unit, device) == 0 && std::isfinite(device)) {
            m.height = device;
            m.width = device * TEXT_R_WIDTH;
            m.spacing = device * TEXT_R_SPACING;
            m.lineSpacing = device * TEXT_F_MID;
        }
    }
    const double rawSpacing = m.spacing;
    if (std::isfinite(scaleFactor) && scaleFactor > 0) {
        m.height *= scaleFactor;
        m.width *= scaleFactor;
        m.spacing *= scaleFactor;
        m.lineSpacing *= scaleFactor;
    }
    if (sv.textScaleWord() == 0) {
        // The label's factor scales height and width only; the character and line spacing stay as
        // they are.
        const double f = dimensionScale(h);
        m.height *= f;
        m.width *= f;
    }
    // 5-6. The last character that is not a blank; a final '$' gets a blank
    // after it. The engine reads no character past index 255.
    const int count = std::min(bytes / width, kTextMaxChars);
    int n = DSP_text_TrimBlanks(text, count);
    if (n == 0) return caller;
    // A break at the very end would otherwise have no line after it. If '$' is at index 4, a blank
    // goes to index 5 and n becomes 6; the spare characters in the buffer leave room for it.
    if (DSP_text_CharAt(text, n - 1) == kDollar) setChar(text, n++, kBlank);
    // 7. The markup rewritten, then the last index.
    std::int32_t last = n - 1;
    if (DSP_textLiteral) DSP_text_EscapeMarkup(text, last);
    else DSP_text_Preprocess(last, text);
    s.lastIndex = std::min(last, kTextLastRunIndex);
    if (s.lastIndex < 0) return caller;
    // 8. Measure pass: the text start and the block width.
    TextLayoutBox box;
    double penX = 0, penY = 0;
    // The measure pass returns the anchor offsets in the pen, so penX and penY are now where
    // drawing starts.
    DSP_text_MeasureRun(text, box, m, penX, penY, 0, s);
    m.blockWidth = box.xmax - box.xmin;
    const double startX = penX;
    // 9. The first line aligned.
    auto alignFrom = [&](int from) {
        // Alignment 3 stretches the spacing in DSP_text_AlignLine. It is put back before the next
        // line is measured, or one line's stretch would carry into the next.
        if (s.alignment == 3) m.spacing = rawSpacing;
        TextLayoutBox line;
        DSP_text_InitBox(line, startX, penY);
        DSP_text_MeasureLine(text, from, startX, penY, line, m, s, 0);
        penX = startX;
        DSP_text_AlignLine(penX, line, m, s);
    };
    if (s.alignment != 0) alignFrom(0);
    // 10-11. The draw box; brackets paired.
    DSP_text_InitBox(box, penX, penY);
    bool open = false;
    for (int i = 0; i <= s.lastIndex; ++i) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        if (c == MarkupCharTable[0]) {
            // A second opening bracket closes the first: "[a[" becomes "[a]". A group-end code
            // also ends the open state, so the next bracket opens again.
            if (open) setChar(text, i, ']');
            open = !open;
        } else if (c == kGroupEnd) {
            open = false;
        }
    }
    // 12. Draw pass.
    TextDrawFlags flags{1, 0, 0, 0};
    for (int i = 0; i <= s.lastIndex; ++i) {
        // The code is read before the dispatch because a construct may move i to its last
        // character; the loop then steps on from there.
        const std::uint32_t c = DSP_text_CharAt(text, i);
        if (c == kSplit) {
            DSP_text_SplitLower(text, box, m, penX, penY, i, s);
        } else if (DSP_text_IsMarkup(static_cast<std::int32_t>(c))) {
            DSP_text_Dispatch(text, box, m, penX, penY, i, s, flags);
            if (c == kDollar && s.alignment != 0) {
                // The line break has already moved the pen down to the new baseline, so only now
                // can the line be measured at its final height and shifted sideways.
                alignFrom(i + 1);
                flags.groupMode = 0;
            }
        } else {
            DSP_text_EmitRun(text, box, m, penX, penY, i, s, flags);
        }
    }
    return caller;
}

// Takes the characters from i up to the next markup code as one run and leaves i on the last of
// them. The pen and box advance whether or not the callback is called, which keeps the measure and
// draw passes equal.
void DSP_text_EmitRun(const std::uint8_t* text, TextLayoutBox& box, const TextRunMetrics& m, double& penX,
                      double& penY, int& i, const TextRunState& s, const TextDrawFlags& flags) {
    if (i > kTextLastRunIndex) {
        // Past the last index the engine handles, i is moved to the end so that the caller's loop
        // stops.
        i = std::max(i, s.lastIndex);
        return;
    }
    // The run has at least one character, whatever its code, so the walk always moves on.
    int n = 1;
    while (i + n <= s.lastIndex && i + n <= kTextLastRunIndex &&
           !DSP_text_IsMarkup(static_cast<std::int32_t>(DSP_text_CharAt(text, i + n))))
        ++n;
    const double pitch = m.width + m.spacing;
    const auto& L = TEXTLAYOUT;
    if (flags.emit == 1 && L.callback) {
        const std::uint8_t* first = text + (L.doubleByte ? 2 * i : i);
        // The text pointer leads into the text being laid out and has no terminator at the run's
        // end: the callback must go by the count n, and must not keep the pointer, since the next
        // layout refills the buffer.
        L.callback(L.pass, m.height, m.width, pitch, 0.0, m.rotation, m.slant, penX, penY, m.originX, m.originY,
                   m.strokeWidth, first, s.mode, n, s.bit10, s.fontField);
    }
    i += n - 1;
    box.ymax = std::max(box.ymax, penY + m.height);
    // With width 3 and spacing 1, five characters advance the pen by 20. The spacing after the
    // last one is included; the measuring code takes it off later.
    box.xmax = std::max(box.xmax, penX + pitch * n);
    penX += pitch * n;
}

// Hands a markup code to the function of its construct, which may consume more characters by
// moving i. Codes that share a function are passed on so that it can tell them apart.
void DSP_text_Dispatch(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                       int& i, TextRunState& s, TextDrawFlags& flags) {
    const std::uint32_t c = DSP_text_CharAt(text, i);
    switch (c) {
    case 1: case 16: case 17: case 91: DSP_text_Group(text, box, m, penX, penY, i, s, flags, c); break;
    case 4: case 6: DSP_text_LineMarks(text, box, m, penX, penY, i, s, flags, c); break;
    case 24: case 28: case 29: DSP_text_Frame(text, box, m, penX, penY, i, s, flags, c); break;
    case 25: DSP_text_Boxed(text, box, m, penX, penY, i, s, flags); break;
    case 36: DSP_text_LineBreak(text, box, m, penX, penY, i, s, flags); break;
    case 92: DSP_text_EscapedChar(text, box, m, penX, penY, i, s, flags); break;
    default: break;  // closing and separator codes outside their constructs
    }
}

// Walks the text from start without emitting, and returns the box and the anchor offsets in the
// pen. It also changes the run state: a split can alter the vertical anchor.
void DSP_text_MeasureRun(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                         double& penY, int start, TextRunState& s) {
    // 1-2.
    penX = penY = 0;
    DSP_text_InitBox(box, 0, 0);
    TextDrawFlags flags{};
    const std::uint32_t first = DSP_text_CharAt(text, start);
    // A text that opens with one of these codes starts from a lower box: with height 4, a leading
    // '[' gives 2. Taller runs raise it later.
    const double scale = first == 1 || first == 17 ? 0.75 : first == 91 ? 0.5 : 1.0;
    box.ymax = m.height * scale;
    // 3. Mirrored text is measured with its sizes made positive.
    const bool vertical = (m.height < 0 || m.lineSpacing < 0) && m.height + m.lineSpacing < TEXT_F_ZERO;
    const bool horizontal = (m.width < 0 || m.spacing < 0) && m.width + m.spacing < TEXT_F_ZERO;
    if (vertical) {
        m.height = -m.height;
        m.lineSpacing = -m.lineSpacing;
        box.ymax = -box.ymax;
    }
    if (horizontal) {
        m.width = -m.width;
        m.spacing = -m.spacing;
    }
    // 4. The walk.
    bool lineBreak = false, split = false;
    TextLayoutBox saved = box;
    for (int i = std::max(start, 0); i <= s.lastIndex; ++i) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        if (c == kDollar) lineBreak = true;
        if (c == kSplit) {
            // The upper part's box is kept for its vertical extent. The pen returns to the left
            // edge so that the lower part is measured over the same range, and xmax ends as the
            // wider of the two.
            saved = box;
            box.xmax = std::max(box.xmax, penX);
            split = true;
            penX = box.xmin;
        }
        if (DSP_text_IsMarkup(static_cast<std::int32_t>(c))) DSP_text_Dispatch(text, box, m, penX, penY, i, s, flags);
        else DSP_text_EmitRun(text, box, m, penX, penY, i, s, flags);
    }
    // 5-7. The spacing after the last character does not count.
    box.xmax = std::max(box.xmax, penX) - m.spacing;
    if (!lineBreak && (flags.lastClose == 24 || flags.lastClose == 25 || flags.lastClose == 28)) box.xmax -= m.spacing;
    // A fixed cell count overrides the measured width: 10 cells of width 3 with spacing 1 give 39,
    // however many characters there are.
    if (s.fixedCells != 0) box.xmax = (m.width + m.spacing) * s.fixedCells - m.spacing;
    // 8. After a split the vertical extent is that of the upper part.
    if (split) {
        // When DSP_text_SplitLower starts the walk on the split code itself, the saved box is the
        // starting one, so the lower part is anchored by the height of its first line.
        box.ymax = saved.ymax;
        box.ymin = saved.ymin;
        box.firstBase = saved.firstBase;
        box.lastBase = saved.lastBase;
        // Anchor 2 becomes 5 for the upper part, and DSP_text_SplitLower later turns that 5 into 6
        // for the lower part.
        if (s.vAnchor == 2) s.vAnchor = 5;
    }
    // 9-10.
    DSP_text_AnchorOffsets(box, m, s, vertical, penX, penY);
    if (horizontal) {
        box.xmax = -box.xmax;
        m.width = -m.width;
        m.spacing = -m.spacing;
    }
    if (vertical) {
        box.ymax = -box.ymax;
        box.ymin = -box.ymin;
        box.firstBase = -box.firstBase;
        box.lastBase = -box.lastBase;
        m.height = -m.height;
        m.lineSpacing = -m.lineSpacing;
    }
}

// Turns the anchor codes into the pen's start relative to the note's origin. Horizontally, 0 and 1
// do not depend on the text's width, 2 uses a share of it, and 3 and 4 subtract all of it.
// Vertically, 0 and 5 go by the bottom, 4 and 6 by the top, 1 and 3 by the last and first
// baseline, 2 by the middle. Unknown codes leave 0.
void DSP_text_AnchorOffsets(const TextLayoutBox& b, const TextRunMetrics& m, const TextRunState& s, bool mirrored,
                            double& penX, double& penY) {
    const double h = m.height, w = m.width, sp = m.spacing, l = m.lineSpacing;
    penX = penY = 0;
    switch (s.hAnchor) {
    case 0: penX = sp * TEXT_F_MID; break;
    case 1: penX = w * TEXT_F_MIDNEG; break;
    case 2: penX = b.xmax * TEXT_F_MIDNEG; break;
    case 3: penX = w * TEXT_F_MID - b.xmax; break;
    case 4: penX = sp * TEXT_F_MIDNEG - b.xmax; break;
    default: break;
    }
    if (!mirrored) {
        switch (s.vAnchor) {
        case 0: penY = l * TEXT_F_MID - b.ymin; break;
        case 1: penY = std::fabs(h) * TEXT_F_MIDNEG - b.lastBase; break;
        case 2: penY = (b.ymin + b.ymax) * TEXT_F_MIDNEG; break;
        case 3: penY = std::fabs(h) * TEXT_F_MIDNEG - b.firstBase; break;
        case 4: penY = l * TEXT_F_MIDNEG - b.ymax; break;
        case 5: penY = l * TEXT_F_ABOVE - b.ymin; break;
        case 6: penY = l * TEXT_F_BELOW - b.ymax; break;
        default: break;
        }
    } else {
        // The caller has made the sizes and the box positive, so mirrored text needs formulas of
        // its own to be placed in the opposite direction.
        switch (s.vAnchor) {
        case 0: penY = h * TEXT_F_MIDNEG + b.ymin; break;
        case 1: penY = b.lastBase - h; break;
        case 2: penY = (b.ymin + b.ymax) * TEXT_F_MID; break;
        case 3: penY = h * TEXT_F_MID - b.firstBase; break;
        case 4: penY = h * TEXT_F_TOPX + l * TEXT_F_MID + b.ymax; break;
        case 5: penY = b.ymin; break;
        case 6: penY = b.ymax; break;
        default: break;
        }
    }
}

// Measures from the index to the end of its line and merges the result into the caller's box,
// which must already be initialised. The pen is passed by value and stays put for the caller. The
// trailing spacing is still included.
void DSP_text_MeasureLine(const std::uint8_t* text, int from, double penX, double penY, TextLayoutBox& box,
                          TextRunMetrics& m, TextRunState& s, int groupMode) {
    TextLayoutBox local;
    DSP_text_InitBox(local, penX, penY);
    // An empty line still counts as one character high.
    local.ymax = penY + m.height;
    TextDrawFlags flags{0, groupMode, 0, 0};
    for (int i = std::max(from, 0); i <= s.lastIndex; ++i) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        // Stopping before '$' also keeps the line break from being dispatched here, which would
        // measure the following line in turn.
        if (c == kSplit || c == kDollar) break;
        if (groupMode == 2 && (c == kGroupEnd || c == ']')) break;
        if (DSP_text_IsMarkup(static_cast<std::int32_t>(c))) DSP_text_Dispatch(text, local, m, penX, penY, i, s, flags);
        else DSP_text_EmitRun(text, local, m, penX, penY, i, s, flags);
    }
    DSP_text_MergeBox(box, local);
}

// Classifies a line for the spacing above it: 0 plain, 1 with code 24 or 29, 2 with code 28, or
// with 25 outside an open frame. Kind 2 wins at once. So 24, 'A', 25 gives 1, but 24, 'A', 31, 25
// gives 2, since 31 closed the frame.
int DSP_text_NextLineKind(const std::uint8_t* text, int from, const TextRunState& s) {
    int result = 0;
    bool frameOpen = false;
    std::uint32_t previous = 0;
    for (int i = std::max(from, 0); i < kTextLastRunIndex && i <= s.lastIndex; ++i) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        // An escaped '$' therefore does not end the line, while a '$' after two backslashes does,
        // because the second of them is the escaped one.
        if (previous == '\\') {
            previous = 0;  // an escaped character is a plain one
            continue;
        }
        previous = c;
        if (c == kDollar) break;
        if (c == 24 || c == 29) {
            result = 1;
            frameOpen = true;
        } else if (c == 31) {
            frameOpen = false;
        } else if ((c == 25 && !frameOpen) || c == 28) {
            return 2;
        }
    }
    return result;
}

// Moves the pen to the next line's baseline. The next line is measured first because its height
// above the baseline, T, decides how far down it must go to clear the present one.
void DSP_text_LineBreak(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                        int& i, TextRunState& s, TextDrawFlags& flags) {
    const int k = DSP_text_NextLineKind(text, i + 1, s);
    TextLayoutBox next;
    DSP_text_InitBox(next, 0, 0);
    DSP_text_MeasureLine(text, i + 1, 0, 0, next, m, s, flags.groupMode);
    const double T = next.ymax;
    // d classifies the construct closed last with the same 1 and 2 as k, so that the two can be
    // compared below.
    const int d = flags.lastClose == 24 || flags.lastClose == 29 ? 1 : flags.lastClose == 25 || flags.lastClose == 28 ? 2 : 0;
    const double ymin = box.ymin, h = m.height, l = m.lineSpacing;
    double y = 0;
    if (k == 0) y = d == 0 ? ymin - (l + T) : ymin - (h * TEXT_F_GAP + l + T);
    else if (d == 0) y = ymin + h * TEXT_F_FRAMEDROP - l - T;
    else if ((k == 1) == (d == 1)) y = ymin - h * TEXT_F_MID - T;
    else y = ymin - h * TEXT_F_ALT - T;
    penX = box.xmin;
    penY = y;
    // Mirrored text grows the other way, so there the larger value is the new limit.
    box.ymin = l + h >= TEXT_F_ZERO ? std::min(box.ymin, y) : std::max(box.ymin, y);
    box.lastBase = y;
}

void DSP_text_AlignLine(double& penX, const TextLayoutBox& line, TextRunMetrics& m, const TextRunState& s) {
    // The line's true width, without the spacing after its last character: xmax 16, xmin 0 and
    // spacing 1 give 15.
    const double c = line.xmax - m.spacing - line.xmin;
    switch (s.alignment) {
    case 1: penX += (m.blockWidth - c) * TEXT_F_CENTRE; break;
    // In a block 20 wide, a line of width 15 moves right by 5.
    case 2: penX += m.blockWidth - c; break;
    case 3: {
        // The missing width is shared by the line's gaps: c - width over the
        // pitch counts them. No pitch or no gap leaves the line as it is.
        const double pitch = m.spacing + m.width;
        if (m.width >= c || pitch == 0) break;
        // A line of width 15 with characters of width 3 and spacing 1 has (15 - 3) / 4 = 3 gaps.
        // In a block of 20 each gains 5/3, so four characters and three gaps then fill exactly 20.
        const double gaps = (c - m.width) / pitch;
        if (gaps == 0 || !std::isfinite(gaps)) break;
        const double spacing = m.spacing + (m.blockWidth - c) / gaps;
        if (std::isfinite(spacing)) m.spacing = spacing;
        break;
    }
    default: break;
    }
}

// Starts the lower part in the draw pass. It measures from the split code on with the anchor
// switched to 6 after 5, or else to 4, which gives a new pen position and a fresh box. The index
// is passed by value, so drawing continues just after the split code.
void DSP_text_SplitLower(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                         double& penY, int i, TextRunState& s) {
    s.vAnchor = s.vAnchor == 5 ? 6 : 4;
    const double upperWidth = m.blockWidth;
    m.blockWidth = 0;
    const double upperXmin = box.xmin;
    penX = penY = 0;
    TextLayoutBox lower;
    DSP_text_MeasureRun(text, lower, m, penX, penY, i, s);
    // Both parts share the wider width, so that the aligned lines of the lower part fit the same
    // block.
    m.blockWidth = std::max(upperWidth, lower.xmax - lower.xmin);
    penX = std::min(lower.xmin, upperXmin);
    DSP_text_InitBox(box, penX, penY);
}

// Puts a backslash before each markup character and updates the last index: "a$b" with last index
// 2 becomes "a\$b" with 3. Text that does not fit the work array is cut off at a whole pair.
void DSP_text_EscapeMarkup(std::uint8_t* text, std::int32_t& lastIndex) {
    std::uint32_t work[kTextWorkChars];
    int out = 0;
    const int readable = std::min(lastIndex + 1, kTextWorkChars - 1);
    for (int i = 0; i < readable;) {
        const std::uint32_t c = DSP_text_CharAt(text, i);
        // A pair that is already escaped is copied unchanged; otherwise its backslash would be
        // escaped again and show up in the drawing.
        if (c == '\\' && i + 1 < readable) {
            // An escaped character stays as it is, the pair whole or not at all.
            if (out + 2 > kTextWorkChars) break;
            work[out++] = c;
            work[out++] = DSP_text_CharAt(text, i + 1);
            i += 2;
        } else if (DSP_text_IsMarkup(static_cast<std::int32_t>(c))) {
            if (out + 2 > kTextWorkChars) break;
            work[out++] = '\\';
            work[out++] = c;
            ++i;
        } else {
            if (out + 1 > kTextWorkChars) break;
            work[out++] = c;
            ++i;
        }
    }
    // The whole work length is written back, with blanks after the result, so the buffer must hold
    // kTextWorkChars characters, two bytes each in 16-bit mode.
    for (int k = 0; k < kTextWorkChars; ++k) setChar(text, k, k < out ? work[k] : kBlank);
    lastIndex = out - 1;
}

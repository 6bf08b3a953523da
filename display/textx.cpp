// display/textx.cpp — text extents and the view helper beside them.
#include "display/textx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/textc.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "toolkit/obj.h"

// Measures notes and texts along two paths. DSP_text_GetExtents and DSP_text_LongestRun clear the
// shared TEXTEXTENT, pass DSP_text_Layout a callback that accumulates there, then read the result
// back, so each call overwrites the previous measure. DSP_text_Extents and DSP_text_ElementExtents
// call DSP_text_MeasureRun instead and fill the caller's points, holding TEXTLAYOUT.doubleByte at
// the text's mode meanwhile. The last function swaps the models attached to the toolkit's windows.
TextExtentState TEXTEXTENT;

namespace {

constexpr std::int16_t kWideSubtypeA = 12, kWideSubtypeB = 13;
constexpr std::int32_t kWideMode = 4, kByteMode = 5;
constexpr std::uint32_t kDollar = 36;

bool wideSubtype(std::int16_t s) { return s == kWideSubtypeA || s == kWideSubtypeB; }

// Sets the engine's double-byte flag for a measure and puts the caller's back.
struct CharacterMode {
    std::int32_t saved;
    explicit CharacterMode(std::int32_t mode) : saved(TEXTLAYOUT.doubleByte) {
        TEXTLAYOUT.doubleByte = mode == 2 || mode == 4 ? 1 : 0;
    }
    ~CharacterMode() { TEXTLAYOUT.doubleByte = saved; }
    CharacterMode(const CharacterMode&) = delete;
    CharacterMode& operator=(const CharacterMode&) = delete;
};

// The box starts inverted, so the first finite corner replaces all four sides. The trigonometry
// stays stale until firstRun makes the callback compute it again.
void resetAccumulators() {
    auto& e = TEXTEXTENT;
    e.xmin = e.ymin = kExtentStart;
    e.xmax = e.ymax = -kExtentStart;
    e.boxed = 0;
    e.firstRun = 1;
    e.longest = 0;
    e.longestSeen = 0;
}

// fmod keeps the sign, so a negative angle gets one turn added: a quarter turn back becomes three
// quarters. Whole turns give 0, which selects the exact values in the callback; NaN and infinity
// also count as 0.
double normalised(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, kTextFullTurn);
    return a < 0 ? a + kTextFullTurn : a;
}

// On success p holds at least headerDwords entries, which DSP_text_ReadNote relies on when it
// subtracts the header from the size.
bool readPayload(const ElementHandle& h, std::vector<std::uint32_t>& p, std::int16_t& subtype) {
    std::int16_t type = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type != etype::note || len < notepay::headerDwords) return false;
    p.assign(static_cast<std::size_t>(len), 0);
    return MS_elem_ReadData(h, len, 0, p.data()) == 0;
}

void longestCallback(int, double, double width, double pitch, double, double, double, double, double, double, double,
                     double stroke, const std::uint8_t*, int, int count, int, int) {
    auto& e = TEXTEXTENT;
    if (count <= 0) return;
    // Three characters at pitch 2, width 1.5 and stroke 0.1 give 2 x 2 + 0.1 + 1.5 = 5.6. Runs
    // compare by magnitude, but the stored value keeps its sign.
    const double v = (count - 1) * pitch + stroke + width;
    if (!e.longestSeen || std::fabs(v) > std::fabs(e.longest)) e.longest = v;
    e.longestSeen = 1;
}

// Readers index these slots by position: 2 to 5 are left, top, right, bottom, without the origin
// added or the rotation applied.
void fillPoints(const TextRunMetrics& m, const TextLayoutBox& b, double x0, double y0, TextExtentPoints& out) {
    const double v[11] = {m.originX,      m.originY,      x0 + b.xmin,    y0 + b.ymax,    x0 + b.xmax, y0 + b.ymin,
                          x0 + b.firstBase, y0 + b.lastBase, m.originX + x0, m.originY + y0, m.rotation};
    std::copy(v, v + 11, out.v);
}

}  // namespace

void DSP_textx_Reset() { TEXTEXTENT = TextExtentState{}; }

void DSP_text_ExtentCallback(int pass, double height, double width, double pitch, double, double rotation,
                             double slant, double penX, double penY, double originX, double originY, double stroke,
                             const std::uint8_t*, int, int count, int, int) {
    auto& e = TEXTEXTENT;
    if (count <= 0) return;
    rotation = normalised(rotation);
    slant = normalised(slant);
    // The first run with characters fixes the angles for the whole measure, whatever its pass;
    // later runs still box with their own height and width. Angle 0 stores exactly 1 and 0, so the
    // turn below can be skipped by comparison.
    if (e.firstRun) {
        e.height = height;
        e.width = width;
        e.cosr = rotation == 0 ? 1 : std::cos(rotation);
        e.sinr = rotation == 0 ? 0 : std::sin(rotation);
        e.tanSlant = slant == 0 ? 0 : std::tan(slant);
        e.firstRun = 0;
    }
    if (pass != textpass::extents) return;
    const double m = stroke * kExtentMarginFactor;
    const double x0 = originX + penX, y0 = originY + penY;
    const double right = x0 + m + (count - 1) * pitch + width;
    // Corners run lower left, upper left, upper right, lower right; the slant therefore moves only
    // 1 and 2.
    double c[4][2] = {{x0 - m, y0 - m}, {x0 - m, y0 + height + m}, {right, y0 + height + m}, {right, y0 - m}};
    if (e.tanSlant != 0) {
        // The shear covers the margins too: height 10, margin 1 and tangent 0.5 shift the top by
        // 6.
        const double shift = (height + 2 * m) * e.tanSlant;
        c[1][0] += shift;
        c[2][0] += shift;
    }
    for (auto& p : c) {
        if (!(e.sinr == 0 && e.cosr == 1)) {
            // The turn is about the origin, not the run's start: at a quarter turn the offset (3,
            // 1) becomes (-1, 3).
            const double dx = p[0] - originX, dy = p[1] - originY;
            p[0] = originX + e.cosr * dx - e.sinr * dy;
            p[1] = originY + e.sinr * dx + e.cosr * dy;
        }
        // One infinite corner would stretch the box for good, so it is dropped while the others
        // still count.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
        e.xmin = std::min(e.xmin, static_cast<float>(p[0]));
        e.ymin = std::min(e.ymin, static_cast<float>(p[1]));
        e.xmax = std::max(e.xmax, static_cast<float>(p[0]));
        e.ymax = std::max(e.ymax, static_cast<float>(p[1]));
        e.boxed = 1;
    }
}

std::int32_t DSP_text_GetExtents(const ElementHandle& h, float box[4]) {
    resetAccumulators();
    std::vector<std::uint32_t> p;
    std::int16_t subtype = 0;
    if (readPayload(h, p, subtype)) {
        const std::int32_t mode = wideSubtype(subtype) ? kWideMode : kByteMode;
        const auto len = static_cast<std::int16_t>(std::min<std::size_t>(p.size(), 32767));
        DSP_text_Layout(DSP_text_ExtentCallback, textpass::extents, p.data(), &len, &mode, &h);
    }
    // When nothing was boxed these are the inverted start values, so callers must test the result
    // before using the box.
    const auto& e = TEXTEXTENT;
    box[0] = e.xmin;
    box[1] = e.ymin;
    box[2] = e.xmax;
    box[3] = e.ymax;
    return e.boxed;
}

double DSP_text_LongestRun(const ElementHandle& h) {
    resetAccumulators();
    std::vector<std::uint32_t> p;
    std::int16_t subtype = 0;
    if (!readPayload(h, p, subtype)) return 0;
    const std::int32_t mode = wideSubtype(subtype) ? kWideMode : kByteMode;
    const auto len = static_cast<std::int16_t>(std::min<std::size_t>(p.size(), 32767));
    DSP_text_Layout(longestCallback, textpass::extents, p.data(), &len, &mode, &h);
    return TEXTEXTENT.longest;
}

void DSP_text_Extents(TextRunMetrics& m, const std::uint8_t* text, TextExtentPoints& out, TextRunState& s) {
    out = TextExtentPoints{};
    m.blockWidth = 0;
    m.originX = m.originY = 0;
    // Must come before width is computed, which reads the flag set here.
    const CharacterMode mode(s.mode);
    const int width = TEXTLAYOUT.doubleByte ? 2 : 1;
    // lastIndex is inclusive: 4 means five characters and -1 none. A null text measures as empty.
    const int count = text ? std::clamp(s.lastIndex + 1, 0, kTextLastRunIndex) : 0;
    std::uint8_t work[2 * kTextWorkChars];
    std::memset(work, ' ', sizeof work);
    if (count > 0) std::memcpy(work, text, static_cast<std::size_t>(count * width));
    std::int32_t last = count - 1;
    if (ExchangeMode != 1 && last >= 0) DSP_text_Preprocess(last, work);
    s.lastIndex = std::min(last, kTextLastRunIndex);
    TextLayoutBox box;
    double x0 = 0, y0 = 0;
    if (last >= 0) DSP_text_MeasureRun(work, box, m, x0, y0, 0, s);
    else DSP_text_InitBox(box, 0, 0);
    fillPoints(m, box, x0, y0, out);
}

void DSP_text_ReadNote(const ElementHandle& h, TextRunMetrics& m, TextRunState& s, std::uint8_t* text,
                       std::int16_t& error) {
    // Stays 1 until the payload is read; on that early return the metrics, run state and text are
    // untouched.
    error = 1;
    std::vector<std::uint32_t> p;
    std::int16_t subtype = 0;
    if (!readPayload(h, p, subtype)) return;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t alen = 0;
    MS_attr_GetAttributes(h, A, alen);
    DSP_text_HeaderMetrics(p.data(), m, s);
    s.mode = wideSubtype(subtype) ? kWideMode : kByteMode;
    error = 0;
    const CharacterMode mode(s.mode);
    const int width = TEXTLAYOUT.doubleByte ? 2 : 1;
    std::uint8_t chars[kTextNoteBufferBytes];
    std::memset(chars, ' ', sizeof chars);
    const std::size_t bytes = 4 * (p.size() - notepay::headerDwords);
    const int available = static_cast<int>(std::min<std::size_t>(bytes / static_cast<std::size_t>(width), kTextMaxChars));
    // Characters are packed low byte first: the dword 0x44434241 unpacks to A, B, C, D, and k = 5
    // takes the second byte of the second dword.
    for (int k = 0; k < available * width; ++k) chars[k] = static_cast<std::uint8_t>(p[notepay::headerDwords + k / 4] >> (8 * (k % 4)));
    int n = DSP_text_TrimBlanks(chars, available);
    // The added blank fits even at kTextMaxChars, since the buffer has one character to spare.
    // Five characters ending in '$' become six, with lastIndex 5.
    if (n > 0 && DSP_text_CharAt(chars, n - 1) == kDollar) {
        if (width == 2) le::put16(chars + 2 * n, ' ');
        else chars[n] = ' ';
        ++n;
    }
    s.lastIndex = n - 1;
    // Copies the full buffer however short the note is, so text must have kTextNoteBufferBytes.
    if (text) std::memcpy(text, chars, sizeof chars);
}

void DSP_text_ElementExtents(const ElementHandle& h, TextExtentPoints& out, std::uint8_t* text, std::int16_t& error) {
    out = TextExtentPoints{};
    TextRunMetrics m;
    TextRunState s;
    std::uint8_t own[kTextNoteBufferBytes];
    std::uint8_t* chars = text ? text : own;
    DSP_text_ReadNote(h, m, s, chars, error);
    if (error != 0) return;
    // DSP_text_ReadNote put the caller's flag back on return, so the note's mode is set again for
    // the measure.
    const CharacterMode mode(s.mode);
    std::int32_t last = s.lastIndex;
    // Rewrites in place, so a caller who passed text gets the preprocessed characters back.
    if (ExchangeMode != 1 && last >= 0) DSP_text_Preprocess(last, chars);
    s.lastIndex = last;
    TextLayoutBox box;
    double x0 = 0, y0 = 0;
    if (last >= 0) DSP_text_MeasureRun(chars, box, m, x0, y0, 0, s);
    else DSP_text_InitBox(box, 0, 0);
    fillPoints(m, box, x0, y0, out);
}

// Width is right minus left and height top minus bottom: edges 1 and 7 give 6. On error the points
// are zero, so out is filled with zeros.
void DSP_text_ExtentSize(const ElementHandle& h, double out[7], std::int16_t& error) {
    TextExtentPoints p;
    DSP_text_ElementExtents(h, p, nullptr, error);
    const double v[7] = {p.v[0], p.v[1], p.v[4] - p.v[2], p.v[3] - p.v[5], p.v[8], p.v[9], p.v[10]};
    std::copy(v, v + 7, out);
}

void DSP_view_ClearContainerSegment() {
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    if (isSub == 0) return;
    UIT_obj_DetachAllModels(1);
    const int row = MS_model_GetCurrentRow();
    const ContainerKey key{static_cast<std::int16_t>(row), static_cast<std::int16_t>(current.number)};
    const std::int32_t segment = DSP_seg_Key(kSegLevel, key.row, key.sub);
    // The segment is looked up and drawn if absent before it is attached; End runs only after a
    // Begin that succeeded.
    if (GW_seg_Exists(segment) != GW_OK && DSP_draw_Begin(key)) DSP_draw_End();
    UIT_obj_AttachModel(1, segment);
    ElementHandle grid{};
    MS_model_GetGridElement(2, grid);
    if (grid.number != 0) {
        std::int32_t gridKey = 0;
        DSP_seg_ElementKey(grid, gridKey);
        UIT_obj_AttachModel(1, gridKey);
    }
}

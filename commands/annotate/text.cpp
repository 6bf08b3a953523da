// commands/annotate/text.cpp — number fields and the text box of a note.
#include "commands/annotate/text.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/note.h"
#include "store/pack.h"
#include "store/text.h"

void ANN_text_FormatNumber(double x, std::int16_t w, std::int16_t d, char* out) {
    if (w < 1) return;
    // The columns left once the decimals are taken out. The decimal point is not counted here; the
    // width test after formatting catches that case.
    const int k = w - d - 1;
    const int decimals = d < 0 ? 0 : d;
    const auto stars = [&] {
        std::memset(out, '*', static_cast<std::size_t>(w - 1));
        out[w - 1] = ')';
    };
    if (k <= 0 || !std::isfinite(x)) return stars();
    double p = 1.0;
    for (int i = 0; i < decimals && std::isfinite(p); ++i) p *= 10.0;
    // Halves round upwards, so with d = 0 the value 2.5 gives 3 and -2.5 gives -2. A small
    // negative such as -0.4 becomes 0 without a minus sign.
    const double y = std::floor(x * p + 0.5) / p;
    // Catches a product or power of ten that overflowed, even though x itself was finite.
    if (!std::isfinite(y)) return stars();
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, y);
    // A number wider than its columns is no number: the field says so.
    if (n < 0 || n > w - 1 || n >= static_cast<int>(sizeof buf)) return stars();
    std::memset(out, ' ', static_cast<std::size_t>(w - 1 - n));
    std::memcpy(out + (w - 1 - n), buf, static_cast<std::size_t>(n));
    out[w - 1] = ')';
}

// For a field of three blanks followed by 3.14 and the bracket the answer is 4. Columns count from
// 1, which leaves 0 free to mean none.
std::int16_t ANN_text_FirstNonBlank(const char* text) {
    const int close = MS_text_FindCloseParen(text);
    for (int i = 0; i < close; ++i)
        if (text[i] != ' ') return static_cast<std::int16_t>(i + 1);
    return 0;
}

void ANN_text_AnchorPoint(const ElementHandle& note, float corners[8], float edges[20], float centre[2]) {
    float w = 0, h = 0, pos[2] = {0, 0}, H = 0, p = 0, q = 0, r = 0;
    ANN_dim_TextExtents(note, w, h, pos, H, p, q, r);
    std::uint32_t styleWord = 0;
    std::int16_t angle = 0, zero = 0, v7 = 0, v8 = 0, v9 = 0, horizontal = 0, vertical = 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(note, type, subtype, flag, len);
    // For anything but a full note the style word is not read, so the angle and both alignments
    // stay 0 and the position is taken as the lower left of the box.
    if (type == etype::note && len >= kNoteHeaderDwords) {
        MS_elem_ReadData(note, 1, 1, &styleWord);
        MS_pack_LineStyleWord(1, styleWord, angle, zero, v7, v8, v9, horizontal, vertical);
    }
    double a = 0, b = 0;
    // a and b lead from the note's position to the box centre along the text's own axes, with w
    // and h as half extents. With w = 10, code 0 gives a = 10 and code 4 gives -10; a code without
    // a case leaves 0, the position itself.
    switch (horizontal) {
    case 0: a = w; break;
    case 1: a = double{p} * dimk::kBoxOffset1 - q + w; break;
    case 3: a = double{p} * dimk::kBoxOffset3 - w + q; break;
    case 4: a = -double{w}; break;
    default: break;
    }
    switch (vertical) {
    case 0:
    case 5: b = h; break;
    case 1: b = double{H} * dimk::kBoxOffset1 - r + h; break;
    case 3: b = double{H} * dimk::kBoxOffset3 - h + r; break;
    case 4: b = -double{h}; break;
    default: break;
    }
    // The angle is in tenths of a degree: 900 is a quarter turn, which turns an offset of a = 10,
    // b = 2 into (-2, 10).
    const double t = angle * std::numbers::pi / 1800.0;
    const double cx = pos[0] + a * std::cos(t) - b * std::sin(t);
    const double cy = pos[1] + a * std::sin(t) + b * std::cos(t);
    centre[0] = static_cast<float>(cx);
    centre[1] = static_cast<float>(cy);
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = static_cast<float>(cx + sx[i] * w);
        corners[2 * i + 1] = static_cast<float>(cy + sy[i] * h);
    }
    // Bottom from the lower left, the right side and the left side downwards,
    // the top from the upper left.
    const int from[4] = {0, 2, 3, 3}, to[4] = {1, 1, 2, 0};
    for (int e = 0; e < 4; ++e) {
        Status err = 0;
        MS_geom_LineFromPoints(corners + 2 * from[e], corners + 2 * to[e], edges + 5 * e, err);
    }
}

// Works in place and leaves other codes alone, so a second run changes nothing.
void ANN_text_MarkDelimiters(std::uint16_t* codes, int n) {
    for (int i = 0; i < n; ++i)
        if (codes[i] == 254) codes[i] = 255;
}

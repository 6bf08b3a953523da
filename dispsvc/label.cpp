// dispsvc/label.cpp — part labels and symbol tags.
#include "dispsvc/label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/le.h"
#include "dispsvc/arc.h"
#include "dispsvc/note.h"
#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Draws the marks that stand for part references and missing symbols, each as a few segments or
// arcs around the reference's anchor point with a text below or beside it. The label drawers share
// one path: fetch the anchor, set the line style, output the outline, build the text and hand it
// to the note layout. Style and text settings go through the shared DISPCTX, so they stay changed
// after a drawer returns. A drawer that finds no anchor draws nothing and returns 0.
constexpr double kDegree = std::numbers::pi / 180.0;
// The longest flat identifier read; the labels cut it far shorter.
constexpr int kFlatIdBytes = 1024;
// The tag text a note record of the tag takes (the library label's room).
constexpr int kTagTextMax = kLibraryLabelBytes;

// Base length of the marks, proportional to the window extent, so a mark keeps its share of the
// view when the window grows or shrinks.
double unitA() { return DISPCTX.vs.window[3] * DISPCTX.vs.upmm; }

bool anchor(const std::int32_t h[2], double P[2]) { return C_mgqry_retrve(h, 2, 0, P) == 0; }

void solidThin() {
    DISPCTX.lineType = kSolidStyle;
    DISPCTX.lineWidth = 0.0;
    DISPCTX.pattern[0] = DISPCTX.pattern[1] = 0;
}

// Collects the outcome of a drawer's outputs. One visible piece makes value 1 for good, while add
// returns true only for a hit in pick mode. The drawers stop on true, since one hit settles a
// pick; in other modes they go on, as the remaining pieces still have to be drawn.
struct Result {
    int value = 0;
    bool add(int r) {
        if (r == 1) value = 1;
        return r == 1 && DISPCTX.outputMode == omode::pick;
    }
};

// The end points are offsets from the anchor P, not absolute positions.
bool segment(Result& r, const double P[2], double x1, double y1, double x2, double y2) {
    const double a[2] = {P[0] + x1, P[1] + y1}, b[2] = {P[0] + x2, P[1] + y2};
    return r.add(SSR_ssr_OutputSegment(a, b));
}

// The flat identifier of the part a reference names; empty when none.
std::string flatId(const std::int32_t h[2]) {
    KvPartId id{};
    if (C_parts_gtpartid(3, h, &id) != 0) return {};
    char text[kFlatIdBytes];
    std::int32_t n = 0;
    // A failed or empty lookup gives an empty string, so a label is then drawn without its
    // identifier. The length is cut to the buffer below, because n may report more than the buffer
    // holds.
    if (C_parts_flatid(3, &id, text, kFlatIdBytes, &n) != 0 || n <= 0) return {};
    return std::string(text, static_cast<std::size_t>(std::min<std::int32_t>(n, kFlatIdBytes)));
}

int textNote(const std::string& text, double x, double y, double size) {
    DISPCTX.textWidthKind = 2;
    const double at[2] = {x, y};
    return SSR_ssr_DrawTextNote(static_cast<int>(text.size()), text.data(), at, size);
}

}  // namespace

double SSR_label_TextSize(int kind) {
    const DisplayContext& c = DISPCTX;
    const BlockKVPF2& k = KV_u02_Blocks().KVPF2;
    const double W = c.vs.window[3];
    double a = unitA();
    // Kind 1 divides the configured size by 3 where the other kinds multiply by 3: with W = 90 and
    // textSize = 0.01 it gives 0.3 against 2.7. The scale corrections further down apply only to
    // the other kinds, and only when textSize is 0.
    if (kind == 1) return k.textSize == 0.0 ? a : W * k.textSize / 3;
    if (k.textSize != 0.0) return W * k.textSize * 3;
    // Dividing by the instance scale offsets the enlargement inside an instance; the zero tests
    // here and on labelScale keep the division defined.
    if (DISPSET.sw[2] && c.instanceDepth != 0 && c.vs.instanceScale != 0.0) a /= c.vs.instanceScale;
    if (k.labelScale != 0.0) a /= k.labelScale;
    return a;
}

// The conversion runs in a local buffer of two bytes per character, because the output needs four
// and could not be converted in place. A character is written whole or not at all: a capacity of
// 10 takes two characters, 8 bytes. On return *length counts bytes written, no longer characters
// read.
void SSR_ssr_EncodeLabelText(char* out, const char* text, std::int32_t* length, int capacity) {
    const int chars = std::clamp(*length, 0, kFlatIdBytes);
    char wide[2 * kFlatIdBytes];
    std::memcpy(wide, text, static_cast<std::size_t>(chars));
    std::int32_t n = chars;
    C_func1_kjchng(2, wide, &n, static_cast<int>(sizeof wide));
    int written = 0;
    for (int i = 0; i + 1 < n && written + 4 <= capacity; i += 2) {
        out[written++] = 0;
        out[written++] = 3;
        out[written++] = wide[i];
        out[written++] = wide[i + 1];
    }
    *length = written;
}

// Fixed layout of 33 characters: first field from 0, ',' at 4, second field from 5, '$' at 11,
// third field from 12, '$' at 32. Blanks fill what the fields leave, so a failed lookup still
// gives a text with its separators.
std::string SSR_label_RefText(const std::int32_t h[2]) {
    char text[kRefLabelBytes];
    std::memset(text, ' ', sizeof text);
    KvRefIndex ref{};
    if (C_parts_gtrefidx(h, &ref) == 0) {
        std::memcpy(text, ref.first, sizeof ref.first);
        // The second field has its own length; it keeps to its 6 bytes
        // before the '$'.
        const int n = std::clamp<int>(ref.secondLength, 0, std::min<int>(kRefSecondField, sizeof ref.second));
        std::memcpy(text + 5, ref.second, static_cast<std::size_t>(n));
        std::memcpy(text + 12, ref.third, sizeof ref.third);
    }
    // The separators go in after the fields so that they hold their places whatever was copied
    // around them.
    text[4] = ',';
    text[11] = '$';
    text[32] = '$';
    std::int32_t n = kRefLabelChars;
    C_func1_kjchng(2, text, &n, kRefLabelBytes);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string SSR_label_LibraryText(const std::int32_t h[2]) {
    char text[kLibraryLabelBytes];
    std::memset(text, ' ', sizeof text);
    char name[8];
    std::memset(name, ' ', sizeof name);
    // Null bytes in the name become blanks so that all 8 characters are converted and the name
    // keeps its width.
    if (C_parts_gtlibnam(h, name) == 0)
        for (char& ch : name)
            if (ch == 0) ch = ' ';
    std::int32_t n = 8;
    SSR_ssr_EncodeLabelText(text, name, &n, kLibraryLabelBytes);
    int at = n;
    text[at++] = 0;
    text[at++] = '$';
    const std::string id = flatId(h);
    // The identifier is cut before encoding to the characters that fit at four bytes each. The 8
    // name characters take 32 bytes and the separator 2, so 516 - 34 = 482 bytes leave room for
    // 120 characters.
    std::int32_t m = static_cast<std::int32_t>(std::min<std::size_t>(id.size(), (kLibraryLabelBytes - at) / 4));
    SSR_ssr_EncodeLabelText(text + at, id.data(), &m, kLibraryLabelBytes - at);
    return std::string(text, static_cast<std::size_t>(at + m));
}

std::string SSR_label_PartIdText(const std::int32_t h[2]) {
    char text[kPartIdLabelBytes] = {};
    const std::string id = flatId(h);
    // Half the buffer is the limit because the conversion in place doubles the length: 22
    // characters fill the 44 bytes.
    std::int32_t n = static_cast<std::int32_t>(std::min<std::size_t>(id.size(), kPartIdLabelBytes / 2));
    std::memcpy(text, id.data(), static_cast<std::size_t>(n));
    C_func1_kjchng(2, text, &n, kPartIdLabelBytes);
    return std::string(text, static_cast<std::size_t>(n));
}

int SSR_ssr_DrawPartRefLabel(const std::int32_t h[2]) {
    double P[2];
    if (!anchor(h, P)) return 0;
    solidThin();
    const double a = unitA();
    Result r;
    // The diamond stands on the anchor with its lowest corner and is 10a wide and 15a high. The
    // chain of || ends at the first pick hit.
    if (segment(r, P, 0, 0, 5 * a, 7.5 * a) || segment(r, P, 5 * a, 7.5 * a, 0, 15 * a) ||
        segment(r, P, 0, 15 * a, -5 * a, 7.5 * a) || segment(r, P, -5 * a, 7.5 * a, 0, 0))
        return 1;
    r.add(textNote(SSR_label_RefText(h), P[0], P[1], SSR_label_TextSize(0)));
    return r.value;
}

int SSR_ssr_DrawLibraryPartLabel(const std::int32_t h[2]) {
    double P[2];
    if (!anchor(h, P)) return 0;
    solidThin();
    const double scale = KV_u02_Blocks().KVPF2.labelScale;
    const double L = 5 * unitA() * (scale != 0.0 ? scale : 1.0);
    const double alpha = 72 * kDegree, right = 90 * kDegree;
    auto onCircle = [&](double cx, double angle, double out[2]) {
        out[0] = cx + L * std::cos(angle);
        out[1] = L * std::sin(angle);
    };
    double V[5][2];
    V[0][0] = 0.0;
    V[0][1] = L;
    // The circle points are set 1.2 L left and right of the middle, which stretches the star
    // sideways. V[1] is at 234 degrees, about (-1.79 L, -0.81 L), and V[2] at 18 degrees, about
    // (2.15 L, 0.31 L). The order of V is the stroke order, each stroke passing over a
    // neighbouring tip, so sorting the points by angle would give a pentagon instead.
    onCircle(-1.2 * L, 2 * alpha + right, V[1]);
    onCircle(1.2 * L, right - alpha, V[2]);
    onCircle(-1.2 * L, alpha + right, V[3]);
    onCircle(1.2 * L, 3 * alpha + right, V[4]);
    Result r;
    for (int i = 0; i < 5; ++i) {
        const int j = (i + 1) % 5;
        if (segment(r, P, V[i][0], V[i][1], V[j][0], V[j][1])) return 1;
    }
    r.add(textNote(SSR_label_LibraryText(h), P[0], P[1] - L, SSR_label_TextSize(1)));
    return r.value;
}

int SSR_ssr_DrawPartIdLabel(const std::int32_t h[2]) {
    double P[2];
    if (!anchor(h, P)) return 0;
    solidThin();
    const double a = unitA();
    // d and e place two parallel 45 degree chords whose ends lie exactly on the inner circle,
    // since ((e - d)/2)^2 + ((e + d)/2)^2 = (e^2 + d^2)/2 = rr^2. With rr = 4a each chord runs
    // 0.4a from the centre, one on either side.
    const double rr = 4 * a, d = std::sqrt(2.0) * rr / 10, e = std::sqrt(2 * rr * rr - d * d);
    Result r;
    const double outer[5] = {P[0], P[1], 5 * a, 0.0, 2 * std::numbers::pi};
    const double inner[5] = {P[0], P[1], rr, 0.0, 2 * std::numbers::pi};
    if (r.add(SSR_ssr_OutputArc(outer))) return 1;
    if (segment(r, P, (e - d) / 2, (d + e) / 2, -(d + e) / 2, (d - e) / 2)) return 1;
    if (r.add(SSR_ssr_OutputArc(inner))) return 1;
    if (segment(r, P, (d + e) / 2, (e - d) / 2, (d - e) / 2, -(d + e) / 2)) return 1;
    r.add(textNote(SSR_label_PartIdText(h), P[0], P[1] - 5 * a, SSR_label_TextSize(2)));
    return r.value;
}

void SSR_ssr_FormatNumber3(int number, char out[3]) {
    if (number < 0 || number >= 1000) number = 0;
    char digits[12];
    C_func1_i2chr(number, digits);
    const int n = std::clamp(C_func1_lstchr(digits, 12), 1, 3);
    // Only the last n places are written, so the caller must fill the field first: 42 put into
    // "000" gives "042".
    for (int j = 0; j < n; ++j) out[3 - n + j] = digits[j];
}

std::string SSR_label_TagText(const std::int32_t numbers[2]) {
    // The zeros in the template supply the leading zeros, and the offsets 4 and 12 point at them:
    // {7, 42} becomes "TBL.007$SYM.042 ". Changing the template means changing both offsets.
    char text[kTagChars + 1] = "TBL.000$SYM.000 ";
    SSR_ssr_FormatNumber3(numbers[0], text + 4);
    SSR_ssr_FormatNumber3(numbers[1], text + 12);
    return std::string(text, kTagChars);
}

std::string SSR_label_TagRecord(int length, const char* text, const double at[2], double size) {
    const int n = std::clamp(length, 0, kTagTextMax);
    // The text is padded with zero bytes to whole 4-byte words, 5 characters taking 8 bytes,
    // because the layout counts the record in words.
    std::string rec(static_cast<std::size_t>(kNoteHeaderBytes + 4 * ((n + 3) / 4)), '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(rec.data());
    le::store(b + 0, 4 * size);
    le::store<std::int32_t>(b + 8, 0);
    le::store(b + 12, at[0]);
    le::store(b + 20, at[1]);
    le::store(b + 28, 3 * size);
    le::store<std::int32_t>(b + 36, 0);
    le::store(b + 40, size);
    le::store(b + 48, size);
    le::store(b + 56, 0.0);
    std::memcpy(b + kNoteHeaderBytes, text, static_cast<std::size_t>(n));
    return rec;
}

int SSR_ssr_DrawTagText(int length, const char* text, const double at[2], double size) {
    const std::string rec = SSR_label_TagRecord(length, text, at, size);
    std::int32_t words[kNoteHeaderBytes / 4 + kTagTextMax / 4 + 1] = {};
    // The record is copied into an int32 array because the layout reads words and the string's
    // bytes carry no such alignment.
    std::memcpy(words, rec.data(), rec.size());
    DisplayContext& c = DISPCTX;
    c.textWidthKind = 1;
    c.textDirection = c.textCode = c.textClass = 0;
    return SSR_ssr_LayoutNote(words, (std::clamp(length, 0, kTagTextMax) + 3) / 4 + 16);
}

int SSR_ssr_DrawSymbolTag(const std::int32_t h[2], const std::int32_t numbers[2]) {
    double P[2];
    if (!anchor(h, P)) return 0;
    const double m = DISPCTX.vs.mmUnits;
    Result r;
    for (int q = 1; q <= 2; ++q) {
        // The second pass doubles the first triangle about the anchor, which is the centroid of
        // both: the corner heights -1.5, -1.5 and 3 add up to 0.
        const double s = q * m;
        if (segment(r, P, -2.5 * s, -1.5 * s, 2.5 * s, -1.5 * s) || segment(r, P, 2.5 * s, -1.5 * s, 0, 3 * s) ||
            segment(r, P, 0, 3 * s, -2.5 * s, -1.5 * s))
            return 1;
    }
    const std::string text = SSR_label_TagText(numbers);
    const double at[2] = {P[0] + 5 * m, P[1] - 3 * m};
    r.add(SSR_ssr_DrawTagText(kTagChars, text.data(), at, m));
    return r.value;
}

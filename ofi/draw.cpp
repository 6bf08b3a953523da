// ofi/draw.cpp — the drawing records of the plot file: lines, dashed lines,
// circles, texts, fills, rasters and pictures, and the colour, line-type and
// line-weight records, each written only when its value changes.
#include <cmath>
#include <cstring>
#include <limits>

#include "common/le.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "ofi/ofi.h"
#include "ofi/sched.h"
#include "platform/kv410c03.h"
#include "platform/kv410lib.h"
#include "platform/kv410sys.h"
#include "platform/kv410u02.h"

namespace {

BlockMDFIL& F() { return KV_u02_Blocks().MDFIL; }

// A payload built field by field, little-endian.
struct Payload {
    std::vector<std::uint8_t> b;
    void s16(std::int32_t v) {
        std::uint8_t t[2];
        le::put16(t, static_cast<std::uint16_t>(v));
        b.insert(b.end(), t, t + 2);
    }
    void s32(std::int32_t v) {
        std::uint8_t t[4];
        le::put32(t, static_cast<std::uint32_t>(v));
        b.insert(b.end(), t, t + 4);
    }
    void f32(double v) {
        std::uint8_t t[4];
        le::putf32(t, static_cast<float>(v));
        b.insert(b.end(), t, t + 4);
    }
    void bytes(const void* p, std::size_t n) {
        const auto* q = static_cast<const std::uint8_t*>(p);
        b.insert(b.end(), q, q + n);
    }
    void point(double x, double y) {
        s16(OFI_ofi_Coordinate(x, 0));
        s16(OFI_ofi_Coordinate(y, 1));
    }
    int write(int code, bool longForm = false) const {
        return OFI_ofi_WriteRecord(ofi::kClassDraw, code, b.data(), b.size(), longForm);
    }
};

// Truncation toward zero of a value clamped into [lo, hi]; NaN gives 0.
std::int32_t clampTrunc(double v, double lo, double hi) {
    if (!(v == v)) return 0;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return static_cast<std::int32_t>(v);
}

// The byte substitution of the two-point polyline: an odd multiplier and an
// offset make a permutation of the 256 byte values; the inverse is built
// from it.
struct Magic {
    std::uint8_t forward[256], backward[256];
    constexpr Magic() : forward(), backward() {
        for (int i = 0; i < 256; ++i) forward[i] = static_cast<std::uint8_t>((i * 167 + 73) & 0xFF);
        for (int i = 0; i < 256; ++i) backward[forward[i]] = static_cast<std::uint8_t>(i);
    }
};
constexpr Magic kMagic;

std::uint8_t mapControl(std::uint8_t c) {
    switch (c) {
        case 0x18: return '[';
        case 0x19: return '{';
        case 0x1A: return '!';
        case 0x1B: return '$';
        default: return c;
    }
}

// A coordinate as its 16-bit word: the format drawing lies near 60000 plot
// units, beyond the signed range, so values up to 65535 keep their low 16
// bits; values beyond -32768..65535 are held at those ends.
std::int16_t word16(double v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(clampTrunc(v, -32768.0, 65535.0)));
}

int textCode(int base) {
    const int mode = F().textMode;
    return mode == 1 ? '1' : mode == 2 ? '2' : base;
}

// The 'K' and 'L' framing: x, y and the text bytes, one blank after an odd
// length; long form from 255 text bytes.
int writeText(int code, const double pos[2], const std::vector<std::uint8_t>& text) {
    Payload p;
    p.point(pos[0], pos[1]);
    p.bytes(text.data(), text.size());
    if (text.size() % 2) p.b.push_back(' ');
    return p.write(code, text.size() >= 255);
}

int lineType(int style) {
    BlockMDFIL& f = F();
    if (style == f.lineType) return 0;
    const bool pattern = f.patternLineStyle != 0;
    int s = style;
    if (pattern) {
        if (style == 300 || style == 400) s = 0;
        else if (style >= 200) s = style - 200;
    }
    if (s < 0 || s > 8) return 1;
    static constexpr int kDash[9] = {0, 0, 0, 1, 1, 2, 3, 0, 4};
    static constexpr int kWidth[9] = {0, 1, 2, 0, 1, 1, 1, 0, 0};
    int dash = kDash[s], width = kWidth[s];
    if (pattern) {
        if (style == 400) dash = 5, width = 3;
        else if (style == 300) dash = 5;
        else if (style >= 200) width = 3;
    }
    if (OFI_ofi_WriteDrawShortData('T', dash * 16 + width) != 0) return 1;
    f.lineType = style;
    return 0;
}

}  // namespace

std::int16_t OFI_ofi_Coordinate(double v, int axis) {
    const double origin = axis == 0 ? F().originX : F().originY;
    return word16(origin + v + 0.5);
}

std::int32_t OFI_ofi_Round32(double v) { return clampTrunc(v + 0.5, -2147483648.0, 2147483647.0); }

int OFI_ofi_WriteDrawInfo(int code, const void* payload, int bytes) {
    if (bytes < 0 || bytes % 2 != 0 || bytes > ofi::kMaxPayloadBytes || (bytes > 0 && !payload)) return 1;
    return OFI_ofi_WriteRecord(ofi::kClassDraw, code, static_cast<const std::uint8_t*>(payload),
                               static_cast<std::size_t>(bytes), false);
}

int OFI_ofi_WriteDrawShortData(int code, int value) {
    Payload p;
    p.s16(value);
    return p.write(code);
}

int OFI_ofi_WriteDrawLongData(int code, std::int32_t value) {
    Payload p;
    p.s32(value);
    return p.write(code);
}

int OFI_ofi_GetOrigin(std::int32_t out[2]) {
    out[0] = F().originX;
    out[1] = F().originY;
    return 0;
}

int OFI_ofi_SetOrigin(const std::int32_t in[2]) {
    F().originX = in[0];
    F().originY = in[1];
    return 0;
}

int OFI_ofi_DrawCircle(const double pts[6]) {
    if (OFI_rec_On()) OFI_rec_Add("DrawCircle", {}, pts, 3);
    Payload p;
    for (int i = 0; i < 3; ++i) p.point(pts[2 * i], pts[2 * i + 1]);
    return p.write('A');
}

int OFI_ofi_DrawDashLine(const DashState* d, int count, const double* pts) {
    if (count < 2 || count > 500 || !pts || !d || d->count < 0 || d->count > 10) return -1;
    if (OFI_rec_On()) OFI_rec_Add("DrawDashLine", {count}, pts, count);
    Payload p;
    p.s16(d->index);
    p.s16(d->count);
    for (int i = 0; i < d->count; ++i) p.s32(OFI_ofi_Round32(d->length[i] * 1000.0));
    p.s32(OFI_ofi_Round32(d->offset * 1000.0));
    p.s16(clampTrunc(d->width, -32768.0, 32767.0));
    for (int i = 0; i < count; ++i) p.point(pts[2 * i], pts[2 * i + 1]);
    return p.write('B', true);
}

int OFI_ofi_SetDrawColor(int colour) {
    if (OFI_rec_On()) OFI_rec_Add("SetDrawColor", {colour});
    BlockMDFIL& f = F();
    const int top = f.colourRange == 1 ? 120 : 11;
    if (colour < 0 || colour > top) colour = 0;
    if (colour == f.colour) return 1;
    if (OFI_ofi_WriteDrawShortData('C', colour) != 0) return 1;
    f.colour = colour;
    return 0;
}

int OFI_ofi_DrawLine(int count, const double* pts) {
    if (count < 2 || count > 500 || !pts) return -1;
    if (OFI_rec_On()) OFI_rec_Add("DrawLine", {count}, pts, count);
    const bool longFlag = F().longFormPolylines == 1;
    Payload p;
    for (int i = 0; i < count; ++i) p.point(pts[2 * i], pts[2 * i + 1]);
    if (count == 2 && !longFlag) {
        // The short two-point form: length byte 0, 8 scrambled bytes.
        OFI_ofi_ImageMagic(1, 8, p.b.data());
        std::uint8_t rec[12] = {ofi::kEsc, ofi::kClassDraw, 'D', 0};
        std::memcpy(rec + 4, p.b.data(), 8);
        return OFI_ofi_WriteOfiData(rec, sizeof rec);
    }
    return p.write('D', longFlag);
}

int OFI_ofi_DrawDashCircle(const DashState* d, int count, const double* circles) {
    if (OFI_rec_On()) OFI_rec_Add("DrawDashCircle", {count}, circles, 3 * (count > 0 ? count : 0));
    if (!d || d->count < 0 || d->count > 10 || count < 0 || (count > 0 && !circles)) return 1;
    for (int c = 0; c < count; ++c) {
        Payload p;
        p.s16(d->index);
        p.s16(d->count);
        for (int i = 0; i < d->count; ++i) p.s32(OFI_ofi_Round32(d->length[i] * 1000000.0));
        p.s32(OFI_ofi_Round32(d->offset * 1000000.0));
        p.s16(OFI_ofi_Round32(d->width));
        const double* q = circles + 6 * c;
        for (int i = 0; i < 3; ++i) p.point(q[2 * i], q[2 * i + 1]);
        if (p.write('E') != 0) return 1;
    }
    return 0;
}

int OFI_ofi_SetTextAttr(const double v[3]) {
    Payload p;
    const std::int32_t r[3] = {OFI_ofi_Round32(v[0]), OFI_ofi_Round32(v[1]), OFI_ofi_Round32(v[2])};
    const bool wide = v[0] < 0 || v[1] < 0;
    for (std::int32_t x : r) {
        if (wide) p.s32(x);
        else p.s16(x);
    }
    return p.write('H');
}

namespace {

std::int32_t hundredths(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (!(a == a)) a = 0.0;
    if (a < 0) a += 360.0;
    return OFI_ofi_Round32(a * 100.0);
}

}  // namespace

int OFI_ofi_SetTextSlant(double degrees) { return OFI_ofi_WriteDrawShortData('I', hundredths(degrees)); }

int OFI_ofi_SetTextAngle(double degrees) {
    return OFI_ofi_WriteDrawShortData('J', std::fabs(degrees) < 1.0 ? 0 : hundredths(degrees));
}

int OFI_ofi_DrawSBCSText(const double pos[2], int bytes, const char* text) {
    if (bytes < 0 || (bytes > 0 && !text)) return 1;
    const int n = bytes > 512 ? 512 : bytes;
    std::vector<std::uint8_t> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = mapControl(static_cast<std::uint8_t>(text[i]));
    return writeText(textCode('K'), pos, t);
}

int OFI_ofi_DrawDBCSText(const double pos[2], int bytes, const char* text) {
    if (bytes < 0 || (bytes > 0 && !text)) return 1;
    const int n = bytes > 512 ? 512 : bytes;
    const int mode = F().textMode;
    std::vector<std::uint8_t> t(static_cast<std::size_t>(n));
    std::memcpy(t.data(), text, static_cast<std::size_t>(n));
    for (int i = 0; i + 1 < n; i += 2) {
        std::uint8_t& first = t[static_cast<std::size_t>(i)];
        std::uint8_t& second = t[static_cast<std::size_t>(i + 1)];
        if (first == 0) second = mapControl(second);
        if (mode == 1 || mode == 2) continue;
        std::int16_t out = static_cast<std::int16_t>(first << 8 | second);
        OFI_ofi_ConvertDBCSChar(first << 8 | second, &out);
        first = static_cast<std::uint8_t>((out >> 8) & 0xFF);
        second = static_cast<std::uint8_t>(out & 0xFF);
    }
    return writeText(textCode('L'), pos, t);
}

int OFI_ofi_DrawTextBoxLine(const double pts[4]) {
    Payload p;
    p.point(pts[0], pts[1]);
    p.point(pts[2], pts[3]);
    return p.write('N');
}

int OFI_ofi_SetBound(int code, int endFlag) {
    if (OFI_rec_On()) OFI_rec_Add("SetBound", {code, endFlag});
    const char* tag = endFlag ? "ED" : "ST";
    return OFI_ofi_WriteRecord(ofi::kClassDraw, code, reinterpret_cast<const std::uint8_t*>(tag), 2, false);
}

int OFI_ofi_SetBoundInfo(int code, int endFlag, int value) {
    if (OFI_rec_On()) OFI_rec_Add("SetBoundInfo", {code, endFlag, value});
    const std::uint8_t p[4] = {' ', static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(endFlag ? 'E' : 'S'),
                               static_cast<std::uint8_t>(endFlag ? 'D' : 'T')};
    return OFI_ofi_WriteRecord(ofi::kClassDraw, code, p, 4, false);
}

int OFI_ofi_SetNewLineStyle(int style, int patternFlag) {
    if (OFI_rec_On()) OFI_rec_Add("SetNewLineStyle", {style, patternFlag});
    int s = style;
    if (F().patternLineStyle != 0) {
        if (patternFlag) s = style <= 100 ? style + 200 : 400;
        else if (style > 100) s = 300;
    } else if (patternFlag) {
        s = 0;
    }
    lineType(s);
    return 0;
}

int OFI_ofi_SetLineStyle(int style) {
    if (OFI_rec_On()) OFI_rec_Add("SetLineStyle", {style});
    return lineType(style);
}

int OFI_ofi_DrawFill(int count, const std::int32_t* w) {
    if (count < 9 || count > 10000 || !w || w[0] != 193) return 1;
    // Check the groups first: a stream that ends inside a group writes nothing.
    int i = 0;
    for (; i < count; i += w[i] == 134 ? 5 : 3) {}
    if (i != count) return 1;
    Payload p;
    p.b.reserve(static_cast<std::size_t>(2 * count));
    const double ox = F().originX, oy = F().originY;
    for (int k = 0; k < count;) {
        const int points = w[k] == 134 ? 2 : 1;
        p.s16(w[k]);
        for (int j = 0; j < points; ++j) {
            p.s16(word16(ox + w[k + 1 + 2 * j]));
            p.s16(word16(oy + w[k + 2 + 2 * j]));
        }
        k += 1 + 2 * points;
    }
    return p.write('P', true);
}

int OFI_ofi_SetRasterPosition(const double pos[2], double value, int a, int b, int c, int d) {
    Payload p;
    p.point(pos[0], pos[1]);
    p.s16(OFI_ofi_Round32(a * 100.0));
    p.s16(OFI_ofi_Round32(value * 1000.0));
    p.s16(b);
    p.s16(c);
    p.s16(OFI_ofi_Round32(d * 10.0));
    p.s16(1);
    return p.write('4');
}

namespace {

// An open raster data file, closed on every path.
struct RasterFile {
    int h = 0;
    explicit RasterFile(const char* name) : h(name ? SYS_file_open(name, "rb", 2) : 0) {}
    ~RasterFile() {
        if (h > 0) SYS_file_close(h);
    }
    RasterFile(const RasterFile&) = delete;
    RasterFile& operator=(const RasterFile&) = delete;
};

constexpr int kRasterHeader = 128;
constexpr int kPiece = 800;

}  // namespace

int OFI_ofi_GetRasterData(const char* name, std::int32_t* width, std::int32_t* height, std::int32_t* value) {
    RasterFile f(name);
    if (f.h <= 0) return 2;
    std::uint8_t head[kRasterHeader] = {};
    const int n = SYS_file_read(f.h, head, kRasterHeader);
    if (n < 0) return 2;
    if (width) *width = le::s32(head + 26);
    if (height) *height = le::s32(head + 30);
    if (value) *value = le::s32(head + 22) / 10;
    return n;
}

int OFI_ofi_DrawRasterData(const char* name) {
    RasterFile f(name);
    if (f.h <= 0) return 2;
    const long total = SYS_file_length(f.h);
    if (total < kRasterHeader || total - kRasterHeader > std::numeric_limits<std::int32_t>::max() - 16) return 2;
    std::uint8_t head[kRasterHeader];
    if (SYS_file_read(f.h, head, kRasterHeader) != kRasterHeader) return 2;
    const std::int32_t L = static_cast<std::int32_t>(total - kRasterHeader);
    std::uint8_t rec[16] = {ofi::kEsc, ofi::kClassDraw, '5', ofi::kLongForm};
    le::put32(rec + 4, static_cast<std::uint32_t>((L + 1) / 2 + 4));
    le::put32(rec + 8, 0);
    le::put32(rec + 12, static_cast<std::uint32_t>(L));
    if (OFI_ofi_WriteOfiData(rec, sizeof rec) != 0) return 1;
    std::uint8_t piece[kPiece];
    for (std::int32_t done = 0; done < L;) {
        const int want = L - done < kPiece ? L - done : kPiece;
        const int got = SYS_file_read(f.h, piece, want);
        if (got != want) {
            // The record is incomplete: the file it stands in is unusable.
            const int e = got < 0 ? SYS_file_error() : 0;
            if (KV_u02_Blocks().MDFIL.error == 0) KV_u02_Blocks().MDFIL.error = e != 0 ? e : ofi::kErrRasterRead;
            return 2;
        }
        if (OFI_ofi_WriteOfiData(piece, got) != 0) return 1;
        done += got;
    }
    if (L % 2) {
        const std::uint8_t zero = 0;
        if (OFI_ofi_WriteOfiData(&zero, 1) != 0) return 1;
    }
    return 0;
}

int OFI_ofi_SetLineWeight(double weight) {
    std::int32_t w = OFI_ofi_Round32(weight);
    if (weight < 0 || w > 32767) w = 0;
    BlockMDFIL& f = F();
    if (w == f.lineWeight) return 0;
    const int r = OFI_ofi_WriteDrawShortData('3', w);
    if (r == 0) f.lineWeight = static_cast<std::int16_t>(w);
    return r;
}

int OFI_ofi_DrawPicture(const OfiPicture* pic) {
    if (!pic || pic->dataBytes < 0 || (pic->dataBytes > 0 && !pic->data)) return 1;
    const int paletteBytes = pic->paletteKind == 0 ? 6 : pic->paletteKind == 8 ? 768 : 0;
    if (paletteBytes > 0 && !pic->palette) return 1;
    const std::int64_t words = (24 + std::int64_t(paletteBytes) + pic->dataBytes + 1) / 2;
    Payload p;
    p.s32(pic->word);
    p.point(pic->x, pic->y);
    p.s16(pic->value1);
    p.s16(pic->value2);
    p.f32(pic->real1);
    p.f32(pic->real2);
    p.s16(pic->field1);
    p.s16(pic->paletteKind);
    p.bytes(pic->palette, static_cast<std::size_t>(paletteBytes));
    std::uint8_t head[8] = {ofi::kEsc, ofi::kClassDraw, '6', ofi::kLongForm};
    le::put32(head + 4, static_cast<std::uint32_t>(words));
    if (OFI_ofi_WriteOfiData(head, 8) != 0 || OFI_ofi_WriteOfiData(p.b.data(), static_cast<int>(p.b.size())) != 0)
        return 1;
    for (std::int32_t done = 0; done < pic->dataBytes; done += kPiece) {
        const int n = pic->dataBytes - done < kPiece ? pic->dataBytes - done : kPiece;
        if (OFI_ofi_WriteOfiData(pic->data + done, n) != 0) return 1;
    }
    if ((paletteBytes + pic->dataBytes) % 2) {
        const std::uint8_t zero = 0;
        if (OFI_ofi_WriteOfiData(&zero, 1) != 0) return 1;
    }
    return 0;
}

int OFI_ofi_ImageMagic(int direction, int count, std::uint8_t* bytes) {
    if (!bytes || count <= 0 || (direction != 1 && direction != 2)) return 0;
    const std::uint8_t* table = direction == 1 ? kMagic.forward : kMagic.backward;
    for (int i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
    return count;
}

int OFI_ofi_ConvertDBCSChar(int character, std::int16_t* out) {
    const int first = (character >> 8) & 0xFF, second = character & 0xFF;
    if (first == 0) {
        *out = static_cast<std::int16_t>(second);
        return 0;
    }
    const std::int16_t c16 = static_cast<std::int16_t>(character);
    if (second != 0 && NLS_geotl_gtolchk2(&c16) > 0) {
        *out = c16;
        return 0;
    }
    if (second < 0x40 || second > 0xFC || second == 0x7F || first < 0x81 || (first >= 0xA0 && first <= 0xDF)) return -1;
    int cell, adjust;
    if (second < 0x9F) {
        cell = second - 0x3F - (second >= 0x80 ? 1 : 0);
        adjust = 1;
    } else {
        cell = second - 0x9E;
        adjust = 2;
    }
    const int row = first >= 0xE0 ? (first - 0xE0) * 2 + adjust + 0x3E : (first - 0x81) * 2 + adjust;
    *out = static_cast<std::int16_t>(row * 256 + cell);
    return row < 48 ? 0 : row < 95 ? 1 : row < 102 ? 2 : row < 115 ? 3 : 4;
}

namespace {

// The renderer's picture record as the plot file's.
int drawRasterPicture(const DispsvcPicture* d) {
    if (!d) return 1;
    OfiPicture p{};
    p.word = d->word;
    p.x = d->x;
    p.y = d->y;
    p.value1 = d->width;
    p.value2 = d->rows;
    p.real1 = d->xResolution;
    p.real2 = d->yResolution;
    p.field1 = d->field1;
    p.paletteKind = d->bits;
    p.palette = d->palette;
    p.data = d->data;
    p.dataBytes = d->dataBytes;
    return OFI_ofi_DrawPicture(&p);
}

}  // namespace

void OFI_ofi_AttachRenderer() {
    DispsvcServices& s = SSR_services();
    s.drawLine = OFI_ofi_DrawLine;
    s.drawDashLine = OFI_ofi_DrawDashLine;
    s.drawCircle = OFI_ofi_DrawCircle;
    s.drawDashCircle = OFI_ofi_DrawDashCircle;
    s.setDrawColor = OFI_ofi_SetDrawColor;
    s.setLineStyle = OFI_ofi_SetLineStyle;
    s.setNewLineStyle = OFI_ofi_SetNewLineStyle;
    s.setBoundInfo = OFI_ofi_SetBoundInfo;
    s.drawFill = OFI_ofi_DrawFill;
    s.setBound = OFI_ofi_SetBound;
    s.setTextAttr = OFI_ofi_SetTextAttr;
    s.setTextSlant = OFI_ofi_SetTextSlant;
    s.setTextAngle = OFI_ofi_SetTextAngle;
    s.drawSBCSText = OFI_ofi_DrawSBCSText;
    s.drawDBCSText = OFI_ofi_DrawDBCSText;
    s.drawTextBoxLine = OFI_ofi_DrawTextBoxLine;
    s.setLineWeight = OFI_ofi_SetLineWeight;
    s.drawPicture = drawRasterPicture;
    s.formatKeyword = OFI_ofi_fmtovplt;
}

// dispsvc/raster.cpp — raster image drawing.
#include "dispsvc/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/regist.h"
#include "platform/uidsp.h"

namespace {

// Fields of the payload are read by copying their bytes, so an offset needs no alignment for a
// double; the bytes are taken in the machine's own order. The caller must make sure that at + 8
// bytes exist.
double realAt(const std::uint8_t* p, int at) {
    double v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}
std::int32_t intAt(const std::uint8_t* p, int at) {
    std::int32_t v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// The turned picture, kept until the next turn.
std::vector<std::uint8_t> turned;

// Only the low byte of the returned value is kept, since pictures hold one byte a pixel.
std::uint8_t deviceIndex(const std::int32_t rgb[3]) {
    return static_cast<std::uint8_t>(UI_uidsp_SetAdaptiveRGBValue(DEVLAYER.packet, rgb[0], rgb[1], rgb[2]) & 0xff);
}

// An index outside 0 to 128 reads no map entry and comes out as the device's value for black.
std::uint8_t colourIndex(int c) {
    std::int32_t rgb[3] = {0, 0, 0};
    if (c >= 0 && c < 129) std::copy(MLTCL.map[c], MLTCL.map[c] + 3, rgb);
    return deviceIndex(rgb);
}

}  // namespace

// The limit in bytes, 512 MB unless the key holds a positive number. Callers compare it with pixel
// counts, which works because a picture takes one byte a pixel.
std::int64_t SSR_raster_Limit() {
    const char* v = C_regist_GetKey("KVDRAFT_RASTER_MAX_MB");
    long mb = 512;
    if (v && *v) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        // Leading digits are enough: "64x" gives 64. Text without digits, zero and negative
        // numbers keep the default.
        if (end != v && n > 0) mb = n;
    }
    return static_cast<std::int64_t>(mb) * 1024 * 1024;
}

// Turns v in place by the direction d = (cosine, sine), counterclockwise: (1, 0) with d = (0, 1)
// becomes (0, 1). Both components are saved first because v[0] is overwritten before v[1] is
// worked out.
void SSR_ssr_RotateVector(double v[2], const double d[2]) {
    const double x = v[0], y = v[1];
    v[0] = x * d[0] - y * d[1];
    v[1] = y * d[0] + x * d[1];
}

// The line through p and q as l[0] x + l[1] y = l[2] with a unit normal pointing left of the way
// from p to q, so a point's signed distance is positive on the left. From (0, 0) to (2, 0) the
// line is (0, 1, 0), and (0, 3) lies at +3.
void SSR_ssr_EdgeLine(const double p[2], const double q[2], double l[3]) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], n = std::hypot(dx, dy);
    if (n > 1e-15) {
        l[0] = -dy / n;
        l[1] = dx / n;
        l[2] = l[0] * p[0] + l[1] * p[1];
    } else {
        // Points that coincide give no direction; the vertical line through p stands in, which
        // avoids a division by zero.
        l[0] = 1.0;
        l[1] = 0.0;
        l[2] = p[0];
    }
}

// Corners in model units, clockwise from the top left while unturned and with positive scales.
// DrawRaster relies on this order for its side test and takes corner 0 as the plot position. The
// resolutions must be checked beforehand, as they are divisors here.
void SSR_ssr_RasterCorners(const std::uint8_t* p, double c[4][2]) {
    const double upi = SSR_qval_Upi();
    const double cx = realAt(p, 0), cy = realAt(p, 8), dir[2] = {realAt(p, 16), realAt(p, 24)};
    const double sx = realAt(p, 32), sy = realAt(p, 40), xr = realAt(p, 48), yr = realAt(p, 56);
    const double rows = intAt(p, 64), width = intAt(p, 68);
    // Half the size: pixels / resolution * scale * units, halved. 300 pixels at a resolution of
    // 300, scale 1 and one unit per inch give 0.5.
    const double hw = width * upi * sx / (2 * xr), hh = rows * upi * sy / (2 * yr);
    const double k[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    for (int i = 0; i < 4; ++i) {
        c[i][0] = k[i][0];
        c[i][1] = k[i][1];
        // The corners are turned about the origin, so this has to come before the centre is added.
        if (dir[0] != 1.0) SSR_ssr_RotateVector(c[i], dir);
        c[i][0] += cx;
        c[i][1] += cy;
    }
}

// Turns a picture into a new one as large as the box around its turned corners, filling what the
// source does not cover with background. The result points into the shared buffer and is valid
// only until the next call; for the same reason the input must not be an earlier result, as the
// buffer is emptied first.
RasterPicture SSR_ssr_RotateRaster(const RasterPicture& in, const double d[2], std::uint8_t background) {
    turned.clear();
    turned.shrink_to_fit();
    // The sine changes sign because picture rows count downwards.
    const double a = d[0], b = -d[1];
    // Forward map: (i, j) -> (a i + b j ... ) with the matrix [[a, -b], [b, a]].
    const double m00 = a, m01 = -b, m10 = b, m11 = a;
    const double w = in.width, h = in.height;
    // The four corners under the forward map. A 200 by 100 picture with d = (0, 1) spans 0 to 100
    // in x and -200 to 0 in y, so the result is 100 by 200.
    const double xs[4] = {0, m00 * w, m00 * w + m01 * h, m01 * h}, ys[4] = {0, m10 * w, m10 * w + m11 * h, m11 * h};
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    RasterPicture out;
    // A direction far from unit length (or not finite) would turn the picture
    // into one larger than any limit: refused before its size becomes an integer.
    const double fw = std::fabs(x1 - x0), fh = std::fabs(y1 - y0);
    // Written as a negated test so that a NaN, which fails every comparison, is refused too.
    if (!(fw >= 1.0 && fh >= 1.0 && fw <= 1e6 && fh <= 1e6)) return out;
    const std::int64_t W = static_cast<std::int64_t>(fw), H = static_cast<std::int64_t>(fh);
    if (W * H > SSR_raster_Limit()) return out;
    turned.assign(static_cast<std::size_t>(W * H), background);
    for (std::int64_t Y = 0; Y < H; ++Y) {
        // Each target pixel looks up its source by its centre, hence the 0.5. Going backwards from
        // target to source leaves no holes. In the example above target (0, 0) has centre (0.5,
        // -199.5) and reads column 199 of row 0.
        const double py = Y + 0.5 + y0;
        for (std::int64_t X = 0; X < W; ++X) {
            const double px = X + 0.5 + x0;
            // The inverse of a turn is its transpose.
            const double i = m00 * px + m10 * py, j = m01 * px + m11 * py;
            if (i < 0 || j < 0 || i >= w || j >= h) continue;
            turned[static_cast<std::size_t>(Y * W + X)] =
                in.pixels[static_cast<std::size_t>(static_cast<std::int64_t>(j) * in.width + static_cast<std::int64_t>(i))];
        }
    }
    out.width = static_cast<std::int32_t>(W);
    out.height = static_cast<std::int32_t>(H);
    out.pixels = turned.data();
    return out;
}

// Stretches a picture over the device box r = {x1, y1, x2, y2}, cut to the canvas. Returns 0 when
// drawn, and -1 for an empty picture, an empty box, a box wholly off the canvas or a failed draw.
int SSR_ssr_BlitRaster(const std::int64_t r[4], const RasterPicture& pic) {
    if (!pic.pixels || pic.width <= 0 || pic.height <= 0) return -1;
    std::int64_t x1 = r[0], y1 = r[1], x2 = r[2], y2 = r[3];
    const std::int64_t w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0) return -1;
    const DeviceLayer& d = DEVLAYER;
    std::int64_t cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    // A canvas without extent is taken as not set, and the box is left uncut.
    if (d.canvas[2] > d.canvas[0] && d.canvas[3] > d.canvas[1]) {
        cx1 = std::max<std::int64_t>(x1, d.canvas[0]);
        cy1 = std::max<std::int64_t>(y1, d.canvas[1]);
        cx2 = std::min<std::int64_t>(x2, d.canvas[2]);
        cy2 = std::min<std::int64_t>(y2, d.canvas[3]);
    }
    // Width and height are passed on as 16-bit numbers, so a larger box is shortened here instead
    // of wrapping.
    cx2 = std::min(cx2, cx1 + 65535);
    cy2 = std::min(cy2, cy1 + 65535);
    if (cx2 <= cx1 || cy2 <= cy1) return -1;
    std::vector<std::uint8_t> cropped;
    RasterPicture p = pic;
    if (cx1 != x1 || cy1 != y1 || cx2 != x2 || cy2 != y2) {
        // The part of the picture that falls inside the cut box.
        const double sx = static_cast<double>(pic.width) / static_cast<double>(w);
        // The cut is carried over to source pixels, rounded outwards: 100 columns over a box 400
        // wide, cut to 50 to 150, give 12.5 to 37.5 and so columns 12 to 37. The clamps keep at
        // least one column and one row.
        const double sy = static_cast<double>(pic.height) / static_cast<double>(h);
        const std::int64_t c0 = std::clamp<std::int64_t>(static_cast<std::int64_t>((cx1 - x1) * sx), 0, pic.width - 1);
        const std::int64_t c1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil((cx2 - x1) * sx)), c0 + 1, pic.width);
        const std::int64_t r0 = std::clamp<std::int64_t>(static_cast<std::int64_t>((cy1 - y1) * sy), 0, pic.height - 1);
        const std::int64_t r1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil((cy2 - y1) * sy)), r0 + 1, pic.height);
        cropped.resize(static_cast<std::size_t>((c1 - c0) * (r1 - r0)));
        for (std::int64_t y = r0; y < r1; ++y)
            std::memcpy(cropped.data() + (y - r0) * (c1 - c0), pic.pixels + y * pic.width + c0, static_cast<std::size_t>(c1 - c0));
        p.width = static_cast<std::int32_t>(c1 - c0);
        p.height = static_cast<std::int32_t>(r1 - r0);
        // The cropped bytes belong to this function and must outlive the draw call below.
        p.pixels = cropped.data();
    }
    const UiCanvas where{static_cast<std::int32_t>(cx1), static_cast<std::int32_t>(cy1),
                         static_cast<std::uint16_t>(cx2 - cx1), static_cast<std::uint16_t>(cy2 - cy1)};
    const UiImage image{p.width, p.height, 8, p.pixels};
    return UI_uidsp_DrawDSImage(d.area, d.packet, &where, &image) == 0 ? 0 : -1;
}

int SSR_lsr_CopyBytes(const std::uint8_t* s, std::int64_t off, std::uint8_t* d, std::int64_t n) {
    if (n > 0) std::memcpy(d, s + off, static_cast<std::size_t>(n));
    return 0;
}

// Takes one field out of packed data after passing over skip others. Returns 0 on success, 1 for
// an unknown mode or encoding, 2 when the field does not fit the data or the output. The position,
// counted from base, moves past the field only on success, so repeated calls walk the rows in
// turn.
int SSR_lsr_ReadPackedField(int mode, int enc, const std::uint8_t* data, std::int64_t bytes, std::int64_t base,
                            std::int64_t* pos, int skip, std::int64_t fixed, std::uint8_t* out, std::int64_t cap,
                            std::int64_t* len) {
    *len = 0;
    if (mode != 2) return 1;
    std::int64_t at = base + *pos;
    if (at < 0) return 2;
    if (enc == 0) {
        if (fixed < 0) return 2;
        // Fields of equal size can be reached directly: with fixed 10 and skip 2 the field starts
        // 20 bytes on and the position moves by 30.
        const std::int64_t start = at + skip * fixed;
        if (start + fixed > bytes || fixed > cap) return 2;
        SSR_lsr_CopyBytes(data, start, out, fixed);
        *len = fixed;
        *pos += (skip + 1) * fixed;
        return 0;
    }
    // Each field has a two-byte length in front, low byte first: 03 00 and three bytes move the
    // position by 5. Earlier fields must be stepped through, as their lengths are known only from
    // the data.
    if (enc == 32) {
        for (int f = 0; f <= skip; ++f) {
            if (at + 2 > bytes) return 2;
            const std::int64_t n = data[at] | (data[at + 1] << 8);
            if (at + 2 + n > bytes) return 2;
            if (f == skip) {
                if (n > cap) return 2;
                SSR_lsr_CopyBytes(data, at + 2, out, n);
                *len = n;
            }
            at += 2 + n;
        }
        *pos = at - base;
        return 0;
    }
    if (enc == 101) {
        for (int f = 0; f <= skip; ++f) {
            if (at >= bytes) return 2;
            // The search for the closing zero starts one byte in, because a leading zero is part
            // of the field: it tells DecodeRasterRow that the row begins with set pixels. 00 05 03
            // 00 is thus a field of three bytes.
            std::int64_t end = at + 1;
            while (end < bytes && data[end] != 0) ++end;
            if (end >= bytes) return 2;
            if (f == skip) {
                if (end - at > cap) return 2;
                SSR_lsr_CopyBytes(data, at, out, end - at);
                *len = end - at;
            }
            at = end + 1;
        }
        *pos = at - base;
        return 0;
    }
    return 1;
}

// Expands byte runs. A count c of 128 or more repeats the next byte 257 - c times, a smaller one
// copies the next c + 1 bytes: FE 07 gives 07 07 07. On entry cap is the room in out, on success
// the bytes written; on overflow the result is -1 and cap is unchanged.
int SSR_lsr_UnpackBits(const std::uint8_t* s, std::int64_t n, std::uint8_t* out, std::int64_t* cap) {
    std::int64_t w = 0, i = 0;
    while (i < n) {
        const int c = s[i++];
        if (c >= 128) {
            if (i >= n) break;
            const std::int64_t k = 257 - c;
            if (w + k > *cap) return -1;
            std::memset(out + w, s[i++], static_cast<std::size_t>(k));
            w += k;
        } else {
            // A copy that runs past the input is shortened to the bytes left.
            const std::int64_t k = std::min<std::int64_t>(c + 1, n - i);
            if (w + k > *cap) return -1;
            std::memcpy(out + w, s + i, static_cast<std::size_t>(k));
            w += k;
            i += k;
        }
    }
    *cap = w;
    return 0;
}

// Decodes one field into a row. On entry length is the room in bytes; on return it counts bytes
// for encodings 0 and 32 but single pixels for 101, which the caller has to tell apart.
int SSR_lsr_DecodeRasterRow(int mode, int enc, const std::uint8_t* f, std::int64_t n, std::uint8_t* out,
                            std::int64_t* length) {
    if (mode != 1) return 1;
    const std::int64_t cap = *length;
    if (enc == 0) {
        if (n > cap) return 1;
        std::memcpy(out, f, static_cast<std::size_t>(n));
        *length = n;
        return 0;
    }
    if (enc == 32) return SSR_lsr_UnpackBits(f, n, out, length);
    if (enc != 101) return 1;
    // With the row cleared, only the runs of ones need writing.
    std::memset(out, 0, static_cast<std::size_t>(cap));
    const std::int64_t capBits = cap * 8;
    std::int64_t bit = 0, i = 0;
    int value = 0;
    // Runs alternate in value starting with zeros; a leading zero byte makes the first run ones.
    // 00 05 03 gives five set pixels and three clear ones, the byte F8.
    if (n > 0 && f[0] == 0) {
        i = 1;
        value = 1;
    }
    while (i < n && bit < capBits) {
        std::int64_t run = 0;
        while (i < n) {
            const int b = f[i++];
            // 255 adds 254 and carries the run on into the next byte, so 255, 10 is one run of
            // 264.
            if (b == 255 && i < n) {
                run += 254;
                continue;
            }
            run += b == 255 ? 254 : b;
            break;
        }
        const std::int64_t end = std::min(bit + run, capBits);
        if (value == 1) {
            for (std::int64_t k = bit; k < end; ++k) out[k >> 3] = static_cast<std::uint8_t>(out[k >> 3] | (0x80 >> (k & 7)));
        }
        bit = end;
        value ^= 1;
    }
    *length = std::max<std::int64_t>(bit, 1);
    return 0;
}

// Draws a raster element from its payload, or reports it in the other output modes. The result is
// 1 when the picture reaches the view and 0 when it is malformed, outside or too large; it does
// not reflect the outcome of the final blit.
int SSR_ssr_DrawRaster(const std::int32_t* payload, int words, int colour) {
    const std::int64_t bytes = 4LL * words;
    if (!payload || bytes < kRasterHeaderBytes) return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload);
    const std::int32_t rows = intAt(p, 64), width = intAt(p, 68);
    std::int16_t bits;
    std::memcpy(&bits, p + 72, 2);
    const int polarity = p[74], enc = p[75];
    const double xr = realAt(p, 48), yr = realAt(p, 56);
    // The negated comparisons also refuse NaN resolutions, before the corners are divided by them.
    if (rows <= 0 || width <= 0 || (bits != 1 && bits != 8) || !(xr > 0) || !(yr > 0)) return 0;
    // An 8-bit image has a palette of 3 * 256 bytes between the header and its rows.
    const std::int64_t rowsStart = kRasterHeaderBytes + (bits == 8 ? 768 : 0);
    if (rowsStart > bytes) return 0;
    double c[4][2];
    SSR_ssr_RasterCorners(p, c);
    DisplayContext& dc = DISPCTX;
    const double W[2] = {dc.vs.window[0], dc.vs.window[1]};
    int sides = 0, visible = 0;
    double box[4] = {1e7, 1e7, -1e7, -1e7};
    for (int i = 0; i < 4; ++i) {
        const double* a = c[i];
        const double* b = c[(i + 1) % 4];
        double l[3];
        SSR_ssr_EdgeLine(a, b, l);
        // Counts the edges that have the window point on their left. All or none of them means the
        // point is inside the picture, whichever way round the corners run.
        if (l[0] * W[0] + l[1] * W[1] - l[2] >= 0) ++sides;
        double da[2], db[2];
        SSR_sval_ToDevice(a[0], a[1], da[0], da[1]);
        SSR_sval_ToDevice(b[0], b[1], db[0], db[1]);
        for (const double* q : {da, db}) {
            if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return 0;
            box[0] = std::min(box[0], std::trunc(q[0]));
            box[1] = std::min(box[1], std::trunc(q[1]));
            box[2] = std::max(box[2], std::trunc(q[0]));
            box[3] = std::max(box[3], std::trunc(q[1]));
        }
        if (SSR_misc_ClipSegment(dc.vs.clip, da, db) != kClipOutside) visible = 1;
    }
    // With no edge in the clip area the picture is either elsewhere or covers the view completely;
    // only the second case goes on.
    if (!visible && sides != 0 && sides != 4) return 0;
    // A picture far off the device still blits through its clipped box; the
    // box is held to a range whose corners and sizes fit a device integer.
    for (double& v : box) v = std::clamp(v, -1e9, 1e9);
    const int mode = dc.outputMode;
    if (mode == omode::pick) return 1;
    if (mode == omode::plot) {
        double tl[2], br[2];
        SSR_sval_ToDevice(c[0][0], c[0][1], tl[0], tl[1]);
        SSR_sval_ToDevice(c[2][0], c[2][1], br[0], br[1]);
        const std::int64_t dataBytes = bytes - (bits == 8 ? 848 : 80);
        DispsvcPicture pic{};
        pic.word = enc == 32 ? 0 : 2;
        pic.x = tl[0];
        pic.y = tl[1];
        pic.width = width;
        pic.rows = rows;
        pic.xResolution = xr;
        pic.yResolution = yr;
        pic.field1 = 0;
        pic.bits = bits == 1 ? 0 : bits;
        pic.palette = p + kRasterHeaderBytes;
        pic.data = p + rowsStart;
        pic.dataBytes = static_cast<std::int32_t>(std::clamp<std::int64_t>(dataBytes, 0, bytes - rowsStart));
        // The record carries six bytes after the header of a 1-bit image as
        // its palette: a payload without them is not written.
        if (bits == 1 && bytes < kRasterHeaderBytes + 6) return 1;
        SSR_services().drawPicture(&pic);
        return 1;
    }
    if (mode == omode::geometry) return 1;
    // The device colour of each pixel value.
    std::uint8_t entry[256];
    const int drawMode = dc.drawMode;
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            if (drawMode == 2) {
                entry[i] = colourIndex(124);
            } else {
                // The palette is stored as three planes, 256 values for each of red, green and
                // blue.
                const std::int32_t rgb[3] = {p[kRasterHeaderBytes + i], p[kRasterHeaderBytes + 256 + i],
                                             p[kRasterHeaderBytes + 512 + i]};
                entry[i] = deviceIndex(rgb);
            }
        }
    } else {
        entry[0] = colourIndex(124);
        const int fg = drawMode == 1 ? 121 : drawMode == 2 ? 124 : drawMode == 3 ? 125
                     : colour >= 0 && colour <= 128 ? colour : 124;
        entry[1] = colourIndex(fg);
        // Polarity 0 exchanges the roles of set and clear bits.
        if (polarity == 0) std::swap(entry[0], entry[1]);
    }
    const std::int64_t pixels = static_cast<std::int64_t>(rows) * width;
    if (pixels > SSR_raster_Limit()) return 0;
    std::vector<std::uint8_t> picture;
    try {
        // Filled in advance, so rows that cannot be read or decoded still have a defined colour.
        picture.assign(static_cast<std::size_t>(pixels), entry[0]);
    } catch (...) {
        return 0;
    }
    // 1-bit rows are padded to whole bytes: 10 pixels take 2.
    const std::int64_t rowBytes = bits == 8 ? width : (static_cast<std::int64_t>(width) + 7) / 8;
    const std::int64_t fieldCap = std::max<std::int64_t>(bytes - rowsStart, 1);
    // A field with a two-byte length is at most 65535 bytes and also shorter than the data, so it
    // fits whichever bound is the smaller.
    std::vector<std::uint8_t> field(static_cast<std::size_t>(std::min(fieldCap, std::max<std::int64_t>(rowBytes * 2 + 16, 65536))));
    std::vector<std::uint8_t> decoded(static_cast<std::size_t>(rowBytes));
    std::int64_t pos = 0, fieldLen = 0;
    const std::uint8_t* rowData = p + rowsStart;
    const std::int64_t dataBytes = bytes - rowsStart;
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int64_t got = 0;
        const std::int64_t fixed = enc == 0 ? rowBytes : fieldLen;
        // A field that cannot be read leaves the position where it was, so no later row can be
        // found and the loop ends. A row that is read but fails to decode costs only itself, as
        // the position is already past it.
        if (SSR_lsr_ReadPackedField(2, enc, rowData, dataBytes, 0, &pos, 0, fixed, field.data(),
                                    static_cast<std::int64_t>(field.size()), &got) != 0)
            break;   // the rest of the picture stays background
        fieldLen = got;
        std::int64_t len = rowBytes;
        if (SSR_lsr_DecodeRasterRow(1, enc, field.data(), got, decoded.data(), &len) != 0) continue;
        std::uint8_t* out = picture.data() + static_cast<std::int64_t>(r) * width;
        if (bits == 8) {
            const std::int64_t n = std::min<std::int64_t>(width, enc == 101 ? rowBytes : len);
            for (std::int64_t x = 0; x < n; ++x) out[x] = entry[decoded[static_cast<std::size_t>(x)]];
        } else {
            // Bytes become pixels by the factor 8, except for encoding 101, whose length is in
            // pixels already. The width cuts off the padding bits.
            const std::int64_t n = std::min<std::int64_t>(width, enc == 101 ? len : len * 8);
            for (std::int64_t x = 0; x < n; ++x)
                out[x] = entry[(decoded[static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7))) & 1];
        }
    }
    const double wa = dc.vs.window[2];
    double d[2] = {realAt(p, 16), realAt(p, 24)};
    // The window's own angle is added to that of the picture by multiplying the two directions: a
    // quarter turn of the window takes (1, 0) to (0, 1).
    if (wa != 0.0) {
        const double wc = std::cos(wa), ws = std::sin(wa);
        const double c2 = wc * d[0] - ws * d[1], s2 = ws * d[0] + wc * d[1];
        d[0] = c2;
        d[1] = s2;
    }
    RasterPicture pic{width, rows, picture.data()};
    // After a turn pic refers to the shared buffer instead of the local picture. Its size is that
    // of the box around the turned corners, which matches the device box it is stretched over.
    if (d[0] != 1.0) pic = SSR_ssr_RotateRaster(pic, d, colourIndex(124));
    const std::int64_t rect[4] = {static_cast<std::int64_t>(box[0]), static_cast<std::int64_t>(box[1]),
                                  static_cast<std::int64_t>(box[2]), static_cast<std::int64_t>(box[3])};
    SSR_ssr_BlitRaster(rect, pic);
    return 1;
}

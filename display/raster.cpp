// display/raster.cpp — raster image elements on the screen and the plot.
#include "display/raster.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/le.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/draw.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/regist.h"
#include "store/attr.h"
#include "store/blk.h"
#include "store/file.h"
#include "store/model.h"
#include "store/packrow.h"

// Draws raster image elements by resampling their stored rows into a buffer of one byte per output
// cell and handing that buffer on in bands. DSP_kind_Raster prepares the record, and
// DSP_plot_ImageElement decodes the payload, falls back to a numbered placeholder when the data is
// unusable, and places the image in device units. Upright images are copied row by row, while
// turned or mirrored ones are sampled through the inverse transform. RASTERSTATE carries the pen
// table from DSP_raster_LoadPalette to the pixel lookup, so the palette must be loaded before any
// pixel is converted; it also holds the counters.
RasterState RASTERSTATE;

namespace {

constexpr double kHalf = 0.5;                  // the half sizes' factor H
constexpr double kTurnTolerance = 1e-6;        // an off-diagonal part above this share of the scale turns the image
constexpr double kLeastPixelScale = 0.01;      // device units per image pixel below which an image is too small
constexpr std::int64_t kScreenBandBytes = 1 << 20;  // the most bytes the layer takes in one image
constexpr std::int64_t kPlotBandBytes = 524280;
constexpr std::int64_t kMostSide = 1000000;
constexpr int kPaletteBytes = 768;
constexpr std::int64_t kDefaultLimitMb = 512;
// The placeholder: a rectangle of these inches of the device, a second one
// this much larger, the number's characters this high.
constexpr double kPlaceholderWidth = 0.30, kPlaceholderHeight = 0.20, kPlaceholderOuter = 1.25;
constexpr double kPlaceholderText = 0.10;

bool isFinite(double v) { return std::isfinite(v); }

// The output of one image: W x H cells of cellX x cellY device units, the
// first one's top left corner at (x0, y0) (on the screen y grows downwards,
// on the plot device upwards: cellY is negative there).
struct Output {
    std::int64_t W = 0, H = 0;
    double x0 = 0, y0 = 0, cellX = 1, cellY = 1;
};

// Resolved once per image. The background pen also fills the output buffer first, so cells with no
// readable pixel show it.
struct Colours {
    std::uint8_t element = 0;     // the element's colour
    std::uint8_t background = 0;  // set bits of 1-bit images; 8-bit value 255
};

// Reads image rows one after another from the block.
struct RowReader {
    std::int16_t block = -1;
    std::int16_t packing = 0;
    // base and end bound the row data inside the block; pos is carried from one call to the next,
    // which is why rows can only be read forwards.
    std::int32_t base = 0, end = 0, pos = 0;
    std::int32_t rowBytes = 0;       // decoded bytes of a row
    std::int32_t next = 0;           // the next row the position stands at
    std::vector<std::uint8_t> encoded, decoded;
    // Row `row` decoded into `decoded`: false when it cannot be read.
    bool read(std::int32_t row) {
        // Rows must be asked for in ascending order. With next at 3, read(5) passes a distance of
        // 2 to the block reader and leaves next at 6; asking for row 4 after that fails.
        if (row < next) return false;
        std::int32_t len = 0;
        Status st = 0;
        MS_pack_ReadBitRow(2, packing, block, base, end, pos, row - next, rowBytes, encoded.data(),
                           static_cast<std::int32_t>(encoded.size()), len, st);
        if (st != 0) return false;
        next = row + 1;
        // Cleared first, so a row that unpacks short ends in zeros and not in pixels of the
        // previous row.
        std::fill(decoded.begin(), decoded.end(), 0);
        std::int32_t out = static_cast<std::int32_t>(decoded.size());
        Status d = 0;
        MS_pack_WriteBitRow(1, packing, encoded.data(), len, decoded.data(), out, d);
        ++RASTERSTATE.rowsRead;
        return d == 0;
    }
};

std::uint8_t pixelPen(const RasterPayload& p, const Colours& c, const std::uint8_t* row, std::int32_t column) {
    if (p.bits == 1) {
        // The leftmost pixel is the highest bit of its byte: column 10 is byte 1, shifted right by
        // 5.
        const bool set = (row[column >> 3] >> (7 - (column & 7))) & 1;
        // A set bit means background, and the invert flag swaps the two meanings.
        return (set != (p.invert != 0)) ? c.background : c.element;
    }
    const std::uint8_t v = row[column];
    // Value 255 is background whatever the palette holds for it, matching the palette loader,
    // which gives it no pen.
    return v == 255 ? c.background : RASTERSTATE.pens[v];
}

// The device box of the image (x min, y min, x max, y max) filled as a
// polygon, cut to the window.
void fillBox(const DeviceFrame& f, const double* box) {
    // The cut is made in device units, where the window is an upright rectangle; the corners then
    // go back through f.inv because the polygon output takes drawing coordinates.
    const double x0 = std::max(box[0], f.clip[0]), y0 = std::max(box[1], f.clip[1]);
    const double x1 = std::min(box[2], f.clip[2]), y1 = std::min(box[3], f.clip[3]);
    // A box that only touches the window edge still passes, with zero width or height.
    if (!(x1 >= x0) || !(y1 >= y0)) return;
    std::vector<DspPoint> pts;
    for (const auto& q : {std::array<double, 2>{x0, y0}, std::array<double, 2>{x1, y0},
                          std::array<double, 2>{x1, y1}, std::array<double, 2>{x0, y1}}) {
        double x, y;
        DSP_win_Apply(f.inv, q[0], q[1], x, y);
        pts.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    }
    DSP_prim_OutPolygon(pts);
}

// Sends output rows [from, from + n) to the target.
void emit(const DeviceFrame& f, const Output& o, const Colours& c, std::int32_t bits, std::int64_t from,
          std::int64_t n, const std::uint8_t* rows) {
    ++RASTERSTATE.bands;
    if (!f.plot) {
        // On the screen a cell is one pixel, so the band's first row number is added to y0
        // directly.
        GW_draw_ImageRows(static_cast<std::int32_t>(o.x0), static_cast<std::int32_t>(o.y0 + static_cast<double>(from)),
                          static_cast<std::int32_t>(o.W), static_cast<std::int32_t>(n), rows);
        return;
    }
    // The band's corners in device units, then in drawing coordinates.
    const double top = o.y0 + static_cast<double>(from) * o.cellY;
    // cellY is negative on the plot device, so bottom has the smaller y; the min and max below put
    // the corners in order.
    const double bottom = top + static_cast<double>(n) * o.cellY;
    const double left = o.x0, right = o.x0 + static_cast<double>(o.W) * o.cellX;
    double lx, ly, ux, uy;
    DSP_win_Apply(f.drawing, left, std::min(top, bottom), lx, ly);
    DSP_win_Apply(f.drawing, right, std::max(top, bottom), ux, uy);
    // Sorted again after the transform, since it may flip or turn the axes.
    const float lower[2] = {static_cast<float>(std::min(lx, ux)), static_cast<float>(std::min(ly, uy))};
    const float upper[2] = {static_cast<float>(std::max(lx, ux)), static_cast<float>(std::max(ly, uy))};
    // A 1-bit image plots only its element-coloured pixels.
    const int format[2] = {bits == 1 ? 1 : 0, c.element};
    DSP_services().plotRasterImage(0, lower, upper, static_cast<int>(o.W), static_cast<int>(n), format, rows);
}

// Hands an output of W x H bytes on: the screen in the layer's bands, the
// plot device in bands of kPlotBandBytes.
void send(const DeviceFrame& f, const Output& o, const Colours& c, std::int32_t bits, const std::vector<std::uint8_t>& out) {
    std::int64_t band = 0, bands = 0;
    if (f.plot) {
        DSP_raster_Bands(o.W, o.H, band, bands);
    } else {
        // Large images use four fifths of the rows that would fit. A 2000 x 1000 output has
        // 1048576 / 2000 = 524 rows, times 4 / 5 is 419, so the bands are 419, 419 and 162 rows.
        // The minimum of 1 keeps the loop below advancing for very wide outputs.
        band = o.W * o.H < kScreenBandBytes ? o.H : std::max<std::int64_t>(1, kScreenBandBytes / o.W * 4 / 5);
    }
    RASTERSTATE.bandRows = static_cast<std::int32_t>(band);
    for (std::int64_t r = 0; r < o.H; r += band)
        emit(f, o, c, bits, r, std::min(band, o.H - r), out.data() + static_cast<std::size_t>(r * o.W));
}

// total runs over all buffers of one image, so the byte limit applies to their sum and not to each
// one. A failed allocation is reported as false, not thrown.
bool allocate(std::vector<std::uint8_t>& v, std::int64_t bytes, std::int64_t& total) {
    total += bytes;
    if (bytes < 0 || total > DSP_raster_ByteLimit()) return false;
    try {
        v.assign(static_cast<std::size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

void DSP_raster_Reset() { RASTERSTATE = RasterState{}; }

std::int64_t DSP_raster_ByteLimit() {
    std::int64_t mb = kDefaultLimitMb;
    if (const char* v = C_regist_GetKey("KVDRAFT_RASTER_MAX_MB"); v && *v) {
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(v, &end, 10);
        // The whole text must be a number from 1 to 1048576. Values such as 0, -5 or 512MB leave
        // the default in place.
        if (errno == 0 && end && *end == '\0' && n > 0 && n <= (std::int64_t{1} << 20)) mb = n;
    }
    // Megabytes to bytes: the default 512 becomes 536870912, and the largest accepted value gives
    // 2 to the power 40, well inside 64 bits.
    return mb << 20;
}

// Fills p as far as the words reach, even when it returns false: the centre needs 8 bytes and the
// code 42. The caller relies on this to put a placeholder where an unusable image belongs.
bool DSP_raster_ReadPayload(const std::vector<std::uint32_t>& w, RasterPayload& p) {
    p = RasterPayload{};
    std::uint8_t b[kRasterPayloadBytes] = {};
    const std::size_t n = std::min<std::size_t>(w.size() * 4, sizeof b);
    // Takes the lowest byte of each dword first, whatever the machine's byte order: 0x44332211
    // gives 11, 22, 33, 44.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(w[i / 4] >> (8 * (i % 4)));
    if (n >= 8) {
        p.centre[0] = le::f32(b + 0);
        p.centre[1] = le::f32(b + 4);
    }
    if (n >= 42) {
        // The two characters are stored in swapped order.
        p.code[0] = static_cast<char>(b[41]);
        p.code[1] = static_cast<char>(b[40]);
    }
    if (n < kRasterPayloadBytes) return false;
    p.direction[0] = le::f32(b + 8);
    p.direction[1] = le::f32(b + 12);
    p.scale[0] = le::f32(b + 16);
    p.scale[1] = le::f32(b + 20);
    p.rows = le::s32(b + 24);
    p.columns = le::s32(b + 28);
    p.resolution[0] = le::f32(b + 32);
    p.resolution[1] = le::f32(b + 36);
    p.invert = b[42];
    p.packing = b[43];
    p.bits = le::u16(b + 46);
    p.block = le::s16(b + 50);
    p.dataLength = le::s32(b + 52);
    if (!isFinite(p.centre[0]) || !isFinite(p.centre[1]) || !isFinite(p.direction[0]) || !isFinite(p.direction[1])) return false;
    // The direction is divided by its length during placement, so a zero vector has to be refused
    // here.
    if (p.direction[0] == 0 && p.direction[1] == 0) return false;
    if (p.rows <= 0 || p.columns <= 0) return false;
    for (int k = 0; k < 2; ++k) {
        // The resolution is a divisor, so it must be positive. The scale may be negative, which
        // mirrors the image, but not zero.
        if (!(p.resolution[k] > 0) || !isFinite(p.resolution[k])) return false;
        if (p.scale[k] == 0 || !isFinite(p.scale[k])) return false;
    }
    if (p.bits != 1 && p.bits != 8) return false;
    if (p.packing != kRowStored && p.packing != kRowByteRuns && p.packing != kRowBitRuns) return false;
    return true;
}

// Splits W x H bytes into bands of at most kPlotBandBytes, though at least one row each. 1000 x
// 1000 gives 524280 / 1000 = 524 rows and 2 bands; 1000 x 524 fits whole and gives one. Zero
// height gives no bands, but rows stays at least 1.
void DSP_raster_Bands(std::int64_t W, std::int64_t H, std::int64_t& rows, std::int64_t& bands) {
    rows = W > 0 ? std::max<std::int64_t>(1, kPlotBandBytes / W) : 1;
    if (W * std::max<std::int64_t>(H, 0) <= kPlotBandBytes) rows = std::max<std::int64_t>(H, 1);
    bands = H > 0 ? (H + rows - 1) / rows : 0;
}

void DSP_raster_LoadPalette(const RasterPayload& p) {
    // Cleared before the early returns, so an image without a readable palette does not inherit
    // the pens of the previous one.
    for (int v = 0; v < 256; ++v) RASTERSTATE.pens[v] = 0;
    if (p.bits != 8 || p.block < 0 || MS_blk_Size(p.block) < kPaletteBytes) return;
    std::uint8_t rgb[kPaletteBytes];
    if (MS_blk_ReadBytesLong(p.block, 0, rgb, kPaletteBytes) != 0) return;
    for (int v = 0; v < 255; ++v) {
        // The palette is stored as three planes of 256 bytes: entry 10 has its red at 10, green at
        // 266 and blue at 522.
        int r = rgb[v], g = rgb[256 + v], b = rgb[512 + v];
        if (p.invert) r = 255 - r, g = 255 - g, b = 255 - b;
        RASTERSTATE.pens[v] = static_cast<std::uint8_t>(DSP_cmap_FindOrAdd(r, g, b, nullptr, nullptr, nullptr));
    }
}

void DSP_raster_Placeholder(PrimitiveRecord& r, double x, double y, const char code[2]) {
    const DeviceFrame f = DSP_win_DeviceFrame();
    if (!f.valid) return;
    double cx, cy;
    // The centre goes to device units and the offsets are added there, so the rectangles keep
    // their size in inches at every zoom.
    DSP_win_Apply(f.m, x, y, cx, cy);
    auto rectangle = [&](double k) {
        const double hw = kPlaceholderWidth * f.perInch * k / 2, hh = kPlaceholderHeight * f.perInch * k / 2;
        std::vector<DspPoint> pts;
        // The first corner is repeated at the end because an open polyline is drawn and has to be
        // closed.
        for (const auto& q : {std::array<double, 2>{-hw, -hh}, std::array<double, 2>{hw, -hh},
                              std::array<double, 2>{hw, hh}, std::array<double, 2>{-hw, hh},
                              std::array<double, 2>{-hw, -hh}}) {
            double wx, wy;
            DSP_win_Apply(f.inv, cx + q[0], cy + q[1], wx, wy);
            pts.push_back({static_cast<float>(wx), static_cast<float>(wy), 0});
        }
        DSP_prim_ClipPolyline(r, pts);
    };
    rectangle(1);
    rectangle(kPlaceholderOuter);
    // The image's number, two characters centred in the inner rectangle.
    const std::uint8_t text[2] = {
        static_cast<std::uint8_t>(code[0] >= '0' && code[0] <= '9' ? code[0] : '?'),
        static_cast<std::uint8_t>(code[1] >= '0' && code[1] <= '9' ? code[1] : '?')};
    // Inches to device units, then divided by the device units of one drawing unit.
    const double h = kPlaceholderText * f.perInch / f.perWorld;  // drawing units
    const double w = 0.7 * h, pitch = 0.9 * h;
    const NoteMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each character is centred in its pitch cell. With h = 0.1 the first spans x - 0.08 to x -
    // 0.01 and the second x + 0.01 to x + 0.08, so the pair lies evenly about x.
    DSP_note_StrokeRun(r, text, 2, 1, x - pitch + (pitch - w) / 2, y - h / 2, w, h, pitch, 0, 1, 0, 0, identity, 0);
    RASTERSTATE.placeholder = 1;
}

int DSP_kind_Raster(int, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& p) {
    // Two dwords hold the centre; with fewer there is no place even for a placeholder.
    if (p.size() < 2) return 0;
    RasterPayload P;
    // The result is left aside because an unsound payload still gets its placeholder further on;
    // only the centre has to be finite here.
    DSP_raster_ReadPayload(p, P);
    if (!isFinite(P.centre[0]) || !isFinite(P.centre[1])) return 0;
    PrimitiveRecord r;
    // The exits above come before this call, so each registration opened here reaches its end call
    // below.
    DSP_cb_RegisterKind(h, A, 3, DSP_prim_Callback, 0);
    DSP_cb_Prepare(h, A, 3, r);
    // DSP_plot_ImageElement decodes the payload again from the record's words, so they must be set
    // before it is called.
    r.words = p;
    DSP_plot_ImageElement(r);
    DSP_cb_EndRegistration();
    return 1;
}

// Returns 0 when the image, its placeholder or its one-colour box was handled, or when it lies
// outside the window. It returns -1 when the image could not be shown as pixels, in some cases
// after filling its box.
int DSP_plot_ImageElement(PrimitiveRecord& r) {
    auto& S = RASTERSTATE;
    // Only the figures of this image are reset; the counts of rows read and pixels run on until
    // DSP_raster_Reset.
    S.placeholder = 0;
    S.width = S.height = 0;
    S.bands = 0;
    RasterPayload P;
    const bool sound = DSP_raster_ReadPayload(r.words, P);
    if (!sound) {
        if (isFinite(P.centre[0]) && isFinite(P.centre[1])) DSP_raster_Placeholder(r, P.centre[0], P.centre[1], P.code);
        return 0;
    }
    // 4. Without pixel data, or with a block that is not the element's or
    // is shorter than its palette: the placeholder.
    const std::int32_t blockSize = MS_blk_Size(P.block);
    // The range tests come first because the block number indexes the owner table.
    const bool owned = P.block >= 0 && P.block < kMemoryBlockCount &&
                       IMAGEBLOCKS.owner[P.block].row == r.element.model &&
                       IMAGEBLOCKS.owner[P.block].number == r.element.number;
    if (P.block < 0 || !owned || blockSize <= 0 || (P.bits == 8 && blockSize < kPaletteBytes)) {
        DSP_raster_Placeholder(r, P.centre[0], P.centre[1], P.code);
        return 0;
    }
    const DeviceFrame f = DSP_win_DeviceFrame();
    if (!f.valid) return -1;
    DSP_raster_LoadPalette(P);
    // 1. Colours.
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(r.element, A, len);
    std::int32_t table = 0, source = 0;
    DSP_draw_PictureColour(A[12] ? 1 : 0, A[5], table, source);
    Colours c;
    // Clamped because output cells are single bytes.
    c.element = static_cast<std::uint8_t>(std::clamp(DSP_cmap_PenOf(table), 0, 255));
    c.background = static_cast<std::uint8_t>(std::clamp(DSP_cmap_PenOf(COLOURTABLE.background), 0, 255));
    // For 8-bit images on the plot, cells that are never painted and pixels of value 255 both go
    // out as 255.
    if (P.bits == 8 && f.plot) c.background = 255;
    // 2. Placement: image frame (x along the image's rows, y up) to device.
    float unit = 1;
    MS_model_GetScale(unit);
    const double u = unit > 0 && isFinite(unit) ? unit : 1.0;
    // Half the width in drawing units: 600 columns at resolution 300, with scale 1 and unit 1,
    // give 2 x 0.5 = 1. A negative scale makes the half size negative, and the mirror tests and
    // the turned sampling use that sign.
    const double hw = P.columns / P.resolution[0] * P.scale[0] * u * kHalf;
    const double hh = P.rows / P.resolution[1] * P.scale[1] * u * kHalf;
    const double dl = std::hypot(P.direction[0], P.direction[1]);
    const double cs = P.direction[0] / dl, sn = P.direction[1] / dl;
    double D[6];
    // The image's rotation followed by the window's transform. cs and sn come from the normalised
    // direction, so the length of the stored vector does not change the size.
    D[0] = f.m[0] * cs + f.m[2] * sn;
    D[1] = f.m[1] * cs + f.m[3] * sn;
    D[2] = -f.m[0] * sn + f.m[2] * cs;
    D[3] = -f.m[1] * sn + f.m[3] * cs;
    // The image frame has its origin at the image's centre.
    DSP_win_Apply(f.m, P.centre[0], P.centre[1], D[4], D[5]);
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    for (const auto& q : {std::array<double, 2>{-hw, -hh}, std::array<double, 2>{hw, -hh},
                          std::array<double, 2>{hw, hh}, std::array<double, 2>{-hw, hh}}) {
        double x, y;
        DSP_win_Apply(D, q[0], q[1], x, y);
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    }
    if (!isFinite(box[0]) || !isFinite(box[1]) || !isFinite(box[2]) || !isFinite(box[3])) return -1;
    // 3. Turned: an off-diagonal part, a mirror (the screen's y runs down),
    // the element's own direction, or a negative scale.
    const double ys = f.plot ? 1.0 : -1.0;
    // Positive when the image reads upright along that axis. On the screen an unmirrored image has
    // a negative D[3], which ys turns positive; a negative scale flips the sign once more.
    const double e0 = D[0] * (hw < 0 ? -1 : 1), e3 = ys * D[3] * (hh < 0 ? -1 : 1);
    const double scale = std::sqrt(std::fabs(D[0] * D[3] - D[1] * D[2]));
    const bool turned = std::fabs(D[1]) > kTurnTolerance * scale || std::fabs(D[2]) > kTurnTolerance * scale ||
                        e0 < 0 || e3 < 0 || P.direction[1] != 0;
    // 5. Drawn in one colour.
    if (r.colourByElement) {
        fillBox(f, box);
        return 0;
    }
    // The pixel spacings below divide by the count less one, as the first and last pixel centres
    // lie on the image's edges.
    if (P.columns < 2 || P.rows < 2) {
        fillBox(f, box);
        return -1;
    }
    const double* win = f.clip;
    const double x0 = std::floor(box[0] + 0.5), y0 = std::floor(box[1] + 0.5);
    const double x1 = std::floor(box[2] + 0.5), y1 = std::floor(box[3] + 0.5);
    if (x1 < win[0] || x0 > win[2] || y1 < win[1] || y0 > win[3]) return 0;
    // Device units per image pixel.
    const double px = 2 * std::fabs(hw) * std::hypot(D[0], D[1]) / (P.columns - 1);
    const double py = 2 * std::fabs(hh) * std::hypot(D[2], D[3]) / (P.rows - 1);
    // Upright images use the rounded box, so the pixels fill it to whole device units: a box from
    // 100 to 299 with 200 columns gives exactly 1.
    const double pxs = turned ? px : (x1 - x0) / (P.columns - 1);
    const double pys = turned ? py : (y1 - y0) / (P.rows - 1);
    // The negated comparisons also catch NaN. An image this small is shown as a filled box.
    if (!(pxs >= kLeastPixelScale) || !(pys >= kLeastPixelScale) || !isFinite(pxs) || !isFinite(pys)) {
        fillBox(f, box);
        return -1;
    }
    const double cx0 = std::max(x0, win[0]), cy0 = std::max(y0, win[1]);
    const double cx1 = std::min(x1, win[2]), cy1 = std::min(y1, win[3]);
    // 6-8. The output grid.
    Output o;
    if (!f.plot) {
        // Both edge pixels count, hence the added 1: a visible span from 100 to 299 is 200 pixels
        // wide.
        o.W = static_cast<std::int64_t>(std::floor(cx1 - cx0 + 0.5)) + 1;
        o.H = static_cast<std::int64_t>(std::floor(cy1 - cy0 + 0.5)) + 1;
        o.x0 = std::floor(cx0 + 0.5);
        o.y0 = std::floor(cy0 + 0.5);
        o.cellX = o.cellY = 1;
    } else if (!turned) {
        o.W = static_cast<std::int64_t>(std::trunc((cx1 - cx0 + 0.5 + 1) / pxs));
        o.H = static_cast<std::int64_t>(std::trunc((cy1 - cy0 + 0.5 + 1) / pys));
        // A cell is one image pixel here and the plot device does the scaling. x0 and y0 are set
        // further down, once the first visible column and row are known.
        o.cellX = pxs;
        o.cellY = -pys;
    } else {
        // Square cells of the finer spacing, so that neither direction is sampled more coarsely
        // than the image. The grid starts at the upper edge and runs down.
        const double cell = std::min(pxs, pys);
        o.W = static_cast<std::int64_t>(std::ceil((cx1 - cx0) / cell)) + 1;
        o.H = static_cast<std::int64_t>(std::ceil((cy1 - cy0) / cell)) + 1;
        o.cellX = cell;
        o.cellY = -cell;
        o.x0 = cx0;
        o.y0 = cy1;
    }
    // 9. Limits.
    const std::int64_t L = std::max<std::int64_t>(std::int64_t{P.columns} + 1, o.W + 1);
    std::int64_t band = 0, bands = 0;
    if (f.plot) DSP_raster_Bands(o.W, o.H, band, bands);
    const std::int64_t outHeight = f.plot ? band : o.H;
    if (L < 1 || L > kMostSide || o.W < 1 || o.W > kMostSide || outHeight < 1 || outHeight > kMostSide || o.H < 1 ||
        o.H > kMostSide)
        return -1;
    // Stored only after the limits above, which keep both values inside 32 bits.
    S.width = static_cast<std::int32_t>(o.W);
    S.height = static_cast<std::int32_t>(o.H);
    RowReader rd;
    rd.block = P.block;
    rd.packing = static_cast<std::int16_t>(P.packing);
    rd.base = P.bits == 8 ? kPaletteBytes : 0;
    // A missing or negative data length means the whole block; a longer one is cut to the block's
    // size.
    rd.end = P.dataLength > 0 ? std::min(P.dataLength, blockSize) : blockSize;
    // 1-bit rows are rounded up to whole bytes: 10 columns take 2.
    rd.rowBytes = P.bits == 1 ? (P.columns + 7) / 8 : P.columns;
    std::int64_t total = 0;
    std::vector<std::uint8_t> out;
    // The packed row gets four times the room of the decoded one, as packing can lengthen a row.
    // The output product is at most 10 to the power 12, so it cannot overflow before the byte
    // limit is tested.
    if (!allocate(rd.decoded, L + 4, total) || !allocate(rd.encoded, 4 * L + 4, total) ||
        !allocate(out, o.W * o.H + 4, total))
        return -1;
    std::fill(out.begin(), out.end(), c.background);
    if (!turned) {
        // 10. Rows: output column j shows image column first + trunc(j c / px);
        // an image row is unpacked once and copied to every output row that
        // shows it; rows no output row shows are read past.
        std::int64_t firstCol = 0, firstRow = 0;
        if (!f.plot) {
            // Image columns hidden left of the window are skipped: 50 device units hidden at 2
            // units per pixel start at column 25.
            firstCol = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc((cx0 - x0) / pxs)));
            firstRow = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc((cy0 - y0) / pys)));
        } else {
            firstCol = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc((cx0 - x0) / pxs)));
            // Plot y runs upwards, so hidden rows are counted from the top edge y1.
            firstRow = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc((y1 - cy1) / pys)));
            // The origin moves back to the edge of a whole image pixel, so it may lie slightly
            // outside the window.
            o.x0 = x0 + static_cast<double>(firstCol) * pxs;
            o.y0 = y1 - static_cast<double>(firstRow) * pys;
        }
        // On the screen, 2 device units per pixel show columns 0, 0, 1, 1, 2, 2, while 0.5 shows
        // 0, 2, 4. The plot takes each pixel once.
        const double stepX = f.plot ? 1.0 : 1.0 / pxs, stepY = f.plot ? 1.0 : 1.0 / pys;
        // Worked out once for all rows. Cells past the last image column keep -1 and so stay
        // background.
        std::vector<std::int32_t> column(static_cast<std::size_t>(o.W) + 2, -1);
        for (std::int64_t j = 0; j < o.W; ++j) {
            const std::int64_t col = firstCol + static_cast<std::int64_t>(std::trunc(static_cast<double>(j) * stepX));
            if (col < P.columns) column[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(col);
        }
        std::int64_t shown = -1;
        bool shownRead = false;
        for (std::int64_t k = 0; k < o.H; ++k) {
            const std::int64_t row = firstRow + static_cast<std::int64_t>(std::trunc(static_cast<double>(k) * stepY));
            // Row numbers do not decrease with k, so every later output row would also lie past
            // the image.
            if (row >= P.rows) break;
            std::uint8_t* dst = out.data() + static_cast<std::size_t>(k * o.W);
            if (row == shown) {
                // The previous output row shows the same image row. If that row was unreadable,
                // nothing is copied and this one stays background too.
                if (shownRead) std::memcpy(dst, dst - o.W, static_cast<std::size_t>(o.W));
                continue;
            }
            shown = row;
            shownRead = rd.read(static_cast<std::int32_t>(row));
            if (!shownRead) continue;  // an unreadable row stays background
            const std::int64_t have = P.bits == 1 ? 8 * std::int64_t{rd.rowBytes} : rd.rowBytes;
            for (std::int64_t j = 0; j < o.W; ++j) {
                const std::int32_t col = column[static_cast<std::size_t>(j)];
                if (col >= 0 && col < have) dst[j] = pixelPen(P, c, rd.decoded.data(), col);
            }
        }
    } else {
        // 7. Turned: every output cell inside the turned image takes the
        // image pixel it lies on (image columns from the left, rows from the
        // top, pixel centres at the image's edges).
        double Dinv[6];
        // Fails when the transform has collapsed the image to a line or point, which leaves no way
        // back from cells to pixels.
        if (!DSP_win_InvertFrame(D, Dinv)) return -1;
        // The steps carry the sign of the half sizes, which makes mirroring come out by itself.
        // With 3 columns and hw = 1, X = -1 is column 0; with hw = -1 the step is -1 and X = 1 is
        // column 0.
        const double stepCol = 2 * hw / (P.columns - 1), stepRow = 2 * hh / (P.rows - 1);
        auto cellCentre = [&](double j, double k, double& lx, double& ly) {
            const double dx = o.x0 + (j + 0.5) * o.cellX, dy = o.y0 + (k + 0.5) * o.cellY;
            DSP_win_Apply(Dinv, dx, dy, lx, ly);
        };
        // The image rows the output reaches.
        double rmin = 1e300, rmax = -1e300;
        for (const auto& q : {std::array<double, 2>{0, 0}, std::array<double, 2>{static_cast<double>(o.W), 0},
                              std::array<double, 2>{0, static_cast<double>(o.H)},
                              std::array<double, 2>{static_cast<double>(o.W), static_cast<double>(o.H)}}) {
            double lx, ly;
            // Taking off 0.5 cancels the half cell added by cellCentre, so the outer corners of
            // the grid are tested.
            cellCentre(q[0] - 0.5, q[1] - 0.5, lx, ly);
            const double row = (hh - ly) / stepRow;
            rmin = std::min(rmin, row), rmax = std::max(rmax, row);
        }
        // One row of margin on each side covers rounding, and the clamp keeps the range inside the
        // image.
        const std::int64_t r0 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(rmin)) - 1, 0, P.rows - 1);
        const std::int64_t r1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(rmax)) + 1, 0, P.rows - 1);
        const std::int64_t span = r1 - r0 + 1;
        // All reached rows are held at once: a turned output row crosses many image rows, possibly
        // upwards, while the reader only moves forwards.
        std::vector<std::uint8_t> rows;
        std::vector<std::uint8_t> readable;
        if (!allocate(rows, span * rd.rowBytes, total) || !allocate(readable, span, total)) return -1;
        for (std::int64_t i = 0; i < span; ++i) {
            if (!rd.read(static_cast<std::int32_t>(r0 + i))) continue;
            std::memcpy(rows.data() + static_cast<std::size_t>(i * rd.rowBytes), rd.decoded.data(),
                        static_cast<std::size_t>(rd.rowBytes));
            readable[static_cast<std::size_t>(i)] = 1;
        }
        for (std::int64_t k = 0; k < o.H; ++k) {
            double lx, ly, ex, ey;
            cellCentre(0, static_cast<double>(k), lx, ly);
            cellCentre(1, static_cast<double>(k), ex, ey);
            // The transform is affine, so neighbouring cells of a row differ by a constant step.
            // Multiplying it by j avoids the error that repeated adding would build up.
            const double dlx = ex - lx, dly = ey - ly;
            std::uint8_t* dst = out.data() + static_cast<std::size_t>(k * o.W);
            for (std::int64_t j = 0; j < o.W; ++j) {
                const double X = lx + static_cast<double>(j) * dlx, Y = ly + static_cast<double>(j) * dly;
                // Rounds to the nearest pixel centre: position 1.6 along the columns takes column
                // 2.
                const double col = std::floor((X + hw) / stepCol + 0.5), row = std::floor((hh - Y) / stepRow + 0.5);
                // Tested as doubles before the conversion to integers, so far-off or NaN positions
                // are dropped and never reach the index.
                if (!(col >= 0) || !(col < P.columns) || !(row >= static_cast<double>(r0)) ||
                    !(row <= static_cast<double>(r1)))
                    continue;
                const auto ri = static_cast<std::int64_t>(row) - r0;
                // Cells on an unreadable row keep the background.
                if (!readable[static_cast<std::size_t>(ri)]) continue;
                dst[j] = pixelPen(P, c, rows.data() + static_cast<std::size_t>(ri * rd.rowBytes),
                                  static_cast<std::int32_t>(col));
            }
        }
    }
    // 11. To the layer's image rows, or the plot device's bands.
    S.pixels += o.W * o.H;
    // Sent only after the whole grid is filled; the early exits with -1 after the allocations have
    // passed nothing to the target.
    send(f, o, c, P.bits, out);
    return 0;
}

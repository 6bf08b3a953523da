// platform/render.cpp — drawing the retained picture with Cairo.
//
// Order of drawing: the screen's background, then each visible window in
// stacking order (the root window first, a window after its parent): its frame when it does not cover the
// whole screen, then, clipped to it, the primitives of its segments and of the
// segments included in it, in creation order; then the echo text with its
// cursor and the ready symbol on top.
#include "platform/render.h"

#include "platform/file.h"
#include "platform/uidlg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Window = HeadlessLayer::Window;
using Segment = HeadlessLayer::Segment;
using Primitive = HeadlessLayer::Primitive;
using Rgb = std::array<float, 3>;

// The face: 5 x 7 dots per glyph for the bytes 32..126, one row per entry,
// bit 4 the leftmost dot. Each dot is drawn 1 pixel wide and 2 high, one
// pixel in from the cell's left and top edges.
constexpr int kGlyphRows = 7;
constexpr int kDotHeight = 2;
constexpr unsigned char kGlyphs[95][kGlyphRows] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x08, 0x14, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00},  // :
    {0x00, 0x00, 0x04, 0x00, 0x04, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};
// Bytes without a glyph (control bytes, bytes of other character sets).
constexpr unsigned char kNoGlyph[kGlyphRows] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// The built-in palette, by colour number.
constexpr Rgb kPalette[16] = {
    {0.00f, 0.00f, 0.00f}, {0.35f, 0.35f, 0.35f}, {0.80f, 0.00f, 0.00f}, {0.00f, 0.55f, 0.00f},
    {0.00f, 0.00f, 0.80f}, {0.00f, 0.55f, 0.60f}, {0.60f, 0.60f, 0.60f}, {0.70f, 0.00f, 0.70f},
    {0.65f, 0.55f, 0.00f}, {0.90f, 0.45f, 0.00f}, {0.00f, 0.35f, 0.15f}, {0.10f, 0.40f, 0.90f},
    {0.40f, 0.15f, 0.60f}, {0.50f, 0.30f, 0.10f}, {0.00f, 0.10f, 0.40f}, {1.00f, 1.00f, 1.00f},
};
constexpr std::int32_t kInterfacePenBase = 125;
constexpr Rgb kScreenColour{0.86f, 0.87f, 0.89f};
constexpr Rgb kWindowColour{1.00f, 1.00f, 1.00f};
constexpr std::int32_t kFramePen = kInterfacePenBase + 1;
constexpr std::int32_t kEchoPen = kInterfacePenBase + 0;
constexpr Rgb kReadyColour{0.00f, 0.60f, 0.20f};
constexpr double kMarkerArm = 4;  // pixels from the centre of a marker's cross

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c[0], c[1], c[2]); }

// The value of the last option "key=value" given to a window, or "".
std::string Option(const Window& w, std::string_view key) {
    for (auto it = w.options.rbegin(); it != w.options.rend(); ++it) {
        const std::string& o = *it;
        if (o.size() > key.size() && o.compare(0, key.size(), key) == 0 && o[key.size()] == '=')
            return o.substr(key.size() + 1);
    }
    return "";
}

bool Visible(const Window& w) { return Option(w, "visibility") != "off"; }

bool CoversScreen(double x0, double y0, double x1, double y1) {
    return x0 <= 0 && y0 <= 0 && x1 >= HeadlessLayer::DeviceWidth() && y1 >= HeadlessLayer::DeviceHeight();
}

// One cell's mask per glyph (index 95: the box of bytes without a glyph),
// made on first use and kept for the process, with its pixels as bits for
// the direct drawing below.
class GlyphMasks {
public:
    struct Bits {
        std::array<std::uint8_t, 16> rows{};  // bit c: column c of the row wholly covered
        bool exact = false;                   // every mask value is 0 or 255
    };
    cairo_surface_t* Get(unsigned char c) {
        const std::size_t i = Index(c);
        if (!masks_[i]) Make(i);
        return masks_[i];
    }
    const Bits& BitsOf(unsigned char c) {
        const std::size_t i = Index(c);
        if (!masks_[i]) Make(i);
        return bits_[i];
    }
    ~GlyphMasks() {
        for (cairo_surface_t* m : masks_)
            if (m) cairo_surface_destroy(m);
    }

private:
    static std::size_t Index(unsigned char c) { return c >= 32 && c <= 126 ? c - 32u : 95u; }
    void Make(std::size_t i) {
        const unsigned char* rows = i < 95 ? kGlyphs[i] : kNoGlyph;
        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(GW_CELL_WIDTH),
                                                        static_cast<int>(GW_CELL_HEIGHT));
        cairo_t* cr = cairo_create(m);
        for (int r = 0; r < kGlyphRows; ++r)
            for (int d = 0; d < 5; ++d)
                if (rows[r] & (0x10 >> d)) cairo_rectangle(cr, 1 + d, 1 + kDotHeight * r, 1, kDotHeight);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m);
        // The mask as cairo made it, read back: the direct drawing sets the
        // pixels the mask covers whole, and is not used for a mask with a
        // pixel partly covered.
        Bits b;
        const unsigned char* data = cairo_image_surface_get_data(m);
        const int stride = cairo_image_surface_get_stride(m);
        b.exact = cairo_surface_status(m) == CAIRO_STATUS_SUCCESS && data;
        for (int y = 0; b.exact && y < static_cast<int>(GW_CELL_HEIGHT); ++y)
            for (int x = 0; x < static_cast<int>(GW_CELL_WIDTH); ++x) {
                const unsigned char v = data[y * stride + x];
                if (v == 255) b.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(1u << x);
                else if (v != 0) b.exact = false;
            }
        masks_[i] = m;
        bits_[i] = b;
    }
    std::array<cairo_surface_t*, 96> masks_{};
    std::array<Bits, 96> bits_{};
};

GlyphMasks& Masks() {
    static GlyphMasks masks;
    return masks;
}

// --- Direct drawing -----------------------------------------------------------
//
// Most of a picture is opaque pixels wholly covered: the cells of the face,
// markers, and lines that run along a row or a column through pixel centres
// (their square caps and right-angled joins cover whole pixels). Into an
// image surface, with no transform, the OVER operator and one clip rectangle
// on whole pixels, such a primitive is written as pixels of the value cairo
// itself writes for its colour (asked of cairo once per colour); everything
// else is drawn by cairo. Both give the same pixels (the renderer's tests
// compare them).

bool g_directEnabled = true;
std::size_t g_directCount = 0;  // primitives and texts drawn directly

struct Direct {
    bool ok = false;
    cairo_t* cr = nullptr;
    cairo_surface_t* target = nullptr;
    unsigned char* data = nullptr;
    int stride = 0;
    cairo_format_t format = CAIRO_FORMAT_INVALID;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the clip: pixels x0..x1-1 of rows y0..y1-1
    bool wrote = false;                  // pixels written since cairo last heard of it
    bool cairoDrew = false;              // cairo drew since the surface was last flushed
    std::vector<std::array<std::int64_t, 4>> runs;  // a polyline's segments in pixels
};

// A whole pixel position well inside the range of cairo's fixed-point
// coordinates (whose results direct drawing matches).
bool Whole(double v) { return std::isfinite(v) && std::fabs(v) < 4194304 && v == std::floor(v); }

// The pixel value cairo writes for an opaque colour on a surface of the
// format; false when it depends on what was under it.
bool CairoPixel(cairo_format_t format, const Rgb& c, std::uint32_t& pixel) {
    struct Known {
        cairo_format_t format;
        Rgb colour;
        std::uint32_t pixel;
        bool ok;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.format == format && k.colour == c) {
            pixel = k.pixel;
            return k.ok;
        }
    std::uint32_t got[2] = {0, 0};
    const std::uint32_t under[2] = {0x00000000u, 0xFFFFFFFFu};
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        std::uint32_t buffer = under[i];
        cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&buffer), format, 1, 1, 4);
        cairo_t* cr = cairo_create(s);
        SetColour(cr, c);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_fill(cr);
        ok = ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
        got[i] = buffer;
    }
    ok = ok && got[0] == got[1];
    if (known.size() < 256) known.push_back({format, c, got[0], ok});
    pixel = got[0];
    return ok;
}

// Whether the context draws into its image surface as direct drawing needs.
bool DirectOpen(cairo_t* cr, Direct& d) {
    d = Direct{};
    if (!g_directEnabled || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool ok = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (ok) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        ok = Whole(r.x) && Whole(r.y) && Whole(r.width) && Whole(r.height);
        if (ok) {
            d.x0 = static_cast<int>(std::max(0.0, r.x));
            d.y0 = static_cast<int>(std::max(0.0, r.y));
            d.x1 = static_cast<int>(std::min<double>(cairo_image_surface_get_width(target), r.x + r.width));
            d.y1 = static_cast<int>(std::min<double>(cairo_image_surface_get_height(target), r.y + r.height));
        }
    }
    cairo_rectangle_list_destroy(clip);
    if (!ok) return false;
    cairo_surface_flush(target);
    d.data = cairo_image_surface_get_data(target);
    d.stride = cairo_image_surface_get_stride(target);
    if (!d.data) return false;
    d.cr = cr;
    d.target = target;
    d.format = format;
    d.ok = true;
    return true;
}

// Before cairo draws again (and at the end): cairo learns that the pixels
// under it changed.
void DirectClose(Direct& d) {
    if (d.ok && d.wrote) cairo_surface_mark_dirty(d.target);
    d.wrote = false;
    d.cairoDrew = true;
}

// Whether a primitive may be drawn directly in colour c: not with a path
// left unstroked in the context (cairo strokes it with the next one), nor in
// a colour cairo blends. The surface is flushed when cairo drew since.
bool DirectColour(Direct& d, const Rgb& c, std::uint32_t& pixel) {
    if (!d.ok || cairo_has_current_point(d.cr) || !CairoPixel(d.format, c, pixel)) return false;
    if (d.cairoDrew) cairo_surface_flush(d.target);
    d.cairoDrew = false;
    return true;
}

void DirectRun(Direct& d, std::int64_t y, std::int64_t xa, std::int64_t xb, std::uint32_t pixel) {
    if (y < d.y0 || y >= d.y1) return;
    const std::int64_t a = std::max<std::int64_t>(std::min(xa, xb), d.x0), b = std::min<std::int64_t>(std::max(xa, xb), d.x1 - 1);
    if (a > b) return;
    auto* row = reinterpret_cast<std::uint32_t*>(d.data + y * d.stride);
    std::fill(row + a, row + b + 1, pixel);
    d.wrote = true;
}

void DirectColumn(Direct& d, std::int64_t x, std::int64_t ya, std::int64_t yb, std::uint32_t pixel) {
    if (x < d.x0 || x >= d.x1) return;
    const std::int64_t a = std::max<std::int64_t>(std::min(ya, yb), d.y0), b = std::min<std::int64_t>(std::max(ya, yb), d.y1 - 1);
    for (std::int64_t y = a; y <= b; ++y) std::memcpy(d.data + y * d.stride + 4 * x, &pixel, 4);
    if (a <= b) d.wrote = true;
}

// The cells of text whose first cell's top left corner is pixel (left, top).
bool DirectGlyphs(Direct& d, double left, double top, std::string_view text, std::uint32_t pixel) {
    if (!Whole(left) || !Whole(top)) return false;
    GlyphMasks& masks = Masks();
    for (unsigned char c : text)
        if (!masks.BitsOf(c).exact) return false;
    const auto y0 = static_cast<std::int64_t>(top);
    auto x = static_cast<std::int64_t>(left);
    const auto cw = static_cast<std::int64_t>(GW_CELL_WIDTH), ch = static_cast<std::int64_t>(GW_CELL_HEIGHT);
    for (unsigned char c : text) {
        if (x >= d.x0 && x + cw <= d.x1 && y0 >= d.y0 && y0 + ch <= d.y1) {
            // The whole cell inside the clip: the covered pixels row by row.
            const GlyphMasks::Bits& b = masks.BitsOf(c);
            for (std::int64_t r = 0; r < ch; ++r) {
                auto* row = reinterpret_cast<std::uint32_t*>(d.data + (y0 + r) * d.stride) + x;
                for (unsigned bits = b.rows[static_cast<std::size_t>(r)]; bits != 0; bits &= bits - 1)
                    row[std::countr_zero(bits)] = pixel;
            }
            d.wrote = true;
        } else if (x + cw > d.x0 && x < d.x1 && y0 + ch > d.y0 && y0 < d.y1) {
            const GlyphMasks::Bits& b = masks.BitsOf(c);
            for (std::int64_t r = std::max<std::int64_t>(0, d.y0 - y0); r < ch && y0 + r < d.y1; ++r) {
                const unsigned bits = b.rows[static_cast<std::size_t>(r)];
                if (!bits) continue;
                auto* row = reinterpret_cast<std::uint32_t*>(d.data + (y0 + r) * d.stride);
                for (std::int64_t k = 0; k < cw; ++k)
                    if ((bits >> k) & 1u && x + k >= d.x0 && x + k < d.x1) row[x + k] = pixel;
                d.wrote = true;
            }
        }
        x += cw;
    }
    return true;
}

// The source of the context as an opaque colour: false for any other source.
bool OpaqueSource(cairo_t* cr, Rgb& c) {
    double r = 0, g = 0, b = 0, a = 0;
    cairo_pattern_t* source = cairo_get_source(cr);
    if (cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
        cairo_pattern_get_rgba(source, &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS || a != 1)
        return false;
    c = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
    // The colour is taken only when it is exactly the source cairo holds.
    return c[0] == r && c[1] == g && c[2] == b;
}

// Text in the current source colour: drawn directly when the context allows
// it and the source is an opaque colour.
void Glyphs(cairo_t* cr, double x, double baseline, std::string_view text) {
    const double top = std::floor(baseline + 0.5) - GW_CELL_HEIGHT;
    double left = std::floor(x + 0.5);
    if (Rgb c; OpaqueSource(cr, c)) {
        Direct d;
        std::uint32_t pixel = 0;
        const bool drawn = DirectOpen(cr, d) && DirectColour(d, c, pixel) && DirectGlyphs(d, left, top, text, pixel);
        DirectClose(d);
        if (drawn) {
            ++g_directCount;
            return;
        }
    }
    GlyphMasks& masks = Masks();
    for (unsigned char c : text) {
        cairo_mask_surface(cr, masks.Get(c), left, top);
        left += GW_CELL_WIDTH;
    }
}

// A device point as the centre of its pixel.
double Px(double v) { return std::floor(v) + 0.5; }

using Points = std::vector<GwPoint>;

void DrawPolyline(cairo_t* cr, const Window& w, const Points& points) {
    bool first = true, onePixel = true;
    double fx = 0, fy = 0;
    for (const auto& pt : points) {
        double dx, dy;
        if (!HeadlessLayer::WorldToDevice(w, pt.x, pt.y, dx, dy)) return;
        if (first) {
            cairo_move_to(cr, Px(dx), Px(dy));
            fx = Px(dx);
            fy = Px(dy);
        } else {
            cairo_line_to(cr, Px(dx), Px(dy));
            onePixel = onePixel && Px(dx) == fx && Px(dy) == fy;
        }
        first = false;
    }
    if (first) return;
    if (onePixel) {
        // A line that stays on one pixel (a glyph's dot, a single point)
        // still shows as that pixel: square caps draw nothing of a path
        // without length.
        cairo_new_path(cr);
        cairo_rectangle(cr, fx - 0.5, fy - 0.5, 1, 1);
        cairo_fill(cr);
        return;
    }
    cairo_stroke(cr);
}

void DrawPolygon(cairo_t* cr, const Window& w, const Points& points) {
    bool first = true;
    for (const auto& pt : points) {
        double dx, dy;
        if (!HeadlessLayer::WorldToDevice(w, pt.x, pt.y, dx, dy)) return;
        if (first) cairo_move_to(cr, Px(dx), Px(dy));
        else cairo_line_to(cr, Px(dx), Px(dy));
        first = false;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawText(cairo_t* cr, const Window& w, const Primitive& p, const Points& points) {
    double dx, dy;
    if (points.empty() || !HeadlessLayer::WorldToDevice(w, points[0].x, points[0].y, dx, dy)) return;
    if (p.textHeight > 0) {
        // The face's cells scaled to the part of the window's height asked.
        double x0, y0, x1, y1;
        HeadlessLayer::WindowBox(w, x0, y0, x1, y1);
        const double f = p.textHeight * (y1 - y0) / GW_CELL_HEIGHT;
        if (!(f > 0) || !std::isfinite(f)) return;
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        cairo_scale(cr, f, f);
        Glyphs(cr, 0, 0, p.text);
        cairo_restore(cr);
        return;
    }
    Glyphs(cr, dx, dy, p.text);
}

void DrawMarker(cairo_t* cr, const Window& w, const Points& points) {
    double dx, dy;
    if (points.empty() || !HeadlessLayer::WorldToDevice(w, points[0].x, points[0].y, dx, dy)) return;
    const double x = Px(dx), y = Px(dy);
    cairo_move_to(cr, x - kMarkerArm, y);
    cairo_line_to(cr, x + kMarkerArm, y);
    cairo_move_to(cr, x, y - kMarkerArm);
    cairo_line_to(cr, x, y + kMarkerArm);
    cairo_stroke(cr);
}

// A polyline whose segments run along rows and columns through pixel
// centres, each turning square to the one before or going on straight: its
// square caps and mitred corners cover exactly the pixels from end to end of
// each segment. False (nothing drawn) for any other polyline.
bool DirectPolyline(Direct& d, const Window& w, const Points& points, std::uint32_t pixel) {
    if (points.size() < 2) return false;
    std::int64_t px = 0, py = 0;
    int dir = 0;  // the previous segment's direction: 1 +x, 2 -x, 3 +y, 4 -y
    std::vector<std::array<std::int64_t, 4>>& runs = d.runs;
    runs.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        double dx, dy;
        if (!HeadlessLayer::WorldToDevice(w, points[i].x, points[i].y, dx, dy) || !Whole(std::floor(dx)) ||
            !Whole(std::floor(dy)))
            return false;
        const auto x = static_cast<std::int64_t>(std::floor(dx)), y = static_cast<std::int64_t>(std::floor(dy));
        if (i > 0) {
            int now = 0;
            if (y == py && x != px) now = x > px ? 1 : 2;
            else if (x == px && y != py) now = y > py ? 3 : 4;
            else return false;  // a slanted or an empty segment
            // A turn back along the segment meets it in a bevel: not whole pixels.
            if (dir != 0 && (dir - 1) / 2 == (now - 1) / 2 && dir != now) return false;
            dir = now;
            runs.push_back({px, py, x, y});
        }
        px = x;
        py = y;
    }
    for (const auto& r : runs) {
        if (r[1] == r[3]) DirectRun(d, r[1], r[0], r[2], pixel);
        else DirectColumn(d, r[0], r[1], r[3], pixel);
    }
    return true;
}

// A primitive drawn directly when it can be: false leaves it to cairo.
bool DrawDirect(Direct& d, const Window& w, const Primitive& p, const Points& points, const Rgb& colour) {
    std::uint32_t pixel = 0;
    if (!d.ok) return false;
    switch (p.kind) {
    case HeadlessLayer::PrimitiveKind::polyline:
        return DirectColour(d, colour, pixel) && DirectPolyline(d, w, points, pixel);
    case HeadlessLayer::PrimitiveKind::text: {
        double dx, dy;
        if (p.textHeight > 0 || points.empty() || !HeadlessLayer::WorldToDevice(w, points[0].x, points[0].y, dx, dy))
            return false;
        return DirectColour(d, colour, pixel) &&
               DirectGlyphs(d, std::floor(dx + 0.5), std::floor(dy + 0.5) - GW_CELL_HEIGHT, p.text, pixel);
    }
    case HeadlessLayer::PrimitiveKind::marker: {
        double dx, dy;
        if (points.empty() || !HeadlessLayer::WorldToDevice(w, points[0].x, points[0].y, dx, dy) ||
            !Whole(std::floor(dx)) || !Whole(std::floor(dy)) || !DirectColour(d, colour, pixel))
            return false;
        const auto x = static_cast<std::int64_t>(std::floor(dx)), y = static_cast<std::int64_t>(std::floor(dy));
        const auto arm = static_cast<std::int64_t>(kMarkerArm);
        DirectRun(d, y, x - arm, x + arm, pixel);
        DirectColumn(d, x, y - arm, y + arm, pixel);
        return true;
    }
    default: return false;
    }
}

// An image: its rows of pens as pixels at their device position. A pen set
// on the image's own segment (a highlighted or erased element) colours the
// whole image's box instead.
void DrawImage(cairo_t* cr, const HeadlessLayer& state, const Primitive& p, std::int32_t segmentPen) {
    if (p.width <= 0 || p.rows <= 0 || p.pens.size() < static_cast<std::size_t>(p.width) * p.rows) return;
    if (segmentPen >= 0) {
        SetColour(cr, PF_render_PenColour(state, segmentPen));
        cairo_rectangle(cr, p.x, p.y, p.width, p.rows);
        cairo_fill(cr);
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.rows);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    // Each pen's colour once, as a device pixel value.
    std::array<std::uint32_t, 256> colour{};
    std::array<bool, 256> known{};
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int r = 0; r < p.rows; ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(r) * stride);
        const std::uint8_t* pens = p.pens.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(p.width);
        for (int c = 0; c < p.width; ++c) {
            const std::uint8_t v = pens[c];
            if (!known[v]) {
                const Rgb rgb = PF_render_PenColour(state, v);
                auto byte = [](float f) { return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
                colour[v] = byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
                known[v] = true;
            }
            row[c] = colour[v];
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, p.x, p.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, p.x, p.y, p.width, p.rows);
    cairo_fill(cr);
    cairo_surface_destroy(image);
}

void DrawPrimitive(cairo_t* cr, const HeadlessLayer& state, const Window& w, const Primitive& p, const Points& points,
                   std::int32_t pen, Direct& d) {
    const Rgb colour = p.ownColour ? p.colour : PF_render_PenColour(state, pen);
    if (DrawDirect(d, w, p, points, colour)) {
        ++g_directCount;
        return;
    }
    DirectClose(d);
    SetColour(cr, colour);
    // One function per kind: a kind added to the layer gets its own here.
    switch (p.kind) {
    case HeadlessLayer::PrimitiveKind::polyline: DrawPolyline(cr, w, points); break;
    case HeadlessLayer::PrimitiveKind::text: DrawText(cr, w, p, points); break;
    case HeadlessLayer::PrimitiveKind::marker: DrawMarker(cr, w, points); break;
    case HeadlessLayer::PrimitiveKind::polygon: DrawPolygon(cr, w, points); break;
    case HeadlessLayer::PrimitiveKind::image: break;  // DrawImage, with its segment's pen
    }
}

// True when the segment lies under root (is root or one of its descendants).
bool Under(const HeadlessLayer& state, std::int32_t key, std::int32_t root) {
    std::int32_t at = key;
    for (std::size_t guard = 0; guard <= state.SegmentCount(); ++guard) {
        if (at == root) return true;
        const Segment* s = state.FindSegment(at);
        if (!s || s->parent == 0) return false;
        at = s->parent;
    }
    return false;
}

// What a window shows of each segment, found once a segment for a drawing of
// the window: whether it lies under the window or a segment included in it,
// the pen it is shown in and the transforms on its way up, each from its
// parent's (the segments form a forest, parents made before their children).
// The same as asking the state for every primitive and every point.
class SegmentViews {
public:
    struct View {
        const Segment* segment = nullptr;  // null: no segment of the key
        const View* up = nullptr;          // the parent's, whose transforms follow
        std::int32_t pen = -1;             // the innermost segment pen on the way up, -1 none
        bool shown = false;
        bool asked = false;                // a loop in the parents: ask the state itself
    };
    SegmentViews(const HeadlessLayer& state, const Window& w) : state_(state) {
        roots_.push_back(w.handle);
        for (const auto& [include, root] : w.includes) roots_.push_back(root);
    }
    const View& Of(std::int32_t key) {
        if (auto it = views_.find(key); it != views_.end()) return it->second;
        View& v = views_[key];
        v.asked = true;  // while it is being made: a parent that leads back here
        v.segment = state_.FindSegment(key);
        const bool root = std::find(roots_.begin(), roots_.end(), key) != roots_.end();
        const std::int32_t parent = v.segment ? v.segment->parent : 0;
        if (!v.segment || parent == 0) {
            v.shown = root;
            v.pen = v.segment && v.segment->pen >= 0 ? v.segment->pen : -1;
            v.asked = false;
            return v;
        }
        if (parent == key) {
            // A segment that is its own parent: its transform once, its own pen.
            v.shown = root;
            v.pen = v.segment->pen >= 0 ? v.segment->pen : -1;
            v.asked = false;
            return v;
        }
        const View& up = Of(parent);
        if (up.asked) return v;  // stays asked, as does everything below it
        v.up = &up;
        v.shown = root || up.shown;
        v.pen = v.segment->pen >= 0 ? v.segment->pen : up.pen;
        v.asked = false;
        return v;
    }
    bool Shown(std::int32_t key, const View& v) const {
        if (!v.asked) return v.shown;
        return std::any_of(roots_.begin(), roots_.end(), [&](std::int32_t r) { return Under(state_, key, r); });
    }
    GwPoint Placed(std::int32_t key, const View& v, GwPoint p) const {
        if (v.asked) return state_.PlacedPoint(key, p);
        for (const View* at = &v; at && at->segment; at = at->up) {
            const auto& m = at->segment->transform;
            p = {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
        }
        return p;
    }
    std::int32_t Pen(std::int32_t key, const View& v, const Primitive& p) const {
        if (v.asked) return state_.ShownPen(key, p);
        return v.pen >= 0 ? v.pen : p.pen;
    }

private:
    const HeadlessLayer& state_;
    std::vector<std::int32_t> roots_;
    std::unordered_map<std::int32_t, View> views_;
};

void DrawWindow(cairo_t* cr, const HeadlessLayer& state, const Window& w) {
    double x0, y0, x1, y1;
    HeadlessLayer::WindowBox(w, x0, y0, x1, y1);
    if (!(x1 > x0 && y1 > y0)) return;
    cairo_save(cr);
    // A see-through window (the look option15=on) shows only its drawing.
    if (Option(w, "option15") == "on") {
        cairo_rectangle(cr, std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0), std::ceil(y1) - std::floor(y0));
        cairo_clip(cr);
    } else if (!CoversScreen(x0, y0, x1, y1)) {
        const double fx0 = std::floor(x0), fy0 = std::floor(y0);
        const double fw = std::ceil(x1) - fx0, fh = std::ceil(y1) - fy0;
        // A window that names its background pen is filled with it.
        const std::string backgroundPen = Option(w, "background_pen");
        SetColour(cr, backgroundPen.empty() ? kWindowColour : PF_render_PenColour(state, std::atoi(backgroundPen.c_str())));
        cairo_rectangle(cr, fx0, fy0, fw, fh);
        cairo_fill(cr);
        const std::string framePen = Option(w, "frame_pen");
        SetColour(cr, PF_render_PenColour(state, framePen.empty() ? kFramePen : std::atoi(framePen.c_str())));
        cairo_rectangle(cr, fx0 + 0.5, fy0 + 0.5, fw - 1, fh - 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, fx0, fy0, fw, fh);
        cairo_clip(cr);
    }
    Direct d;
    DirectOpen(cr, d);
    Points placed;
    SegmentViews views(state, w);
    for (std::int32_t key : state.SegmentOrder()) {
        const SegmentViews::View& v = views.Of(key);
        if (!views.Shown(key, v)) continue;
        if (const Segment* s = v.segment)
            for (const auto& p : s->primitives) {
                if (p.kind == HeadlessLayer::PrimitiveKind::image) {
                    DirectClose(d);
                    DrawImage(cr, state, p, s->pen);
                    continue;
                }
                // The segment pens and transforms of the element display apply.
                placed.resize(p.points.size());
                for (std::size_t i = 0; i < p.points.size(); ++i) placed[i] = views.Placed(key, v, p.points[i]);
                DrawPrimitive(cr, state, w, p, placed, views.Pen(key, v, p), d);
            }
    }
    DirectClose(d);
    cairo_restore(cr);
}

void DrawEcho(cairo_t* cr, const HeadlessLayer& state, const PF_RenderOverlay* overlay) {
    const Window* w = state.FindWindow(state.EchoWindow());
    if (state.EchoWindow() == 0 || !w) {
        // Typed text with no echo window open shows in the screen's last cell
        // row, on white, so that the person sees what Enter will hand over.
        if (!overlay || overlay->typing.empty()) return;
        const double width = PF_render_TextWidth(overlay->typing);
        SetColour(cr, kWindowColour);
        cairo_rectangle(cr, 0, HeadlessLayer::DeviceHeight() - GW_CELL_HEIGHT, width + 2, GW_CELL_HEIGHT);
        cairo_fill(cr);
        SetColour(cr, PF_render_PenColour(state, kEchoPen));
        Glyphs(cr, 0, HeadlessLayer::DeviceHeight(), overlay->typing);
        cairo_rectangle(cr, width, HeadlessLayer::DeviceHeight() - GW_CELL_HEIGHT, 1, GW_CELL_HEIGHT);
        cairo_fill(cr);
        return;
    }
    double x0, y0, x1, y1;
    HeadlessLayer::WindowBox(*w, x0, y0, x1, y1);
    cairo_save(cr);
    cairo_rectangle(cr, std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0), std::ceil(y1) - std::floor(y0));
    cairo_clip(cr);
    // The text stands in the window's first cell row, its cells counted from
    // the window's left edge (the visible width is counted the same way).
    const double left = std::floor(x0);
    const double baseline = std::floor(y0) + GW_CELL_HEIGHT;
    SetColour(cr, PF_render_PenColour(state, kEchoPen));
    Glyphs(cr, left, baseline, state.EchoText());
    const double cursorX = left + PF_render_TextWidth(std::string(static_cast<std::size_t>(std::max(0, state.EchoCursor())), ' '));
    if (overlay && !overlay->typing.empty()) Glyphs(cr, cursorX, baseline, overlay->typing);
    const double at = cursorX + (overlay ? PF_render_TextWidth(overlay->typing) : 0);
    cairo_rectangle(cr, at, baseline - GW_CELL_HEIGHT, 1, GW_CELL_HEIGHT);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawReady(cairo_t* cr, const HeadlessLayer& state) {
    if (!state.ReadyShown()) return;
    const auto e = state.ReadyExtent();
    const double ax = (e[0] + 1) / 2 * HeadlessLayer::DeviceWidth(), bx = (e[1] + 1) / 2 * HeadlessLayer::DeviceWidth();
    const double ay = (1 - e[3]) / 2 * HeadlessLayer::DeviceHeight(), by = (1 - e[2]) / 2 * HeadlessLayer::DeviceHeight();
    const double x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    // A filled square at the top of the area, as wide as the area allows.
    const double side = std::floor(std::min(x1 - x0, y1 - y0) * 0.6);
    if (!(side >= 1)) return;
    SetColour(cr, kReadyColour);
    cairo_rectangle(cr, std::floor((x0 + x1 - side) / 2), std::floor(y0 + (x1 - x0 - side) / 2), side, side);
    cairo_fill(cr);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// The cross-hair lines, in difference mode: drawn twice they cancel.
void DrawXorLines(cairo_t* cr, const HeadlessLayer& state) {
    if (state.XorLines().empty()) return;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (const auto& l : state.XorLines()) {
        cairo_move_to(cr, Px(l[0]), Px(l[1]));
        cairo_line_to(cr, Px(l[2]), Px(l[3]));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

void PF_render_Text(cairo_t* cr, double x, double baseline, std::string_view text) { Glyphs(cr, x, baseline, text); }

std::size_t PF_render_SetDirect(bool on) {
    g_directEnabled = on;
    const std::size_t n = g_directCount;
    g_directCount = 0;
    return n;
}

float PF_render_TextWidth(std::string_view text) { return static_cast<float>(text.size()) * GW_CELL_WIDTH; }
float PF_render_TextHeight() { return GW_CELL_HEIGHT; }

std::array<float, 3> PF_render_PenColour(const HeadlessLayer& state, std::int32_t pen) {
    Rgb rgb;
    if (state.PenColour(pen, rgb)) {
        for (float& c : rgb) c = std::clamp(c, 0.0f, 1.0f);
        return rgb;
    }
    const std::int64_t n = pen >= kInterfacePenBase ? std::int64_t{pen} - kInterfacePenBase : std::int64_t{pen};
    return kPalette[static_cast<std::size_t>(((n % 16) + 16) % 16)];
}

void PF_render_Draw(cairo_t* cr, const HeadlessLayer& state, const PF_RenderOverlay* overlay) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, HeadlessLayer::DeviceWidth(), HeadlessLayer::DeviceHeight());
    cairo_clip(cr);
    SetColour(cr, kScreenColour);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    // Square caps make a line of n pixels' length light n + 1 whole pixels,
    // its end points included.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (const std::int32_t handle : state.WindowOrder())
        if (const Window& w = state.Windows().at(handle); Visible(w)) DrawWindow(cr, state, w);
    DrawEcho(cr, state, overlay);
    DrawReady(cr, state);
    DrawXorLines(cr, state);
    cairo_restore(cr);
}

cairo_surface_t* PF_render_Image(const HeadlessLayer& state, const PF_RenderOverlay* overlay) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(HeadlessLayer::DeviceWidth()),
                                                          static_cast<int>(HeadlessLayer::DeviceHeight()));
    cairo_t* cr = cairo_create(surface);
    PF_render_Draw(cr, state, overlay);
    UI_dlg_DrawDialogs(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

int PF_render_WritePng(cairo_surface_t* surface, const std::string& native, int flags) {
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return GW_REFUSED;
    return PF_file_Replace(native, bytes, flags) == PF_FILE_OK ? GW_OK : GW_REFUSED;
}

// The element builders of pasting: polylines, notes, area fills, ellipses
// and arcs, raster image elements, and the user colour nearest to a colour.
// Each stores into the current container and, while the paste's select flag
// is set, adds what it stores to the selection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "common/le.h"
#include "display/colour.h"
#include "raster/clip.h"
#include "raster/drv.h"
#include "raster/image.h"
#include "raster/img.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/note.h"
#include "store/packrow.h"
#include "store/sel.h"

namespace {

// Turns shapes, text and pixel rows from the paste routines into stored elements of the current
// container. Each builder checks its input, returns early in a metafile's check pass, stores the
// element and then adds it to the selection when that is wanted. Polylines carry their colour in
// the element header, while notes and fills get it afterwards as an attribute; in each case it is
// the nearest user colour. Ellipses and arcs become point lists that go through the fill and
// polyline builders. Raster images are packed row by row into a block, placed and scaled by
// CLIPPASTE.
constexpr std::int16_t kPolylineType = 21;
// Keeps an element at 2 * 200 + 1 = 401 words, well within the 16-bit length that the store call
// takes.
constexpr int kChunkPoints = 200;
constexpr std::int16_t kFillValue = 17;
constexpr int kPastedUserColours = 100;
// Three components of 0 to 100 differ by at most 300 in all, so a user colour must come closer
// than that to replace the starting one.
constexpr int kStartDistance = 300;
constexpr float kPastedResolution = 72.0f;

// Element data are 32-bit words that hold the float's bit pattern, so the value must not be
// converted to an integer.
std::uint32_t bits(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// A handle numbered 0 names no element and is passed over.
void selectPasted(const ElementHandle& h) {
    if (CLIPPASTE.selectPasted && h.number != 0) MS_sel_AddElement(h);
}

// The attributes are read first and written back with only the sixth changed, so the others keep
// what the store gave them.
void setColour(const ElementHandle& h, std::int32_t colour) {
    std::int16_t attr[10] = {}, len = 0;
    MS_attr_GetAttributes10(h, attr, len);
    attr[5] = static_cast<std::int16_t>(colour);
    MS_attr_SetElementAttributes(h, attr);
}

// The sense of a 1-bit image from its two colours: 1 when entry 0 is the
// darker, so that such a picture is not shown inverted.
std::uint8_t senseOf(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
    // The weights add up to 32, with green counting most. Black before white compares 0 with 8160
    // and gives 1; equal greys give 0.
    auto grey = [&](int i) { return 11 * red[i] + 16 * green[i] + 5 * blue[i]; };
    return grey(0) < grey(1) ? 1 : 0;
}

}  // namespace

std::int32_t RAS_clip_NearestColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    std::int32_t result = 0;
    // The starting answer, kept when no user colour comes close enough.
    DSP_colour_GetUserPen(0, result);
    int best = kStartDistance;
    // Scales 0..255 to 0..100, multiplying first so that integer division loses little: 255 gives
    // 100 and 128 gives 50.
    const int r = red * 20 / 51, g = green * 20 / 51, b = blue * 20 / 51;
    for (int c = 0; c < kPastedUserColours; ++c) {
        std::int16_t ur = 0, ug = 0, ub = 0;
        // Entries that cannot be read are passed over.
        if (DSP_colour_GetUser(c, ur, ug, ub) != 0) continue;
        const int d = std::abs(ur - r) + std::abs(ug - g) + std::abs(ub - b);
        // Strictly less, so the first of equally near colours wins.
        if (d < best) {
            best = d;
            // Colour numbers are one higher than the table index.
            result = c + 1;
        }
    }
    return result;
}

Status RAS_clip_StorePolyline(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t drawn,
                              std::int32_t n, const float* points) {
    // Nothing to draw counts as success, so a shape without a pen does not look like a failure to
    // the caller.
    if (!drawn || n < 1 || !points) return 0;
    if (PASTERUN.checkOnly) return 0;
    const std::int16_t colour = static_cast<std::int16_t>(RAS_clip_NearestColour(red, green, blue));
    Status last = 0;
    // Chunks of at most 200 points; each after the first starts at the last
    // point of the one before, so that the pieces join.
    for (std::int32_t start = 0; start < n;) {
        // 500 points give chunks of 200, 200 and 102, starting at points 0, 199 and 398.
        const std::int32_t count = std::min(kChunkPoints, n - start);
        std::vector<std::uint32_t> d(static_cast<std::size_t>(2 * count + 1));
        // The data begin with the point count, itself stored as a float, and the x, y pairs
        // follow.
        d[0] = bits(static_cast<float>(count));
        for (std::int32_t i = 0; i < 2 * count; ++i) d[static_cast<std::size_t>(1 + i)] = bits(points[2 * start + i]);
        std::int16_t spec[8] = {kPolylineType, 0, 1, 0, 0, colour, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, last);
        if (last == 0) selectPasted(h);
        // This test ends the loop. Stepping back by one point after the final chunk would
        // otherwise repeat its last point for ever.
        if (start + count >= n) break;
        start += count - 1;
    }
    return last;
}

Status RAS_clip_StoreText(std::int32_t red, std::int32_t green, std::int32_t blue, float x, float y, const char* text,
                          std::int32_t length) {
    // Unlike an empty polyline, an empty text is an error here, so RAS_clip_PasteText leaves empty
    // pieces out.
    if (!text || length < 1) return 1;
    if (PASTERUN.checkOnly) return 0;
    std::uint32_t style[kNoteStyleValues] = {};
    MS_note_SaveWorkspace(1, style);
    // Default note settings without a height (the built-in ones) would store
    // a note that nothing can show: it takes the style the pasted text is
    // laid out by instead, a step of one height (a width of 0.8 and a gap of
    // 0.2 heights) and lines one and a half heights apart.
    float height = 0;
    std::memcpy(&height, &style[4], sizeof height);
    // Written so that a NaN height also takes the fallback.
    if (!(height > 0) || !std::isfinite(height)) {
        const float h = RAS_clip_NoteHeight();
        // A height of 3.5 gives 3.5, 2.8, 0.7, 5.25 and 3.5. Width and gap add up to one height,
        // the step that RAS_clip_TextSteps falls back to.
        const float values[5] = {h, 0.8f * h, 0.2f * h, 1.5f * h, h};
        for (int i = 0; i < 5; ++i) std::memcpy(&style[i], &values[i], sizeof(float));
    }
    const float pos[2] = {x, y};
    ElementHandle h;
    Status err = 0;
    MS_note_StoreNote(1, pos, style, length, reinterpret_cast<const std::uint8_t*>(text), h, err);
    // A store that reports no error but gives no element number is a failure too, as the colour
    // below needs an element to go on.
    if (err != 0 || h.number == 0) return err != 0 ? err : 1;
    setColour(h, RAS_clip_NearestColour(red, green, blue));
    selectPasted(h);
    return 0;
}

Status RAS_clip_StoreFill(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t filled,
                          std::int32_t loop, std::int32_t n, const float* points) {
    // With shape filling off only the outline is stored, and the pen flag in CLIPPASTE decides
    // whether it is drawn; the filled argument counts only further down.
    if (!CLIPPASTE.fillShapes) {
        // The outline of a closed shape: its first point again at the end
        // when the shape does not repeat it itself.
        if (n < 2 || !points || (points[0] == points[2 * n - 2] && points[1] == points[2 * n - 1]))
            return RAS_clip_StorePolyline(red, green, blue, CLIPPASTE.penDrawn, n, points);
        // A triangle given as 3 points becomes 4. The copy leaves the caller's array unchanged.
        std::vector<float> closed(points, points + 2 * n);
        closed.push_back(points[0]);
        closed.push_back(points[1]);
        return RAS_clip_StorePolyline(red, green, blue, CLIPPASTE.penDrawn, n + 1, closed.data());
    }
    if (!filled || n < 1 || !points) return 0;
    if (PASTERUN.checkOnly) return 0;
    ElementHandle h;
    Status err = 0;
    MS_hatch_AddBoundaryLoop(loop, n, kFillValue, points, h, err);
    if (err != 0) return err;
    setColour(h, RAS_clip_NearestColour(red, green, blue));
    selectPasted(h);
    return 0;
}

void RAS_clip_StoreEllipse(float left, float top, float right, float bottom, float sx, float sy, float ex, float ey,
                           std::int32_t mode) {
    // Pending points were drawn before this shape, so they are stored first to keep the picture's
    // order.
    RAS_clip_FlushPending();
    const double cx = (static_cast<double>(left) + right) / 2, cy = (static_cast<double>(top) + bottom) / 2;
    // Absolute values let the corners come in either order, as happens when an axis is flipped.
    const double rx = std::fabs(static_cast<double>(right) - left) / 2, ry = std::fabs(static_cast<double>(top) - bottom) / 2;
    constexpr double kTurn = 2 * std::numbers::pi;
    std::vector<float> pts;
    if (mode == kEllipse) {
        for (int j = 0; j < kEllipsePoints; ++j) {
            // Point j lies j/256 of a turn round: point 0 at the right end, point 64 at (cx, cy +
            // ry).
            const double a = j * kTurn / kEllipsePoints;
            pts.push_back(static_cast<float>(cx + rx * std::cos(a)));
            pts.push_back(static_cast<float>(cy + ry * std::sin(a)));
        }
    } else {
        auto angleOf = [&](double x, double y) {
            // The centre itself has no direction and counts as angle 0.
            if (x == cx && y == cy) return 0.0;
            double a = std::atan2(y - cy, x - cx);
            return a < 0 ? a + kTurn : a;
        };
        const double a0 = angleOf(sx, sy);
        double a1 = angleOf(ex, ey);
        // Arcs run toward growing angles, so an end before the start passes through 0: from 5 to 1
        // radians becomes 5 to 7.28, a sweep of 2.28.
        if (a1 < a0) a1 += kTurn;
        const double swept = a1 - a0;
        // A quarter turn of 1.57 radians gives 25 points. The minimum of 4 gives short arcs some
        // points and keeps n - 1 from being 0 below.
        const int n = std::max(4, static_cast<int>(swept * kArcPointsPerRadian));
        for (int k = 0; k < n; ++k) {
            // Dividing by n - 1 puts the first point on the start angle and the last on the end
            // angle.
            const double a = a0 + k * (swept / (n - 1));
            pts.push_back(static_cast<float>(cx + rx * std::cos(a)));
            pts.push_back(static_cast<float>(cy + ry * std::sin(a)));
        }
        const float first[2] = {pts[0], pts[1]};
        // A pie goes from the arc's end to the centre and back to its first point, a chord
        // straight back; 25 arc points become 27 and 26.
        if (mode == kPie) {
            pts.push_back(static_cast<float>(cx));
            pts.push_back(static_cast<float>(cy));
        }
        if (mode == kChord || mode == kPie) {
            pts.push_back(first[0]);
            pts.push_back(first[1]);
        }
    }
    const auto count = static_cast<std::int32_t>(pts.size() / 2);
    const ClipboardPasteState& s = CLIPPASTE;
    // The fill is stored before the outline. An open arc encloses nothing and has no fill.
    if (mode != kArc && s.brushFilled) RAS_clip_StoreFill(s.brush[0], s.brush[1], s.brush[2], s.brushFilled, 1, count, pts.data());
    if (s.penDrawn) RAS_clip_StorePolyline(s.pen[0], s.pen[1], s.pen[2], s.penDrawn, count, pts.data());
}

void RAS_clip_FindSameColour(std::int32_t n, const std::uint8_t* red, const std::uint8_t* green,
                             const std::uint8_t* blue, std::int32_t& index) {
    index = 0;
    // A shorter palette has no entry 255 to match, so the index stays 0.
    if (n < 256) return;
    int best = 1 << 30;
    // Entry 255 is left out of its own search. An exact match has distance 0, which nothing can
    // beat, so the lowest one stays; the start value exceeds the largest distance of 765, so some
    // entry is always taken.
    for (int i = 0; i < 255; ++i) {
        const int d = std::abs(red[i] - red[255]) + std::abs(green[i] - green[255]) + std::abs(blue[i] - blue[255]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
}

// All bitmap sources end here. The checks come before the check-only return, so a picture inside a
// metafile is tested in the first pass as well. Each colour array must have 256 entries whatever
// the depth of the source, since full maps are stored.
std::int32_t RAS_clip_RasterToElement(std::int32_t rowOrder, const std::uint8_t* red, const std::uint8_t* green,
                                      const std::uint8_t* blue, std::int32_t bits, std::int32_t width,
                                      std::int32_t height, std::int32_t bytesPerRow, const std::uint8_t* data,
                                      std::int64_t dataBytes) {
    if (!data || bits < 1 || bits > 8 || width <= 0 || height <= 0 || bytesPerRow <= 0) return 1;
    const std::int64_t need = (static_cast<std::int64_t>(width) * bits + 7) / 8;
    // With each row covering the width and all rows within the data, the loop below can read them
    // in either order without further checks. Ten 1-bit pixels need 2 bytes.
    if (bytesPerRow < need || static_cast<std::int64_t>(bytesPerRow) * height > dataBytes) return 1;
    // Depths of 2 to 8 bits are stored as one byte per pixel; 1-bit rows stay packed and carry no
    // colour maps.
    const std::int32_t depth = bits > 1 ? 8 : 1;
    const std::int64_t rowBytes = RAS_image_RowBytes(width, depth);
    if (!RAS_drv_WithinLimit(rowBytes * height)) return 1;
    if (PASTERUN.checkOnly) return 0;

    RasterBlockBuilder builder;
    if (!builder.Begin(rowBytes * height + (depth > 1 ? 3 * kRasterColourMapBytes : 0))) return 1;
    std::int32_t replacement = 255;
    // The colour maps come before the rows in the block, so they must be appended first.
    if (depth > 1) {
        if (!builder.Append(red, 256) || !builder.Append(green, 256) || !builder.Append(blue, 256)) return 1;
        RAS_clip_FindSameColour(256, red, green, blue, replacement);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (std::int32_t k = 0; k < height; ++k) {
        // For data with the last row first, output row 0 of a 5-row image is read from row 4.
        const std::int32_t r = rowOrder == 0 ? k : height - 1 - k;
        const std::uint8_t* src = data + static_cast<std::int64_t>(r) * bytesPerRow;
        if (depth == 1) {
            std::memcpy(row.data(), src, static_cast<std::size_t>(rowBytes));
        } else {
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint32_t v = 0;
                for (std::int32_t b = 0; b < bits; ++b) {
                    const std::int64_t bit = static_cast<std::int64_t>(x) * bits + b;
                    // Pixels are packed from the high bit down and may cross a byte edge. At 4
                    // bits pixel 3 uses bits 12 to 15, the low half of byte 1.
                    v = v << 1 | ((src[bit >> 3] >> (7 - (bit & 7))) & 1u);
                }
                // Only 8-bit data can reach 255; such pixels take the index of the same or nearest
                // colour, so 255 does not occur in the stored rows.
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v == 255 ? replacement : v);
            }
        }
        if (!builder.AppendRow(static_cast<std::uint8_t>(kRowByteRuns), row.data(), static_cast<std::int32_t>(rowBytes)))
            return 1;
    }
    // The image data length counts one byte past the rows, which the block keeps.
    std::int32_t used = 0;
    const std::int16_t block = builder.Finish(1, used);
    if (block < 0) return 1;
    RasterImage im;
    // The dialog's place becomes the centre of the image, not a corner.
    im.centre[0] = CLIPPASTE.x;
    im.centre[1] = CLIPPASTE.y;
    im.direction[0] = 1.0f;
    im.direction[1] = 0.0f;
    im.scale[0] = CLIPPASTE.xScale;
    im.scale[1] = CLIPPASTE.yScale;
    im.rows = height;
    im.width = width;
    im.resolution[0] = im.resolution[1] = kPastedResolution;
    // The sense matters only for 1-bit images, whose two colours are not stored; with more bits
    // the colour maps carry them.
    im.negative = depth == 1 ? senseOf(red, green, blue) : 0;
    im.encoding = static_cast<std::uint8_t>(kRowByteRuns);
    im.bits = static_cast<std::int16_t>(depth);
    ElementHandle h;
    if (RAS_image_Store(im, block, used + 1, nullptr, h) != 0) return 1;
    selectPasted(h);
    return 0;
}

int RAS_clip_ReduceImage(const std::uint8_t* rgb, std::int32_t width, std::int32_t height, std::uint8_t red[256],
                         std::uint8_t green[256], std::uint8_t blue[256], std::vector<std::uint8_t>& indices) {
    return RAS_img_Quantize(rgb, width, height, red, green, blue, 256, indices, kQuantFast);
}

// raster/region.cpp — regions of raster images: outlined masks cut out of,
// erased from and pasted into images.
#include "raster/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "display/draw.h"
#include "raster/cmd.h"
#include "raster/drv.h"
#include "raster/scan.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/packrow.h"

namespace {

// Messages and menus of section 28 used by the region tool.
constexpr std::int16_t kMsgChooseCut = 35, kMsgMoveTo = 37, kMsgPasteOrGo = 38;
constexpr std::int16_t kMenuDone = 3, kMenuApply = 7, kMenuFinish = 8, kMenuPaste = 9;
constexpr std::uint16_t kMaskCut = 0x0e00;       // no data, function key, command
constexpr std::uint16_t kMaskMove = 0x6600;      // locator, pick, function key, command
// Adds the no-data bit 0x0800 to kMaskMove, for the time a copy is on display and can be declined.
constexpr std::uint16_t kMaskMoveShown = 0x6e00; // and no data

std::int16_t wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    return word;
}

// Callers pass op 1 before an element is changed or deleted and op 0 once it is ready to be seen.
// Number 0 stands for no element and is skipped.
void draw(int op, const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The element is drawn with op 1 while it still exists, then deleted. Clearing the handle makes a
// second call do nothing, which RAS_region_Apply relies on.
void removeElement(ElementHandle& h) {
    if (h.number == 0) return;
    draw(1, h);
    RAS_image_Delete(h);
    h = ElementHandle{};
}

// Adds the same kRegionRounding as the size calculation in RAS_region_Mask, so the first pixel and
// the size of a region are rounded by one rule.
std::int64_t floorOf(double v) { return static_cast<std::int64_t>(std::floor(v + kRegionRounding)); }

// Reads a byte at depth 8, otherwise one bit with the high bit first: column 10 is bit 5 of byte
// 1. The coordinates are not checked, so callers must keep them inside the rows.
bool pixelAt(const std::vector<std::uint8_t>& rows, std::int64_t rowBytes, std::int32_t depth, std::int64_t c,
             std::int64_t r, std::uint8_t& v) {
    const std::uint8_t* p = rows.data() + r * rowBytes;
    if (depth == 8) {
        v = p[c];
        return true;
    }
    v = (p[c >> 3] >> (7 - (c & 7))) & 1;
    return true;
}

// The counterpart of pixelAt for writing. At one bit per pixel the other seven pixels of the byte
// are kept.
void setPixel(std::uint8_t* row, std::int32_t depth, std::int64_t c, std::uint8_t v) {
    if (depth == 8) {
        row[c] = v;
        return;
    }
    const auto bit = static_cast<std::uint8_t>(0x80 >> (c & 7));
    if (v) row[c >> 3] |= bit;
    else row[c >> 3] &= static_cast<std::uint8_t>(~bit);
}

// The first pixel of the region placed with its reference at `position` in
// an image of the frame.
void originIn(const Region& r, const ImageFrame& f, const float position[2], std::int64_t& c, std::int64_t& row) {
    // The position is the centre of the region, so half its extent leads to the top left corner; y
    // grows upwards while rows count downwards. With pixels of size 1, position x 50, width 20 and
    // a frame starting at 10, the first column is 40 - 10 = 30. The result may be negative when
    // the region hangs over the edge.
    const double ox = position[0] - r.size.width * r.frame.perPixelX / 2;
    const double oy = position[1] + r.size.height * r.frame.perPixelY / 2;
    c = std::llround((ox - f.left) / f.perPixelX);
    row = std::llround((f.top - oy) / f.perPixelY);
}

// Packs rows into a new block for an image like `im`: its colour map first.
bool packImage(const RasterImage& im, const std::vector<std::uint8_t>& colourMap, const std::vector<std::uint8_t>& rows,
               std::int64_t rowBytes, std::int64_t count, std::uint8_t encoding, std::int64_t start,
               std::int16_t& block, std::int32_t& used) {
    RasterBlockBuilder builder;
    if (!builder.Begin(std::max<std::int64_t>(start, 64))) return false;
    // At depth 8 the colour map comes first in the block, at offset 0, where readColourMap looks
    // for it.
    if (RAS_image_Depth(im) == 8 && !builder.Append(colourMap.data(), kRasterColourMapBytes)) return false;
    for (std::int64_t r = 0; r < count; ++r)
        if (!builder.AppendRow(encoding, rows.data() + r * rowBytes, static_cast<std::int32_t>(rowBytes))) return false;
    block = builder.Finish(0, used);
    return block >= 0;
}

// An image of another depth has no colour map: the map is left empty and that counts as success.
bool readColourMap(const RasterImage& im, std::vector<std::uint8_t>& map) {
    map.clear();
    if (RAS_image_Depth(im) != 8) return true;
    map.resize(kRasterColourMapBytes);
    return MS_blk_ReadBytesLong(im.block, 0, map.data(), kRasterColourMapBytes) == 0;
}

}  // namespace

// Works out the size of a pixel in drawing coordinates and the top left corner of the image, from
// which the rest of the code converts between points and pixels. On false the frame may be partly
// filled and must not be used.
bool RAS_region_Frame(const RasterImage& im, ImageFrame& f) {
    float unit = 1.0f;
    MS_model_GetScale(unit);
    // A scale that is zero, negative or not finite is replaced by 1, so it does not make the image
    // unusable.
    if (!(unit > 0) || !std::isfinite(unit)) unit = 1.0f;
    const double rx = im.resolution[0], ry = im.resolution[1];
    const double sx = std::fabs(static_cast<double>(im.scale[0])), sy = std::fabs(static_cast<double>(im.scale[1]));
    // The comparisons are written as !(x > 0) so that a NaN fails them too, and the sum is
    // infinite if one of its terms is.
    if (!(rx > 0) || !(ry > 0) || !(sx > 0) || !(sy > 0) || !std::isfinite(rx + ry + sx + sy) || im.width <= 0 ||
        im.rows <= 0)
        return false;
    f.perPixelX = unit * kRasterUnit * sx / rx;
    f.perPixelY = unit * kRasterUnit * sy / ry;
    f.width = im.width;
    f.rows = im.rows;
    // The centre is stored, the corner derived: 200 pixels of size 0.5 around x = 100 start at 50.
    f.left = im.centre[0] - im.width * f.perPixelX / 2;
    f.top = im.centre[1] + im.rows * f.perPixelY / 2;
    return std::isfinite(f.left) && std::isfinite(f.top) && f.perPixelX > 0 && f.perPixelY > 0;
}

// Callback of the polygon scan; context must point to a Region whose size and mask are set. The
// span runs from first to last, both included, along row line, or down column line when alongRows
// is 0. Bits are only ever set, so overlapping spans do no harm.
void RAS_region_SetSpan(void* context, std::int32_t alongRows, std::int32_t first, std::int32_t last,
                        std::int32_t line) {
    auto* r = static_cast<Region*>(context);
    const RegionSize& s = r->size;
    std::uint8_t* mask = r->mask.data();
    // Spans stay within the W x H pixels, whatever the scan hands over.
    auto set = [&](std::int64_t i, std::int64_t j) {
        if (i < 0 || i >= s.width || j < 0 || j >= s.height) return;
        mask[j * s.rowBytes + (i >> 3)] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
    };
    // The counter is 64 bits wide so that it can pass the largest 32-bit last without overflowing.
    for (std::int64_t k = first; k <= last; ++k) {
        if (alongRows) set(k, line);
        else set(line, k);
    }
}

bool RAS_region_MaskBit(const Region& r, std::int32_t i, std::int32_t j) {
    // Outside the region the answer is false, so callers may ask about any pixel.
    if (i < 0 || j < 0 || i >= r.size.width || j >= r.size.height) return false;
    return (r.mask[static_cast<std::size_t>(j) * r.size.rowBytes + (i >> 3)] >> (7 - (i & 7))) & 1;
}

void RAS_region_PolygonMask(const float* outline, const RegionSize& size, const float box[4], std::uint8_t* mask) {
    // The outline starts with its number of points, followed by x and y pairs. Fewer than three
    // points enclose nothing and leave the mask as it was.
    const auto n = static_cast<std::int32_t>(outline[0]);
    if (n < 3) return;
    const double w = static_cast<double>(box[2]) - box[0], h = static_cast<double>(box[3]) - box[1];
    if (!(w > 0) || !(h > 0)) return;
    std::vector<std::int32_t> xy(static_cast<std::size_t>(2 * n));
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = outline[1 + 2 * i], y = outline[2 + 2 * i];
        const double c = std::trunc((x - box[0]) * size.width / w);
        // Rows count from the top, y from the bottom: with a height of 10, the lower edge of the
        // box falls in row 9 and the upper edge at -1, where the clip cuts it off.
        const double r = (size.height - 1) - std::trunc((y - box[1]) * size.height / h);
        // The clamp keeps far-off points within what the conversion to a 32-bit integer can hold.
        xy[static_cast<std::size_t>(2 * i)] = static_cast<std::int32_t>(std::clamp(c, -1.0e6, 1.0e6));
        xy[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int32_t>(std::clamp(r, -1.0e6, 1.0e6));
    }
    // RAS_region_SetSpan writes into a Region, so a temporary one carries the mask. It starts with
    // the caller's bits, and the filled polygon is added to them.
    Region holder;
    holder.size = size;
    holder.mask.assign(mask, mask + size.maskBytes);
    const std::int32_t clip[4] = {0, 0, size.width - 1, size.height - 1};
    RAS_scan_FillPolygon(n, xy.data(), clip, RAS_region_SetSpan, &holder);
    std::copy(holder.mask.begin(), holder.mask.end(), mask);
}

// Fits the bounding box of the outline to the image, sizes the mask from it and fills it,
// completely for a rectangle and by polygon scan otherwise. Returns 0, or 1 on failure; box and
// size are set on success, and box holds left, bottom, right, top.
std::int32_t RAS_region_Mask(std::vector<std::uint8_t>& mask, const ElementHandle& image, const float* outline,
                             float box[4], RegionSize& size, bool rectangle) {
    mask.clear();
    RasterImage im;
    ImageFrame f;
    if (!outline || !RAS_image_Read(image, im) || !RAS_region_Frame(im, f)) return 1;
    const auto n = static_cast<std::int32_t>(outline[0]);
    if (n < 1) return 1;
    const std::int32_t m = n > 1 ? n - 1 : n;  // the closing point repeats the first
    double x0 = outline[1], x1 = outline[1], y0 = outline[2], y1 = outline[2];
    for (std::int32_t i = 1; i < m; ++i) {
        x0 = std::min<double>(x0, outline[1 + 2 * i]);
        x1 = std::max<double>(x1, outline[1 + 2 * i]);
        y0 = std::min<double>(y0, outline[2 + 2 * i]);
        y1 = std::max<double>(y1, outline[2 + 2 * i]);
    }
    // The box is cut to the image, so a region reaching past the edge does not ask for pixels that
    // are not there.
    x0 = std::max(x0, f.left);
    x1 = std::min(x1, f.left + f.width * f.perPixelX);
    y0 = std::max(y0, f.top - f.rows * f.perPixelY);
    y1 = std::min(y1, f.top);
    // A flat box (or one beside the image) has no pixels to divide by.
    if (!(x1 > x0) || !(y1 > y0)) return 1;
    box[0] = static_cast<float>(x0);
    box[1] = static_cast<float>(y0);
    box[2] = static_cast<float>(x1);
    box[3] = static_cast<float>(y1);
    // The extra 1 counts a partly covered last pixel: a box 10.4 pixels wide gives 11. A column or
    // row that this puts past the image is skipped when pixels are copied.
    const double w = std::trunc((x1 - x0) / f.perPixelX + kRegionRounding) + 1;
    const double h = std::trunc((y1 - y0) / f.perPixelY + kRegionRounding) + 1;
    // Tested as doubles before the casts; NaN fails as well, and the halved limit leaves room for
    // the + 7 in the row size.
    if (!(w <= INT32_MAX / 2) || !(h <= INT32_MAX / 2)) return 1;
    size.width = static_cast<std::int32_t>(w);
    size.height = static_cast<std::int32_t>(h);
    size.rowBytes = (size.width + 7) / 8;
    // The mask has one row more than the region is high; RAS_region_MaskBit does not read it.
    size.maskBytes = static_cast<std::int64_t>(size.rowBytes) * (size.height + 1);
    if (!RAS_drv_WithinLimit(size.maskBytes) || !RAS_drv_WithinLimit(static_cast<std::int64_t>(size.width) * size.height))
        return 1;
    try {
        // For a rectangle the padding bits at the row ends are set too, but they lie beyond
        // size.width and are not read as pixels.
        mask.assign(static_cast<std::size_t>(size.maskBytes), rectangle ? 0xFF : 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (!rectangle) RAS_region_PolygonMask(outline, size, box, mask.data());
    return 0;
}

// With kExtractCheck it changes nothing and tells whether the region, centred at position, would
// touch the target: 0 if so, 2 if not or if the depths differ. Otherwise it copies the masked
// pixels of r.source into r; the mask, box and size must be set before by RAS_region_Mask. That
// returns 0 or 1.
std::int32_t RAS_region_Extract(std::int32_t mode, Region& r, const ElementHandle& target, const float position[2]) {
    if (mode == kExtractCheck) {
        RasterImage t;
        ImageFrame tf;
        if (!RAS_image_Read(target, t) || !RAS_region_Frame(t, tf) || RAS_image_Depth(t) != r.depth) return 2;
        std::int64_t c = 0, row = 0;
        originIn(r, tf, position, c, row);
        // Sharing an edge is not enough: 20 columns starting at -20 end just before column 0 and
        // do not overlap.
        const bool overlaps = c + r.size.width > 0 && c < tf.width && row + r.size.height > 0 && row < tf.rows;
        return overlaps ? 0 : 2;
    }
    if (!RAS_image_Read(r.source, r.image) || RAS_image_Check(r.image) != kImageSound ||
        !RAS_region_Frame(r.image, r.frame))
        return 1;
    std::vector<std::uint8_t> rows;
    if (!RAS_image_DecodeAll(r.image, rows) || !readColourMap(r.image, r.colourMap)) return 1;
    r.depth = RAS_image_Depth(r.image);
    const std::int64_t srcRowBytes = RAS_image_RowBytes(r.image.width, r.depth);
    r.rowBytes = static_cast<std::int32_t>(RAS_image_RowBytes(r.size.width, r.depth));
    // The box was stored as floats and may lie slightly outside the frame, so a negative first
    // pixel is raised to 0.
    r.c0 = static_cast<std::int32_t>(std::max<std::int64_t>(floorOf((r.box[0] - r.frame.left) / r.frame.perPixelX), 0));
    r.r0 = static_cast<std::int32_t>(std::max<std::int64_t>(floorOf((r.frame.top - r.box[3]) / r.frame.perPixelY), 0));
    try {
        // Pixels outside the mask keep this background, 255 or a clear bit. A transparent paste
        // skips the same values, so the surroundings of the outline do not cover the target.
        r.pixels.assign(static_cast<std::size_t>(r.rowBytes) * r.size.height, r.depth == 8 ? 255 : 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (std::int32_t j = 0; j < r.size.height; ++j)
        for (std::int32_t i = 0; i < r.size.width; ++i) {
            const std::int64_t c = r.c0 + i, row = r.r0 + j;
            if (!RAS_region_MaskBit(r, i, j) || c >= r.image.width || row >= r.image.rows) continue;
            std::uint8_t v = 0;
            pixelAt(rows, srcRowBytes, r.depth, c, row, v);
            setPixel(r.pixels.data() + static_cast<std::int64_t>(j) * r.rowBytes, r.depth, i, v);
        }
    // The centre is taken from whole pixels, not from the outline, so that originIn leads back to
    // c0 and r0 when the region is placed here. With left 10, c0 5, width 20 and pixels of size 1
    // it is 10 + 5 + 10 = 25, and 25 - 10 - 10 = 5 again.
    r.reference[0] = static_cast<float>(r.frame.left + (r.c0 + r.size.width / 2.0) * r.frame.perPixelX);
    r.reference[1] = static_cast<float>(r.frame.top - (r.r0 + r.size.height / 2.0) * r.frame.perPixelY);
    return 0;
}

// Erases the region from its source, or pastes it centred at position into the target. Returns 0,
// 1 when the image cannot be read or packed, and 2 when a paste does not fit by depth or place;
// RAS_region_Apply treats 2 apart from the others.
std::int32_t RAS_region_Rewrite(std::int32_t mode, const Region& r, const ElementHandle& target,
                                const float position[2], std::int32_t pasteMode) {
    const ElementHandle& h = mode == kRewriteErase ? r.source : target;
    RasterImage im;
    ImageFrame f;
    if (!RAS_image_Read(h, im) || RAS_image_Check(im) != kImageSound || !RAS_region_Frame(im, f)) return 1;
    const std::int32_t depth = RAS_image_Depth(im);
    if (mode == kRewritePaste && depth != r.depth) return 2;
    // Erasing uses the pixels the region was cut from; a paste replaces these with its own origin.
    std::int64_t c0 = r.c0, r0 = r.r0;
    if (mode == kRewritePaste) {
        originIn(r, f, position, c0, r0);
        if (!(c0 + r.size.width > 0 && c0 < f.width && r0 + r.size.height > 0 && r0 < f.rows)) return 2;
    }
    std::vector<std::uint8_t> rows, map;
    if (!RAS_image_DecodeAll(im, rows) || !readColourMap(im, map)) return 1;
    const std::int64_t rowBytes = RAS_image_RowBytes(im.width, depth);
    for (std::int32_t j = 0; j < r.size.height; ++j)
        for (std::int32_t i = 0; i < r.size.width; ++i) {
            const std::int64_t c = c0 + i, row = r0 + j;
            // A paste may hang over any edge, so both ends are tested and the part outside is
            // dropped.
            if (!RAS_region_MaskBit(r, i, j) || c < 0 || row < 0 || c >= im.width || row >= im.rows) continue;
            std::uint8_t* dst = rows.data() + row * rowBytes;
            if (mode == kRewriteErase) {
                setPixel(dst, depth, c, depth == 8 ? 255 : 0);
                continue;
            }
            std::uint8_t v = 0;
            pixelAt(r.pixels, r.rowBytes, depth, i, j, v);
            if (depth == 8) {
                // A transparent paste leaves the target as it is where the region holds
                // background; an opaque one writes the background too, within the mask.
                if (v != 255 || pasteMode == kPasteOpaque) setPixel(dst, depth, c, v);
            } else if (pasteMode == kPasteOpaque || v) {
                setPixel(dst, depth, c, v);
            }
        }
    // Images coded as kRowBitRuns are written back as kRowByteRuns. The image record must take the
    // new encoding before the block is replaced, or its rows would be read by the wrong method.
    const std::uint8_t encoding = im.encoding == kRowBitRuns ? static_cast<std::uint8_t>(kRowByteRuns) : im.encoding;
    std::int16_t block = -1;
    std::int32_t used = 0;
    if (!packImage(im, map, rows, rowBytes, im.rows, encoding, 2 * static_cast<std::int64_t>(im.dataLength), block,
                   used))
        return 1;
    im.encoding = encoding;
    // Comes last, after packing has succeeded, so a failure up to here leaves the stored image as
    // it was.
    RAS_image_ReplaceBlock(h, im, block, used);
    return 0;
}

// Stores the region as a raster element centred at position and hands back its handle, which has
// number 0 if packing fails. The preview differs from the other kinds only in its inverted pixels.
std::int32_t RAS_region_StoreElement(std::int32_t kind, const Region& r, const float position[2], ElementHandle& h) {
    h = ElementHandle{};
    // A copy, because the inversion must not reach r.pixels, which are still needed for pasting.
    std::vector<std::uint8_t> rows = r.pixels;
    if (kind == kStorePreview)
        for (std::int32_t j = 0; j < r.size.height; ++j)
            for (std::int32_t i = 0; i < r.size.width; ++i) {
                if (!RAS_region_MaskBit(r, i, j)) continue;
                std::uint8_t v = 0;
                pixelAt(rows, r.rowBytes, r.depth, i, j, v);
                // Inverts the pixels under the mask to make the region stand out: at depth 8, 10
                // becomes 245; at one bit, 0 and 1 change places.
                setPixel(rows.data() + static_cast<std::int64_t>(j) * r.rowBytes, r.depth, i,
                         r.depth == 8 ? static_cast<std::uint8_t>(255 - v) : static_cast<std::uint8_t>(v ^ 1));
            }
    // Starting from the source image keeps its resolution and scale, so the pixels of the new
    // element have the size they had there.
    RasterImage im = r.image;
    im.centre[0] = position[0];
    im.centre[1] = position[1];
    im.rows = r.size.height;
    im.width = r.size.width;
    std::int16_t block = -1;
    std::int32_t used = 0;
    const std::int64_t start = 2 * static_cast<std::int64_t>(r.rowBytes) * r.size.height + kRasterColourMapBytes;
    if (!packImage(im, r.colourMap, rows, r.rowBytes, r.size.height, im.encoding, start, block, used)) return 1;
    return RAS_image_Store(im, block, used, &r.source, h) == 0 ? 0 : 1;
}

// Runs the tool for one outline: cut out the region, let the user choose what happens to it when
// toolOption is 1, then move copies until a command, a finishing key or the end of input. raster
// returns the last target and eventClass the last event, so the caller can act on it.
std::int32_t RAS_region_Apply(ElementHandle& raster, ElementHandle& copy, const float* outline, bool rectangle,
                              std::int16_t& toolOption, std::int16_t& eventClass) {
    SES_msg_Erase(kMenuFinish);
    SES_msg_ShowOnLine(kMenuDone, 0);
    SES_msg_ShowOnLine(kMenuApply, toolOption);
    Region r;
    r.source = raster;
    if (RAS_region_Mask(r.mask, raster, outline, r.box, r.size, rectangle) != 0) return kRegionFailed;
    if (RAS_region_Extract(kExtractCut, r, raster, nullptr) != 0) return kRegionFailed;
    // The offset from the first outline point to the centre of the region. Adding it to a given
    // point makes that outline point the handle by which the copy is held.
    const float grab[2] = {r.reference[0] - outline[1], r.reference[1] - outline[2]};

    if (toolOption == 1) {
        ElementHandle preview;
        if (RAS_region_StoreElement(kStorePreview, r, r.reference, preview) != 0) return kRegionFailed;
        draw(0, preview);
        SES_msg_Show(kMsgChooseCut);
        eventClass = wait(kMaskCut);
        removeElement(preview);
        // No data leaves the source as it is and stores the region as an element over it.
        if (eventClass == EV_NODATA) {
            ElementHandle made;
            if (RAS_region_StoreElement(kStoreRegion, r, r.reference, made) != 0) return kRegionFailed;
            draw(0, made);
            return kRegionNewElement;
        }
        // The old picture is taken off before the pixels change and drawn again afterwards, even
        // if the erasing failed. The pixels already lie in r, so the region can still be moved
        // once the source is erased.
        draw(1, raster);
        const std::int32_t erased = RAS_region_Rewrite(kRewriteErase, r, raster, r.reference, kPasteOpaque);
        draw(0, raster);
        if (erased != 0) return kRegionFailed;
        // The region is now erased. Another event than a function key, or a finishing key, ends
        // here; other keys go on to moving it.
        if (eventClass != EV_FKEY) return kRegionDone;
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        if (group == kMenuDone || number == 1 || number == 2) return kRegionDone;
    }

    // Moving a copy of the region to its place.
    SES_msg_SetHighlight(kMenuApply, 3);
    SES_msg_ShowOnLine(kMenuPaste, 1);
    std::int32_t pasteMode = kPasteOpaque;
    SES_msg_Show(kMsgMoveTo);
    ElementHandle target = raster;
    float position[2] = {0, 0};
    // shown: a copy is on display and waits for a decision. outside: it does not overlap the
    // target, or its depth differs. placed: a position has been given at least once.
    bool shown = false, outside = false, placed = false;
    std::uint16_t mask = kMaskMove;
    for (;;) {
        eventClass = wait(mask);
        // Any event but no data accepts the copy on display, so it is pasted before the event
        // itself is handled: the next point, a menu key or a command all confirm the last place.
        if (shown && eventClass != EV_NODATA) {
            draw(1, target);
            const std::int32_t pasted = RAS_region_Rewrite(kRewritePaste, r, target, position, pasteMode);
            draw(0, target);
            // A copy that could not be pasted stays as an element of its own.
            if (pasted == 2) copy = ElementHandle{};
        }
        shown = false;
        // Removes the moving copy, whether pasted or declined. After a result of 2 the handle was
        // cleared above, so that element stays.
        removeElement(copy);
        mask = kMaskMove;
        if (eventClass == EV_COMMAND || eventClass == SES_EVENT_ENDED) break;
        if (eventClass == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == kMenuPaste) {
                // The new mode counts from the next paste on; a copy that was on display has just
                // been pasted with the old one.
                pasteMode = number == kPasteTransparent ? kPasteTransparent : kPasteOpaque;
                SES_msg_SetHighlight(kMenuPaste, static_cast<std::int16_t>(pasteMode));
                continue;
            }
            if (group == kMenuDone || number < 3) break;
            continue;
        }
        if (eventClass == EV_NODATA) {
            if (!placed) {
                // No place was given yet: nothing to leave there.
            } else if (!outside) {
                // A declined copy that lies over the target is kept as an element of its own at
                // the last position, and the target is not changed.
                ElementHandle made;
                if (RAS_region_StoreElement(kStoreRegion, r, position, made) == 0) draw(0, made);
            } else {
                draw(0, target);
            }
            SES_msg_Show(kMsgMoveTo);
            continue;
        }
        float point[2] = {0, 0};
        if (eventClass == EV_PICK) {
            MS_grid_SnapLocatorPoint(point);
        } else if (eventClass == EV_LOCATOR) {
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float at[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, at);
            // Only a point element gives a place; after anything else the loop waits again.
            if (picked.number == 0 || pickedType[0] != etype::point) continue;
            std::uint32_t d[2] = {};
            MS_elem_ReadData(picked, 2, 0, d);
            // The two data words hold the coordinates as float bits, so they are copied bytewise
            // and not converted as numbers.
            std::memcpy(&point[0], &d[0], 4);
            std::memcpy(&point[1], &d[1], 4);
        } else {
            continue;
        }
        position[0] = point[0] + grab[0];
        position[1] = point[1] + grab[1];
        placed = true;
        // The target is looked up for each new place, before the overlap test and the paste that
        // use it.
        RAS_cmd_FindRasterAt(target, position);
        outside = RAS_region_Extract(kExtractCheck, r, target, position) == 2;
        if (RAS_region_StoreElement(kStoreMoving, r, position, copy) == 0) draw(0, copy);
        SES_msg_Show(kMsgPasteOrGo);
        shown = true;
        // From now until the next event no data is accepted as well, which declines the copy.
        mask = kMaskMoveShown;
    }
    removeElement(copy);
    // Hands the image last worked on back to the caller, which may differ from the one the region
    // was cut from.
    raster = target;
    return kRegionDone;
}

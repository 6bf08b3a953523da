// raster/region.h — regions of raster images: a region outlined on an
// image (a polygon or a rectangle of model points) held as a 1-bit mask
// over the pixels of its box, cut out of the image, erased from it, pasted
// into an image at another place, or stored as a raster element of its own.
//
// A region's box is the outline's bounding box clipped to the image's
// extent; W x H its pixels (W = trunc(box width / model units per pixel +
// r) + 1, likewise H). Mask rows are (W + 7) / 8 bytes, row 0 at the top,
// most significant bit first; bit (i, j) stands for the image pixel (c0 + i,
// r0 + j), the box's first pixel. Pixels are kept as the image stores them
// (1-bit: a set bit is a set pixel; 8-bit: the colour-map index, 255 the
// background).
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "raster/image.h"

// The rounding addend of the region's size in pixels (against rounding
// errors of the box, not a half pixel: a box of k pixels' width is k + 1
// pixels, its two ends inclusive).
inline constexpr double kRegionRounding = 1.0e-3;

// Results of RAS_region_Apply.
inline constexpr std::int32_t kRegionDone = 0;
inline constexpr std::int32_t kRegionFailed = 1;      // message 31
inline constexpr std::int32_t kRegionNewElement = 2;  // the region became an element of its own

// Modes of RAS_region_Rewrite and RAS_region_Extract, kinds of
// RAS_region_StoreElement, paste modes.
inline constexpr std::int32_t kRewritePaste = 0, kRewriteErase = 1;
inline constexpr std::int32_t kExtractCut = 0, kExtractCheck = 1;
inline constexpr std::int32_t kStoreMoving = 0, kStoreRegion = 1, kStorePreview = 2;
inline constexpr std::int32_t kPasteOpaque = 1, kPasteTransparent = 2;

// Where an image lies on the drawing: its top left corner and the model
// units of one pixel across and down.
struct ImageFrame {
    double left = 0, top = 0;
    double perPixelX = 1, perPixelY = 1;
    std::int32_t width = 0, rows = 0;
};
// false when the payload's resolutions or scales make no size.
bool RAS_region_Frame(const RasterImage& im, ImageFrame& f);

// The region's size.
struct RegionSize {
    std::int32_t width = 0;   // W
    std::int32_t height = 0;  // H
    std::int32_t rowBytes = 0;
    std::int64_t maskBytes = 0;  // rowBytes x (H + 1)
};

// A region cut out of its image.
struct Region {
    ElementHandle source;
    RasterImage image;             // the source's payload
    ImageFrame frame;              // the source's frame
    RegionSize size;
    float box[4] = {0, 0, 0, 0};   // xmin, ymin, xmax, ymax
    std::int32_t c0 = 0, r0 = 0;   // the box's first pixel in the source
    std::vector<std::uint8_t> mask;
    std::vector<std::uint8_t> pixels;     // H rows of the region's row bytes
    std::vector<std::uint8_t> colourMap;  // 768 bytes for 8-bit images
    float reference[2] = {0, 0};          // the centre of the region's pixels
    std::int32_t depth = 1;
    std::int32_t rowBytes = 0;            // of a region row
};

// The mask of an outline (buffer: word 0 the point count as a real, then x, y
// of each point, the last repeating the first) on the image of a raster
// element: box and size as above, every bit set for a rectangle, else the
// polygon filled. 0; 1 when the image has no frame, the box is flat (no
// width or no height) or misses the image, or the mask cannot be had.
std::int32_t RAS_region_Mask(std::vector<std::uint8_t>& mask, const ElementHandle& image, const float* outline,
                             float box[4], RegionSize& size, bool rectangle);
// Fills the polygon into a cleared mask: point (x, y) at column trunc((x -
// xmin) x W / (xmax - xmin)), row (H - 1) - trunc((y - ymin) x H / (ymax -
// ymin)); spans within columns 0..W - 1 and rows 0..H - 1.
void RAS_region_PolygonMask(const float* outline, const RegionSize& size, const float box[4], std::uint8_t* mask);
// The scan's callback: sets the bits first..last of mask row `line` (along
// rows) or bit `line` of rows first..last.
void RAS_region_SetSpan(void* mask, std::int32_t alongRows, std::int32_t first, std::int32_t last,
                        std::int32_t line);
// Tests one mask bit.
bool RAS_region_MaskBit(const Region& r, std::int32_t i, std::int32_t j);

// Mode 0: cuts the region's pixels out of its source (r.source, r.mask,
// r.box and r.size set): the pixels under set mask bits, clear (or 255)
// elsewhere; the reference position. Mode 1: checks the region placed with
// its reference at `position` against the target image: 2 when it lies
// wholly outside it or the target's depth differs, else 0. 1 when the
// image's rows cannot be read or memory cannot be had.
std::int32_t RAS_region_Extract(std::int32_t mode, Region& r, const ElementHandle& target, const float position[2]);
// Mode 1 erases the region from its source (set mask bits become clear, or
// 255); mode 0 pastes it with its reference at `position` into the target
// (opaque: every masked pixel takes the region's; transparent: the region's
// set bits, or pixels other than 255, only). The image is rewritten whole
// into a new block, every row in one encoding (byte runs for an image of bit
// runs). 0 done; 2 the region lies outside the target (nothing pasted); 1
// a row, the memory or the block failed (the image unchanged).
std::int32_t RAS_region_Rewrite(std::int32_t mode, const Region& r, const ElementHandle& target,
                                const float position[2], std::int32_t pasteMode);
// Stores the region as a raster element centred on `position`, with the
// source's payload, colour map, row encoding and attributes: kind 1 its
// pixels, kind 0 the moving copy (the same), kind 2 the preview (the pixels
// under the mask inverted). 0 with h; 1 when it cannot be stored.
std::int32_t RAS_region_StoreElement(std::int32_t kind, const Region& r, const float position[2], ElementHandle& h);

// The rest of the region tool after the outline: the apply menu, cutting,
// erasing, moving and pasting (see raster/cmd.h). raster is the image the
// outline was drawn on (and, after a paste, the last target); copy the
// moving copy left, if any. toolOption in and out; eventClass the last
// input class. kRegionDone, kRegionFailed, kRegionNewElement.
std::int32_t RAS_region_Apply(ElementHandle& raster, ElementHandle& copy, const float* outline, bool rectangle,
                              std::int16_t& toolOption, std::int16_t& eventClass);

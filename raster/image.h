// raster/image.h — the pixels of raster image elements as the operations
// that rewrite them see them: the 56-byte payload as fields (checked before
// any of them is used), the rows of an image block read back one by one as
// plain pixel bytes, new image blocks filled row by row, and raster elements
// stored and deleted with their blocks and image numbers.
//
// Every size here is worked out in 64 bits and held within the pixel limit
// (KVDRAFT_RASTER_MAX_MB, raster/drv.h) before anything is allocated: the
// payload of a drawing is outside data.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

// The colour map of an 8-bit image: 256 red, 256 green, 256 blue bytes at
// the start of its block.
inline constexpr std::int32_t kRasterColourMapBytes = 768;

// The payload of a raster element, field by field (byte offsets in
// raster/drop.h, rasterpayload).
struct RasterImage {
    float centre[2] = {0, 0};
    float direction[2] = {1, 0};
    float scale[2] = {1, 1};
    std::int32_t rows = 0;
    std::int32_t width = 0;
    float resolution[2] = {0, 0};
    std::uint8_t number[2] = {'0', '0'};  // bytes 40, 41: units digit, tens digit
    std::uint8_t negative = 0;
    std::uint8_t encoding = 0;
    std::int16_t bits = 1;                 // as stored; above 1 means 8
    std::int16_t block = -1;
    std::int32_t dataLength = 0;
    std::uint16_t reserved44 = 0, reserved48 = 0;
};

// The payload's 56 bytes and back (little-endian, byte-exact).
void RAS_image_Decode(const std::uint8_t bytes[56], RasterImage& im);
void RAS_image_Encode(const RasterImage& im, std::uint8_t bytes[56]);
// Reads the payload of a raster element: false for another type or a
// payload shorter than 14 words.
bool RAS_image_Read(const ElementHandle& h, RasterImage& im);
void RAS_image_Write(const ElementHandle& h, const RasterImage& im);

// Depth as the rows hold it: 8 when the stored depth is above 1, else 1.
inline std::int32_t RAS_image_Depth(const RasterImage& im) { return im.bits > 1 ? 8 : 1; }
// Bytes of one row: ceiling(width x depth / 8).
std::int64_t RAS_image_RowBytes(std::int64_t width, std::int32_t depth);
// Where the rows start in the block: 768 for 8-bit images, 0 otherwise.
inline std::int32_t RAS_image_RowBase(const RasterImage& im) {
    return RAS_image_Depth(im) == 8 ? kRasterColourMapBytes : 0;
}

// Results of RAS_image_Check.
inline constexpr int kImageSound = 0;
inline constexpr int kImageNoData = 1;    // no block, or a data length of 0
inline constexpr int kImageDamaged = 2;   // fields that cannot be right
inline constexpr int kImageTooLarge = 3;  // its pixels pass the pixel limit
// Whether the payload's fields can be used: rows and width above 0, a row
// encoding 0, 32 or 101 (bit runs for 1-bit images only), a block in use
// that holds the data length, the colour map within it, and rows x bytes
// per row within the pixel limit.
int RAS_image_Check(const RasterImage& im);

// The rows of an image block one after the other, each decoded into plain
// pixel bytes (bytes per row of them, the buffer cleared first: bit runs
// are painted onto zeros). Next is false for a row that cannot be fetched
// or decoded, or one that decodes to more or fewer bytes than a row holds
// (a bit-run row may end early: the pixels after its last run are clear).
class RasterRowReader {
public:
    // The image must have passed RAS_image_Check.
    explicit RasterRowReader(const RasterImage& im);
    bool Next(std::uint8_t* row);
    std::int32_t RowBytes() const { return rowBytes_; }

private:
    std::int16_t encoding_;
    std::int16_t block_;
    std::int32_t base_, end_, rowBytes_;
    std::int32_t pos_ = 0;
    std::vector<std::uint8_t> fetched_;
};

// Decodes every row of a sound image into one buffer of rows x bytes per
// row: false (out empty) when a row is bad or the memory cannot be had.
bool RAS_image_DecodeAll(const RasterImage& im, std::vector<std::uint8_t>& out);

// A new image block filled from its start: it begins at a given size and
// doubles (copying what it holds) when a row does not fit, at most four
// times; Finish hands over a block of exactly the bytes used (the larger
// one when the smaller cannot be had). A builder that is not finished frees
// its block.
class RasterBlockBuilder {
public:
    RasterBlockBuilder() = default;
    RasterBlockBuilder(const RasterBlockBuilder&) = delete;
    RasterBlockBuilder& operator=(const RasterBlockBuilder&) = delete;
    ~RasterBlockBuilder();

    // false when the size is not above 0, passes the pixel limit or the
    // block cannot be had.
    bool Begin(std::int64_t size);
    // Appends n bytes: false when the block cannot grow to hold them.
    bool Append(const void* data, std::int32_t n);
    // Packs a row of n bytes in the encoding (raster/row.h) and appends it:
    // false when it cannot be packed (a byte-run row over 65535 bytes) or
    // appended.
    bool AppendRow(std::uint8_t encoding, const std::uint8_t* row, std::int32_t n);
    // The block of exactly used + extra bytes (extra zero bytes at the end),
    // owned by the caller from now on; -1 when nothing was begun.
    std::int16_t Finish(std::int32_t extra, std::int32_t& used);
    std::int32_t Used() const { return used_; }

private:
    bool Grow(std::int64_t need);
    std::int16_t block_ = -1;
    std::int64_t size_ = 0;
    std::int32_t used_ = 0;
    int enlargements_ = 0;
    std::vector<std::uint8_t> packed_;
};

// Stores a new raster element of the payload in the current container with
// the block (the element owns it from then on) and the lowest free image
// number of its model; its attributes are those of `like` when that names an
// element. 0 with h the element; 1 when it cannot be stored or no image
// number is free: nothing is left behind (the element removed, the block
// freed).
int RAS_image_Store(RasterImage im, std::int16_t block, std::int32_t length, const ElementHandle* like,
                    ElementHandle& h);
// Hangs a new block on an element that keeps its number: its old blocks are
// freed, the payload's block and length become the new ones and the payload
// is written.
void RAS_image_ReplaceBlock(const ElementHandle& h, RasterImage& im, std::int16_t block, std::int32_t length);
// Deletes a raster element and frees its image blocks (a deleted element's
// block is otherwise kept until its model goes). Status of the deletion.
Status RAS_image_Delete(const ElementHandle& h);

// raster/image.cpp — the pixels of raster image elements as the operations that
// rewrite them see them.
#include "raster/image.h"

#include <algorithm>
#include <cstring>

#include "common/le.h"
#include "raster/drop.h"
#include "raster/drv.h"
#include "raster/row.h"
#include "store/attr.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/packrow.h"

namespace rp = rasterpayload;

namespace {

// Moves raster images between their stored form, a 56-byte payload plus an image block of packed
// rows, and plain pixel bytes. Reading goes from payload to check to row reader, and the check
// must pass first because the reader sizes its buffers from the payload's fields without testing
// them again. Writing runs the other way: a builder packs rows into a block it owns, Finish gives
// that block up, and Store or ReplaceBlock hangs it on an element. At each step a block has one
// owner, which has to free it or pass it on.
constexpr int kEnlargements = 4;
// A byte-run row's count is 16 bits: its records and the count fit here.
constexpr std::int64_t kByteRunRowMax = 65535 + 2;

}  // namespace

// Copies the fields as they stand and judges none of them, so the result may hold negative sizes
// or a block that does not exist. The two reserved words are kept so that encoding gives them back
// unchanged.
void RAS_image_Decode(const std::uint8_t b[56], RasterImage& im) {
    im.centre[0] = le::f32(b + rp::centreX);
    im.centre[1] = le::f32(b + rp::centreY);
    im.direction[0] = le::f32(b + rp::directionX);
    im.direction[1] = le::f32(b + rp::directionY);
    im.scale[0] = le::f32(b + rp::scaleX);
    im.scale[1] = le::f32(b + rp::scaleY);
    im.rows = le::s32(b + rp::rows);
    im.width = le::s32(b + rp::width);
    im.resolution[0] = le::f32(b + rp::xResolution);
    im.resolution[1] = le::f32(b + rp::yResolution);
    im.number[0] = b[rp::imageNumber];
    im.number[1] = b[rp::imageNumber + 1];
    im.negative = b[rp::negative];
    im.encoding = b[rp::encoding];
    im.reserved44 = le::u16(b + 44);
    im.bits = le::s16(b + rp::bitsPerPixel);
    im.reserved48 = le::u16(b + 48);
    im.block = le::s16(b + rp::imageBlock);
    im.dataLength = le::s32(b + rp::dataLength);
}

void RAS_image_Encode(const RasterImage& im, std::uint8_t b[56]) {
    std::memset(b, 0, rp::bytes);
    le::putf32(b + rp::centreX, im.centre[0]);
    le::putf32(b + rp::centreY, im.centre[1]);
    le::putf32(b + rp::directionX, im.direction[0]);
    le::putf32(b + rp::directionY, im.direction[1]);
    le::putf32(b + rp::scaleX, im.scale[0]);
    le::putf32(b + rp::scaleY, im.scale[1]);
    le::put32(b + rp::rows, static_cast<std::uint32_t>(im.rows));
    le::put32(b + rp::width, static_cast<std::uint32_t>(im.width));
    le::putf32(b + rp::xResolution, im.resolution[0]);
    le::putf32(b + rp::yResolution, im.resolution[1]);
    b[rp::imageNumber] = im.number[0];
    b[rp::imageNumber + 1] = im.number[1];
    b[rp::negative] = im.negative;
    b[rp::encoding] = im.encoding;
    le::put16(b + 44, im.reserved44);
    le::put16(b + rp::bitsPerPixel, static_cast<std::uint16_t>(im.bits));
    le::put16(b + 48, im.reserved48);
    le::put16(b + rp::imageBlock, static_cast<std::uint16_t>(im.block));
    le::put32(b + rp::dataLength, static_cast<std::uint32_t>(im.dataLength));
}

// True says only that the type and length fit; RAS_image_Check still has to pass before the fields
// are used. On false, im is left untouched.
bool RAS_image_Read(const ElementHandle& h, RasterImage& im) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type != etype::raster || len < rp::dwords) return false;
    std::uint32_t d[rp::dwords] = {};
    MS_elem_ReadData(h, rp::dwords, 0, d);
    std::uint8_t b[rp::bytes];
    // The words are laid out as little-endian bytes again, so the payload's byte offsets hold
    // whatever the byte order of the machine.
    for (int i = 0; i < rp::dwords; ++i) le::put32(b + 4 * i, d[i]);
    RAS_image_Decode(b, im);
    return true;
}

void RAS_image_Write(const ElementHandle& h, const RasterImage& im) {
    std::uint8_t b[rp::bytes];
    RAS_image_Encode(im, b);
    std::uint32_t d[rp::dwords];
    for (int i = 0; i < rp::dwords; ++i) d[i] = le::u32(b + 4 * i);
    MS_elem_WriteData(h, rp::dwords, 0, d);
}

// Adding 7 before the division rounds up to whole bytes: 10 pixels of depth 1 give 17 / 8 = 2
// bytes, of depth 8 they give 87 / 8 = 10.
std::int64_t RAS_image_RowBytes(std::int64_t width, std::int32_t depth) {
    return width <= 0 ? 0 : (width * depth + 7) / 8;
}

// The order decides the answer: a missing block is reported as no data before any other field is
// looked at, and the size is worked out last, when rows and width are known to be positive. Their
// product then fits 64 bits, since each is below 2^31.
int RAS_image_Check(const RasterImage& im) {
    if (im.block < 0 || im.dataLength <= 0) return kImageNoData;
    const std::int32_t size = MS_blk_Size(im.block);
    if (size <= 0) return kImageNoData;
    if (im.rows <= 0 || im.width <= 0 || im.dataLength > size || im.bits < 1) return kImageDamaged;
    const std::int32_t depth = RAS_image_Depth(im);
    if (im.encoding != kRowStored && im.encoding != kRowByteRuns && im.encoding != kRowBitRuns) return kImageDamaged;
    if (im.encoding == kRowBitRuns && depth != 1) return kImageDamaged;
    // An 8-bit image with a data length of 767 fails here, because its colour map alone takes 768
    // bytes.
    if (RAS_image_RowBase(im) > im.dataLength) return kImageDamaged;
    const std::int64_t bytes = RAS_image_RowBytes(im.width, depth) * im.rows;
    if (!RAS_drv_WithinLimit(bytes)) return kImageTooLarge;
    return kImageSound;
}

RasterRowReader::RasterRowReader(const RasterImage& im)
    : encoding_(im.encoding), block_(im.block), base_(RAS_image_RowBase(im)), end_(im.dataLength),
      rowBytes_(static_cast<std::int32_t>(RAS_image_RowBytes(im.width, RAS_image_Depth(im)))) {
    // A byte-run row holds at most its 16-bit count of bytes; a bit-run row
    // at most a byte for each pixel and its leading 0 (the terminator is not
    // fetched).
    std::int64_t room = rowBytes_;
    if (encoding_ == kRowByteRuns) room = kByteRunRowMax;
    // Counted from whole bytes, so padding pixels are covered too: a 10-pixel row has 2 row bytes
    // and gets 2 * 8 + 2 = 18.
    if (encoding_ == kRowBitRuns) room = static_cast<std::int64_t>(rowBytes_) * 8 + 2;
    fetched_.resize(static_cast<std::size_t>(room));
}

// pos_ carries the place in the block from one call to the next and is not reset here, so rows
// come once and in order; reading again from the top takes a new reader.
bool RasterRowReader::Next(std::uint8_t* row) {
    std::memset(row, 0, static_cast<std::size_t>(rowBytes_));
    std::int32_t len = 0;
    // Starts as a failure, so the fetch counts as done only when the status has been set to 0.
    Status st = 1;
    MS_pack_ReadBitRow(2, encoding_, block_, base_, end_, pos_, 0, rowBytes_, fetched_.data(),
                       static_cast<std::int32_t>(fetched_.size()), len, st);
    if (st != 0) return false;
    // Goes in as the room in row and is read afterwards as the amount decoded.
    std::int32_t decoded = rowBytes_;
    MS_pack_WriteBitRow(1, encoding_, fetched_.data(), len, row, decoded, st);
    if (st != 0) {
        // A row that failed halfway is blanked, so no partly painted pixels reach the caller.
        std::memset(row, 0, static_cast<std::size_t>(rowBytes_));
        return false;
    }
    if (encoding_ == kRowBitRuns) return true;  // decoded counts pixels; the row may end early
    return decoded == rowBytes_;
}

bool RAS_image_DecodeAll(const RasterImage& im, std::vector<std::uint8_t>& out) {
    // Emptied before anything can fail, so a failed resize also leaves out empty.
    out.clear();
    RasterRowReader reader(im);
    const std::int64_t total = static_cast<std::int64_t>(reader.RowBytes()) * im.rows;
    try {
        out.resize(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::int32_t r = 0; r < im.rows; ++r)
        if (!reader.Next(out.data() + static_cast<std::int64_t>(r) * reader.RowBytes())) {
            out.clear();
            return false;
        }
    return true;
}

// Finish sets block_ to -1, so only a block that was not handed over is freed here.
RasterBlockBuilder::~RasterBlockBuilder() {
    if (block_ >= 0) MS_blk_Free(block_);
}

// May be called again on a used builder: the earlier block is freed and the counters restart,
// while packed_ keeps its memory for the next rows.
bool RasterBlockBuilder::Begin(std::int64_t size) {
    if (block_ >= 0) MS_blk_Free(block_);
    block_ = -1;
    used_ = 0;
    enlargements_ = 0;
    if (size <= 0 || size > INT32_MAX || !RAS_drv_WithinLimit(size)) return false;
    block_ = MS_blk_Allocate(static_cast<std::int32_t>(size));
    size_ = block_ >= 0 ? size : 0;
    return block_ >= 0;
}

// Doubles until need fits, then resizes once. From 1000 bytes, a need of 5000 goes through 2000
// and 4000 to 8000 and spends three of the four enlargements; 16000 is the most that block can
// reach. The count lasts until the next Begin.
bool RasterBlockBuilder::Grow(std::int64_t need) {
    std::int64_t size = size_;
    while (size < need) {
        if (++enlargements_ > kEnlargements) return false;
        size *= 2;
    }
    if (size > INT32_MAX || !RAS_drv_WithinLimit(size)) return false;
    if (MS_blk_Resize(block_, static_cast<std::int32_t>(size)) < 0) return false;
    size_ = size;
    return true;
}

// used_ moves only after the write has succeeded, so a failed append leaves the earlier bytes
// counted as before. The cast is in range because need is by then at most size_, which stays
// within INT32_MAX.
bool RasterBlockBuilder::Append(const void* data, std::int32_t n) {
    if (block_ < 0 || n < 0) return false;
    const std::int64_t need = static_cast<std::int64_t>(used_) + n;
    if (need > size_ && !Grow(need)) return false;
    if (n > 0 && MS_blk_WriteBytesLong(block_, used_, data, n) != 0) return false;
    used_ = static_cast<std::int32_t>(need);
    return true;
}

bool RasterBlockBuilder::AppendRow(std::uint8_t encoding, const std::uint8_t* row, std::int32_t n) {
    // Byte runs take at most n + n / 126 + 1 record bytes and the count;
    // bit runs a byte for each pixel, a leading 0 and the terminator.
    std::int64_t room = 2 * static_cast<std::int64_t>(n) + 4;
    // The cap takes effect from rows of 32767 bytes, where 2 * n + 4 is 65538 and passes 65537.
    if (encoding == kRowByteRuns) room = std::min(room, kByteRunRowMax);
    if (encoding == kRowBitRuns) room = 8 * static_cast<std::int64_t>(n) + 2;
    if (room > INT32_MAX) return false;
    if (packed_.size() < static_cast<std::size_t>(room)) packed_.resize(static_cast<std::size_t>(room));
    // Holds room rather than the size of packed_, which may be larger from an earlier row; after
    // packing it is the length that Append takes.
    std::int32_t capacity = static_cast<std::int32_t>(room);
    std::int16_t status = 0;
    RAS_row_Pack(1, encoding, row, n, packed_.data(), capacity, status);
    if (status != 0) return false;
    return Append(packed_.data(), capacity);
}

// used receives the bytes written, without the extra ones. Take the data length from it and not
// from the block's size, which may be larger.
std::int16_t RasterBlockBuilder::Finish(std::int32_t extra, std::int32_t& used) {
    used = used_;
    if (block_ < 0) return -1;
    const std::int64_t want = static_cast<std::int64_t>(used_) + std::max(extra, 0);
    if (want > size_ && !Grow(want)) {
        // The extra bytes are only a margin: a block that cannot take them
        // still holds the image.
        used = used_;
    }
    // With 300 bytes used of 1000 and 12 extra, a block of 312 is allocated and 300 bytes are
    // copied. A block already of the wanted size is handed over as it is.
    if (want <= size_ && want != size_ && want > 0) {
        const std::int16_t exact = MS_blk_Allocate(static_cast<std::int32_t>(want));
        if (exact >= 0) {
            MS_blk_CopyBlock(exact, block_, used_);
            MS_blk_Free(block_);
            block_ = exact;
            size_ = want;
        }
    }
    const std::int16_t b = block_;
    // Ownership ends here: the destructor no longer frees the block, and Append refuses until the
    // next Begin.
    block_ = -1;
    return b;
}

// Takes over the block at once and frees it on both failure paths, so the caller must not free it
// again. im is a copy: the number and block given to the element do not show in the caller's
// payload.
int RAS_image_Store(RasterImage im, std::int16_t block, std::int32_t length, const ElementHandle* like,
                    ElementHandle& h) {
    h = ElementHandle{};
    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    // A blank payload holds the place, since the image number can be asked for only once the
    // element's model is known; the real one is written at the end.
    const std::uint32_t zeros[rp::dwords] = {};
    std::uint16_t serial = 0;
    Status st = 0;
    MS_elem_StoreElement(spec, rp::dwords, zeros, serial, h, st);
    if (st != 0 || h.number == 0) {
        if (block >= 0) MS_blk_Free(block);
        h = ElementHandle{};
        return 1;
    }
    char digits[2] = {'0', '0'};
    if (MS_file_AllocateImageNumber(h.model, digits) != 0) {
        // A raster element without an image number is not left behind.
        Status ignored = 0;
        MS_elem_DeleteElement(h, ignored);
        if (block >= 0) MS_blk_Free(block);
        h = ElementHandle{};
        return 1;
    }
    if (like && like->number != 0) {
        std::int16_t attr[10] = {}, len = 0;
        MS_attr_GetAttributes10(*like, attr, len);
        if (len > 0) {
            std::int16_t mine[10] = {}, mineLen = 0;
            MS_attr_GetAttributes10(h, mine, mineLen);
            // The new element takes the source's look (visibility, style,
            // size, colour and attribute bytes), not its type, owner or serial.
            for (int w = 2; w <= 7; ++w) mine[w] = attr[w];
            MS_attr_SetElementAttributes(h, mine);
        }
    }
    // The payload keeps the units digit first: image number 42 arrives as '4', '2' and is stored
    // as '2', '4'.
    im.number[0] = static_cast<std::uint8_t>(digits[1]);
    im.number[1] = static_cast<std::uint8_t>(digits[0]);
    im.block = block;
    im.dataLength = length;
    MS_file_AttachImageBlock(h, block, length);
    RAS_image_Write(h, im);
    return 0;
}

// The old blocks are freed first, so pixels still needed from them must have been decoded before
// the call, and the new block must not be one already recorded for this element.
void RAS_image_ReplaceBlock(const ElementHandle& h, RasterImage& im, std::int16_t block, std::int32_t length) {
    // Only the blocks recorded as the element's are freed: a block it names
    // without owning it (a stale handle) is left to its owner.
    MS_file_FreeImageBlocks(h.model, h.number);
    im.block = block;
    im.dataLength = length;
    MS_file_AttachImageBlock(h, block, length);
    RAS_image_Write(h, im);
}

Status RAS_image_Delete(const ElementHandle& h) {
    // Freed while the element still exists, and whatever status its deletion then returns.
    MS_file_FreeImageBlocks(h.model, h.number);
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    return st;
}

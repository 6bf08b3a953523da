// Turning, mirroring and inverting the pixels of raster elements. Both
// operations decode every row of the old image block, build the new image,
// pack its rows into a new block and only then let the old block go: a
// failure at any step leaves the element as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "display/view_scale.h"
#include "platform/gwl.h"
#include "platform/regist.h"
#include "raster/cmd.h"
#include "raster/drv.h"
#include "raster/image.h"
#include "session/msg.h"
#include "store/blk.h"
#include "store/packrow.h"

namespace {

// Messages of section 28.
constexpr std::int16_t kMsgDone = 1, kMsgPercent = 29, kMsgPacking = 30, kMsgTurning = 32;
constexpr const char* kDefaultCancelWord = "interrupt";
// A longer setting is cut to this length and a shorter one used as it is; a missing or empty
// setting gives the default, which has exactly nine letters.
constexpr std::size_t kCancelWordChars = 9;

// Where pixel (c, r) of the source goes, by request: the destination's
// column and row.
struct Placement {
    std::int32_t mode = 0;
    std::int32_t t = 0;  // tenths of a degree, for turns
    std::int64_t width = 0, rows = 0;
    // For a source 3 wide with 2 rows, 900 sends (0, 0) to (1, 0) and (2, 1) to (0, 2); 2700 sends
    // them to (0, 2) and (1, 0). Any other turn value falls into the 2700 case, so RAS_cmd_Rotate
    // lets only the three real turns get here. Mirroring both ways gives the same places as a half
    // turn.
    void at(std::int64_t c, std::int64_t r, std::int64_t& dc, std::int64_t& dr) const {
        if (mode == kTurn) {
            switch (t) {
            case 900: dc = rows - 1 - r, dr = c; return;
            case 1800: dc = width - 1 - c, dr = rows - 1 - r; return;
            default: dc = r, dr = width - 1 - c; return;  // 2700
            }
        }
        dc = mode == kMirrorDown ? c : width - 1 - c;
        dr = mode == kMirrorAcross ? r : rows - 1 - r;
    }
    bool quarter() const { return mode == kTurn && (t == 900 || t == 2700); }
};

void failed(const char* what) { kvdtrdv_status_printf("Raster image: %s; the image is unchanged.\n", what); }

}  // namespace

std::string RAS_cmd_CancelWord() {
    const char* v = C_regist_GetKey("KVDRAFT_CANCEL_WORD");
    std::string word = v && *v ? v : kDefaultCancelWord;
    if (word.size() > kCancelWordChars) word.resize(kCancelWordChars);
    return word;
}

std::int32_t RAS_cmd_Rotate(const ElementHandle& h, std::int32_t progress, std::int32_t mode, float angle) {
    RasterImage im;
    if (!RAS_image_Read(h, im)) return -1;
    if (mode < kTurn || mode > kMirrorBoth) return 0;

    // An axis-parallel direction is part of the turn; any other is kept.
    const bool axisParallel = std::fabs(im.direction[0]) < kRasterDirectionTolerance ||
                              std::fabs(im.direction[1]) < kRasterDirectionTolerance;
    // The angle asked for and the one the element already has are added up. Direction (0, 1) with
    // an angle of 90 gives 180 degrees, t = 1800, so the pixels make a half turn and the direction
    // can be reset to (1, 0).
    double total = angle;
    if (axisParallel) {
        const double current = std::atan2(im.direction[1], im.direction[0]) * 180.0 / 3.14159265358979323846;
        if (std::fabs(current) > kRasterDirectionTolerance) total += current;
    }
    double tenths = std::trunc(total * 10.0);
    // An angle that is not finite counts as 0; converting it to an integer would be undefined.
    if (!std::isfinite(tenths)) tenths = 0;
    auto t = static_cast<std::int32_t>(std::fmod(tenths, 3600.0));
    // fmod keeps the sign of its operand: -90 degrees gives -900, which becomes 2700.
    if (t < 0) t += 3600;

    // Checked before the turn is examined, so a damaged image returns -1 even for an angle that
    // would change no pixels.
    const int check = RAS_image_Check(im);
    if (check == kImageNoData) return -1;
    if (check != kImageSound) {
        failed(check == kImageTooLarge ? "it is larger than KVDRAFT_RASTER_MAX_MB allows" : "its payload is damaged");
        return -1;
    }
    if (mode == kTurn && t != 900 && t != 1800 && t != 2700) {
        // No pixels change; a direction folded into a whole turn is upright.
        if (t == 0 && axisParallel) {
            im.direction[0] = 1.0f;
            im.direction[1] = 0.0f;
            RAS_image_Write(h, im);
        }
        return 0;
    }

    const std::int32_t depth = RAS_image_Depth(im);
    Placement place{mode, t, im.width, im.rows};
    const std::int64_t W2 = place.quarter() ? im.rows : im.width;
    const std::int64_t H2 = place.quarter() ? im.width : im.rows;
    const std::int64_t B2 = RAS_image_RowBytes(W2, depth);
    // The limit is tested again because rows are padded to whole bytes: a 1-bit row of 8000 pixels
    // needs 1000 bytes, but turned by a quarter it becomes 8000 rows of at least one byte. The
    // 64-bit product is checked before any memory is asked for.
    if (!RAS_drv_WithinLimit(B2 * H2) || W2 > INT32_MAX || H2 > INT32_MAX) {
        failed("it is larger than KVDRAFT_RASTER_MAX_MB allows");
        return -1;
    }
    std::vector<std::uint8_t> dest, row;
    try {
        dest.assign(static_cast<std::size_t>(B2 * H2), 0);
        row.assign(static_cast<std::size_t>(RAS_image_RowBytes(im.width, depth)), 0);
    } catch (const std::bad_alloc&) {
        failed("there is no memory for the turned image");
        return -1;
    }

    if (progress) SES_msg_Show(kMsgTurning);
    const std::string cancelWord = progress ? RAS_cmd_CancelWord() : std::string();
    // At least 1, so the remainder below never divides by zero. With 250 rows the step is 2 and
    // row 198 shows 100; later rows are held at 100. With 40 rows the display ends at 40.
    const std::int32_t step = std::max(im.rows / 100, 1);
    RasterRowReader reader(im);
    for (std::int64_t r = 0; r < im.rows; ++r) {
        if (progress && r % step == 0) {
            const auto percent = static_cast<std::int16_t>(std::min<std::int64_t>(r / step + 1, 100));
            DSP_msg_ShowWords(kMsgPercent, 1, &percent);
            // Polled only at progress steps, so a call without progress cannot be cancelled. The
            // element has not been written yet, so returning here changes nothing.
            if (GW_event_TakeText(cancelWord) == GW_OK) {
                SES_msg_Show(kMsgDone);
                SES_msg_ClearLine(3);
                return -1;
            }
        }
        if (!reader.Next(row.data())) {
            failed("a row of it cannot be read");
            return -1;
        }
        for (std::int64_t c = 0; c < im.width; ++c) {
            // A 1-bit scan is mostly clear: a clear byte sets nothing.
            if (depth == 1 && (c & 7) == 0 && row[static_cast<std::size_t>(c >> 3)] == 0) {
                // Together with the loop's own increment this moves on to the next byte; in the
                // last byte it may pass the width, which just ends the row.
                c += 7;
                continue;
            }
            std::int64_t dc = 0, dr = 0;
            place.at(c, r, dc, dr);
            if (depth == 8) {
                dest[static_cast<std::size_t>(dr * B2 + dc)] = row[static_cast<std::size_t>(c)];
            } else if ((row[static_cast<std::size_t>(c >> 3)] >> (7 - (c & 7))) & 1) {
                // The leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1. The
                // image was filled with zeros, so only set pixels need writing.
                dest[static_cast<std::size_t>(dr * B2 + (dc >> 3))] |= static_cast<std::uint8_t>(0x80 >> (dc & 7));
            }
        }
    }

    if (progress) SES_msg_Show(kMsgPacking);
    RasterBlockBuilder builder;
    if (!builder.Begin(2 * static_cast<std::int64_t>(im.dataLength))) {
        failed("there is no memory for the turned image");
        return -1;
    }
    // The colour map lies at the start of an 8-bit image's block, ahead of the rows, and must be
    // appended first. The pixel values are moved unchanged, so the same map still fits them.
    if (depth == 8) {
        std::uint8_t map[kRasterColourMapBytes];
        if (MS_blk_ReadBytesLong(im.block, 0, map, kRasterColourMapBytes) != 0 ||
            !builder.Append(map, kRasterColourMapBytes)) {
            failed("its colour map cannot be copied");
            return -1;
        }
    }
    for (std::int64_t r = 0; r < H2; ++r)
        if (!builder.AppendRow(im.encoding, dest.data() + r * B2, static_cast<std::int32_t>(B2))) {
            failed("its turned rows do not fit an image block");
            return -1;
        }
    std::int32_t used = 0;
    const std::int16_t block = builder.Finish(0, used);
    if (block < 0) {
        failed("there is no memory for the turned image");
        return -1;
    }
    im.rows = static_cast<std::int32_t>(H2);
    im.width = static_cast<std::int32_t>(W2);
    if (place.quarter()) {
        // The pixels' own sizes turn with them.
        std::swap(im.resolution[0], im.resolution[1]);
        std::swap(im.scale[0], im.scale[1]);
    }
    // A turn takes an axis-parallel direction into the pixels; a mirror, and
    // a turn of an image at another angle, keep the direction.
    if (mode == kTurn && axisParallel) {
        im.direction[0] = 1.0f;
        im.direction[1] = 0.0f;
    }
    // Hands over the record together with the new block, so size, scales and direction must all be
    // set in im before this call.
    RAS_image_ReplaceBlock(h, im, block, used);
    if (progress) {
        SES_msg_Show(kMsgDone);
        SES_msg_ClearLine(3);
    }
    return 0;
}

void RAS_cmd_InvertBits(const ElementHandle& h, std::int16_t& status) {
    // Set first, so that every early return below reports failure; only the last line sets 0.
    status = 1;
    RasterImage im;
    if (!RAS_image_Read(h, im) || RAS_image_Depth(im) != 1) return;
    const int check = RAS_image_Check(im);
    if (check != kImageSound) {
        if (check != kImageNoData) failed("its payload is damaged or too large");
        return;
    }
    const std::uint8_t pack = im.encoding == kRowBitRuns ? static_cast<std::uint8_t>(kRowByteRuns) : im.encoding;
    RasterRowReader reader(im);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(reader.RowBytes()));
    RasterBlockBuilder builder;
    if (!builder.Begin(4 * static_cast<std::int64_t>(im.dataLength))) {
        failed("there is no memory for the inverted image");
        return;
    }
    // Each row is decoded, complemented and packed before the next is read, so one row buffer is
    // enough, unlike a turn, which needs the whole image at once.
    for (std::int32_t r = 0; r < im.rows; ++r) {
        if (!reader.Next(row.data())) {
            failed("a row of it cannot be read");
            return;
        }
        // The complement is computed as an int and cut back to a byte: 0x0F becomes 0xF0.
        for (auto& b : row) b = static_cast<std::uint8_t>(~b);
        if (!builder.AppendRow(pack, row.data(), reader.RowBytes())) {
            failed("its inverted rows do not fit an image block");
            return;
        }
    }
    std::int32_t used = 0;
    const std::int16_t block = builder.Finish(0, used);
    if (block < 0) return;
    // The new rows were packed with this encoding, so it must be recorded along with the block or
    // they would later be decoded wrongly.
    im.encoding = pack;
    RAS_image_ReplaceBlock(h, im, block, used);
    status = 0;
}

// raster/drop.cpp — raster image files placed as raster image elements, chosen
// by the operator or dropped on a window.
#include "raster/drop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "raster/row.h"
#include "session/sess.h"
#include "session/area.h"
#include "session/input.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/packrow.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"

// Turns an image file into a raster element, with PLACEMENT carrying the request, the dialog state
// and the outcome between the calls. RAS_drop_PlaceFile fills PLACEMENT, then either calls
// RAS_drop_Place at once or opens the dialog and waits while RAS_drop_DialogEvent reacts to the
// operator. The dialog first describes the file without its pixels; RAS_drop_Place probes and
// reads it again, packs the rows into a block, stores the element and hands the block to it. Image
// and BlockGuard give back the driver's data and the block on each early return, so a failure
// needs no more than a status and a reason.
PlacementState PLACEMENT;

void RAS_drop_Reset() {
    // The form is closed while its id is still known; the fresh state below sets the id to -1.
    if (PLACEMENT.formId >= 0) RAS_drop_CloseDialog(0);
    PLACEMENT = PlacementState{};
}

namespace {

constexpr int kEnlargements = 4;
constexpr std::int32_t kColourMapBytes = 768;
// Room added to the first size estimate of an image with a colour map. The map itself takes 768
// bytes (3 x 256), so the other 2304 are slack for the rows.
constexpr std::int32_t kColourMapRoom = 3072;
// A dialog resolution counts when it is above 0 and at most this; otherwise the file's own
// resolution is used.
constexpr float kResolutionMax = 4096.0f;
// The count of a byte-run row is 16 bits.
constexpr std::int32_t kPackCapacityMax = 65535 + 2;
constexpr char kTiffPrefix[] = "TIFF";
constexpr std::int32_t kPhotometricPalette = 3;

// Owns what a driver has read. open is set once a probe has installed the driver, and cleared
// after a release so that the destructor does not release a second time.
struct Image {
    RasterDriver drv;
    ImageDescriptor d;
    bool open = false;
    ~Image() {
        if (open && drv.release) drv.release(d);
    }
    void release() {
        if (open && drv.release) drv.release(d);
        open = false;
    }
};

// Frees a block unless it was handed on.
struct BlockGuard {
    // -1 means there is nothing to free. Whoever frees the block or hands it on must set this back
    // to -1.
    std::int16_t block = -1;
    ~BlockGuard() {
        if (block >= 0) MS_blk_Free(block);
    }
};

// A silent session and mode 2 run without the dialog, so there are no fields to update.
bool progressShown(std::int32_t mode) { return !SES_sess_Silent && mode != 2; }

// The message-area texts of a file that cannot be described, by its code.
constexpr const char* kNotAnImage = "%s is not an image file that can be read";
// Chosen when the description returns -2 and neither the size limit nor a reader has given a
// reason.
constexpr const char* kNotSupported = "%s is an image of a kind that cannot be placed";
// The same with the reader's reason: what the file is and why it cannot be placed.
constexpr const char* kCannotBePlaced = "%s cannot be placed: %s";
// The drawing area, the dialog's parent; the screen when there is none.
constexpr std::int32_t kDialogParent = OBJ_DRAWING_AREA;
constexpr std::int32_t kScreenParent = OBJ_ROOT;

// A field of the dialog while it is open.
void setField(std::int32_t key, const char* text) {
    // Without a panel the text is dropped, so the callers need not ask whether the dialog is open.
    if (PLACEMENT.panel) UIT_panel_SetItemText(PLACEMENT.panel.get(), key, text);
}

void setNumber(std::int32_t key, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    setField(key, text);
}

void setResolution(std::int32_t key, float value) {
    char text[48];
    // The largest float prints as 39 digits, a point and one decimal; with a sign and the
    // terminator that is 43 characters, within the buffer.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    setField(key, text);
}

// The bar of the progress field (a plain area), its outline and a fill of
// percent of its width drawn again in its body segment.
void drawBar(std::int32_t handle, std::int32_t percent) {
    PanelItem* bar = UIT_panel_FindItem(PLACEMENT.panel.get(), DROP_KEY_BAR);
    if (bar == nullptr || bar->segment != handle || bar->body == 0) return;
    // The two corners of the rectangle may come in either order, so they are sorted before the
    // fill is measured.
    const float x0 = std::min(bar->rect[0], bar->rect[2]), x1 = std::max(bar->rect[0], bar->rect[2]);
    const float y0 = std::min(bar->rect[1], bar->rect[3]), y1 = std::max(bar->rect[1], bar->rect[3]);
    // The fill's right end: for a bar from 10 to 210 at 25 percent, x = 10 + 200 * 25 / 100 = 60.
    const float x = x0 + (x1 - x0) * static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    const StyleBody& style = PLACEMENT.panel->style;
    GW_win_Select(PLACEMENT.panel->window);
    // The old outline and fill are deleted first, then the body is opened again inside the bar's
    // segment. The two opens need the two closes at the end.
    GW_seg_Delete(bar->body);
    GW_seg_Open(bar->segment);
    GW_seg_Open(bar->body);
    GW_draw_SelectPen(style.colours[1]);
    GW_draw_Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    GW_draw_SelectPen(style.colours[12]);
    constexpr int kFillLines = 8;
    // Seven horizontal lines at eighths of the height make the fill. At 0 percent x equals x0 and
    // only the outline is drawn.
    for (int i = 1; i < kFillLines && x > x0; ++i) {
        const float y = y0 + (y1 - y0) * static_cast<float>(i) / kFillLines;
        GW_draw_Polyline({{x0, y}, {x, y}});
    }
    GW_seg_Close();
    GW_seg_Close();
    GW_draw_Update();
}

// Records the outcome but does not end the placement: each caller returns right after it.
void fail(std::int16_t status, const char* why) {
    PLACEMENT.status = status;
    PLACEMENT.failure = why;
}

// Why a read failed, for the placement's failure text.
const char* refusalText() {
    // The size limit comes before a reader's own reason, and the general text is the last resort.
    // Both sources keep their value until RAS_drv_ClearRefusal, so they must be cleared before the
    // read they are to explain.
    if (RAS_drv_TooLarge()) return "it is larger than KVDRAFT_RASTER_MAX_MB allows";
    if (*RAS_drv_Refusal()) return RAS_drv_Refusal();
    return "it is not an image file that can be read";
}

// The sense of a bilevel image: 1 when its clear bits are black. A TIFF says
// it by its photometric interpretation; an image with a palette (a TIFF
// colour map, the colour entries of a window dump) by which of its two
// entries is the darker.
std::uint8_t senseOf(const ImageDescriptor& d) {
    // Deeper images carry their colours in the map, so the sense stays 0 for them.
    if (d.bitsPerPixel > 1) return 0;
    const bool tiff = std::strncmp(d.formatName, kTiffPrefix, 4) == 0;
    // In TIFF, photometric interpretation 1 means that zero is black, which is the sense 1 asked
    // for here.
    if (tiff && d.photometric != kPhotometricPalette) return d.photometric == 1 ? 1 : 0;
    // A weighted brightness in 32nds, with green counting most. Entry 0 black and entry 1 white
    // give 0 < 8160, so the result is 1; two equally bright entries give 0.
    auto grey = [&](int i) { return 11 * d.red[i] + 16 * d.green[i] + 5 * d.blue[i]; };
    return grey(0) < grey(1) ? 1 : 0;
}

// Unpacks pixels of `bits` bits (most significant first) into one byte each,
// at most width of them. The number unpacked.
std::int32_t unpackPixels(const std::uint8_t* row, std::int32_t n, std::int32_t bits, std::int32_t width,
                          std::uint8_t* out) {
    if (bits == 8) {
        const std::int32_t m = std::min(n, width);
        std::memcpy(out, row, static_cast<std::size_t>(m));
        return m;
    }
    // The smaller of what the row holds and what is wanted: 3 bytes of 4-bit pixels hold 6, but a
    // width of 5 unpacks 5. The product is taken in 64 bits so that a long row cannot overflow it.
    const std::int64_t total = std::min<std::int64_t>(static_cast<std::int64_t>(n) * 8 / bits, width);
    for (std::int64_t i = 0; i < total; ++i) {
        std::uint32_t v = 0;
        for (std::int32_t b = 0; b < bits; ++b) {
            // Pixels are addressed by bit, so one may straddle two bytes when the depth does not
            // divide 8. With 4 bits, the byte 0xA7 gives 10 and then 7.
            const std::int64_t bit = i * bits + b;
            v = v << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
        }
        out[i] = static_cast<std::uint8_t>(v);
    }
    return static_cast<std::int32_t>(total);
}

}  // namespace

void RAS_drop_NearestToLast(const ImageDescriptor& d, std::int32_t& index) {
    index = 0;
    // Above any possible distance (3 x 255 = 765), so entry 0 replaces it and index ends up on a
    // real entry.
    int best = 1 << 30;
    for (int i = 0; i < 255; ++i) {
        const int dist = std::abs(d.red[i] - d.red[255]) + std::abs(d.green[i] - d.green[255]) +
                         std::abs(d.blue[i] - d.blue[255]);
        if (dist < best) {
            best = dist;
            index = i;
        }
    }
}

void RAS_drop_ShowProgress(std::int32_t row, std::int32_t rows) {
    // Guards the division below.
    if (rows <= 0) return;
    const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(row) * 100 / rows);
    // Draws when the whole percentage changes, not for each row: with 1000 rows that is once in
    // ten. The start value -1 lets 0 percent be drawn, and a new pass over the rows moves the bar
    // back to 0.
    if (percent != PLACEMENT.lastPercent && PLACEMENT.panel) {
        const std::int32_t bar = UIT_panel_GetItemHandle(PLACEMENT.panel.get(), DROP_KEY_BAR);
        if (bar != 0) {
            drawBar(bar, percent);
            char text[16];
            std::snprintf(text, sizeof text, "%d %%", static_cast<int>(percent));
            setField(DROP_KEY_PERCENT, text);
        }
    }
    PLACEMENT.lastPercent = percent;
}

// The order of the steps limits what a failure must undo. Until the element is stored there is
// just the block, which the guard frees; after that, a missing image number also requires the
// element to be deleted.
void RAS_drop_Place(std::int32_t mode) {
    PLACEMENT.failure.clear();
    PLACEMENT.lastPercent = -1;
    // Drops the reasons left by an earlier file, which refusalText would otherwise report for this
    // one.
    RAS_drv_ClearRefusal();
    const char* name = PLACEMENT.file.c_str();
    Image img;
    std::int32_t r = RAS_drv_Probe(name, img.drv);
    if (r == 0) {
        // Set before the read, so that a read that fails halfway is released too.
        img.open = true;
        r = img.drv.read(name, 1, img.d);
    }
    if (r != 0) {
        fail(static_cast<std::int16_t>(r), refusalText());
        return;
    }
    const ImageDescriptor& d = img.d;
    const std::int32_t bits = d.bitsPerPixel, width = d.width, rows = d.height;
    // A reader that keeps its rows in memory and could not have them (the
    // JPEG reader describes such an image without pixels) leaves nothing to
    // place: a blank image is not stored in its stead.
    const bool inMemory = img.drv.getRow == RAS_buf_GetRow || img.drv.getRow == RAS_buf_GetLine;
    // An image without width or height is left to the next check, which has its own reason for it.
    if (inMemory && d.pixels.empty() && width > 0 && rows > 0) {
        fail(RAS_DROP_FAILED, "there is no memory for its pixels");
        return;
    }
    // The arithmetic below relies on this range: 8 / bits must be at least 1, and an unpacked
    // pixel must fit one byte.
    if (bits < 1 || bits > 8 || width <= 0 || rows <= 0) {
        fail(RAS_DROP_FAILED, "its pixels cannot be stored (depth above 8 bits or no pixels)");
        return;
    }
    const std::uint8_t negative = senseOf(d);
    float xres = d.xResolution, yres = d.yResolution;
    if (PLACEMENT.xResolution > 0 && PLACEMENT.xResolution <= kResolutionMax) xres = PLACEMENT.xResolution;
    if (PLACEMENT.yResolution > 0 && PLACEMENT.yResolution <= kResolutionMax) yres = PLACEMENT.yResolution;

    const std::int64_t per = 8 / bits;
    // A first guess at the packed size, taken from the unpacked rows: 100 x 50 pixels of 4 bits
    // give 50 bytes a row, 2500 in all, plus 3072 for the map, so 5572. Rows that pack badly may
    // need more, which the loop below provides.
    std::int64_t size = (width + per - 1) / per * static_cast<std::int64_t>(rows) + (bits > 1 ? kColourMapRoom : 0);
    // The block's size is passed as a 32-bit number, so INT32_MAX bounds it whatever the
    // configured limit is.
    if (!RAS_drv_WithinLimit(size) || size > INT32_MAX) {
        fail(RAS_DROP_FAILED, "it is larger than KVDRAFT_RASTER_MAX_MB allows");
        return;
    }
    const std::int32_t n = img.drv.rowBytes(d);
    if (n <= 0) {
        fail(RAS_DROP_FAILED, "its rows cannot be read");
        return;
    }
    // Byte runs take at most two bytes for each byte of the row (a record of
    // one byte), and the row's count two more.
    const std::int64_t rowLength = bits > 1 ? width : n;
    // A bilevel row of 13 bytes gets 2 * 13 + 2 = 28 bytes; a row of 40000 would get 80002 and is
    // held to 65537.
    const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::int64_t>(2 * rowLength + 2, kPackCapacityMax));
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(capacity) + 4);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(std::max(n, width)) + 4);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) + 4);
    std::int32_t replacement = 0;
    // Pixel value 255 is not stored: such pixels take the nearest other colour. Images below 8
    // bits reach at most 127, so nothing changes for them.
    if (bits > 1) RAS_drop_NearestToLast(d, replacement);

    BlockGuard guard;
    std::int32_t used = 0;
    // Each pass packs the whole image from row 0 into a new block, so a driver must be able to
    // give its rows again from the start. With four enlargements there are at most five passes,
    // the last with 16 times the first size.
    for (int attempt = 0;; ++attempt) {
        guard.block = MS_blk_Allocate(static_cast<std::int32_t>(size));
        if (guard.block < 0) {
            fail(RAS_DROP_FAILED, "there is no memory for its image block");
            return;
        }
        std::int32_t pos = 0;
        if (bits > 1) {
            // The block starts with the map as three runs of 256 bytes, red, green and blue, and
            // the rows follow from byte 768. A bilevel block has no map and its rows start at 0.
            MS_blk_WriteBytes(guard.block, 0, d.red, 256);
            MS_blk_WriteBytes(guard.block, 256, d.green, 256);
            MS_blk_WriteBytes(guard.block, 512, d.blue, 256);
            pos = kColourMapBytes;
        }
        if (progressShown(mode)) setNumber(DROP_KEY_SIZE, size);
        bool fits = true;
        for (std::int32_t y = 0; y < rows; ++y) {
            if (progressShown(mode)) RAS_drop_ShowProgress(y, rows);
            // Bytes the driver does not fill read as zero instead of keeping the previous row's.
            std::fill(raw.begin(), raw.end(), 0);
            // A row the driver cannot give (a file cut short or damaged after
            // its header) refuses the image: stored blank, it went unnoticed.
            if (img.drv.getRow(img.d, raw.data(), y) < 0) {
                char why[96];
                std::snprintf(why, sizeof why, "row %d of %d cannot be read: the file is cut short or damaged",
                              static_cast<int>(y + 1), static_cast<int>(rows));
                fail(RAS_DROP_FAILED, why);
                return;
            }
            const std::uint8_t* row = raw.data();
            std::int32_t length = n;
            if (bits > 1) {
                // When the row holds fewer pixels than the width, the rest stay 0.
                std::fill(pixels.begin(), pixels.end(), 0);
                unpackPixels(raw.data(), n, bits, width, pixels.data());
                for (std::int32_t x = 0; x < width; ++x)
                    if (pixels[static_cast<std::size_t>(x)] == 255) pixels[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(replacement);
                // What is packed from here on is one byte for each pixel, whatever the depth of
                // the file.
                row = pixels.data();
                length = width;
            }
            // Goes in as the room available and comes back as the packed length, so it must be set
            // again for each row.
            std::int32_t room = capacity;
            std::int16_t st = 0;
            RAS_row_Pack(1, static_cast<std::uint8_t>(kRowByteRuns), row, length, packed.data(), room, st);
            if (st != 0) {
                fail(RAS_DROP_FAILED, "a row does not pack into 65535 bytes");
                return;
            }
            // Checked before writing, so nothing is written past the block's end. The packed rows
            // lie one after another without padding, and their lengths differ.
            if (static_cast<std::int64_t>(pos) + room > size) {
                fits = false;
                break;
            }
            MS_blk_WriteBytesLong(guard.block, pos, packed.data(), room);
            pos += room;
        }
        if (fits) {
            used = pos;
            break;
        }
        MS_blk_Free(guard.block);
        // The block is already freed; left in the guard, it would be freed again by the return
        // below.
        guard.block = -1;
        // size is 64 bits wide and was at most INT32_MAX, so doubling cannot overflow before the
        // check.
        size *= 2;
        if (attempt + 1 > kEnlargements || size > INT32_MAX || !RAS_drv_WithinLimit(size)) {
            fail(RAS_DROP_FAILED, attempt + 1 > kEnlargements ? "its rows do not fit the image block"
                                                               : "it is larger than KVDRAFT_RASTER_MAX_MB allows");
            return;
        }
    }
    // The driver's pixels go before the exact block is allocated, so the two are not held
    // together. Nothing after this point reads the description; depth, size and resolutions were
    // copied.
    img.release();

    // The data length counts one byte past the rows, and the block keeps it.
    const std::int32_t dataLength = used + 1;
    // The block is cut to its exact length: 5000 bytes used give a block of 5001. If no second
    // block can be had, the larger one is kept.
    if (size != dataLength) {
        const std::int16_t exact = MS_blk_Allocate(dataLength);
        if (exact >= 0) {
            MS_blk_CopyBlock(exact, guard.block, used);
            MS_blk_Free(guard.block);
            guard.block = exact;
        } else if (size < dataLength && MS_blk_Resize(guard.block, dataLength) < 0) {
            fail(RAS_DROP_FAILED, "there is no memory for its image block");
            return;
        }
    }

    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t zeros[rasterpayload::dwords] = {};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    // The element is stored with an empty payload first, because the image number is asked for by
    // its model and the block is attached to its handle. The real payload replaces the zeros at
    // the end.
    MS_elem_StoreElement(spec, rasterpayload::dwords, zeros, serial, h, st);
    if (st != 0 || h.number == 0) {
        fail(RAS_DROP_FAILED, "the element cannot be stored");
        return;
    }
    char digits[2] = {'0', '0'};
    if (MS_file_AllocateImageNumber(h.model, digits) != 0) {
        // A raster element without an image number would name another image's block.
        Status ignored = 0;
        // The deletion's own status is set aside, so the shortage of numbers stays the reported
        // reason. The guard frees the block.
        MS_elem_DeleteElement(h, ignored);
        fail(RAS_DROP_FAILED, "all 99 image numbers of the drawing are in use");
        return;
    }
    std::uint8_t p[rasterpayload::bytes] = {};
    namespace rp = rasterpayload;
    le::putf32(p + rp::centreX, PLACEMENT.point[0]);
    le::putf32(p + rp::centreY, PLACEMENT.point[1]);
    // The image lies along the x axis, unturned and at scale 1.
    le::putf32(p + rp::directionX, 1.0f);
    le::putf32(p + rp::directionY, 0.0f);
    le::putf32(p + rp::scaleX, 1.0f);
    le::putf32(p + rp::scaleY, 1.0f);
    le::put32(p + rp::rows, static_cast<std::uint32_t>(rows));
    le::put32(p + rp::width, static_cast<std::uint32_t>(width));
    le::putf32(p + rp::xResolution, xres);
    le::putf32(p + rp::yResolution, yres);
    // The digits are stored units first: for image 07, byte 40 holds '7' and byte 41 holds '0'.
    p[rp::imageNumber] = static_cast<std::uint8_t>(digits[1]);
    p[rp::imageNumber + 1] = static_cast<std::uint8_t>(digits[0]);
    p[rp::negative] = negative;
    p[rp::encoding] = static_cast<std::uint8_t>(kRowByteRuns);
    // Depths from 2 to 8 are recorded as 8, since their pixels were stored as one byte each.
    le::put16(p + rp::bitsPerPixel, static_cast<std::uint16_t>(bits > 1 ? 8 : 1));
    le::put16(p + rp::imageBlock, static_cast<std::uint16_t>(guard.block));
    le::put32(p + rp::dataLength, static_cast<std::uint32_t>(dataLength));
    // The store records the element as the block's owner; the payload as a
    // whole is written after it.
    MS_file_AttachImageBlock(h, guard.block, dataLength);
    MS_elem_WriteData(h, rp::dwords, 0, p);
    // The element owns the block now. Left in the guard, the block would be freed on return while
    // the payload still names it.
    guard.block = -1;
    PLACEMENT.element = h;
    PLACEMENT.status = RAS_DROP_PLACED;
}

void RAS_drop_PlaceFile(std::int32_t mode, const float point[2], const char* file, ElementHandle& element,
                        std::int16_t& status) {
    // Returns before PLACEMENT is touched, and the caller's element stays as it was.
    if (!file || !point) {
        status = RAS_DROP_FAILED;
        return;
    }
    try {
        // The copy of the name may run out of memory, so it comes before the other fields change.
        PLACEMENT.file = file;
    } catch (const std::bad_alloc&) {
        status = RAS_DROP_FAILED;
        return;
    }
    PLACEMENT.element = element;
    PLACEMENT.point[0] = point[0];
    PLACEMENT.point[1] = point[1];
    PLACEMENT.status = RAS_DROP_FAILED;
    PLACEMENT.failure.clear();
    if (SES_sess_Silent || mode == 2) {
        RAS_drop_Place(mode);
    } else {
        PLACEMENT.xResolution = PLACEMENT.yResolution = 0;
        const std::int32_t r = RAS_drop_Dialog();
        if (r != 0) {
            PLACEMENT.status = static_cast<std::int16_t>(r);
        } else {
            // Place and cancel set the status and close the dialog; a wait
            // that ends any other way leaves it cancelled, and nothing stored.
            PLACEMENT.status = RAS_DROP_CANCELLED;
            std::int16_t word = 0;
            // The buttons do their work inside this wait, through RAS_drop_DialogEvent. A form
            // still open afterwards means that neither button ended it, so it is closed here.
            SES_input_Wait(kPlacementWaitMask, word);
            if (PLACEMENT.formId >= 0) RAS_drop_CloseDialog(0);
        }
    }
    // On a failure or a cancel this is the handle the caller passed in.
    element = PLACEMENT.element;
    status = PLACEMENT.status;
}

// --- The dialog ----------------------------------------------------------------------

std::int32_t RAS_drop_Describe(std::int32_t fill) {
    RAS_drv_ClearRefusal();
    Image img;
    std::int32_t r = RAS_drv_Probe(PLACEMENT.file.c_str(), img.drv);
    if (r == 0) {
        img.open = true;
        r = img.drv.read(PLACEMENT.file.c_str(), 0, img.d);
        if (r == 0 && fill) RAS_drop_FillFields(img.d);
    }
    // Released by hand rather than by the destructor, because the result is returned when probe
    // and read went well. Clearing open then keeps the destructor from repeating it.
    const std::int32_t released = img.open && img.drv.release ? img.drv.release(img.d) : 0;
    img.open = false;
    return r != 0 ? r : released;
}

void RAS_drop_FillFields(const ImageDescriptor& d) {
    setField(DROP_KEY_FORMAT, d.formatName);
    setNumber(DROP_KEY_RESERVED, d.reserved);
    setField(DROP_KEY_FILE, PLACEMENT.file.c_str());
    setResolution(DROP_KEY_XRES, d.xResolution);
    setResolution(DROP_KEY_YRES, d.yResolution);
    setField(DROP_KEY_COMPRESSION, d.compression);
    setNumber(DROP_KEY_WIDTH, d.width);
    setNumber(DROP_KEY_HEIGHT, d.height);
    setNumber(DROP_KEY_BITS, d.bitsPerPixel);
    setField(DROP_KEY_COLOURS, d.colourKind);
    setField(DROP_KEY_EXTRA, d.extra);
    // The unpacked size of the pixels: 640 x 480 at 8 bits shows 307200. RAS_drop_Place later puts
    // the block's size in the same field.
    setNumber(DROP_KEY_SIZE, static_cast<long long>(d.bitsPerPixel) * d.width * d.height / 8);
    PLACEMENT.xResolution = d.xResolution;
    PLACEMENT.yResolution = d.yResolution;
    if (PLACEMENT.panel) UIT_panel_EditItem(PLACEMENT.panel.get(), DROP_KEY_XRES);
}

std::int32_t RAS_drop_Dialog() {
    // The file is tried before any form is made, so an unreadable one is explained in the message
    // area without a dialog appearing.
    const std::int32_t r = RAS_drop_Describe(0);
    if (r != 0) {
        SES_area_SetCallback(RAS_drop_AreaCallback);
        PLACEMENT.failure = refusalText();
        if (RAS_drv_TooLarge() || *RAS_drv_Refusal())
            SES_area_Printf(kCannotBePlaced, PLACEMENT.file.c_str(), PLACEMENT.failure.c_str());
        else
            SES_area_Printf(r == -2 ? kNotSupported : kNotAnImage, PLACEMENT.file.c_str());
        return r;
    }
    std::int32_t id = UIT_desc_CreateForm(kPlacementForm, kDialogParent, RAS_drop_DialogInit, RAS_drop_CloseDialog,
                                          RAS_drop_DialogEvent);
    if (id < 0)
        id = UIT_desc_CreateForm(kPlacementForm, kScreenParent, RAS_drop_DialogInit, RAS_drop_CloseDialog,
                                 RAS_drop_DialogEvent);
    // Stored before the redraw, because RAS_drop_DialogInit finds its form by this id and does
    // nothing while it is negative.
    PLACEMENT.formId = id;
    if (id < 0) {
        // Without its form the dialog could never end: nothing is placed.
        kvdtrdv_status_printf("Image placement: the dialog's description %s cannot be read\n", kPlacementForm);
        PLACEMENT.failure = "the placement dialog cannot be shown";
        return RAS_DROP_FAILED;
    }
    UIT_obj_Redraw(id);
    return 0;
}

std::int32_t RAS_drop_DialogInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (PLACEMENT.formId < 0 || UIT_obj_Find(PLACEMENT.formId, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    // A panel from an earlier display is freed before a new one takes its place.
    UIT_panel_Free(PLACEMENT.panel);
    UIT_desc_CreatePanel(kPlacementForm, PLACEMENT.panel, 0, GW_WINDOW_BASE + PLACEMENT.formId, PLACEMENT.formId);
    // Must follow the creation of the panel: setField drops its text while there is none.
    RAS_drop_Describe(1);
    return 0;
}

std::int32_t RAS_drop_FieldDone(RawEvent* raw, Panel* panel, std::int32_t next, std::int32_t field,
                                std::string& text) {
    if (raw == nullptr || panel == nullptr) return -1;
    if (raw->kind == RAW_KEY && std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) == 0) {
        // The typed text is fetched before editing moves on to the next field.
        UIT_panel_GetItemValue(panel, field, text);
        UIT_panel_EditItem(panel, next);
        return 0;
    }
    if (raw->kind == RAW_DEVICE && raw->subKind == SUB_PICK) UIT_panel_EditItem(panel, field);
    return -1;
}

std::int32_t RAS_drop_DialogEvent(RawEvent* raw, std::int16_t* result) {
    if (result) *result = 0;
    Panel* panel = PLACEMENT.panel.get();
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel, item);
    if (r < 0) return -1;
    if (r != 1 || item == nullptr) return 0;
    switch (item->key) {
    case DROP_KEY_PLACE:
        // Placed while the dialog is still open, since the progress is drawn in its panel. The
        // dialog closes after a failure too; the reason stays in PLACEMENT.failure.
        RAS_drop_Place(1);
        // Closing frees the panel, so neither panel nor item may be used after this. Its return
        // value is the event class that ends the wait in RAS_drop_PlaceFile.
        if (result) *result = static_cast<std::int16_t>(RAS_drop_CloseDialog(0));
        break;
    case DROP_KEY_CANCEL:
        PLACEMENT.status = RAS_DROP_CANCELLED;
        if (result) *result = static_cast<std::int16_t>(RAS_drop_CloseDialog(0));
        break;
    case DROP_KEY_XRES:
    case DROP_KEY_YRES: {
        const bool x = item->key == DROP_KEY_XRES;
        std::string text;
        // Completing one resolution moves editing to the other, so the two fields take turns.
        if (RAS_drop_FieldDone(raw, panel, x ? DROP_KEY_YRES : DROP_KEY_XRES, item->key, text) != 0) break;
        // Text that does not start with a number gives 0, which RAS_drop_Place takes as the file's
        // own resolution.
        const float value = std::strtof(text.c_str(), nullptr);
        (x ? PLACEMENT.xResolution : PLACEMENT.yResolution) = value;
        // Shows the value as it was understood: a typed 300 becomes 300.0.
        setResolution(item->key, value);
        break;
    }
    default: break;
    }
    return 0;
}

std::int32_t RAS_drop_CloseDialog(std::int32_t) {
    // The edit ends while its panel still exists, and the handler goes before the form it serves.
    UIT_panel_EndEdit(PLACEMENT.panel.get());
    SES_input_RemoveHandler(RAS_drop_DialogEvent);
    if (PLACEMENT.formId >= 0) UIT_obj_Destroy(PLACEMENT.formId);
    // Marks the dialog as closed, so RAS_drop_PlaceFile and RAS_drop_Reset do not close it again.
    PLACEMENT.formId = -1;
    UIT_panel_Free(PLACEMENT.panel);
    return EV_NODATA;
}

std::int32_t RAS_drop_AreaCallback(RawEvent*, std::int16_t* result, std::int32_t) {
    if (result) *result = EV_NODATA;
    return EV_NODATA;
}

// The image of a raster element written as a TIFF file: its rows decoded
// into strips and handed to the library, which compresses them, on the
// temporary file of a replacement that takes the file's name only after the
// library closed it without an error.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/file.h"
#include "platform/path.h"
#include "raster/image.h"
#include "raster/tiff.h"
#include "session/sys.h"
#include "store/blk.h"

namespace {

// Turns the image of a raster element into a single-page TIFF. RAS_tiff_WriteElement reads and
// checks the image, sets the tags, then fills one strip buffer row by row and writes it each time
// it is full. Errors come back by two routes: the library calls' own results, and the shared
// counter g_libraryErrors, which a Handlers object zeroes at the start and the write reads after
// closing. A failure after the name check goes through refuse, so it leaves a status line and
// returns -1 before the commit.
int g_libraryErrors = 0;

void countingError(const char* module, const char* format, va_list args) {
    ++g_libraryErrors;
    RAS_tiff_ErrorHandler(module, format, args);
}

// The program's handlers while a file is written; the ones before come back.
class Handlers {
public:
    // TIFFSetErrorHandler returns the handler it replaces, which is kept here for the destructor.
    // The handlers and the counter are process-wide, so two of these objects must not overlap: the
    // second would zero the first one's count.
    Handlers() {
        g_libraryErrors = 0;
        error_ = TIFFSetErrorHandler(countingError);
        warning_ = TIFFSetWarningHandler(RAS_tiff_WarningHandler);
    }
    ~Handlers() {
        TIFFSetErrorHandler(error_);
        TIFFSetWarningHandler(warning_);
    }
    // A copy would put the old handlers back a second time, at the end of its own life.
    Handlers(const Handlers&) = delete;
    Handlers& operator=(const Handlers&) = delete;

private:
    TIFFErrorHandler error_;
    TIFFErrorHandler warning_;
};

// The Compression tag by the option's code and the depth; 0 sets no tag.
std::uint16_t compressionTag(std::int32_t code, std::int32_t depth) {
    // At depth 8 the fax codes do not apply, because they code bilevel images; codes other than 0
    // and 5, for example 4, become PackBits.
    if (depth == 8) {
        if (code == 0) return COMPRESSION_NONE;
        if (code == 5) return COMPRESSION_LZW;
        return COMPRESSION_PACKBITS;
    }
    switch (code) {
    case 0: return COMPRESSION_NONE;
    case 3: return COMPRESSION_CCITTFAX3;
    case 4: return COMPRESSION_CCITTFAX4;
    case 5: return COMPRESSION_LZW;
    case 32773: return COMPRESSION_PACKBITS;
    default: return 0;
    }
}

// Returns -1 itself so that a caller can report and leave in one statement.
std::int32_t refuse(const char* file, const char* why) {
    kvdtrdv_status_printf("TIFF output %s: %s; nothing was written.\n", file, why);
    return -1;
}

// Closes the library's handle whatever happens.
struct TiffCloser {
    TIFF* t = nullptr;
    ~TiffCloser() {
        if (t) RAS_tiff_Close(t, nullptr);
    }
};

}  // namespace

std::int32_t RAS_tiff_WriteElement(const ElementHandle& h, const TiffWriteOptions& o, const char* file) {
    if (!file || !*file) return -1;
    RasterImage im;
    if (!RAS_image_Read(h, im)) return refuse(file, "the element is not a raster image");
    const int check = RAS_image_Check(im);
    // An element without image data counts as success: the result is 0, with no message and no
    // file.
    if (check == kImageNoData) return 0;
    if (check == kImageTooLarge) return refuse(file, "the image is larger than KVDRAFT_RASTER_MAX_MB allows");
    if (check != kImageSound) return refuse(file, "the element's image is damaged");
    const std::int32_t depth = RAS_image_Depth(im);
    const std::int64_t rowBytes = RAS_image_RowBytes(im.width, depth);

    std::string native;
    if (PF_path_ToNative(file, native) != 0) return refuse(file, "the name has no place on this system");
    PF_Replacement out;
    if (out.Begin(native) != PF_FILE_OK) return refuse(file, "the file cannot be made");

    // Locals are destroyed in reverse order, so on an early return the TIFF handle closes first,
    // while the counting handler is still set and the replacement still exists. Keep out, handlers
    // and tif declared in this order.
    Handlers handlers;
    TiffCloser tif;
    tif.t = RAS_tiff_OpenDescriptor(out.fd(), file, "w");
    if (!tif.t) return refuse(file, "the TIFF library cannot open it");
    TIFF* t = tif.t;
    // Without strips the whole image is one strip, and the buffer below then holds the entire
    // decoded image.
    const std::uint32_t rowsPerStrip = o.strips ? static_cast<std::uint32_t>(kTiffStripRows)
                                                : static_cast<std::uint32_t>(im.rows);
    char host[kvdtrdv_short_path_size] = {};
    kvdtrdv_platform_name(0, "", host);
    char software[kVersionTextBytes] = {};
    SES_sys_FormatVersionText(kTiffSoftwareName, software);
    // TIFFSetField takes variable arguments, so nothing converts them to the type the library
    // reads; the casts to 32-bit integers and to double must stay. The chain stops at the first
    // tag refused.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(im.width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(im.rows)) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
              TIFFSetField(t, TIFFTAG_FILLORDER, o.fillOrder ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB) &&
              TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, kTiffDescription) &&
              TIFFSetField(t, TIFFTAG_HOSTCOMPUTER, host) && TIFFSetField(t, TIFFTAG_SOFTWARE, software) &&
              TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(im.resolution[0])) &&
              TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(im.resolution[1])) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, depth);
    const std::uint16_t compression = compressionTag(o.compression, depth);
    if (ok && compression != 0) {
        ok = TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        // The library knows this tag only after the Group 3 compression is set, hence the order.
        // The value 5 joins two-dimensional coding (1) and fill bits before the end-of-line codes
        // (4).
        if (ok && compression == COMPRESSION_CCITTFAX3) ok = TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 5);
    }
    // For images without a palette, negative makes the value 0 black; otherwise 0 is white. The
    // pixels themselves are not inverted.
    if (ok)
        ok = TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                          depth == 8 ? PHOTOMETRIC_PALETTE : im.negative ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    if (ok && depth == 8) {
        std::uint8_t map[kRasterColourMapBytes];
        if (MS_blk_ReadBytesLong(im.block, 0, map, kRasterColourMapBytes) != 0) return refuse(file, "its colour map cannot be read");
        std::vector<std::uint16_t> red(256), green(256), blue(256);
        // The map holds 256 red bytes, then 256 green, then 256 blue. Scaling to 16 bits
        // multiplies by 257, so 128 becomes 32896 and 255 becomes 65535.
        for (int i = 0; i < 256; ++i) {
            red[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(map[i] * 65535 / 255);
            green[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(map[256 + i] * 65535 / 255);
            blue[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(map[512 + i] * 65535 / 255);
        }
        ok = TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (!ok) return refuse(file, "the TIFF library refuses its tags");

    // The library works this out from the width, depth and rows per strip, so those tags must be
    // set before. For an image shorter than one strip it may count just the rows there are, which
    // is why the smaller of the two sizes is the one required.
    const tmsize_t stripSize = TIFFStripSize(t);
    const std::int64_t stripBytes = rowBytes * rowsPerStrip;
    if (stripSize <= 0 || stripSize < std::min<std::int64_t>(stripBytes, rowBytes * im.rows))
        return refuse(file, "the TIFF library gives no strip size");
    std::vector<std::uint8_t> strip;
    try {
        strip.assign(static_cast<std::size_t>(stripSize), 0);
    } catch (const std::bad_alloc&) {
        return refuse(file, "there is no memory for a strip");
    }
    RasterRowReader reader(im);
    std::int64_t fill = 0;
    std::uint32_t number = 0;
    for (std::int32_t r = 0; r < im.rows; ++r) {
        // Each row is decoded within the room the strip has left.
        if (fill + rowBytes > stripSize) return refuse(file, "a strip cannot hold its rows");
        if (!reader.Next(strip.data() + fill)) return refuse(file, "a row of the image cannot be read");
        fill += rowBytes;
        // A strip goes out when another row would not fit or the image ends. With rows of 13 bytes
        // and a strip size of 832, rows 0 to 63 make strip 0; an image of 150 rows ends with a
        // third strip of 22 rows, written with a fill of 286.
        if (fill + rowBytes > stripSize || r == im.rows - 1) {
            if (TIFFWriteEncodedStrip(t, number, strip.data(), fill) < 0) return refuse(file, "a strip cannot be written");
            ++number;
            fill = 0;
        }
    }
    if (!TIFFFlush(t)) return refuse(file, "the TIFF library cannot finish the file");
    // Closed by hand so that errors raised while closing are counted before the check below; the
    // pointer is then cleared to keep TiffCloser from closing the handle twice.
    RAS_tiff_Close(t, nullptr);
    tif.t = nullptr;
    if (g_libraryErrors != 0) return refuse(file, "the TIFF library reported an error");
    if (out.Commit() != PF_FILE_OK) return refuse(file, "the file cannot be written to its end");
    return 0;
}

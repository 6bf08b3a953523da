// raster/tiff.cpp — TIFF files through the TIFF library, on a file or on a
// memory buffer.
#include "raster/tiff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/path.h"

namespace {

// Name of a memory image in the library's messages.
constexpr char kMemoryName[] = "memory image";
// Also stands in for the name in the library's messages when a descriptor is opened without one.
constexpr char kFormatName[] = "TIFF image";

// What one handle reads from and writes to.
struct Channel {
    // Chooses which fields count: fd and ownsFd for a file, start, position, dataLength and
    // bufferSize for memory.
    bool memory = false;
    int fd = -1;
    bool ownsFd = true;  // the close closes the descriptor
    // The caller's buffer; closing the handle frees the Channel but not this memory.
    std::uint8_t* start = nullptr;
    // Used for memory only; a file's position is kept by its descriptor.
    std::int64_t position = 0;    // offset of the position from the start
    // Grows with the furthest write and never passes bufferSize.
    std::int64_t dataLength = 0;  // valid bytes of the buffer
    std::int64_t bufferSize = 0;
    // Points at the caller's variable. RAS_tiff_Close sets it just before the library closes, so
    // that variable must outlive the close.
    std::int32_t* lengthOut = nullptr;  // where the close hands back the data length
};

Channel* channel(thandle_t h) { return static_cast<Channel*>(h); }

// The library calls this last in TIFFClose, after its pending writes, so dataLength is final when
// it is handed back. Taking the Channel into a unique_ptr frees it on return.
int closeProc(thandle_t h) {
    std::unique_ptr<Channel> c(channel(h));
    if (!c) return 0;
    if (c->lengthOut) *c->lengthOut = c->memory ? static_cast<std::int32_t>(c->dataLength) : 0;
    if (!c->memory && c->fd >= 0 && c->ownsFd) ::close(c->fd);
    return 0;
}

// The result 0 says that no mapping is available, so the library goes through the read procedure.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Stays true for the rest of the run. Later opens therefore do not bring back the handlers that
// RAS_tiff_Read has switched off.
bool handlersInstalled = false;
void installHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    TIFFSetWarningHandler(RAS_tiff_WarningHandler);
    TIFFSetErrorHandler(RAS_tiff_ErrorHandler);
}

// Only these exact strings are accepted; anything else gives -1 and the open is refused. Mode "a"
// goes without O_APPEND, which would force every write to the end, while the library must go back
// to link a new directory into the file.
int openFlags(const char* mode) {
    if (std::strcmp(mode, "r") == 0) return O_RDONLY;
    if (std::strcmp(mode, "r+") == 0) return O_RDWR;
    if (std::strcmp(mode, "w") == 0) return O_RDWR | O_CREAT | O_TRUNC;
    if (std::strcmp(mode, "a") == 0) return O_RDWR | O_CREAT;
    return -1;
}

TIFF* openChannel(std::unique_ptr<Channel> c, const char* name, const char* mode) {
    // The library keeps its own mode letters; "m" keeps it from asking to map.
    std::string libMode = mode;
    libMode += 'm';
    TIFF* t = TIFFClientOpen(name, libMode.c_str(), c.get(), RAS_tiff_ReadProc, RAS_tiff_WriteProc,
                             RAS_tiff_SeekProc, closeProc, RAS_tiff_SizeProc, mapProc, unmapProc);
    // A failed open does not call the close procedure, so an owned descriptor is closed here and
    // the unique_ptr frees the Channel. A descriptor kept by the caller stays open.
    if (!t) {
        if (!c->memory && c->fd >= 0 && c->ownsFd) ::close(c->fd);
        return nullptr;
    }
    c.release();  // owned by the handle now: the close procedure frees it
    return t;
}

// The result is either a fixed text or buf itself, so it must be used before buf is filled again.
// RAS_tiff_Read passes one buffer to all three text functions in turn.
const char* compressionText(std::uint16_t c, char* buf, std::size_t n) {
    switch (c) {
    case 1: return "none";
    case 2: return "CCITT Huffman RLE";
    case 3: return "CCITT group 3";
    case 4: return "CCITT group 4";
    case 5: return "LZW";
    case 6: return "JPEG";
    case 32766: return "NeXT 2-bit RLE";
    case 32771: return "CCITT RLE, word aligned";
    case 32773: return "PackBits";
    case 32809: return "ThunderScan";
    default: std::snprintf(buf, n, "compression %u", static_cast<unsigned>(c)); return buf;
    }
}

const char* photometricText(std::uint16_t p, char* buf, std::size_t n) {
    switch (p) {
    case 0: return "white is zero";
    case 1: return "black is zero";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "transparency mask";
    case 5: return "separated";
    case 6: return "YCbCr";
    case 8: return "CIE L*a*b*";
    default: std::snprintf(buf, n, "photometric %u", static_cast<unsigned>(p)); return buf;
    }
}

// The kind of picture a photometric interpretation makes, for refusals.
const char* photometricKind(std::uint16_t p) {
    // Values 0 and 1 differ only in which end is white, so both are called grey.
    switch (p) {
    case 0:
    case 1: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "mask";
    case 5: return "CMYK";
    case 6: return "YCbCr";
    case 8: return "CIE L*a*b*";
    default: return "colour";
    }
}

// Where the pixel (x, y) of the upright picture lies in the stored rows of a
// file of the given orientation (fw x fh pixels as stored).
void storedAt(std::uint16_t orientation, std::int64_t fw, std::int64_t fh, std::int64_t x, std::int64_t y,
              std::int64_t& fx, std::int64_t& fy) {
    // The caller gives x and y in upright coordinates. For 5 to 8 these run over fh columns and fw
    // rows. With orientation 6 and 3 x 2 pixels stored, the upright picture is 2 x 3: its pixel
    // (0, 0) comes from stored (0, 1) and its pixel (1, 0) from stored (0, 0).
    switch (orientation) {
    case 2: fx = fw - 1 - x, fy = y; break;            // top right: mirrored across
    case 3: fx = fw - 1 - x, fy = fh - 1 - y; break;   // bottom right: turned half round
    case 4: fx = x, fy = fh - 1 - y; break;            // bottom left: mirrored down
    case 5: fx = y, fy = x; break;                     // left top: rows are columns
    case 6: fx = y, fy = fh - 1 - x; break;            // right top
    case 7: fx = fw - 1 - y, fy = fh - 1 - x; break;   // right bottom
    case 8: fx = fw - 1 - y, fy = x; break;            // left bottom
    default: fx = x, fy = y; break;
    }
}

// Reads every scanline of the open file and keeps the rows of the upright
// picture in d.pixels, packed at the file's depth (most significant bits
// first; a depth that divides a byte). false when the image is larger than
// the pixel limit or a scanline cannot be read (with the refusal's reason).
bool readUpright(TIFF* t, std::uint16_t orientation, std::int64_t fw, std::int64_t fh, int bits, ImageDescriptor& d) {
    // The descriptor must already hold the upright size, exchanged where rows are columns; fw and
    // fh stay as stored. The rows are first spread to one byte per sample, then placed and packed
    // again, since a turned pixel can land at another bit position.
    const std::int64_t vw = d.width, vh = d.height;
    const std::int64_t stride = (vw * bits + 7) / 8;
    // Both sizes are checked before anything is allocated. Each side fits in 31 bits, so the
    // products fit in 64.
    if (!RAS_drv_WithinLimit(fw * fh) || !RAS_drv_WithinLimit(stride * vh)) return false;
    const tmsize_t line = TIFFScanlineSize(t);
    if (line <= 0) return false;
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(fw * fh), 0);
    std::vector<std::uint8_t> scan(static_cast<std::size_t>(line), 0);
    const unsigned mask = (1u << bits) - 1;
    for (std::int64_t y = 0; y < fh; ++y) {
        // Rows are taken from first to last because compressed strips decode in sequence. The
        // final 0 is the sample plane, the only one, as images of several samples were refused
        // earlier.
        if (TIFFReadScanline(t, scan.data(), static_cast<std::uint32_t>(y), 0) != 1) {
            RAS_drv_Refuse("damaged TIFF file: row %lld of %lld cannot be read", static_cast<long long>(y + 1),
                           static_cast<long long>(fh));
            return false;
        }
        std::uint8_t* row = stored.data() + y * fw;
        for (std::int64_t x = 0; x < fw; ++x) {
            const std::int64_t bit = x * bits;
            // With 2 bits per sample, pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2
            // = 4, then masked with 3.
            row[x] = static_cast<std::uint8_t>((scan[static_cast<std::size_t>(bit / 8)] >> (8 - bits - bit % 8)) & mask);
        }
    }
    // The zero fill matters because the samples are combined into their bytes with OR.
    d.pixels.assign(static_cast<std::size_t>(stride * vh), 0);
    for (std::int64_t y = 0; y < vh; ++y)
        for (std::int64_t x = 0; x < vw; ++x) {
            std::int64_t fx = 0, fy = 0;
            storedAt(orientation, fw, fh, x, y, fx, fy);
            const std::int64_t bit = x * bits;
            d.pixels[static_cast<std::size_t>(y * stride + bit / 8)] |=
                static_cast<std::uint8_t>(stored[static_cast<std::size_t>(fy * fw + fx)] << (8 - bits - bit % 8));
        }
    return true;
}

const char* orientationText(std::uint16_t o, char* buf, std::size_t n) {
    static const char* const names[] = {"top left", "top right", "bottom right", "bottom left",
                                        "left top", "right top", "right bottom", "left bottom"};
    // The names are static, so the pointer stays valid after the return. A value of 0 falls
    // through to the numbered text.
    if (o >= 1 && o <= 8) return names[o - 1];
    std::snprintf(buf, n, "orientation %u", static_cast<unsigned>(o));
    return buf;
}

// Whether every strip the directory names lies inside the file: a file cut
// short keeps its directory (written first by most writers) but loses the
// strips after the cut. false with the refusal's reason.
bool stripsInside(TIFF* t) {
    // A size that cannot be found counts as 0, and then any strip with bytes in it is refused.
    const toff_t size = RAS_tiff_SizeProc(TIFFClientdata(t));
    const std::uint32_t strips = TIFFNumberOfStrips(t);
    const toff_t* offsets = nullptr;
    const toff_t* counts = nullptr;
    // The arrays belong to the handle and must not be freed here.
    if (strips == 0 || !TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts) {
        RAS_drv_Refuse("damaged TIFF file: it names no strips of pixels");
        return false;
    }
    for (std::uint32_t i = 0; i < strips; ++i) {
        // The offset is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. In a file of 1000 bytes, a strip of 20 at offset 990 has only 10
        // bytes left and is refused.
        if (offsets[i] > size || counts[i] > size - offsets[i]) {
            RAS_drv_Refuse("damaged TIFF file: strip %u of %u runs past the end of the file (%llu bytes)",
                           static_cast<unsigned>(i + 1), static_cast<unsigned>(strips),
                           static_cast<unsigned long long>(size));
            return false;
        }
    }
    return true;
}

}  // namespace

TIFF* RAS_tiff_Open(void* target, const char* mode, std::int32_t size) {
    installHandlers();
    if (!target || !mode || size < 0) return nullptr;
    // The mode is checked for memory images too, although the flags are used only for files.
    const int flags = openFlags(mode);
    if (flags < 0) return nullptr;
    auto c = std::make_unique<Channel>();
    if (size == 0) {
        const char* name = static_cast<const char*>(target);
        std::string native;
        if (PF_path_ToNative(name, native) != 0) return nullptr;
        // O_CLOEXEC keeps the descriptor out of programs started later; the permissions 0666 are
        // reduced by the process's umask.
        c->fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
        if (c->fd < 0) return nullptr;
        return openChannel(std::move(c), name, mode);
    }
    c->memory = true;
    c->start = static_cast<std::uint8_t*>(target);
    c->bufferSize = size;
    // A new image starts with no valid bytes, so reads fail until something has been written.
    c->dataLength = mode[0] == 'r' ? size : 0;
    return openChannel(std::move(c), kMemoryName, mode);
}

TIFF* RAS_tiff_OpenFile(const char* name, const char* mode) {
    // The cast only fits the shared parameter type: with size 0 the target is read as a name and
    // never written.
    return RAS_tiff_Open(const_cast<char*>(name), mode, 0);
}

TIFF* RAS_tiff_OpenDescriptor(int fd, const char* name, const char* mode) {
    installHandlers();
    // The mode is only checked here, not applied to the descriptor, which must already allow the
    // access that the mode asks for.
    if (fd < 0 || !mode || openFlags(mode) < 0) return nullptr;
    auto c = std::make_unique<Channel>();
    c->fd = fd;
    c->ownsFd = false;
    return openChannel(std::move(c), name ? name : kFormatName, mode);
}

void RAS_tiff_Close(TIFF* tif, std::int32_t* length) {
    // Set first so that a null handle also gives a length of 0.
    if (length) *length = 0;
    if (!tif) return;
    if (Channel* c = channel(TIFFClientdata(tif))) c->lengthOut = length;
    TIFFClose(tif);
}

// A file read is repeated until n bytes have arrived, because read may deliver fewer, and it
// resumes after a signal. If the file ends first the result is 0, though the descriptor has moved
// on. In memory the range is checked beforehand: with 100 valid bytes and the position at 90, a
// read of 20 gives 0 and moves nothing.
tmsize_t RAS_tiff_ReadProc(thandle_t h, void* buf, tmsize_t n) {
    Channel* c = channel(h);
    if (!c || n < 0) return 0;
    if (!c->memory) {
        tmsize_t done = 0;
        while (done < n) {
            const ssize_t got = ::read(c->fd, static_cast<std::uint8_t*>(buf) + done, static_cast<std::size_t>(n - done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return 0;
            done += got;
        }
        return n;
    }
    if (c->position + n > c->dataLength) return 0;
    std::memcpy(buf, c->start + c->position, static_cast<std::size_t>(n));
    c->position += n;
    return n;
}

tmsize_t RAS_tiff_WriteProc(thandle_t h, void* buf, tmsize_t n) {
    Channel* c = channel(h);
    if (!c || n < 0) return 0;
    if (!c->memory) {
        tmsize_t done = 0;
        while (done < n) {
            const ssize_t put = ::write(c->fd, static_cast<const std::uint8_t*>(buf) + done, static_cast<std::size_t>(n - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return 0;
            done += put;
        }
        return n;
    }
    // A write that does not fit is refused whole, leaving the buffer, position and data length as
    // they were.
    if (c->position + n > c->bufferSize) return 0;
    std::memcpy(c->start + c->position, buf, static_cast<std::size_t>(n));
    c->position += n;
    // Only a write past the old end raises the length. After 100 bytes, going back to rewrite 4
    // bytes near the start leaves it at 100, as happens when the library fills in offsets
    // afterwards.
    if (c->position > c->dataLength) c->dataLength = c->position;
    return n;
}

// A refused memory seek returns 0 and leaves the position alone. For a file, the -1 of a failed
// lseek becomes the largest toff_t value.
toff_t RAS_tiff_SeekProc(thandle_t h, toff_t offset, int origin) {
    Channel* c = channel(h);
    if (!c) return 0;
    if (!c->memory) {
        const off_t r = ::lseek(c->fd, static_cast<off_t>(offset), origin);
        return static_cast<toff_t>(r);
    }
    // toff_t is unsigned, so a backward step arrives as a huge number. The signed value restores
    // it: from position 50, a step of -20 gives 30.
    const auto off = static_cast<std::int64_t>(offset);
    std::int64_t to = 0;
    switch (origin) {
    case SEEK_SET: to = off; break;
    case SEEK_CUR: to = c->position + off; break;
    case SEEK_END: to = c->dataLength - (off < 0 ? -off : off); break;
    default: return 0;
    }
    if (to < 0) return 0;
    if (origin == SEEK_END ? to > c->dataLength : to >= c->bufferSize) return 0;
    c->position = to;
    return static_cast<toff_t>(to);
}

toff_t RAS_tiff_SizeProc(thandle_t h) {
    Channel* c = channel(h);
    if (!c) return 0;
    // This is the room in the buffer, not the bytes written so far.
    if (c->memory) return static_cast<toff_t>(c->bufferSize);
    struct stat st {};
    if (::fstat(c->fd, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<toff_t>(st.st_size);
}

std::int32_t RAS_tiff_SeekTo(thandle_t h, toff_t offset) {
    return RAS_tiff_SeekProc(h, offset, SEEK_SET) == offset ? 1 : 0;
}

// The format and its arguments are left unused; without a module name the line starts directly
// with the fixed text.
void RAS_tiff_WarningHandler(const char* module, const char*, va_list) {
    if (module) kvdtrdv_status_printf("%s: ", module);
    kvdtrdv_status_printf("TIFF warning");
    kvdtrdv_status_printf(".\n");
}

void RAS_tiff_ErrorHandler(const char* module, const char*, va_list) {
    if (module) kvdtrdv_status_printf("%s: ", module);
    kvdtrdv_status_printf("TIFF error");
    kvdtrdv_status_printf(".\n");
}

// Accepts a file that starts with II or MM, the two byte-order marks; a mixed pair such as IM
// fails. The number after the mark is not tested, and drv changes only on a match.
std::int32_t RAS_tiff_Probe(const char* name, RasterDriver& drv) {
    std::FILE* f = RAS_drv_OpenFile(name);
    if (!f) return -1;
    std::uint8_t b[2] = {};
    const bool ok = std::fread(b, 1, 2, f) == 2 && b[0] == b[1] && (b[0] == 'I' || b[0] == 'M');
    std::fclose(f);
    if (!ok) return -1;
    drv = {RAS_tiff_Read, RAS_tiff_RowBytes, RAS_tiff_GetRow, RAS_tiff_Release};
    return 0;
}

std::int32_t RAS_tiff_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    // Must come before the handlers are cleared. Otherwise the open below would make the first
    // installation and switch them on again.
    installHandlers();
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    RAS_drv_Begin(d, nullptr);
    TIFF* t = RAS_tiff_OpenFile(name, "r");
    // Stored before any check, so that RAS_tiff_Release can close the handle whichever way this
    // function returns.
    d.tiff = t;
    if (!t) {
        RAS_drv_Refuse("damaged TIFF file: its first directory cannot be read");
        return -1;
    }
    if (TIFFIsTiled(t)) {
        RAS_drv_Refuse("tiled TIFF: only TIFF images stored in strips can be placed");
        return -2;
    }
    if (!TIFFSetDirectory(t, 0)) {
        RAS_drv_Refuse("damaged TIFF file: its first directory cannot be read");
        return -1;
    }
    RAS_drv_SetText(d.formatName, kFormatName);
    if (name) std::strncpy(d.fileName, name, kImageNameChars - 1);
    d.reserved = 0;

    std::uint16_t unit = RESUNIT_INCH;
    float xres = 0, yres = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetFieldDefaulted(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetFieldDefaulted(t, TIFFTAG_YRESOLUTION, &yres);
    if (unit == RESUNIT_CENTIMETER) {
        // 100 dots per centimetre become 254 per inch.
        xres *= 2.54f;
        yres *= 2.54f;
    } else if (unit == RESUNIT_NONE) {
        // Without a unit the numbers give only a ratio, so both are replaced by 100.
        xres = yres = 100.0f;
    }
    // Also catches a resolution that is not a number.
    d.xResolution = xres >= 60.0f ? xres : 60.0f;
    d.yResolution = yres >= 60.0f ? yres : 60.0f;

    char text[kImageTextChars];
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    RAS_drv_SetText(d.compression, compressionText(compression, text, sizeof text));

    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Keeps the casts to signed 32 bits exact.
    if (width > INT32_MAX || height > INT32_MAX) return -1;
    d.width = static_cast<std::int32_t>(width);
    d.height = static_cast<std::int32_t>(height);
    d.bitsPerPixel = bits;
    d.samplesPerPixel = samples;

    // Without the tag the variable keeps the samples-per-pixel value.
    std::uint16_t photometric = samples;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    d.photometric = photometric;
    // The message gives the bits of a whole pixel: three samples of 8 bits are reported as 24-bit.
    if (samples > 1) {
        RAS_drv_Refuse("%lld-bit %s TIFF of %u samples per pixel: only images of one sample per pixel can be placed",
                       static_cast<long long>(bits) * samples, photometricKind(photometric),
                       static_cast<unsigned>(samples));
        return 1;
    }
    if (bits > 8) {
        RAS_drv_Refuse("%u-bit %s TIFF: only images of up to 8 bits per sample can be placed",
                       static_cast<unsigned>(bits), photometricKind(photometric));
        return 1;
    }
    if (bits == 0) {
        RAS_drv_Refuse("damaged TIFF file: 0 bits per sample");
        return -1;
    }
    // Samples of 3, 5, 6 or 7 bits straddle the bytes of a row; the rows are
    // taken a byte at a time.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
        RAS_drv_Refuse("%u-bit %s TIFF: only images of 1, 2, 4 or 8 bits per sample can be placed",
                       static_cast<unsigned>(bits), photometricKind(photometric));
        return 1;
    }
    // Runs even when no pixels are wanted, so a file that was cut short is refused on a
    // header-only read as well.
    if (!stripsInside(t)) return -1;
    RAS_drv_SetText(d.colourKind, photometricText(photometric, text, sizeof text));

    // Without the tag this stays 0, and the rows are taken as stored.
    std::uint16_t orientation = 0;
    TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation);
    RAS_drv_SetText(d.extra, orientationText(orientation, text, sizeof text));
    // The placement shows the picture upright: a file whose rows run another
    // way is turned and mirrored as its orientation says, in memory.
    if (orientation >= 2 && orientation <= 8) {
        // Only the descriptor's sides are exchanged, and before the call, since readUpright takes
        // the upright size from it and the stored size from width and height.
        if (orientation >= 5) std::swap(d.width, d.height);
        if (readPixels && !readUpright(t, orientation, width, height, bits, d)) return -1;
    }

    // Grey levels run from black to white over the whole range.
    const int count = 1 << bits;
    d.paletteCount = count;
    // Gives all 256 entries a value; the next loop replaces the first count of them.
    for (int i = 0; i < 256; ++i) d.red[i] = d.green[i] = d.blue[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < count; ++i) {
        // With 2 bits the levels are 0, 85, 170 and 255; a white-is-zero image gets them in
        // reverse.
        const int level = count > 1 ? i * 255 / (count - 1) : 255;
        d.red[i] = d.green[i] = d.blue[i] =
            static_cast<std::uint8_t>(photometric == PHOTOMETRIC_MINISWHITE ? 255 - level : level);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // A palette image without a colour map keeps the grey levels set above.
        if (TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) && r && g && b) {
            for (int i = 0; i < count; ++i) {
                // Scales 16 bits down to 8, rounding down: 65535 gives 255 and 32768 gives 127.
                d.red[i] = static_cast<std::uint8_t>(r[i] * 255u / 65535u);
                d.green[i] = static_cast<std::uint8_t>(g[i] * 255u / 65535u);
                d.blue[i] = static_cast<std::uint8_t>(b[i] * 255u / 65535u);
            }
        }
    }
    return 0;
}

std::int32_t RAS_tiff_RowBytes(const ImageDescriptor& d) {
    if (!d.tiff) return 0;
    // Rows kept in memory have the upright width, which may differ from the library's scanline. At
    // 1 bit, 10 pixels take 2 bytes, the same rounding as in readUpright.
    if (!d.pixels.empty()) return static_cast<std::int32_t>((static_cast<std::int64_t>(d.width) * d.bitsPerPixel + 7) / 8);
    const tmsize_t n = TIFFScanlineSize(static_cast<TIFF*>(d.tiff));
    return n > 0 && n <= INT32_MAX ? static_cast<std::int32_t>(n) : 0;
}

// dst must have room for RAS_tiff_RowBytes(d) bytes. The result is 1 for a row delivered and -1
// for a failure, including a row number out of range.
std::int32_t RAS_tiff_GetRow(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r) {
    if (!d.tiff || !dst || r < 0 || r >= d.height) return -1;
    if (!d.pixels.empty()) {
        const std::int32_t n = RAS_tiff_RowBytes(d);
        // The factors are widened before the multiplication, so the offset of a late row does not
        // overflow 32 bits.
        std::memcpy(dst, d.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(n), static_cast<std::size_t>(n));
        return 1;
    }
    return TIFFReadScanline(static_cast<TIFF*>(d.tiff), dst, static_cast<std::uint32_t>(r), 0) == 1 ? 1 : -1;
}

std::int32_t RAS_tiff_Release(ImageDescriptor& d) {
    if (d.tiff) RAS_tiff_Close(static_cast<TIFF*>(d.tiff), nullptr);
    // With the pointer cleared, a second release finds no handle to close.
    d.tiff = nullptr;
    // The swap with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::uint8_t>().swap(d.pixels);
    return 0;
}

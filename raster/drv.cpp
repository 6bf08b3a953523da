// raster/drv.cpp — the probe that recognises a raster image file and installs
// its format driver.
#include "raster/drv.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/path.h"
#include "platform/regist.h"
#include "raster/bmp.h"
#include "raster/gif.h"
#include "raster/jpeg.h"
#include "raster/pcx.h"
#include "raster/sun.h"
#include "raster/tiff.h"
#include "raster/xwd.h"

namespace {

// Finds the driver for an image file by trying the format probes in turn, and offers helpers for
// row access, size limits and file loading. The refusal flag and the reason text are shared state
// that lasts until RAS_drv_ClearRefusal, so a caller clears them before a probe and reads them
// after a failure.
constexpr std::int64_t kDefaultLimitMb = 512;
bool refused = false;
// Holds 200 characters and the terminator; a longer reason is cut.
char reason[201] = {};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::int32_t copyRow(const ImageDescriptor& d, std::int32_t n, std::uint8_t* dst, std::int32_t r) {
    if (!dst || r < 0 || n <= 0 || r >= d.height) return -1;
    const auto at = static_cast<std::size_t>(r) * static_cast<std::size_t>(n);
    // The pixels may be fewer than the header promises: row 2 of 100-byte rows needs 300 bytes,
    // and with fewer the row is refused instead of read past the end.
    if (at + static_cast<std::size_t>(n) > d.pixels.size()) return -1;
    std::memcpy(dst, d.pixels.data() + at, static_cast<std::size_t>(n));
    return 0;
}

}  // namespace

std::int32_t RAS_drv_Probe(const char* name, RasterDriver& drv) {
    using Probe = std::int32_t (*)(const char*, RasterDriver&);
    // The first probe that returns 0 wins, so the order decides if two formats would accept the
    // same file.
    static constexpr Probe probes[] = {RAS_tiff_Probe, RAS_gif_Probe, RAS_pcx_Probe, RAS_bmp_Probe,
                                       RAS_xwd_Probe,  RAS_sun_Probe, RAS_jpeg_Probe};
    for (Probe p : probes)
        if (p(name, drv) == 0) return 0;
    return -1;
}

std::int32_t RAS_buf_RowBytes(const ImageDescriptor& d) { return d.width; }

std::int32_t RAS_buf_GetRow(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r) {
    return copyRow(d, d.width, dst, r);
}

std::int32_t RAS_buf_Release(ImageDescriptor& d) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(d.pixels);
    return 0;
}

std::int32_t RAS_buf_LineBytes(const ImageDescriptor& d) { return d.bytesPerRow; }

std::int32_t RAS_buf_GetLine(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r) {
    return copyRow(d, d.bytesPerRow, dst, r);
}

std::int32_t RAS_host_IsLittleEndian() {
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? 1 : 0;
}

std::int64_t RAS_drv_PixelLimit() {
    std::int64_t mb = kDefaultLimitMb;
    if (const char* v = C_regist_GetKey("KVDRAFT_RASTER_MAX_MB"); v && *v) {
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(v, &end, 10);
        // The whole value must be a decimal number from 1 to 1048576; "64MB" or 0 leaves the
        // default of 512.
        if (errno == 0 && end && *end == '\0' && n > 0 && n <= (std::int64_t{1} << 20)) mb = n;
    }
    return mb << 20;
}

bool RAS_drv_WithinLimit(std::int64_t bytes) {
    if (bytes >= 0 && bytes <= RAS_drv_PixelLimit()) return true;
    // More than a test: a failed check stays on record and makes RAS_drv_TooLarge true.
    refused = true;
    return false;
}

bool RAS_drv_TooLarge() { return refused; }
void RAS_drv_ClearRefusal() {
    refused = false;
    reason[0] = '\0';
}

void RAS_drv_Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
}

const char* RAS_drv_Refusal() { return reason; }

std::FILE* RAS_drv_OpenFile(const char* name) {
    if (!name || !*name) return nullptr;
    std::string native;
    if (PF_path_ToNative(name, native) != 0) return nullptr;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st {};
    // On Linux fopen also opens a directory for reading, so anything but a regular file is turned
    // away here.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool RAS_drv_LoadFile(const char* name, std::vector<std::uint8_t>& data) {
    data.clear();
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    if (!f) return false;
    struct stat st {};
    // The size is checked before the buffer is allocated.
    if (::fstat(fileno(f.get()), &st) != 0 || st.st_size < 0 || !RAS_drv_WithinLimit(st.st_size)) return false;
    data.resize(static_cast<std::size_t>(st.st_size));
    const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f.get());
    // A short read still succeeds, with data cut to the bytes received.
    data.resize(got);
    return true;
}

void RAS_drv_Begin(ImageDescriptor& d, const char* name) {
    d = ImageDescriptor{};
    if (name) std::strncpy(d.fileName, name, kImageNameChars - 1);
}

void RAS_drv_SetText(char (&field)[kImageTextChars], const char* text) {
    // strncpy adds no terminator when the text fills its count, so the cleared last byte ends the
    // string.
    std::memset(field, 0, kImageTextChars);
    if (text) std::strncpy(field, text, kImageTextChars - 1);
}

// plot/drivers/rasp.cpp — the printer-stream raster writers: dot-matrix
// graphics (the frame printed turned, eight pixels a pin column) and the IOCA
// image segment with optional T.6 (group 4) data from the TIFF library.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plot/drivers/ras.h"
#include "raster/tiff.h"

namespace {

constexpr std::uint8_t ESC = 27;
// Variant prefix that resets the printer before the set-up.
constexpr const char* kResetVariant = "RS";

// The writes go through the plot's output buffer; a failed one is sticky.
bool putBytes(std::FILE* s, const void* data, std::size_t n) {
    // Element size is 1, so n counts bytes. The result reflects the sticky state, not just this
    // write, so a true here also means no earlier failure is on record for the stream.
    PLT_out_WriteBlock(nullptr, data, 1, n, s);
    return !PLT_out_WriteFailed(s);
}

bool put(std::FILE* s, const std::vector<std::uint8_t>& b) { return putBytes(s, b.data(), b.size()); }

}  // namespace

// The frame is printed turned: each byte column of the frame becomes one pass of the print head,
// and its rows are sent from the bottom up as the head's steps. Output collects in b and goes out
// in large blocks. Status 2 is given before anything is written.
void PLT_ras_WriteEscp(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry*,
                       std::int32_t, std::int32_t bits, std::uint8_t* const* rows,
                       std::int32_t xres, std::int32_t, std::int32_t compression,
                       std::int32_t* status) {
    *status = 0;
    if (compression == 0) PLT_drv_Message(4000, "dot-matrix graphics are sent uncompressed");
    if (bits != 1) { *status = 2; return; }
    if (!s) return;
    OutputDevice* d = RASFRAME.device;
    std::vector<std::uint8_t> b;
    if (d && d->variant.value_or("").compare(0, 2, kResetVariant) == 0) b.insert(b.end(), {ESC, '@', 13});
    // Above 120 dpi a pass prints 24 dots, three frame bytes wide; otherwise 8 dots, one byte
    // wide. The line spacing set up just below, the step of the column loop and the graphics
    // command all have to agree with this choice.
    const bool fine = xres > 120;
    if (!fine)
        b.insert(b.end(), {ESC, 't', 1, ESC, 'I', 1, ESC, 'A', 8, ESC, '6', ESC, 'R', 0, ESC, 'C', 66, 13});
    else
        b.insert(b.end(), {ESC, 't', 1, ESC, 'I', 1, ESC, '3', 24, ESC, 'R', 0, ESC, 'x', 1, ESC, 25, 0, 13,
                           ESC, 'J', 72});
    const std::int32_t hp = h - 1;
    const std::int32_t cols = (w + 7) / 8;
    // Rightmost byte column holding any ink. It stays -1 for a blank frame, and then the pass loop
    // does not run and only the set-up and the closing feed are sent.
    std::int32_t last = -1;
    for (std::int32_t c = 0; c < cols; ++c)
        for (std::int32_t r = 0; r < hp; ++r)
            if (rows[r][c]) { last = std::max(last, c); break; }
    for (std::int32_t c = 0; c <= last; c += fine ? 3 : 1) {
        // An abort only ends the passes: the closing feed is still sent and the status stays 0.
        if (d && d->abortPoll && d->abortPoll() != 0) break;
        if (!fine) {
            // k is the first row with ink in this column. Rows are sent from the bottom up to k,
            // so the blank tail of the pass is dropped. With hp = 1000 and k = 600, n is 400, sent
            // low byte first as 144, 1. A blank column keeps k = hp, so n is 0 and only the line
            // feed goes out.
            std::int32_t k = hp;
            for (std::int32_t r = 0; r < hp; ++r)
                if (rows[r][c]) { k = r; break; }
            const std::int32_t n = hp - k;
            if (n > 0) {
                b.insert(b.end(), {ESC, 'L', static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256)});
                for (std::int32_t r = hp - 1; r >= k; --r) b.push_back(rows[r][c]);
            }
        } else {
            const std::int32_t n = hp;
            // The count is in head steps, not bytes: each step is followed by three bytes, so 1000
            // rows give the count 232, 3 and then 3000 data bytes.
            b.insert(b.end(), {ESC, '*', 39, static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256)});
            for (std::int32_t r = hp - 1; r >= 0; --r)
                for (std::int32_t k = 0; k < 3; ++k) b.push_back(c + k <= last ? rows[r][c + k] : 0);
        }
        b.push_back(10);
        // Keeps b from growing to the size of the whole plot. It is tested between passes, so b
        // can exceed the limit by up to one pass.
        if (b.size() > 65536) {
            if (!put(s, b)) { *status = 1; return; }
            b.clear();
        }
    }
    if (d && d->mediaCode == 3) b.insert(b.end(), {ESC, 'J', 255});
    else b.push_back(12);
    if (!put(s, b)) *status = 1;
}

// Lets the TIFF library do the coding: the block is written as a one-strip TIFF in memory, then
// reopened and the strip's coded bytes are read back raw. failed starts true and is cleared only
// once those bytes are in out, so every early return reports failure with a length of 0.
int PLT_ras_CompressG4(const std::uint8_t* block, std::int32_t size, std::int32_t rowBytes,
                       std::int32_t group, std::uint8_t* out, std::int32_t* outLength,
                       bool* failed) {
    *failed = true;
    *outLength = 0;
    if (!block || !out || rowBytes <= 0 || size % rowBytes != 0 || group != 4) return -1;
    const std::int32_t rowsCount = size / rowBytes;
    // One bilevel strip encoded in memory; the strip's bytes are taken back
    // out of the memory image.
    std::vector<std::uint8_t> image;
    try {
        // Group 4 coding can make noisy data larger than its input, and the TIFF header and
        // directory need space too, hence the generous margin.
        image.resize(static_cast<std::size_t>(size) * 2 + 65536);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    TIFF* t = RAS_tiff_Open(image.data(), "w", static_cast<std::int32_t>(image.size()));
    if (!t) return -1;
    // The chain stops at the first failing call. The tags have to be set before the strip is
    // written, and a single strip holds all rows so that the result is one unbroken code stream.
    // Min-is-white matches the frame, where a set bit is black.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rowBytes * 8)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rowsCount)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsCount)) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
              TIFFWriteEncodedStrip(t, 0, const_cast<std::uint8_t*>(block), size) >= 0 &&
              TIFFWriteDirectory(t) == 1;
    // Closed before ok is tested, so the handle is released on failure as well.
    RAS_tiff_Close(t, nullptr);
    if (!ok) return -1;
    t = RAS_tiff_Open(image.data(), "r", static_cast<std::int32_t>(image.size()));
    if (!t) return -1;
    toff_t* counts = nullptr;
    // A strip longer than size is refused here; the raw read would otherwise stop at size and
    // return a cut-off code stream as if it were whole.
    if (TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts && counts[0] <= static_cast<toff_t>(size)) {
        const tmsize_t n = TIFFReadRawStrip(t, 0, out, static_cast<tmsize_t>(size));
        if (n >= 0) {
            *outLength = static_cast<std::int32_t>(n);
            *failed = false;
        }
    }
    RAS_tiff_Close(t, nullptr);
    return *failed ? -1 : 0;
}

// The whole image is gathered, and coded if asked, before the first byte is written, so running
// out of memory or a failed compression leaves no partial segment in the stream.
void PLT_ras_WriteIoca(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry*,
                       std::int32_t, std::int32_t bits, std::uint8_t* const* rows,
                       std::int32_t xres, std::int32_t yres, std::int32_t compression,
                       std::int32_t* status) {
    *status = 0;
    if (bits != 1) { *status = 2; return; }
    if (!s) { *status = 1; return; }
    // High byte first; only the low 16 bits of v are kept.
    const auto be16 = [](std::vector<std::uint8_t>& b, std::int32_t v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    std::vector<std::uint8_t> b = {0x70, 0x00, 0x91, 0x01, 0xFF, 0x94, 0x09, 0x00};
    // Resolutions are sent times ten: 300 becomes 3000, bytes 0x0B 0xB8. With 16 bits, the largest
    // that fits is 6553.
    be16(b, xres * 10);
    be16(b, yres * 10);
    be16(b, w);
    be16(b, h);
    // The coding byte depends on the same compression test that later picks packed or plain data;
    // the two must stay in step or the data will not match its header.
    b.insert(b.end(), {0x95, 0x02, static_cast<std::uint8_t>(compression == 0 ? 0x03 : 0x82), 0x01,
                       0x96, 0x01, 0x01});
    const std::int32_t len = (w + 7) / 8;
    std::vector<std::uint8_t> block, packed;
    try {
        block.resize(static_cast<std::size_t>(h) * static_cast<std::size_t>(len));
        if (compression != 0) packed.resize(block.size());
    } catch (const std::bad_alloc&) {
        PLT_drv_Message(5004, nullptr);
        *status = 1;
        return;
    }
    // The rows are separate allocations, while the coder and the chunk loop below need one
    // contiguous block.
    for (std::int32_t r = 0; r < h; ++r)
        std::memcpy(block.data() + static_cast<std::size_t>(r) * len, rows[r], static_cast<std::size_t>(len));
    const std::uint8_t* data = block.data();
    std::int32_t dataLength = static_cast<std::int32_t>(block.size());
    if (compression != 0) {
        bool failed = true;
        // dataLength is both the input size, passed by value, and the place for the coded length,
        // so the callee's clearing of the result does not disturb its size.
        PLT_ras_CompressG4(block.data(), dataLength, len, 4, packed.data(), &dataLength, &failed);
        if (failed) { *status = 1; return; }
        data = packed.data();
    }
    bool ok = put(s, b);
    // Each chunk carries a 16-bit length, so long data is split: 70000 bytes go out as 32768,
    // 32768 and 4464.
    for (std::int32_t at = 0; ok && at < dataLength; at += 32768) {
        const std::int32_t n = std::min(32768, dataLength - at);
        std::vector<std::uint8_t> f = {0xFE, 0x92};
        be16(f, n);
        f.insert(f.end(), data + at, data + at + n);
        ok = put(s, f);
    }
    ok = ok && put(s, {0x93, 0x00, 0x71, 0x00});
    if (!ok) *status = 1;
}

namespace {

// Escape-sequence raster printer stream: command texts. Each format takes
// ESC as its first argument.
constexpr const char* kJobHeader[3] = {"%c%%-12345X", "@JOB NAME=\"kvdraft plot\"\r\n", "%c&l1X"};
constexpr const char* kInitialise[2] = {"%cE", "%c&l0O"};
constexpr const char* kPaper[3] = {"%c&l3A", "%c&l26A", "%c&l2A"};  // ledger, A4, letter
// Plot lengths in inches, compared from the largest down; beyond the first limit no paper command
// is sent.
constexpr double kPaperLimits[3] = {17.5, 11.8, 11.2};
constexpr const char* kAlways[2] = {"%c*rB", "%c*p0x0Y"};
constexpr const char* kResolution = "%c*t%dR";
// Unlike its neighbours, this takes the carriage return first and ESC second.
constexpr const char* kLineEnd = "%c%c&k2G";
constexpr const char* kDestination = "%c*t%dH%c*t%dV";
constexpr const char* kRasterStart = "%c*r1A";
constexpr const char* kColourSetup = "%c*r-3U    %c*v6W     %c*v1S    %c*v2S    ";
constexpr const char* kCompressOn = "%c*b2M";
constexpr const char* kCompressOff = "%c*b0M";
constexpr const char* kPlane = "%c*b%dV";
constexpr const char* kRow = "%c*b%dW";
constexpr const char* kEnd[2] = {"%c*rB", "%c*rC"};
constexpr const char* kFormFeed = "%c&l0H";
constexpr const char* kFinal = "%cE";
// Variant prefixes: a job header for a networked printer; a destination
// size for printers that scale the raster to the page.
constexpr const char* kJobVariant = "NET";
constexpr const char* kScaleVariant = "FIT";

}  // namespace

// Sends set-up commands, then the rows one by one with blank tails trimmed, then the end commands.
// With startControl set, the job header, the reset and the paper choice are left out, but the
// closing reset is still sent.
void PLT_ras_WritePcl(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry*,
                      std::int32_t, std::int32_t bits, std::uint8_t* const* rows,
                      std::int32_t xres, std::int32_t yres, std::int32_t compression,
                      std::int32_t* status) {
    *status = 0;
    if (!s) { *status = 1; return; }
    OutputDevice* d = RASFRAME.device;
    const std::string variant = d ? d->variant.value_or("") : "";
    const auto pf = [&](const char* f, auto... a) { PLT_out_Printf(d, s, f, a...); };
    const std::int32_t bpr = w / 8;
    if (!d || !d->startControl) {
        if (variant.compare(0, 3, kJobVariant) == 0) {
            pf(kJobHeader[0], ESC);
            pf("%s", kJobHeader[1]);
            pf(kJobHeader[2], ESC);
        }
        pf(kInitialise[0], ESC);
        pf(kInitialise[1], ESC);
        // For example, 3507 rows at 300 dpi are 11.69 inches, over 11.2 but not 11.8, so A4 is
        // chosen; 3300 rows are 11 inches and give letter.
        const double inches = xres > 0 ? static_cast<double>(h) / xres : 0;
        if (inches <= kPaperLimits[0])
            pf(inches > kPaperLimits[1] ? kPaper[0] : inches > kPaperLimits[2] ? kPaper[1] : kPaper[2], ESC);
    }
    pf(kAlways[0], ESC);
    pf(kAlways[1], ESC);
    pf(kResolution, ESC, xres);
    pf(kLineEnd, 13, ESC);
    if (variant.compare(0, 3, kScaleVariant) == 0 && xres > 0 && yres > 0) {
        pf(kResolution, ESC, xres);
        // Sizes are in 1/720 inch: 2400 pixels at 300 dpi give 5760, which is 8 inches.
        pf(kDestination, ESC, w * 720 / xres, ESC, h * 720 / yres);
    }
    pf(kRasterStart, ESC);
    const bool planes = bits != 1;
    if (planes) pf(kColourSetup, ESC, ESC, ESC, ESC);
    pf(compression != 0 ? kCompressOn : kCompressOff, ESC);
    // Colour frames are four one-bit rows a line (cyan, magenta, yellow,
    // black); the printer takes three planes, so black is printed in all
    // three.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bpr) + 1), packed;
    const std::int32_t count = planes ? 3 * h : h;
    for (std::int32_t r = 0; r < count; ++r) {
        // An abort leaves only the loop, so the commands that end raster mode and reset the
        // printer still follow.
        if (d && d->abortPoll && d->abortPoll() != 0) break;
        if (planes) {
            const std::int32_t line = r / 3, plane = r % 3;
            const std::int32_t base = 4 * line - 3;
            const std::uint8_t* p = base + plane >= 0 ? rows[base + plane] : nullptr;
            const std::uint8_t* k = rows[4 * line];
            for (std::int32_t i = 0; i <= bpr; ++i)
                row[i] = static_cast<std::uint8_t>((p ? p[i] : 0) | k[i]);
        } else {
            std::memcpy(row.data(), rows[r], row.size());
        }
        // Trailing zero bytes are dropped, but at least one byte is kept, so a blank row still
        // sends a transfer and keeps its place on the page.
        std::int32_t n = 1;
        for (std::int32_t i = bpr; i >= 0; --i)
            if (row[i]) { n = i + 1; break; }
        n = std::min(n, bpr);
        const std::uint8_t* data = row.data();
        if (compression != 0) {
            packed.clear();
            bool failed = false;
            // Row length and total are both n, so the trimmed row is packed as a single row.
            PLT_ras_PackBits(row.data(), n, n, packed, &failed);
            if (failed) { *status = 1; return; }
            data = packed.data();
            n = static_cast<std::int32_t>(packed.size());
        }
        // The first two planes of a colour line use the plane transfer; the third uses the row
        // transfer, which completes the line and moves down. A monochrome row always uses the
        // latter. n must by now be the packed length, since it tells the printer how many bytes
        // follow.
        pf(planes && r % 3 != 2 ? kPlane : kRow, ESC, n);
        if (!putBytes(s, data, static_cast<std::size_t>(n))) {
            *status = 1;
            return;
        }
    }
    pf(kEnd[0], ESC);
    pf(kEnd[1], ESC);
    if (!d || d->mediaCode != 3) pf(kFormFeed, ESC);
    pf(kFinal, ESC);
}

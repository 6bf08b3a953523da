// plot/drivers/ras.cpp — the raster frame: scan conversion of lines with the
// pen width in pixels, filled quadrilaterals for wide slanted lines, colour
// and halftone levels, and the hand-over of the finished frame to a writer.
#include "plot/drivers/ras.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "defaults/status.h"

RasterFrame RASFRAME;

namespace {

// Rounding constant of the pen width in pixels.
constexpr double kWidthRound = 0.5;
// Wide lines: strokes run across the line (a quarter turn), each side half
// the width from the centre line.
constexpr double kAcross = M_PI / 2;
constexpr double kHalf = 0.5;
// Format code 11 below 150 dpi: the x factor that turns 120 dpi into the
// printer's horizontal density.
constexpr double kCode11XFactor = 1.5;
// Largest frame we draw: the row table and every row must be addressable by
// 32-bit sizes, and the 16-bit formats record W and H as 16-bit numbers.
constexpr std::int64_t kFrameByteLimit = std::int64_t{1} << 31;

const char* const kOutputBase = "kvplot";

// An ordered 16 x 16 dither: thresholds 0..255, each once.
std::uint8_t thresholdAt(int c, int r) {
    int v = 0;
    for (int bit = 0; bit < 4; ++bit) {
        const int cx = (c >> bit) & 1;
        const int ry = (r >> bit) & 1;
        v |= ((cx ^ ry) << (2 * (3 - bit) + 1)) | (ry << (2 * (3 - bit)));
    }
    return static_cast<std::uint8_t>(v);
}

int clampColour(std::int32_t c) { return std::clamp<std::int32_t>(c, 0, 256); }

// Frame of a format that records its sizes in 16 bits.
bool sixteenBitFormat(std::int32_t code) {
    return code == rasfmt::pcx || code == rasfmt::gif || code == rasfmt::ioca;
}

void dropLines();

void freeFrame() {
    dropLines();
    RASFRAME.rowStore.clear();
    RASFRAME.rowStore.shrink_to_fit();
    RASFRAME.rows.clear();
    RASFRAME.rows.shrink_to_fit();
    RASFRAME.blankRow.clear();
    RASFRAME.blankRow.shrink_to_fit();
}

void outOfMemory() {
    if (!RASFRAME.failed) PLT_drv_Message(5004, nullptr);
    RASFRAME.failed = true;
    freeFrame();
}

const RasterFormatEntry& currentFormat() { return RASFORMATS[RASFRAME.formatIndex]; }

// A failed plot leaves no file under its name; an older file of the name stays.
void removeOutput(OutputDevice* device) {
    if (device->outputFileName) PLT_out_DropReservation(device->outputFileName->c_str());
}

// The output's path as the messages name it (the format when no name was made).
std::string outputName(const OutputDevice* device) {
    if (device->outputFileName && !device->outputFileName->empty()) return *device->outputFileName;
    return device->deviceType.value_or("raster output");
}

// Whether pixels are plain bits or bytes of one row each (no halftone
// patterns, no colour planes): then a run of pixels along a row is set as
// whole bytes.
bool plainPixels() {
    const RasterFrame& f = RASFRAME;
    return !f.failed && !f.fourPlanes && !f.halftone && (f.bits == 1 || f.bits == 8);
}

// Pixels xa..xb (either order) of device row y, as PLT_ras_SetPixel sets
// them one by one: only 1 <= x < W and 1 <= y < H.
void setRun(std::int32_t y, std::int64_t xa, std::int64_t xb, std::int32_t colour) {
    RasterFrame& f = RASFRAME;
    if (y < 1 || y >= f.height) return;
    std::int64_t a = std::max<std::int64_t>(std::min(xa, xb), 1);
    std::int64_t b = std::min<std::int64_t>(std::max(xa, xb), f.width - 1);
    if (a > b) return;
    const std::int32_t line = f.height - y;
    if (!f.rows[line] && !PLT_ras_TouchRow(line)) return;
    std::uint8_t* row = f.rows[line];
    if (f.bits == 8) {
        std::memset(row + a, clampColour(colour), static_cast<std::size_t>(b - a + 1));
        return;
    }
    const std::int64_t first = a / 8, last = b / 8;
    const std::uint8_t left = static_cast<std::uint8_t>(0xFF >> (a % 8));
    const std::uint8_t right = static_cast<std::uint8_t>(0xFF << (7 - b % 8));
    if (first == last) {
        row[first] |= static_cast<std::uint8_t>(left & right);
        return;
    }
    row[first] |= left;
    if (last > first + 1) std::memset(row + first + 1, 0xFF, static_cast<std::size_t>(last - first - 1));
    row[last] |= right;
}

// Whether a line's numbers are small enough for stepping by whole stretches
// (their products stay far inside 64 bits).
bool nearFrame(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    constexpr std::int32_t kNear = 1 << 29;
    for (const std::int32_t v : {x0, y0, x1, y1})
        if (v <= -kNear || v >= kNear) return false;
    return true;
}

// The pixels i of 0..n whose coordinate m0 + step i lies in first .. last.
void majorRange(std::int64_t m0, std::int32_t step, std::int64_t first, std::int64_t last, std::int64_t n,
                std::int64_t& lo, std::int64_t& hi) {
    if (step > 0) {
        lo = first - m0;
        hi = last - m0;
    } else {
        lo = m0 - last;
        hi = m0 - first;
    }
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, n);
}

// The pixels i of 0..n whose coordinate m0 + step q(i), q(i) = (e0 + i
// side) / n cut down, lies in first .. last (side > 0, 0 <= e0 < n).
void minorRange(std::int64_t m0, std::int32_t step, std::int64_t side, std::int64_t e0, std::int64_t first,
                std::int64_t last, std::int64_t n, std::int64_t& lo, std::int64_t& hi) {
    std::int64_t qlo = 0, qhi = 0;
    if (step > 0) {
        qlo = first - m0;
        qhi = last - m0;
    } else {
        qlo = m0 - last;
        qhi = m0 - first;
    }
    if (qhi < 0) {
        lo = 0;
        hi = -1;
        return;
    }
    // q(i) >= qlo: e0 + i side >= qlo n; q(i) <= qhi: e0 + i side < (qhi + 1) n.
    lo = qlo <= 0 ? 0 : (qlo * n - e0 + side - 1) / side;
    hi = std::min(((qhi + 1) * n - e0 - 1) / side, n);
}

// The sum a line's minor axis holds after its n + 1 pixels.
std::int64_t sumAfter(std::int64_t e0, std::int64_t side, std::int64_t n) { return (e0 + (n + 1) * side) % n; }

// The pixels lo .. hi of a line stepped along its longer axis (n steps of
// one pixel; the other axis steps after the pixel whose sum, growing by
// `side`, reaches n) that lie inside the frame and in device rows yFirst ..
// yLast, found by division; false when there are none. `upright` says the
// longer axis is y (then m is y and o is x).
bool visitedPixels(std::int64_t m0, std::int64_t o0, std::int32_t sm, std::int32_t so, std::int64_t side,
                   std::int64_t n, std::int64_t e0, bool upright, std::int64_t yFirst, std::int64_t yLast,
                   std::int64_t& lo, std::int64_t& hi) {
    const RasterFrame& f = RASFRAME;
    const std::int64_t mFirst = upright ? yFirst : 1, mLast = upright ? yLast : f.width - 1;
    const std::int64_t oFirst = upright ? 1 : yFirst, oLast = upright ? f.width - 1 : yLast;
    std::int64_t olo = 0, ohi = n;
    majorRange(m0, sm, mFirst, mLast, n, lo, hi);
    if (side > 0) {
        minorRange(o0, so, side, e0, oFirst, oLast, n, olo, ohi);
    } else if (o0 < oFirst || o0 > oLast) {
        olo = 0;
        ohi = -1;
    }
    lo = std::max(lo, olo);
    hi = std::min(hi, ohi);
    return lo <= hi;
}

// The stretches of a line: the runs of pixels that share their coordinate
// on the shorter axis, one after the other. With the sum e (0 <= e < n)
// before the first pixel, the first stretch ends at the first pixel whose
// sum reaches n; every later one is n / side pixels long or one more. Stretch
// k starts at the first pixel i with e + i side >= k n; `rest` is
// i side - (k n - e) for the next one (0 <= rest < side), and a rest that
// the remainder of n / side takes below 0 makes that stretch the longer one.
struct Stretches {
    std::int64_t length;  // of the current stretch
    std::int64_t rest, whole, part, side;

    Stretches(std::int64_t e, std::int64_t sideLength, std::int64_t n, std::int64_t count)
        : length(count), rest(0), whole(0), part(0), side(sideLength) {
        if (side == 0) return;
        length = (n - e + side - 1) / side;
        rest = length * side - (n - e);
        whole = n / side;
        part = n % side;
    }
    void next() {
        rest -= part;
        const std::int64_t below = rest >> 63;  // -1 when the rest went below 0, else 0
        rest += side & below;
        length = whole - below;
    }
};

// Pixels x .. x + len - 1 (len >= 1) of a 1-bit row set. A run that fits one
// 8-byte window from x's byte (every row has 8 bytes to spare at its end) is
// one OR of those bytes read as a word, most significant bit first; a longer
// one is its end bytes and whole bytes between.
inline void orBits(std::uint8_t* row, std::int64_t x, std::int64_t len) {
    const std::int64_t s = x & 7;
    std::uint8_t* at = row + (x >> 3);
    if (s + len <= 64) [[likely]] {
        std::uint64_t mask = (~std::uint64_t{0} << (64 - len)) >> s;
        if constexpr (std::endian::native == std::endian::little) mask = __builtin_bswap64(mask);
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        word |= mask;
        std::memcpy(at, &word, sizeof word);
        return;
    }
    const std::int64_t end = s + len - 1;  // the last pixel, from at's first bit
    at[0] |= static_cast<std::uint8_t>(0xFF >> s);
    std::memset(at + 1, 0xFF, static_cast<std::size_t>(end / 8 - 1));
    at[end / 8] |= static_cast<std::uint8_t>(0xFF << (7 - end % 8));
}

// Every device row ya .. yb (either order) made; false when one could not
// be (the plot has failed).
bool makeRows(std::int64_t ya, std::int64_t yb) {
    RasterFrame& f = RASFRAME;
    for (std::int64_t y = std::min(ya, yb); y <= std::max(ya, yb); ++y) {
        const auto line = static_cast<std::int32_t>(f.height - y);
        if (!f.rows[static_cast<std::size_t>(line)] && !PLT_ras_TouchRow(line)) return false;
    }
    return true;
}

// A second stroke drawn with a first (twinOf): its pixel i is the first's
// pixel i + 1 moved by x pixels across and `line` entries of the row table.
// Kernels given Twin set both pixels at each step of the first stroke.
struct TwinShift {
    std::ptrdiff_t line = 0;
    std::int64_t x = 0;
};

// Pixels x .. x + len - 1 of a row, 1-bit or bytes.
template <bool Bytes>
inline void putRun(std::uint8_t* row, std::int64_t x, std::int64_t len, std::uint8_t value) {
    if constexpr (Bytes) std::memset(row + x, value, static_cast<std::size_t>(len));
    else orBits(row, x, len);
}

// One OR of a mask (most significant bit first, shifted to x's bit) into
// the 8 bytes from x's byte of a 1-bit row.
inline void orWord(std::uint8_t* row, std::int64_t x, std::uint64_t top) {
    std::uint64_t mask = top >> (x & 7);
    if constexpr (std::endian::native == std::endian::little) mask = __builtin_bswap64(mask);
    std::uint8_t* w = row + (x >> 3);
    std::uint64_t word = 0;
    std::memcpy(&word, w, sizeof word);
    word |= mask;
    std::memcpy(w, &word, sizeof word);
}

// The stretches of a line along x, each one run of a row: `at` is the row
// table's entry of the first row and `down` its step from row to row; x is
// the first pixel's. `Forward` says x grows along the line. On 1-bit rows,
// when every stretch fits an 8-byte window, a row is one OR of a mask made
// for the two lengths a stretch can have.
template <bool Bytes, bool Forward, bool Twin>
void runsAlongX(std::uint8_t** at, std::ptrdiff_t down, std::int64_t x, Stretches run, std::int64_t count,
                std::uint8_t value, TwinShift twin) {
    // Forward: the next run's first pixel; else one past the next run's last.
    std::int64_t edge = Forward ? x : x + 1;
    const auto firstOf = [&](std::int64_t t) {
        if constexpr (Forward) {
            edge += t;
            return edge - t;
        } else {
            edge -= t;
            return edge;
        }
    };
    const auto put = [&](std::int64_t t) {
        const std::int64_t first = firstOf(t);
        putRun<Bytes>(*at, first, t, value);
        if constexpr (Twin) putRun<Bytes>(at[twin.line], first + twin.x, t, value);
        at += down;
    };
    if constexpr (!Bytes) {
        // The first stretch is no longer than whole + 1 pixels, nor is any later one.
        if (run.side > 0 && run.whole + 1 <= 64 - 7) {
            put(std::min(run.length, count));
            count -= std::min(run.length, count);
            const std::uint64_t top = ~std::uint64_t{0} << (64 - run.whole - 1);
            const std::uint64_t masks[2] = {top << 1, top};  // whole pixels, whole + 1
            while (count > run.whole + 1) {
                run.next();
                const std::int64_t t = run.length;
                const std::uint64_t mask = masks[t - run.whole];
                const std::int64_t first = firstOf(t);
                orWord(*at, first, mask);
                if constexpr (Twin) orWord(at[twin.line], first + twin.x, mask);
                at += down;
                count -= t;
            }
            while (count > 0) {
                run.next();
                const std::int64_t t = std::min(run.length, count);
                put(t);
                count -= t;
            }
            return;
        }
    }
    for (;;) {
        const std::int64_t t = std::min(run.length, count);
        put(t);
        count -= t;
        if (count == 0) return;
        run.next();
    }
}

// The bit of pixel x within its byte (the leftmost pixel is the most significant bit).
constexpr std::uint8_t kBit[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Pixel x of a row, 1-bit or a byte.
template <bool Bytes>
inline void putPixel(std::uint8_t* row, std::int64_t x, std::uint8_t value) {
    const auto ux = static_cast<std::size_t>(x);
    if constexpr (Bytes) row[ux] = value;
    else row[ux >> 3] |= kBit[ux & 7];
}

// The stretches of a line along y, each a column of pixels of one x that
// share their byte (and bit); x steps by `so` from one to the next.
template <bool Bytes, bool Twin>
void runsAlongY(std::uint8_t** at, std::ptrdiff_t down, std::int64_t x, std::int32_t so, Stretches run,
                std::int64_t count, std::uint8_t value, TwinShift twin) {
    for (;;) {
        std::int64_t t = std::min(run.length, count);
        count -= t;
        const auto ux = static_cast<std::size_t>(x);
        const auto tx = static_cast<std::size_t>(x + twin.x);
        if constexpr (Bytes) {
            for (; t > 0; --t, at += down) {
                (*at)[ux] = value;
                if constexpr (Twin) at[twin.line][tx] = value;
            }
        } else {
            const std::size_t byte = ux >> 3, twinByte = tx >> 3;
            const std::uint8_t bit = kBit[ux & 7], twinBit = kBit[tx & 7];
            for (; t > 0; --t, at += down) {
                (*at)[byte] |= bit;
                if constexpr (Twin) at[twin.line][twinByte] |= twinBit;
            }
        }
        if (count == 0) return;
        x += so;
        run.next();
    }
}

// A line along y whose stretches are under three pixels (near the diagonal):
// pixel by pixel, the sum's step taken without a branch, whose outcome
// there is close to a coin toss. p is the sum less n (below 0 until the sum
// reaches n), so one sign decides both the step of x and the sum's drop.
template <bool Bytes, bool Twin>
void pixelsAlongY(std::uint8_t** at, std::ptrdiff_t down, std::int64_t x, std::int64_t so, std::int64_t e,
                  std::int64_t side, std::int64_t n, std::int64_t count, std::uint8_t value, TwinShift twin) {
    std::int64_t p = e - n;
    for (;;) {
        putPixel<Bytes>(*at, x, value);
        if constexpr (Twin) putPixel<Bytes>(at[twin.line], x + twin.x, value);
        if (--count == 0) return;
        at += down;
#if defined(__x86_64__)
        // Conditional moves on the sign of the sum (a compiler turns the
        // portable form into a branch).
        std::int64_t moved = 0, dropped = 0;
        asm("add %[side], %[p]\n\t"
            "lea (%[x],%[so]), %[moved]\n\t"
            "lea (%[p],%[less]), %[dropped]\n\t"
            "cmovns %[dropped], %[p]\n\t"
            "cmovns %[moved], %[x]"
            : [p] "+&r"(p), [x] "+&r"(x), [moved] "=&r"(moved), [dropped] "=&r"(dropped)
            : [side] "r"(side), [so] "r"(so), [less] "r"(-n)
            : "cc");
#else
        p += side;
        const std::int64_t dropped = p - n, moved = x + so;
        x = p >= 0 ? moved : x;
        p = p >= 0 ? dropped : p;
#endif
    }
}

// A stroke along its longer axis: m is that axis (y when `upright`), o the
// other; m steps by sm every pixel, o by so after each pixel whose sum,
// growing by `side`, reaches n.
struct Along {
    std::int64_t m0, o0;
    std::int32_t sm, so;
    std::int64_t side, n;
    bool upright;
};

// Pixels lo .. hi of a stroke (and of its twin, when given) on a plain frame
// whose rows they reach are made.
template <bool Twin>
void stepRange(const Along& a, std::int64_t e0, std::int32_t colour, std::int64_t lo, std::int64_t hi,
               TwinShift twin) {
    RasterFrame& f = RASFRAME;
    const std::int64_t sum = e0 + lo * a.side;
    const std::int64_t m = a.m0 + a.sm * lo, o = a.o0 + a.so * (sum / a.n), count = hi - lo + 1;
    const Stretches run(sum % a.n, a.side, a.n, count);
    const auto value = static_cast<std::uint8_t>(clampColour(colour));
    const bool bytes = f.bits == 8;
    // Device row y is frame row H - y: the row table is walked against y.
    std::uint8_t** at = f.rows.data() + (f.height - (a.upright ? m : o));
    if (a.upright && a.side * 3 > a.n) {
        if (bytes) pixelsAlongY<true, Twin>(at, -a.sm, o, a.so, sum % a.n, a.side, a.n, count, value, twin);
        else pixelsAlongY<false, Twin>(at, -a.sm, o, a.so, sum % a.n, a.side, a.n, count, value, twin);
    } else if (a.upright) {
        if (bytes) runsAlongY<true, Twin>(at, -a.sm, o, a.so, run, count, value, twin);
        else runsAlongY<false, Twin>(at, -a.sm, o, a.so, run, count, value, twin);
    } else if (a.sm > 0) {
        if (bytes) runsAlongX<true, true, Twin>(at, -a.so, m, run, count, value, twin);
        else runsAlongX<false, true, Twin>(at, -a.so, m, run, count, value, twin);
    } else {
        if (bytes) runsAlongX<true, false, Twin>(at, -a.so, m, run, count, value, twin);
        else runsAlongX<false, false, Twin>(at, -a.so, m, run, count, value, twin);
    }
}

// A line stepped along its longer axis on a plain frame (see visitedPixels):
// only the pixels inside the frame and in device rows yFirst .. yLast are
// visited, a stretch at a time. `rowsMade` says every row the line reaches
// exists already (a batch makes them before it is drawn); else they are made
// first. Returns the sum after the last pixel.
std::int64_t stepAlong(std::int64_t m0, std::int64_t o0, std::int32_t sm, std::int32_t so, std::int64_t side,
                       std::int64_t n, std::int64_t e0, std::int32_t colour, bool upright, std::int64_t yFirst,
                       std::int64_t yLast, bool rowsMade) {
    const std::int64_t after = sumAfter(e0, side, n);
    std::int64_t lo = 0, hi = 0;
    if (!visitedPixels(m0, o0, sm, so, side, n, e0, upright, yFirst, yLast, lo, hi)) return after;
    if (!rowsMade) {
        const std::int64_t first = upright ? m0 + sm * lo : o0 + so * ((e0 + lo * side) / n);
        const std::int64_t last = upright ? m0 + sm * hi : o0 + so * ((e0 + hi * side) / n);
        if (!makeRows(first, last)) return after;
    }
    stepRange<false>(Along{m0, o0, sm, so, side, n, upright}, e0, colour, lo, hi, TwinShift{});
    return after;
}

// A stroke of a line kept to be drawn with the others of its batch: its
// ends, colour and the starting sum of its shorter axis (the longer one's
// always starts at 0 on this path); the device rows it sets pixels in, found
// when the batch is handed out (none: first above last).
struct Stroke {
    std::int32_t x0, y0, x1, y1;
    std::int32_t colour;
    std::int64_t e;
    std::int32_t rowFirst, rowLast;
};

// The device rows a stroke sets pixels in: yFirst .. yLast, every one of
// them (the shorter axis moves at most one pixel a step); false when none.
bool strokeRows(const Stroke& s, std::int64_t& yFirst, std::int64_t& yLast) {
    const std::int32_t sx = s.x1 > s.x0 ? 1 : (s.x1 < s.x0 ? -1 : 0);
    const std::int32_t sy = s.y1 > s.y0 ? 1 : (s.y1 < s.y0 ? -1 : 0);
    const std::int64_t ax = std::llabs(std::int64_t{s.x1} - s.x0);
    const std::int64_t ay = std::llabs(std::int64_t{s.y1} - s.y0);
    const std::int64_t n = std::max(ax, ay);
    const std::int64_t top = RASFRAME.height - 1;
    std::int64_t lo = 0, hi = 0, a = 0, b = 0;
    if (ax >= ay) {
        if (!visitedPixels(s.x0, s.y0, sx, sy, ay, n, s.e, false, 1, top, lo, hi)) return false;
        a = s.y0 + sy * ((s.e + lo * ay) / n);
        b = s.y0 + sy * ((s.e + hi * ay) / n);
    } else {
        if (!visitedPixels(s.y0, s.x0, sy, sx, ax, n, s.e, true, 1, top, lo, hi)) return false;
        a = s.y0 + sy * lo;
        b = s.y0 + sy * hi;
    }
    yFirst = std::min(a, b);
    yLast = std::max(a, b);
    return true;
}

// A stroke's geometry along its longer axis.
Along alongOf(const Stroke& s) {
    const std::int32_t sx = s.x1 > s.x0 ? 1 : (s.x1 < s.x0 ? -1 : 0);
    const std::int32_t sy = s.y1 > s.y0 ? 1 : (s.y1 < s.y0 ? -1 : 0);
    const std::int64_t ax = std::llabs(std::int64_t{s.x1} - s.x0);
    const std::int64_t ay = std::llabs(std::int64_t{s.y1} - s.y0);
    const std::int64_t n = std::max(ax, ay);
    if (ax >= ay) return Along{s.x0, s.y0, sx, sy, ay, n, false};
    return Along{s.y0, s.x0, sy, sx, ax, n, true};
}

// One stroke on the plain frame, only in device rows yFirst .. yLast.
void drawStroke(const Stroke& s, std::int64_t yFirst, std::int64_t yLast) {
    const Along a = alongOf(s);
    stepAlong(a.m0, a.o0, a.sm, a.so, a.side, a.n, s.e, s.colour, a.upright, yFirst, yLast, true);
}

// Whether stroke b, which follows a, is a's twin: of the same colour and
// length and direction, its shorter axis's sum starting where a's next
// pixel's would (as the strokes of a wide line do). Then b's pixel i is a's
// pixel i + 1 (a stepped once past its end) moved by the difference of
// their starts less one step of a.
bool twinOf(const Stroke& a, const Stroke& b) {
    if (a.colour != b.colour || a.x1 - a.x0 != b.x1 - b.x0 || a.y1 - a.y0 != b.y1 - b.y0) return false;
    const Along g = alongOf(a);
    return g.n > 0 && b.e == (a.e + g.side) % g.n;
}

// Two twin strokes on the plain frame, only in device rows yFirst .. yLast:
// where both have pixels, one walk sets the pixels of both.
void drawTwins(const Stroke& a, const Stroke& b, std::int64_t yFirst, std::int64_t yLast) {
    const Along g = alongOf(a), h = alongOf(b);
    std::int64_t loA = 0, hiA = -1, loB = 0, hiB = -1;
    const bool inA = visitedPixels(g.m0, g.o0, g.sm, g.so, g.side, g.n, a.e, g.upright, yFirst, yLast, loA, hiA);
    const bool inB = visitedPixels(h.m0, h.o0, h.sm, h.so, h.side, h.n, b.e, h.upright, yFirst, yLast, loB, hiB);
    // b's pixel i is a's i + 1 moved by (dm, do) along the axes.
    const std::int64_t dm = h.m0 - g.m0 - g.sm;
    const std::int64_t dn = h.o0 - g.o0 - g.so * ((a.e + g.side) / g.n);
    const std::int64_t j0 = std::max(loA, loB + 1), j1 = std::min(hiA, hiB + 1);
    if (!inA || !inB || j0 > j1) {
        if (inA) stepRange<false>(g, a.e, a.colour, loA, hiA, TwinShift{});
        if (inB) stepRange<false>(h, b.e, b.colour, loB, hiB, TwinShift{});
        return;
    }
    const std::int64_t dx = g.upright ? dn : dm, dy = g.upright ? dm : dn;
    stepRange<true>(g, a.e, a.colour, j0, j1, TwinShift{-dy, dx});
    if (loA < j0) stepRange<false>(g, a.e, a.colour, loA, j0 - 1, TwinShift{});
    if (hiA > j1) stepRange<false>(g, a.e, a.colour, j1 + 1, hiA, TwinShift{});
    if (loB < j0 - 1) stepRange<false>(h, b.e, b.colour, loB, j0 - 2, TwinShift{});
    if (hiB > j1 - 1) stepRange<false>(h, b.e, b.colour, j1, hiB, TwinShift{});
}

// A batch's strokes in device rows yFirst .. yLast, twins together; a
// stroke whose rows all lie outside them is passed over.
void drawStrokes(const std::vector<Stroke>& strokes, std::int64_t yFirst, std::int64_t yLast) {
    const auto meets = [&](const Stroke& s) {
        return s.rowFirst <= s.rowLast && s.rowFirst <= yLast && s.rowLast >= yFirst;
    };
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (i + 1 < strokes.size() && twinOf(strokes[i], strokes[i + 1])) {
            if (meets(strokes[i]) || meets(strokes[i + 1])) drawTwins(strokes[i], strokes[i + 1], yFirst, yLast);
            ++i;
        } else if (meets(strokes[i])) {
            drawStroke(strokes[i], yFirst, yLast);
        }
    }
}

// The lines of a plot are kept in batches and drawn together by a few
// drawing threads while the plot goes on filling the next batch. The frame is
// cut into bands of rows, one a thread: each pixel is set by one thread, in
// the order the lines came, so the frame is the same as drawing the lines one
// after the other. Anything else that writes or reads the frame first waits
// for the batches to be drawn.
struct LinePool {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::vector<std::thread> workers;
    std::vector<Stroke> work;  // the batch being drawn
    std::uint64_t round = 0;   // one more for each batch handed out
    int busy = 0;              // threads still drawing this round
    bool stop = false;
    std::int64_t first = 1, rowsEach = 0, last = 0;

    ~LinePool() { shut(); }

    void run(int k) {
        std::uint64_t seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [&] { return stop || round != seen; });
            if (stop) return;
            seen = round;
            const std::int64_t a = first + k * rowsEach;
            const std::int64_t z = std::min(last, a + rowsEach - 1);
            hold.unlock();
            drawStrokes(work, a, z);
            hold.lock();
            if (--busy == 0) idle.notify_all();
        }
    }

    // Starts n threads; false (none kept) when the system gives none.
    bool start(int n) {
        try {
            for (int k = 0; k < n; ++k) workers.emplace_back([this, k] { run(k); });
        } catch (const std::system_error&) {
            shut();
            return false;
        }
        return true;
    }

    void wait() {
        std::unique_lock<std::mutex> hold(lock);
        idle.wait(hold, [&] { return busy == 0; });
    }

    // Hands a batch to the threads (the previous one drawn), taking its strokes.
    void draw(std::vector<Stroke>& strokes, std::int64_t yFirst, std::int64_t yLast) {
        wait();
        std::lock_guard<std::mutex> hold(lock);
        work.swap(strokes);
        first = yFirst;
        last = yLast;
        const auto n = static_cast<std::int64_t>(workers.size());
        rowsEach = (yLast - yFirst + n) / n;
        busy = static_cast<int>(n);
        ++round;
        wake.notify_all();
    }

    void shut() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
        work.clear();
        work.shrink_to_fit();
        busy = 0;
        stop = false;
    }
};

struct LineBatch {
    std::vector<Stroke> strokes;
    std::int64_t pixels = 0;
    int threads = 0;  // 0: as the machine allows
    std::unique_ptr<LinePool> pool;
    bool handedOut = false;  // the threads hold a batch not yet waited for
};
LineBatch LINEBATCH;

// Strokes a batch holds before it is handed out (about 200 KB).
constexpr std::size_t kBatchStrokes = 8192;
// A batch of fewer pixels is drawn by the plot's own thread, unless threads
// are already drawing: starting them would cost more than they save.
constexpr std::int64_t kParallelPixels = std::int64_t{1} << 20;
// Most threads a batch is drawn by: the frame's rows share the memory bus.
constexpr int kMostThreads = 4;

int poolThreads() {
    if (LINEBATCH.threads > 0) return LINEBATCH.threads;
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(hw, 1, kMostThreads));
}

// Every row a batch can reach is made before the batch is handed out, so
// that no drawing thread makes a row (nor reports a failure) of its own.
bool touchBatchRows() {
    RasterFrame& f = RASFRAME;
    thread_local std::vector<std::int32_t> starts;
    starts.assign(static_cast<std::size_t>(f.height) + 1, 0);
    for (Stroke& s : LINEBATCH.strokes) {
        std::int64_t a = 0, b = 0;
        if (!strokeRows(s, a, b)) continue;
        s.rowFirst = static_cast<std::int32_t>(a);
        s.rowLast = static_cast<std::int32_t>(b);
        ++starts[static_cast<std::size_t>(a)];
        --starts[static_cast<std::size_t>(b) + 1];
    }
    std::int32_t open = 0;
    for (std::int32_t y = 1; y < f.height; ++y) {
        open += starts[static_cast<std::size_t>(y)];
        if (open > 0 && !PLT_ras_TouchRow(f.height - y)) return false;
    }
    return true;
}

// The drawing threads finish what they hold.
void waitLines() {
    LineBatch& b = LINEBATCH;
    if (!b.handedOut) return;
    b.pool->wait();
    b.handedOut = false;
}

// Draws the batch or hands it to the drawing threads; empties it.
void handOutLines() {
    LineBatch& b = LINEBATCH;
    if (b.strokes.empty()) return;
    RasterFrame& f = RASFRAME;
    if (!f.failed && plainPixels() && touchBatchRows()) {
        const std::int64_t first = 1, last = f.height - 1;
        if (!b.pool && (b.threads > 1 || (b.threads == 0 && b.pixels >= kParallelPixels)) &&
            poolThreads() > 1 && last >= poolThreads()) {
            b.pool = std::make_unique<LinePool>();
            if (!b.pool->start(poolThreads())) b.pool.reset();
        }
        if (b.pool) {
            b.pool->draw(b.strokes, first, last);
            b.handedOut = true;
        } else {
            drawStrokes(b.strokes, first, last);
        }
    }
    b.strokes.clear();
    b.pixels = 0;
}

// Every line so far is in the frame.
void flushLines() {
    handOutLines();
    waitLines();
}

// Drops the batch and ends the drawing threads (the frame goes).
void dropLines() {
    LineBatch& b = LINEBATCH;
    if (b.pool) b.pool->shut();
    b.pool.reset();
    b.handedOut = false;
    b.strokes.clear();
    b.strokes.shrink_to_fit();
    b.pixels = 0;
}

void drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t colour,
              bool defer);

// One-pixel line; the error sums belong to the caller so that parallel
// strokes of a wide line continue them. The pixels are those of stepping one
// pixel at a time (both sums grow by their side after each pixel; a sum that
// reaches the longer side steps); on a plain frame only the pixels inside
// the frame are visited, and a long stretch along a row is set at once.
// `defer` keeps such a line in the batch to be drawn with the others.
void stepLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::int32_t colour, std::int64_t& ex, std::int64_t& ey, bool defer = false) {
    const std::int32_t sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const std::int32_t sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const std::int64_t ax = std::llabs(std::int64_t{x1} - x0);
    const std::int64_t ay = std::llabs(std::int64_t{y1} - y0);
    const std::int64_t n = std::max(ax, ay);
    if (n > 0 && ex >= 0 && ex < n && ey >= 0 && ey < n && nearFrame(x0, y0, x1, y1) && plainPixels()) {
        const bool flat = ax >= ay;
        // Stepping by stretches reads only the shorter axis's sum (the
        // longer one's grows by n a pixel and comes back to where it was).
        if (defer) {
            LineBatch& b = LINEBATCH;
            if (b.strokes.capacity() < kBatchStrokes) b.strokes.reserve(kBatchStrokes);
            b.strokes.push_back(Stroke{x0, y0, x1, y1, colour, flat ? ey : ex, 1, 0});
            b.pixels += n + 1;
            if (flat) ey = sumAfter(ey, ay, n);
            else ex = sumAfter(ex, ax, n);
            if (b.strokes.size() >= kBatchStrokes) handOutLines();
            return;
        }
        flushLines();
        const RasterFrame& f = RASFRAME;
        if (flat) ey = stepAlong(x0, y0, sx, sy, ay, n, ey, colour, false, 1, f.height - 1, false);
        else ex = stepAlong(y0, x0, sy, sx, ax, n, ex, colour, true, 1, f.height - 1, false);
        return;
    }
    std::int32_t x = x0, y = y0;
    for (std::int64_t i = 0; i <= n; ++i) {
        PLT_ras_SetPixel(x, y, colour);
        ex += ax;
        ey += ay;
        // A sum that reaches n steps: with a strict comparison the first
        // pixel would be set twice and the line end never reached.
        if (ex >= n && n > 0) { ex -= n; x += sx; }
        if (ey >= n && n > 0) { ey -= n; y += sy; }
    }
}

}  // namespace

const RasterFormatEntry RASFORMATS[kRasterFormatCount] = {
    {PLT_ras_WriteTiff, rasfmt::tiff, "RASTIF", ".tif"},
    {PLT_ras_WritePcx, rasfmt::pcx, "RASPCX", ".pcx"},
    {PLT_ras_WritePlanes, rasfmt::planes, "RASPLN", ".pln"},
    {PLT_ras_WriteBmp, rasfmt::bmp, "RASBMP", ".bmp"},
    {PLT_ras_WriteGif, rasfmt::gif, "RASGIF", ".gif"},
    {PLT_ras_WriteEscp, rasfmt::escp, "RASESC", ".prn"},
    {PLT_ras_WritePcl, rasfmt::escRaster, "RASPRN", ".prn"},
    {PLT_ras_WriteIoca, rasfmt::ioca, "RASIOC", ".ioc"},
};

void PLT_ras_ResetFrame() {
    freeFrame();
    RASFRAME = RasterFrame{};
    dropLines();
    LINEBATCH.threads = 0;
}

int PLT_drv_InstallRaster(OutputDevice* device) {
    if (!device) return -1;
    device->methods.begin = PLT_ras_Begin;
    device->methods.end = PLT_ras_End;
    device->methods.devicePolyline = PLT_ras_DevicePolyline;
    device->methods.fillArea = PLT_ras_FillArea;
    device->methods.rasterImage = PLT_ras_DrawImage;
    return 0;
}

int PLT_ras_FillArea(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    // Strokes of the line width leave rows between them on a frame whose
    // pixel rows do not fall on the stroke spacing; a device that fills
    // natively has its areas filled pixel by pixel instead.
    if (!device->nativeFill) return PLT_def_FillArea(device, n, points);
    if (n < 3 || !points) return 0;
    std::vector<float> clipped;
    std::vector<int> counts;
    const int pieces = PLT_drv_ClipArea(device, n, points, clipped, counts);
    if (pieces < 1) return 0;
    // The frame and its colours as the first pen operation makes them.
    PLT_ras_Plot(device, clipped[0], clipped[1], 3);
    flushLines();
    RasterFrame& f = RASFRAME;
    if (f.failed) return 0;
    int pen = device->currentPen;
    if (device->fillPen != 0 && device->colourMode == 1) pen = device->fillPen;
    const std::int32_t colour = pen - 1;
    // The edges of every ring of every piece, in device pixels; a point that
    // repeats its ring's first point closes the ring (no edge to the next).
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    double low = 1e300, high = -1e300;
    for (int k = 0, first = 0; k < pieces; first = counts[static_cast<std::size_t>(k)], ++k) {
        const int end = counts[static_cast<std::size_t>(k)];
        int ringStart = first;
        for (int i = first; i < end; ++i) {
            const float* a = &clipped[2 * static_cast<std::size_t>(i)];
            const bool last = i + 1 == end;
            const float* b = last ? &clipped[2 * static_cast<std::size_t>(ringStart)] : a + 2;
            const double ax = PLT_out_ToDevice(device, 0, a[0], a[1]), ay = PLT_out_ToDevice(device, 1, a[0], a[1]);
            const double bx = PLT_out_ToDevice(device, 0, b[0], b[1]), by = PLT_out_ToDevice(device, 1, b[0], b[1]);
            edges.push_back({ax, ay, bx, by});
            low = std::min({low, ay, by});
            high = std::max({high, ay, by});
            if (!last && i > ringStart && b[0] == clipped[2 * static_cast<std::size_t>(ringStart)] &&
                b[1] == clipped[2 * static_cast<std::size_t>(ringStart) + 1]) {
                ++i;  // the ring is closed; its repeat ends it
                ringStart = i + 1;
            }
        }
    }
    const std::int64_t first = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(low)));
    const std::int64_t last = std::min<std::int64_t>(f.height - 1, static_cast<std::int64_t>(std::ceil(high)));
    std::vector<double> xs;
    for (std::int64_t y = first; y <= last; ++y) {
        // The row's centre line: the edges that cross it, ends half open.
        const double c = static_cast<double>(y) + 0.5;
        xs.clear();
        for (const Edge& e : edges) {
            if ((e.y0 <= c) == (e.y1 <= c)) continue;
            xs.push_back(e.x0 + (c - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // The pixels whose centres x + 0.5 lie in [left, right).
            const std::int64_t a = static_cast<std::int64_t>(std::ceil(xs[i] - 0.5));
            const std::int64_t b = static_cast<std::int64_t>(std::ceil(xs[i + 1] - 0.5)) - 1;
            if (a > b) continue;
            if (plainPixels()) {
                setRun(static_cast<std::int32_t>(y), a, b, colour);
            } else {
                for (std::int64_t x = std::max<std::int64_t>(a, 1); x <= std::min<std::int64_t>(b, f.width - 1); ++x)
                    PLT_ras_SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
            }
        }
    }
    return 0;
}

int PLT_ras_Begin(OutputDevice* device) {
    if (!device) return -1;
    std::snprintf(device->driverName, sizeof device->driverName, "Raster %.28s",
                  device->deviceType.value_or("").c_str());
    PLT_ras_Reset(device);
    PLT_out_ResetDeviceState(device);
    return 0;
}

int PLT_ras_Reset(OutputDevice* device) {
    if (!device) return -1;
    freeFrame();
    RASFRAME.device = device;
    RASFRAME.created = false;
    RASFRAME.resolutionAdjusted = false;
    RASFRAME.failed = false;
    RASFRAME.lineWidth = 0;
    RASFRAME.prevX = RASFRAME.prevY = -99999;
    device->currentPen = 1;
    RASFRAME.resolution = static_cast<std::int32_t>(device->unitFactor * device->secondUnitFactor);
    return 0;
}

int PLT_ras_End(OutputDevice* device) {
    if (!device) return -1;
    PLT_ras_Plot(device, 0, 0, 999);
    const bool failed = RASFRAME.failed;
    PLT_out_RunPostCommand(device);
    return failed ? 1 : 0;
}

int PLT_ras_DevicePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    if (n <= 0 || !points) return 0;
    PLT_ras_Plot(device, points[0], points[1], 3);
    for (int i = 1; i < n; ++i) PLT_ras_Plot(device, points[2 * i], points[2 * i + 1], 2);
    return 0;
}

int PLT_ras_DrawImage(OutputDevice* device, const float* corner, int width, int height, const float* size,
                      const int* format, const std::uint8_t* pixels) {
    if (!device) return -1;
    if (corner) PLT_ras_Plot(device, corner[0], corner[1], 3);
    if (!device->nativeRaster) return PLT_def_RasterImage(device, corner, width, height, size, format, pixels);
    PreparedRaster p;
    if (PLT_out_PrepareRaster(device, corner, width, height, size, format, pixels, p) != 0) return -1;
    if (RASFRAME.failed || RASFRAME.rows.empty() || p.width <= 0 || p.height <= 0) return 0;
    const std::int32_t x0 = static_cast<std::int32_t>(p.corner[0]), y0 = static_cast<std::int32_t>(p.corner[1]);
    // Only the part that can meet the frame is walked: the rest would be dropped pixel by pixel.
    const std::int64_t dw = static_cast<std::int64_t>(p.size[0]), dh = static_cast<std::int64_t>(p.size[1]);
    const std::int64_t c0 = std::max<std::int64_t>(0, 1 - std::int64_t{x0});
    const std::int64_t c1 = std::min<std::int64_t>(dw, std::int64_t{RASFRAME.width} - x0);
    const std::int64_t r0 = std::max<std::int64_t>(0, std::int64_t{y0} - (RASFRAME.height - 1));
    const std::int64_t r1 = std::min<std::int64_t>(dh, std::int64_t{y0});
    const bool single = format && format[0] == 1;
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::size_t cellRow = static_cast<std::size_t>(r * p.height / dh);
        for (std::int64_t c = c0; c < c1; ++c) {
            const std::uint8_t v = p.pixels[cellRow * static_cast<std::size_t>(p.width) +
                                            static_cast<std::size_t>(c * p.width / dw)];
            if (single && v != format[1]) continue;
            PLT_ras_SetPixel(static_cast<std::int32_t>(x0 + c), static_cast<std::int32_t>(y0 - r), v - 1);
        }
    }
    return 0;
}

int PLT_ras_Plot(OutputDevice* device, float x, float y, int op) {
    if (!device) return -1;
    if (RASFRAME.device != device) PLT_ras_Reset(device);
    if (RASFRAME.rows.empty() && !RASFRAME.failed) PLT_ras_CreateFrame(device);
    if (RASFRAME.failed) {
        // The plot has failed (message given): nothing more is drawn; the end
        // removes the reserved output.
        if (op == 999) PLT_ras_Finish(device);
        return 0;
    }
    if (!RASFRAME.created) {
        RASFRAME.background = 0;
        if (device->colourCount > 2 || RASFRAME.halftone) {
            const int n = std::clamp(RASFRAME.halftone ? device->colourCountDefined
                                                       : device->colourCount, 0, 256);
            for (int i = 0; i < n; ++i) {
                const ColourEntry& c = device->colourTable[i];
                PLT_ras_SetColourLevels(i, c.red, c.green, c.blue);
            }
            int best = 0;
            int bestDistance = 29403;
            // The paper: the device's background, white unless it gives one.
            const ColourEntry paper = PLT_dev_PaperColour(*device);
            for (int i = 0; i < n; ++i) {
                const ColourEntry& c = device->colourTable[i];
                const int dr = c.red - paper.red;
                const int dg = c.green - paper.green;
                const int db = c.blue - paper.blue;
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) { bestDistance = d; best = i; }
            }
            if (RASFRAME.bits == 8 && !RASFRAME.fourPlanes)
                RASFRAME.background = static_cast<std::uint8_t>(best);
            else if (RASFRAME.bits == 4)
                RASFRAME.background = static_cast<std::uint8_t>(best * 17);
        }
        RASFRAME.created = true;
    }
    if (!RASFRAME.resolutionAdjusted) {
        PLT_ras_AdjustResolution(device, currentFormat().code, currentFormat().name);
        RASFRAME.resolutionAdjusted = true;
    }
    const std::int32_t dx = PLT_out_ToDevice(device, 0, x, y);
    const std::int32_t dy = PLT_out_ToDevice(device, 1, x, y);
    if (op == 2 && (dx != RASFRAME.prevX || dy != RASFRAME.prevY)) {
        if (device->currentWidth != static_cast<float>(device->lastWidth)) {
            if (device->currentWidth > 0) {
                const double w = device->unitFactor * device->secondUnitFactor *
                                 device->currentWidth + kWidthRound;
                RASFRAME.lineWidth = static_cast<std::int32_t>(std::min(w, 4096.0));
            }
            device->lastWidth = static_cast<std::int32_t>(device->currentWidth);
        }
        drawLine(RASFRAME.prevX, RASFRAME.prevY, dx, dy, device->currentPen - 1, true);
    }
    if (op == 999) PLT_ras_Finish(device);
    RASFRAME.prevX = dx;
    RASFRAME.prevY = dy;
    return 0;
}

void PLT_ras_SetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    flushLines();
    RasterFrame& f = RASFRAME;
    if (f.failed || x < 1 || x >= f.width || y < 1 || y >= f.height) return;
    const std::int32_t line = f.height - y;
    const int c = clampColour(colour);
    const auto patternBit = [&](int level) {
        const HalftonePattern& p = f.patterns[std::clamp(level, 0, 255)];
        return (p.rows[y % 16] >> (x % 16)) & 1;
    };
    const auto putBit = [&](std::int32_t row, bool on) {
        if (!PLT_ras_TouchRow(row)) return;
        std::uint8_t& b = f.rows[row][x / 8];
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        b = on ? (b | mask) : (b & ~mask);
    };
    if (f.fourPlanes) {
        for (int plane = 0; plane < 4; ++plane)
            putBit(4 * line - 3 + plane, patternBit(f.levels[c][plane]));
        return;
    }
    switch (f.bits) {
    case 1:
        putBit(line, f.halftone ? patternBit(f.levels[c][3]) : true);
        break;
    case 4: {
        if (!PLT_ras_TouchRow(line)) return;
        std::uint8_t& b = f.rows[line][x / 2];
        const std::uint8_t v = static_cast<std::uint8_t>(c & 0x0F);
        b = (x % 2 == 0) ? static_cast<std::uint8_t>((b & 0x0F) | (v << 4))
                         : static_cast<std::uint8_t>((b & 0xF0) | v);
        break;
    }
    default:
        if (!PLT_ras_TouchRow(line)) return;
        f.rows[line][x] = static_cast<std::uint8_t>(c);
        break;
    }
}

bool PLT_ras_TouchRow(std::int32_t row) {
    RasterFrame& f = RASFRAME;
    if (f.failed || row < 0 || row >= static_cast<std::int32_t>(f.rows.size())) return false;
    if (f.rows[row]) return true;
    try {
        f.rowStore[row].assign(static_cast<std::size_t>(f.bytesPerRow) + 8, f.background);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return false;
    }
    f.rows[row] = f.rowStore[row].data();
    return true;
}

double PLT_ras_Angle(double y, double x) {
    if (y == 0 && x == 0) return 0;
    double a = std::atan2(y, x);
    if (y < 0) a += 2 * M_PI;
    return a;
}

namespace {

// A line of the pen's width: one stroke, parallel strokes across it, or a
// filled quadrilateral for a slanted line three pixels wide or more.
// `defer` lets the strokes wait in the batch.
void drawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t colour,
              bool defer) {
    const std::int32_t width = RASFRAME.lineWidth;
    std::int64_t ex = 0, ey = 0;
    if (width < 2) {
        stepLine(x0, y0, x1, y1, colour, ex, ey, defer);
        return;
    }
    const double dxs = static_cast<double>(x1) - x0;
    const double dys = static_cast<double>(y1) - y0;
    const double a = PLT_ras_Angle(dys, dxs) + kAcross;
    const double cs = std::cos(a), sn = std::sin(a);
    if (dxs != 0 && dys != 0 && width >= 3) {
        const auto ox = static_cast<std::int32_t>(width * cs * kHalf);
        const auto oy = static_cast<std::int32_t>(width * sn * kHalf);
        const std::int32_t xs[5] = {x0 + ox, x1 + ox, x1 - ox, x0 - ox, x0 + ox};
        const std::int32_t ys[5] = {y0 + oy, y1 + oy, y1 - oy, y0 - oy, y0 + oy};
        PLT_ras_FillConvex(colour, 5, xs, ys);
        return;
    }
    double sx = x0 + width * cs * kHalf;
    double sy = y0 + width * sn * kHalf;
    for (std::int32_t i = 0; i < width; ++i) {
        const auto ix = static_cast<std::int32_t>(sx);
        const auto iy = static_cast<std::int32_t>(sy);
        stepLine(ix, iy, ix + (x1 - x0), iy + (y1 - y0), colour, ex, ey, defer);
        sx -= cs;
        sy -= sn;
    }
}

}  // namespace

void PLT_ras_DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::int32_t colour) {
    flushLines();
    drawLine(x0, y0, x1, y1, colour, false);
}

void PLT_ras_FlushLines() { flushLines(); }

void PLT_ras_SetLineThreads(int threads) { LINEBATCH.threads = std::max(threads, 0); }

void PLT_ras_FillConvex(std::int32_t colour, int n, const std::int32_t* xs,
                        const std::int32_t* ys) {
    flushLines();
    if (n < 2) return;
    const std::int32_t lo = std::max(0, *std::min_element(ys, ys + n));
    const std::int32_t hi = std::min(RASFRAME.height, *std::max_element(ys, ys + n));
    if (lo > hi) return;
    // Each row's stretch runs between the least and the greatest x where the
    // edges cross the row: x = xa + (y - ya) (xb - xa) / (yb - ya), the
    // quotient cut toward zero. Along an edge that quotient is stepped row by
    // row as a whole part and a remainder (no division a row).
    thread_local std::vector<std::int64_t> least, most;
    thread_local std::vector<char> crossed;
    const std::size_t rows = static_cast<std::size_t>(hi - lo) + 1;
    least.assign(rows, 0);
    most.assign(rows, 0);
    crossed.assign(rows, 0);
    for (int i = 0; i < n; ++i) {
        const int a = i == 0 ? n - 1 : i - 1;
        const std::int64_t ya = ys[a], yb = ys[i];
        if (ya == yb) continue;
        const std::int64_t first = std::max<std::int64_t>(std::min(ya, yb), lo);
        const std::int64_t last = std::min<std::int64_t>(std::max(ya, yb), hi);
        if (first > last) continue;
        const std::int64_t xa = xs[a], dx = std::int64_t{xs[i]} - xs[a];
        // |y - ya| |dx| = q |dy| + r; x = xa + q when dx > 0, xa - q when not.
        const std::int64_t span = std::llabs(yb - ya), across = std::llabs(dx);
        const std::int64_t whole = across / span, part = across % span;
        const std::int64_t sign = dx < 0 ? -1 : 1;
        const bool away = yb > ya;  // |y - ya| grows with y
        const std::int64_t k = std::llabs(first - ya);
        std::int64_t q = k * across / span, r = k * across % span;
        for (std::int64_t y = first; y <= last; ++y) {
            const std::int64_t x = xa + sign * q;
            const auto at = static_cast<std::size_t>(y - lo);
            if (!crossed[at]) {
                least[at] = most[at] = x;
                crossed[at] = 1;
            } else {
                least[at] = std::min(least[at], x);
                most[at] = std::max(most[at], x);
            }
            if (away) {
                q += whole;
                r += part;
                if (r >= span) {
                    r -= span;
                    ++q;
                }
            } else {
                q -= whole;
                r -= part;
                if (r < 0) {
                    r += span;
                    --q;
                }
            }
        }
    }
    const bool plain = plainPixels();
    for (std::int32_t y = lo; y <= hi; ++y) {
        const auto at = static_cast<std::size_t>(y - lo);
        if (!crossed[at]) continue;
        const std::int64_t xmin = std::clamp<std::int64_t>(least[at], 0, RASFRAME.width);
        const std::int64_t xmax = std::clamp<std::int64_t>(most[at], 0, RASFRAME.width);
        if (plain) {
            setRun(y, xmin, xmax, colour);
            continue;
        }
        std::int64_t ex = 0, ey = 0;
        stepLine(static_cast<std::int32_t>(xmin), y, static_cast<std::int32_t>(xmax), y, colour,
                 ex, ey);
    }
}

void PLT_ras_SetColourLevels(int index, int red, int green, int blue) {
    if (index < 0 || index > 256) return;
    std::int32_t* l = RASFRAME.levels[index];
    constexpr double scale = 255.0 / 99.0;
    if (!RASFRAME.fourPlanes) {
        // Grey level: darkness of the colour, weighted by the eye's response.
        const double g = 0.299 * (99 - red) + 0.587 * (99 - green) + 0.114 * (99 - blue);
        l[0] = l[1] = l[2] = 0;
        l[3] = std::clamp(static_cast<std::int32_t>(scale * g), 0, 255);
        return;
    }
    std::int32_t c = std::clamp(static_cast<std::int32_t>(scale * (99 - red)), 0, 255);
    std::int32_t m = std::clamp(static_cast<std::int32_t>(scale * (99 - green)), 0, 255);
    std::int32_t y = std::clamp(static_cast<std::int32_t>(scale * (99 - blue)), 0, 255);
    const std::int32_t k = std::min({c, m, y});
    l[0] = c - k;
    l[1] = m - k;
    l[2] = y - k;
    l[3] = k;
}

void PLT_ras_BuildPattern(int size, int level, HalftonePattern* out) {
    if (!out) return;
    out->size = size;
    const int t = 16 * 16 * level / 255;
    for (int r = 0; r < 16; ++r) {
        std::uint16_t bits = 0;
        for (int c = 0; c < 16; ++c)
            if (thresholdAt(c, r) + 1 <= t) bits = static_cast<std::uint16_t>(bits | (1u << c));
        out->rows[r] = bits;
    }
}

int PLT_ras_CheckFormat(OutputDevice* device, std::int32_t code, const char* name) {
    if (!device) return -1;
    switch (code) {
    case 7:
    case 11:
        if (device->tiffCompression != 0) {
            PLT_drv_Message(5000, name);
            device->tiffCompression = 0;
        }
        if (device->rasterCount > 1) PLT_drv_Message(5001, name);
        RASFRAME.bits = 1;
        break;
    case 9:
    case 13:
        if (device->rasterCount > 1) RASFRAME.fourPlanes = true;
        RASFRAME.bits = 1;
        break;
    case 10:
        if (device->tiffCompression != 0) {
            PLT_drv_Message(5000, name);
            device->tiffCompression = 0;
        }
        break;
    default:
        break;
    }
    return 0;
}

int PLT_ras_AdjustResolution(OutputDevice* device, std::int32_t code, const char*) {
    if (!device || code != 11) return 0;
    if (RASFRAME.resolution < 150) {
        RASFRAME.resolution = 120;
        device->xFactor = static_cast<float>(device->xFactor * kCode11XFactor);
    } else {
        RASFRAME.resolution = 180;
    }
    return 0;
}

int PLT_ras_CreateFrame(OutputDevice* device) {
    if (!device) return -1;
    RasterFrame& f = RASFRAME;
    f.fourPlanes = false;
    f.bits = 0;
    for (int i = 0; i < kRasterFormatCount; ++i)
        if (device->deviceType.value_or("") == RASFORMATS[i].name) { f.formatIndex = i; break; }
    const RasterFormatEntry& fmt = currentFormat();
    PLT_ras_CheckFormat(device, fmt.code, fmt.name);
    f.halftone = device->rasterSwitch;
    if (f.bits == 0) {
        if (device->rasterCount == 1) {
            device->colourTable[0] = ColourEntry{99, 99, 99, device->colourTable[0].flag};
            device->colourTable[1] = ColourEntry{0, 0, 0, device->colourTable[1].flag};
            f.bits = 1;
        } else if (device->rasterCount == 4) {
            f.bits = 4;
        } else {
            f.bits = 8;
        }
    }
    // The two-dimensional fax codes take bilevel images only.
    if (fmt.code == rasfmt::tiff && f.bits != 1 &&
        (device->tiffCompression == 3 || device->tiffCompression == 4)) {
        PLT_drv_Message(5000, fmt.name);
        device->tiffCompression = 0;
    }
    f.compression = device->tiffCompression;

    // The name is made now (a numbered name is reserved); the file is written
    // at the end, in place of an older one only when it is complete.
    const int pen = device->currentPen;
    if (PLT_out_OpenFile(device, kOutputBase, nullptr, fmt.extension) != 0) {
        f.failed = true;
        return -1;
    }
    PLT_out_ResetDeviceState(device);
    device->currentPen = pen;

    // Refuse a frame that overflows or that the format cannot record before
    // anything is allocated.
    const double wd = static_cast<double>(device->deviceScale) * device->paperWidth;
    const double hd = static_cast<double>(device->deviceScale) * device->paperHeight;
    const double sizeLimit = sixteenBitFormat(fmt.code) ? 65535.0 : 1048576.0;
    bool refused = !(wd >= 0 && hd >= 0 && wd < sizeLimit - 32 && hd <= sizeLimit);
    std::int64_t w = 32, h = 32;
    if (!refused) {
        w = std::max<std::int64_t>(32, (static_cast<std::int64_t>(wd) + 31) / 32 * 32);
        h = std::max<std::int64_t>(32, static_cast<std::int64_t>(hd));
        const std::int64_t bpr = (w + 7) * f.bits / 8;
        const std::int64_t rowCount = f.fourPlanes ? 4 * h : h;
        refused = w > static_cast<std::int64_t>(sizeLimit) ||
                  (bpr + 8) * (rowCount + 1) >= kFrameByteLimit;
    }
    if (refused) {
        PLT_drv_Message(5002, outputName(device).c_str());
        f.failed = true;
        return -1;
    }
    f.width = static_cast<std::int32_t>(w);
    f.height = static_cast<std::int32_t>(h);
    if (device->deviceScale > 0) {
        device->paperWidth = static_cast<float>(w / device->deviceScale);
        device->paperHeight = static_cast<float>(h / device->deviceScale);
    }
    f.bytesPerRow = (f.width + 7) * f.bits / 8;
    try {
        const std::size_t n = static_cast<std::size_t>(f.fourPlanes ? 4 * h : h);
        f.rowStore.assign(n, {});
        f.rows.assign(n, nullptr);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return -1;
    }
    for (int level = 0; level < 256; ++level) PLT_ras_BuildPattern(16, level, &f.patterns[level]);
    return 0;
}

int PLT_ras_Finish(OutputDevice* device) {
    if (!device) return -1;
    flushLines();
    RasterFrame& f = RASFRAME;
    const RasterFormatEntry& fmt = currentFormat();
    // A failed plot, or one whose output is not to be kept, writes nothing.
    if (f.failed || PLT_out_JobOutput().discard) {
        freeFrame();
        removeOutput(device);
        return 0;
    }
    try {
        f.blankRow.assign(static_cast<std::size_t>(f.bytesPerRow) + 8, f.background);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        removeOutput(device);
        return 0;
    }
    const bool invert = device->rasterSwitch2 && f.bits == 1;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        if (!f.rows[i]) {
            f.rows[i] = f.blankRow.data();
        } else if (invert) {
            for (auto& b : f.rowStore[i]) b = static_cast<std::uint8_t>(~b);
        }
    }
    if (invert)
        for (auto& b : f.blankRow) b = static_cast<std::uint8_t>(~b);

    // The TIFF writer opens the file itself, without following a link at the
    // name; a stream opened here first would already have followed it.
    device->output = fmt.code == rasfmt::tiff
                         ? nullptr
                         : PLT_out_OpenStream(device, device->outputFileName.value_or("").c_str(), "wb");
    if (!device->output && fmt.code != rasfmt::tiff) {
        PLT_drv_Message(5003, outputName(device).c_str());
        f.failed = true;
        freeFrame();
        return 0;
    }
    std::int32_t status = 0;
    f.unopened = false;
    fmt.writer(device->output, f.width, f.height, device->colourTable.data(), device->colourCount,
               f.fourPlanes ? 8 : f.bits, f.rows.data(), f.resolution, f.resolution,
               f.compression, &status);
    if (fmt.code != rasfmt::tiff && device->output) {
        PLT_out_CloseFile(device, device->output);
    }
    device->output = nullptr;
    if (status == 1) {
        // The message names the file: a file that could not be made at all,
        // or one that was begun and removed again.
        PLT_drv_Message(f.unopened ? 5003 : 5002, outputName(device).c_str());
        f.failed = true;
        removeOutput(device);
    }
    freeFrame();
    return 0;
}

// ---- Writers ----

namespace {

std::uint8_t scale99(std::uint8_t c) { return static_cast<std::uint8_t>(std::min(99, +c) * 255 / 99); }

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The writes go through the plot's output buffer; a failed one is sticky.
bool writeBytes(std::FILE* s, const void* data, std::size_t n) {
    PLT_out_WriteBlock(nullptr, data, 1, n, s);
    return !PLT_out_WriteFailed(s);
}

bool writeAll(std::FILE* s, const std::vector<std::uint8_t>& b) { return writeBytes(s, b.data(), b.size()); }

}  // namespace

void PLT_ras_WritePlanes(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry*,
                         std::int32_t, std::int32_t bits, std::uint8_t* const* rows, std::int32_t,
                         std::int32_t, std::int32_t, std::int32_t* status) {
    *status = 0;
    if (!s) { *status = 1; return; }
    const std::int32_t bpr = w / 8;
    std::vector<std::uint8_t> b;
    put32(b, static_cast<std::uint32_t>(bpr));
    put32(b, static_cast<std::uint32_t>(h));
    put32(b, bits == 1 ? 1 : 4);
    bool ok = writeAll(s, b);
    const auto row = [&](std::int32_t r) {
        ok = ok && writeBytes(s, rows[r], static_cast<std::size_t>(bpr));
    };
    if (bits == 1) {
        for (std::int32_t r = 0; r < h; ++r) row(r);
    } else {
        // Cyan, magenta, yellow, then black: rows 1, 2, 3 and 0 modulo 4.
        for (const int first : {1, 2, 3, 0})
            for (std::int32_t i = 0; i < h; ++i) row(4 * i + first);
    }
    if (!ok) *status = 1;
}

void PLT_ras_PcxRunLength(const std::uint8_t* row, std::int32_t n,
                          std::vector<std::uint8_t>& out) {
    std::int32_t i = 0;
    while (i < n) {
        const std::uint8_t v = row[i];
        std::int32_t count = 1;
        while (count < 63 && i + count < n && row[i + count] == v) ++count;
        if (count > 1 || v >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | count));
        out.push_back(v);
        i += count;
    }
}

void PLT_ras_WritePcx(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                      std::int32_t count, std::int32_t bits, std::uint8_t* const* rows,
                      std::int32_t xres, std::int32_t yres, std::int32_t, std::int32_t* status) {
    *status = 0;
    if (!s) { *status = 1; return; }
    ColourEntry table[256] = {};
    for (int i = 0; i < 256; ++i) table[i] = colours[i];
    if (bits == 1) {
        // A set bit is ink, black on white paper, as the frame has it; the
        // common readers take a set bit of a one-plane 1-bit image as black.
        table[0] = ColourEntry{99, 99, 99, 0};
        table[1] = ColourEntry{0, 0, 0, 0};
        count = 2;
    }
    std::vector<std::uint8_t> b = {10, 5, 1, static_cast<std::uint8_t>(bits)};
    put16(b, 0);
    put16(b, 0);
    put16(b, static_cast<std::uint32_t>(w - 1));
    put16(b, static_cast<std::uint32_t>(h - 1));
    // The resolution in dots per inch (readers take these two fields as such).
    put16(b, static_cast<std::uint32_t>(std::clamp(xres, 0, 65535)));
    put16(b, static_cast<std::uint32_t>(std::clamp(yres, 0, 65535)));
    for (int i = 0; i < 16; ++i) {
        const bool used = i < std::min(count, 16);
        b.push_back(used ? scale99(table[i].red) : 0);
        b.push_back(used ? scale99(table[i].green) : 0);
        b.push_back(used ? scale99(table[i].blue) : 0);
    }
    b.push_back(0);
    b.push_back(1);
    const std::int32_t bpl = w * bits / 8;
    put16(b, static_cast<std::uint32_t>(bpl));
    put16(b, 1);  // the palette holds colours (not grey levels)
    b.resize(128, 0);
    bool ok = writeAll(s, b);
    std::vector<std::uint8_t> line;
    for (std::int32_t r = 0; r < h && ok; ++r) {
        line.clear();
        PLT_ras_PcxRunLength(rows[r], bpl, line);
        ok = writeAll(s, line);
    }
    if (ok && bits == 8) {
        std::vector<std::uint8_t> t = {12};
        for (int i = 0; i < 256; ++i) {
            t.push_back(scale99(table[i].red));
            t.push_back(scale99(table[i].green));
            t.push_back(scale99(table[i].blue));
        }
        ok = writeAll(s, t);
    }
    if (!ok) *status = 1;
}

void PLT_ras_PackBits(const std::uint8_t* bytes, std::int32_t n, std::int32_t total,
                      std::vector<std::uint8_t>& out, bool* failed) {
    if (failed) *failed = false;
    if (n <= 0 || total % n != 0) {
        if (failed) *failed = true;
        return;
    }
    for (std::int32_t start = 0; start < total; start += n) {
        const std::uint8_t* row = bytes + start;
        std::int32_t p = 0;
        while (p < n) {
            std::int32_t r = 1;
            while (p + r < n && row[p + r] == row[p]) ++r;
            if (r >= 3) {
                for (std::int32_t left = r; left > 0;) {
                    const std::int32_t k = std::min(left, 126);
                    out.push_back(static_cast<std::uint8_t>(1 - k));
                    out.push_back(row[p]);
                    left -= k;
                }
                p += r;
                continue;
            }
            std::int32_t q = p + r;
            while (q < n && row[q] != row[q - 1]) ++q;
            for (std::int32_t at = p; at < q;) {
                const std::int32_t k = std::min(q - at, 126);
                out.push_back(static_cast<std::uint8_t>(k - 1));
                out.insert(out.end(), row + at, row + at + k);
                at += k;
            }
            p = q;
        }
    }
}

void PLT_ras_WriteBmp(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                      std::int32_t count, std::int32_t bits, std::uint8_t* const* rows,
                      std::int32_t xres, std::int32_t, std::int32_t compression,
                      std::int32_t* status) {
    *status = 0;
    if (!s) { *status = 1; return; }
    if (compression != 0) PLT_drv_Message(2000, "BMP files are written uncompressed");
    count = std::clamp(count, 0, 256);
    // Inches to metres.
    constexpr double kPerMetre = 39.3701;
    const std::int32_t q = 8 / bits;
    const std::int32_t len = (w + q - 1) / q;
    const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(count);
    std::vector<std::uint8_t> b = {'B', 'M'};
    put32(b, offset + static_cast<std::uint32_t>(h) * static_cast<std::uint32_t>(len));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bits));
    put32(b, 0);
    put32(b, 0);
    const auto ppm = static_cast<std::uint32_t>(xres * kPerMetre);
    put32(b, ppm);
    put32(b, ppm);
    put32(b, static_cast<std::uint32_t>(count));
    put32(b, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        b.push_back(scale99(colours[i].blue));
        b.push_back(scale99(colours[i].green));
        b.push_back(scale99(colours[i].red));
        b.push_back(0);
    }
    bool ok = writeAll(s, b);
    for (std::int32_t r = h - 1; r >= 0 && ok; --r)
        ok = writeBytes(s, rows[r], static_cast<std::size_t>(len));
    if (!ok) *status = 1;
}

namespace {

// The TIFF library's warnings and errors go to the status window with the
// module name; the writer learns of a failure from the call's result.
int tiffError(TIFF*, void*, const char* module, const char*, va_list) {
    kvdtrdv_status_printf("TIFF output: error in %s", module ? module : "?");
    return 1;
}
int tiffWarning(TIFF*, void*, const char* module, const char*, va_list) {
    kvdtrdv_status_printf("TIFF output: warning in %s", module ? module : "?");
    return 1;
}

// Variant prefixes: one strip for the whole frame; pixels in most
// significant bit order.
constexpr const char* kOneStrip = "ONESTRP";
constexpr const char* kMsbFirst = "MSBFRST";

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::uint16_t tiffCompressionTag(std::int32_t code, std::int32_t bits) {
    switch (code) {
    case 1:
    case 32773: return COMPRESSION_PACKBITS;
    case 3: return bits == 1 ? COMPRESSION_CCITTFAX3 : COMPRESSION_NONE;
    case 4: return bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE;
    case 5: return COMPRESSION_LZW;
    default: return COMPRESSION_NONE;
    }
}

}  // namespace

void PLT_ras_WriteTiff(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                       std::int32_t, std::int32_t bits, std::uint8_t* const* rows,
                       std::int32_t xres, std::int32_t yres, std::int32_t compression,
                       std::int32_t* status) {
    *status = 0;
    OutputDevice* device = RASFRAME.device;
    if (!device) return;
    if (s) {
        std::fclose(s);
        device->output = nullptr;
    }
    *status = 1;
    // The file is written as every plot output is: to a temporary file of its
    // own, renamed over the name when it is complete.
    const std::string name = device->outputFileName.value_or("");
    std::string temp;
    const int fd = PLT_out_CreateReplacement(name.c_str(), temp);
    if (fd < 0) {
        RASFRAME.unopened = true;
        return;
    }
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) {
        ::close(fd);
        PLT_out_FinishReplacement(temp, name.c_str(), false);
        return;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffWarning, nullptr);
    TIFF* tif = TIFFFdOpenExt(fd, name.c_str(), "w", opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) {
        ::close(fd);
        PLT_out_FinishReplacement(temp, name.c_str(), false);
        return;
    }

    const std::int32_t perStrip = startsWith(device->variant.value_or(""), kOneStrip) ? h : 32;
    const std::uint16_t fill = startsWith(device->variant.value_or(""), kMsbFirst) ? FILLORDER_MSB2LSB
                                                                       : FILLORDER_LSB2MSB;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(perStrip)) &&
              TIFFSetField(tif, TIFFTAG_FILLORDER, fill) &&
              TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "Drawing plot") &&
              TIFFSetField(tif, TIFFTAG_HOSTCOMPUTER, "Linux") &&
              TIFFSetField(tif, TIFFTAG_SOFTWARE, "kvdraft raster driver") &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xres)) &&
              TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yres)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, tiffCompressionTag(compression, bits));
    if (ok && bits == 1) {
        ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (ok) {
        const std::size_t n = std::size_t{1} << bits;
        std::vector<std::uint16_t> r(n), g(n), b(n);
        const auto level = [](std::uint8_t c) {
            return static_cast<std::uint16_t>(std::min(99, +c) * 255 / 99 * 65535 / 255);
        };
        for (std::size_t i = 0; i < n; ++i) {
            r[i] = level(colours[i].red);
            g[i] = level(colours[i].green);
            b[i] = level(colours[i].blue);
        }
        ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) &&
             TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const tmsize_t stripSize = ok ? TIFFStripSize(tif) : 0;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) / 8;
    std::vector<std::uint8_t> strip;
    if (ok && stripSize > 0) {
        try {
            strip.reserve(static_cast<std::size_t>(stripSize));
        } catch (const std::bad_alloc&) {
            PLT_drv_Message(5004, nullptr);
            ok = false;
        }
    } else {
        ok = false;
    }
    tstrip_t next = 0;
    for (std::int32_t row = 0; ok && row < h; ++row) {
        strip.insert(strip.end(), rows[row], rows[row] + rowBytes);
        if (strip.size() + rowBytes > static_cast<std::size_t>(stripSize) || row == h - 1) {
            ok = TIFFWriteEncodedStrip(tif, next++, strip.data(),
                                       static_cast<tmsize_t>(strip.size())) >= 0;
            strip.clear();
        }
    }
    if (ok) ok = TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    device->output = nullptr;
    if (PLT_out_FinishReplacement(temp, name.c_str(), ok) == 0) *status = 0;
}

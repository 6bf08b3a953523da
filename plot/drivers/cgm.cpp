// plot/drivers/cgm.cpp — metafile output: elements are built as parameter
// lists and written with their header words (short form up to 30 bytes, else
// long form in partitions of at most 32,766 bytes).
#include "plot/drivers/cgm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Turns drawing primitives into metafile elements, in binary or clear text as begin chooses from
// the device variant. Each primitive first calls the header writer, which acts once per plot, then
// brings colour and, for lines and arcs, width up to date, and last writes its own points as
// integers. In binary, parameters are packed high octet first into a buffer, framed with header
// words and sent to the output; clear text is built as a string and sent the same way. Everything
// shares CGMSTATE, so begin must fix the encoding, scale and precisions before the first
// primitive, and end closes the picture.
CgmWriterState CGMSTATE;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Millimetres per inch: the metric scale factor is millimetres per VDC unit.
constexpr float kMetricK = 25.4f;
constexpr char kMetafileName[] = "Drawing plot: one picture of the drawing, 2026";
// The binary header uses a literal 46 both as the length octet and as the number of characters
// copied, so a new name must keep this length or change those places too.
static_assert(sizeof kMetafileName - 1 == 46);
constexpr const char* kPictureName = "Picture %d";
constexpr const char* kDescription = "Metafile";
constexpr const char* kExtension = ".cgm";
constexpr const char* kOutputBase = "kvplot";
// Variants: clear text with abstract scaling, binary with abstract scaling,
// clear text with metric scaling.
constexpr const char* kClearAbstract = "TXTA";
constexpr const char* kBinaryAbstract = "BINA";
constexpr const char* kClearMetric = "TX";
// Even, so a full partition needs no padding octet, and below 0x8000, so the top bit of the length
// word stays free for the continuation flag.
constexpr std::int32_t kPartition = 32766;

// A string shorter than the prefix compares unequal.
bool startsWith(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

// High octet first, keeping just the low 16 bits: -1 becomes FF FF. Values that may not fit must
// be clamped by the caller.
void put16(Bytes& b, std::int32_t v) {
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
// Takes 64 bits so that putReal can pass an unsigned 32-bit pattern without a change of sign.
void put32(Bytes& b, std::int64_t v) {
    put16(b, static_cast<std::int32_t>((v >> 16) & 0xFFFF));
    put16(b, static_cast<std::int32_t>(v & 0xFFFF));
}
// Writes the bit pattern of the float, not its rounded value: 1.0 goes out as 3F 80 00 00.
void putReal(Bytes& b, float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    put32(b, u);
}
// The field width must agree with the precision the header declares. With 16 bits a far-off point
// is held at the limit; unclamped, 40000 would be read back as -25536.
void putVdc(Bytes& b, std::int32_t v) {
    if (CGMSTATE.wideVdc) put32(b, v);
    else put16(b, std::clamp(v, -32768, 32767));
}
// Clamped for the same reason: with one-octet indexes, 300 becomes 255 instead of wrapping to 44.
void putIndex(Bytes& b, std::int32_t v) {
    if (CGMSTATE.wideIndex) {
        put16(b, std::clamp(v, 0, 65535));
    } else {
        b.push_back(static_cast<std::uint8_t>(std::clamp(v, 0, 255)));
    }
}
// Scales colour parts of 0..99 to 0..255, cutting larger ones to 99: 50 gives 50 * 255 / 99 = 128.
// The unary plus promotes to int, so both arguments of std::min have one type.
std::uint8_t octet(std::uint8_t c) { return static_cast<std::uint8_t>(std::min(99, +c) * 255 / 99); }

// Without a device or an output the bytes are dropped, so the primitives can run after a failed
// open. The target is the device in CGMSTATE, set by install and begin.
void emit(const Bytes& b) {
    OutputDevice* d = CGMSTATE.device;
    if (d && d->output && !b.empty()) PLT_out_WriteBlock(d, b.data(), 1, b.size(), d->output);
}

void text(const std::string& s) {
    emit(Bytes(s.begin(), s.end()));
}

// One element: header word(s), the parameters, a padding octet after each
// partition of odd length.
void element(int cls, int id, const Bytes& p) {
    // One buffer for every element (no allocation an element once it has
    // grown to the largest).
    static Bytes out;
    out.clear();
    const std::int32_t total = static_cast<std::int32_t>(p.size());
    // The header word holds the class in the top 4 bits, the id in the next 7 and the length in
    // the low 5: class 4, id 1 with 8 bytes gives 16384 + 32 + 8 = 0x4028.
    const std::int32_t head = cls * 4096 + id * 32;
    if (total <= 30) {
        put16(out, head + total);
        out.insert(out.end(), p.begin(), p.end());
        // The padding octet keeps the next element on a 16-bit boundary and is not counted in the
        // length: 3 parameter bytes are declared as 3 but take 4.
        if (total % 2) out.push_back(0);
        emit(out);
        return;
    }
    // A length field of 31 announces the long form, where each partition brings its own length
    // word.
    put16(out, head + 31);
    std::int32_t at = 0;
    // For 40000 bytes the first length word is 0x8000 | 32766, meaning more follows, and the
    // second is 7234 with the flag clear.
    while (true) {
        const std::int32_t n = std::min(total - at, kPartition);
        const bool more = at + n < total;
        put16(out, (more ? 0x8000 : 0) | n);
        out.insert(out.end(), p.begin() + at, p.begin() + at + n);
        if (n % 2) out.push_back(0);
        at += n;
        if (!more) break;
    }
    emit(out);
}

std::string point(std::int32_t x, std::int32_t y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Writes just what has changed since the last call. Line and fill colour go out as a pair, so the
// single lastColour covers both; areas pass width as false because they draw no line.
void attributes(OutputDevice* d, bool width) {
    if (d->currentPen != d->lastColour) {
        if (CGMSTATE.binary) {
            Bytes p;
            putIndex(p, d->currentPen);
            element(5, 4, p);
            element(5, 23, p);
        } else {
            text("LINECOLR " + std::to_string(d->currentPen) + ";\nFILLCOLR " +
                 std::to_string(d->currentPen) + ";\n");
        }
        d->lastColour = d->currentPen;
    }
    // Compared as floats against the last width written, so a fractional width is not written
    // again for every line.
    if (width && d->currentWidth != CGMSTATE.lastWidthWritten) {
        // Stays 1 for a zero or negative width. Otherwise the scale factor cancels out to width
        // times device scale: 0.5 at 1000 units comes to about 500.
        std::int32_t v = 1;
        if (d->currentWidth > 0)
            v = static_cast<std::int32_t>(d->currentWidth / CGMSTATE.metricScale * kMetricK);
        if (CGMSTATE.binary) {
            Bytes p;
            // The binary field has 16 bits, so it is clamped here; the text form needs no such
            // limit.
            put16(p, std::clamp(v, -32768, 32767));
            element(5, 3, p);
        } else {
            text("LINEWIDTH " + std::to_string(v) + ";\n");
        }
        d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
        CGMSTATE.lastWidthWritten = d->currentWidth;
    }
}

}  // namespace

// Also drops the device, so the header writer and emit do nothing until install or begin sets one
// again.
void PLT_cgm_ResetState() { CGMSTATE = CgmWriterState{}; }

int PLT_drv_InstallCgm(OutputDevice* device) {
    if (!device) return -1;
    CGMSTATE.device = device;
    // The comparison in attributes starts from the device's remembered width, so a first line of
    // that width writes no width element.
    CGMSTATE.lastWidthWritten = static_cast<float>(device->lastWidth);
    device->methods.begin = PLT_cgm_Begin;
    device->methods.end = PLT_cgm_End;
    device->methods.arc = PLT_cgm_WriteArc;
    device->methods.devicePolyline = PLT_cgm_DevicePolyline;
    device->methods.fillArea = PLT_cgm_FillArea;
    device->methods.rasterImage = PLT_cgm_WriteCellArray;
    return 0;
}

int PLT_cgm_Begin(OutputDevice* device) {
    if (!device) return -1;
    CGMSTATE.device = device;
    std::snprintf(device->driverName, sizeof device->driverName, "%s", kDescription);
    // Binary with metric scaling is the default, kept for a variant that matches none of the
    // prefixes below.
    CGMSTATE.binary = 1;
    CGMSTATE.abstractScaling = 0;
    // The longer text prefix is tested first: a variant starting with TXTA also starts with TX and
    // would otherwise get metric scaling.
    if (startsWith(device->variant.value_or(""), kClearAbstract)) {
        CGMSTATE.binary = 0;
        CGMSTATE.abstractScaling = 1;
    } else if (startsWith(device->variant.value_or(""), kBinaryAbstract)) {
        CGMSTATE.abstractScaling = 1;
    } else if (startsWith(device->variant.value_or(""), kClearMetric)) {
        CGMSTATE.binary = 0;
    }
    // Lets the first primitive of this plot write a new header.
    CGMSTATE.headerWritten = 0;
    PLT_out_OpenFile(device, kOutputBase, "wb", kExtension);
    PLT_out_ResetDeviceState(device);
    // At 1000 device units an inch this is 25.4 / 1000 = 0.0254 millimetres per unit.
    CGMSTATE.metricScale = device->deviceScale > 0 ? kMetricK / device->deviceScale : 0;
    CGMSTATE.vdcWidth = device->paperWidth * device->deviceScale;
    CGMSTATE.vdcHeight = device->paperHeight * device->deviceScale;
    // One extent past the limit widens every coordinate: 34 inches at 1000 units is 34000, which
    // does not fit a signed 16-bit integer.
    CGMSTATE.wideVdc = CGMSTATE.vdcWidth > 32767 || CGMSTATE.vdcHeight > 32767;
    CGMSTATE.wideIndex = device->colourCount > 255;
    // The set-up goes on without an output (the primitives write nothing);
    // the begin tells the job that this plot has failed.
    return device->output ? 0 : -1;
}

void PLT_cgm_WriteHeader() {
    if (CGMSTATE.headerWritten || !CGMSTATE.device) return;
    // Set before anything is written and cleared by begin and end, so the repeated calls from
    // nested primitives write a single header.
    CGMSTATE.headerWritten = 1;
    OutputDevice* d = CGMSTATE.device;
    // The count limits both colour table loops to 256 entries, and a negative count writes an
    // empty table.
    const int count = std::clamp(d->colourCount, 0, 256);
    // A plot on white paper has a white background unless the device says otherwise.
    const ColourEntry paper = PLT_dev_PaperColour(*d);
    const auto vw = static_cast<std::int32_t>(CGMSTATE.vdcWidth);
    const auto vh = static_cast<std::int32_t>(CGMSTATE.vdcHeight);
    char picture[32];
    std::snprintf(picture, sizeof picture, kPictureName, 1);
    if (!CGMSTATE.binary) {
        std::string s = std::string("BEGMF '") + kMetafileName + "';\nMFVERSION 1;\n"
                        "VDCTYPE INTEGER;\nINTEGERPREC -32768, 32767;\n" +
                        (CGMSTATE.wideIndex ? "COLRINDEXPREC 65535;\n" : "COLRINDEXPREC 255;\n") +
                        "COLRPREC 255;\nMFELEMLIST 'DRAWINGPLUS';\nBEGPIC '" + picture + "';\n";
        if (CGMSTATE.abstractScaling) {
            s += "SCALEMODE ABSTRACT;\n";
        } else {
            char f[64];
            std::snprintf(f, sizeof f, "SCALEMODE METRIC %g;\n", static_cast<double>(CGMSTATE.metricScale));
            s += f;
        }
        s += "COLRMODE INDEXED;\nLINEWIDTHMODE ABS;\nEDGEWIDTHMODE ABS;\n";
        s += "VDCEXT (0,0) " + point(vw, vh) + ";\n";
        s += "BACKCOLR " + std::to_string(octet(paper.red)) + " " + std::to_string(octet(paper.green)) + " " +
             std::to_string(octet(paper.blue)) + ";\nBEGPICBODY;\nCLIP ON;\n";
        s += "COLRTABLE 1";
        for (int i = 0; i < count; ++i) {
            // A line break before entries 0, 5, 10 and so on keeps the text lines short.
            s += (i % 5 == 0) ? "\n " : " ";
            s += std::to_string(octet(d->colourTable[i].red)) + " " +
                 std::to_string(octet(d->colourTable[i].green)) + " " +
                 std::to_string(octet(d->colourTable[i].blue));
        }
        s += ";\nLINECOLR 1;\nLINEWIDTH 1;\nFILLCOLR 1;\nINTSTYLE SOLID;\n";
        text(s);
        return;
    }
    Bytes p;
    p.push_back(46);
    p.insert(p.end(), kMetafileName, kMetafileName + 46);
    element(0, 1, p);
    // Builds the parameter list of an element that holds a single 16-bit value.
    const auto one16 = [](std::int32_t v) { Bytes b; put16(b, v); return b; };
    element(1, 1, one16(1));
    element(1, 3, one16(0));
    // This and the next precisions must match what the put helpers write: 16-bit integers and
    // indexes, 8-bit colour parts, and colour indexes of 8 or 16 bits as putIndex chooses.
    element(1, 4, one16(16));
    element(1, 6, one16(16));
    element(1, 7, one16(8));
    element(1, 8, one16(CGMSTATE.wideIndex ? 16 : 8));
    // The lowest and highest colour values, matching the 0..255 range that octet produces.
    element(1, 10, Bytes{0, 0, 0, 255, 255, 255});
    p.clear();
    // Declares 32-bit floating point, the form in which putReal writes the scale factor below.
    put16(p, 0);
    put16(p, 9);
    put16(p, 23);
    element(1, 5, p);
    p.clear();
    // One entry, the pair -1 and 1, is the shorthand for the drawing-plus set that the text form
    // names.
    put16(p, 1);
    put16(p, -1);
    put16(p, 1);
    element(1, 11, p);
    if (CGMSTATE.wideVdc) {
        // The picture's VDC EXTENT is read with the VDC integer precision in
        // force: 32 bits from the start, by METAFILE DEFAULTS REPLACEMENT
        // holding the VDC INTEGER PRECISION element.
        p.clear();
        // This is the header word of the nested element itself: class 3, id 1, two parameter
        // bytes, 12288 + 32 + 2 = 12322. The next word is its value.
        put16(p, 3 * 4096 + 1 * 32 + 2);
        put16(p, 32);
        element(1, 12, p);
    }
    p.clear();
    // Binary strings start with a length octet; the picture name here has 9 characters.
    p.push_back(static_cast<std::uint8_t>(std::strlen(picture)));
    p.insert(p.end(), picture, picture + std::strlen(picture));
    element(0, 3, p);
    p.clear();
    // The factor has to be present in both modes, so abstract scaling writes a zero for it.
    put16(p, CGMSTATE.abstractScaling ? 0 : 1);
    putReal(p, CGMSTATE.abstractScaling ? 0.0f : CGMSTATE.metricScale);
    element(2, 1, p);
    // Indexed colour and absolute line and edge widths, the same three modes the text header
    // spells out.
    element(2, 2, one16(0));
    element(2, 3, one16(0));
    element(2, 5, one16(0));
    element(2, 7, Bytes{octet(paper.red), octet(paper.green), octet(paper.blue)});
    // VDC EXTENT is a picture descriptor element: it comes before BEGIN
    // PICTURE BODY (the body may not hold it), so that a reader lays the
    // picture out on the sheet's extent from the start.
    p.clear();
    putVdc(p, 0);
    putVdc(p, 0);
    putVdc(p, vw);
    putVdc(p, vh);
    element(2, 6, p);
    element(0, 4, Bytes{});
    element(3, 6, one16(1));
    // States in the body the precision with which putVdc writes the coordinates that follow.
    element(3, 1, one16(CGMSTATE.wideVdc ? 32 : 16));
    p.clear();
    // The table starts at colour index 1, so colourTable[0] is the colour of pen 1.
    putIndex(p, 1);
    for (int i = 0; i < count; ++i) {
        p.push_back(octet(d->colourTable[i].red));
        p.push_back(octet(d->colourTable[i].green));
        p.push_back(octet(d->colourTable[i].blue));
    }
    element(5, 34, p);
    // The same one-index list serves line colour and fill colour, so it must stay untouched until
    // the second element is written.
    p.clear();
    putIndex(p, 1);
    element(5, 4, p);
    element(5, 3, one16(1));
    element(5, 23, p);
    element(5, 22, one16(1));
}

int PLT_cgm_DevicePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    return PLT_cgm_WritePolyline(device, n, points);
}

int PLT_cgm_WritePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    PLT_cgm_WriteHeader();
    // Header and attributes come before the check for points, so a call without points can still
    // write them.
    attributes(device, true);
    if (n <= 0 || !points) return 0;
    static std::vector<std::int32_t> xy;
    xy.resize(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = PLT_out_ToDevice(device, 0, points[2 * i], points[2 * i + 1]);
        xy[2 * i + 1] = PLT_out_ToDevice(device, 1, points[2 * i], points[2 * i + 1]);
    }
    if (!CGMSTATE.binary) {
        std::string s = "LINE";
        for (int i = 0; i < n; ++i) {
            s += " " + point(xy[2 * i], xy[2 * i + 1]);
            if ((i + 1) % 5 == 0 && i + 1 < n) s += "\n";
        }
        text(s + ";\n");
        return 0;
    }
    // Chunks of 1024 points; each later chunk repeats the last point of the
    // one before, so the line stays continuous.
    int start = 0;
    while (true) {
        // The first chunk is points 0..1023; the next starts at 1023 and takes up to 1025 points,
        // of which 1024 are new. With 2000 points the second chunk holds 1023..1999.
        const int end = std::min(n, start + (start == 0 ? 1024 : 1025));
        static Bytes p;
        p.clear();
        for (int i = start; i < end; ++i) {
            putVdc(p, xy[2 * i]);
            putVdc(p, xy[2 * i + 1]);
        }
        element(4, 1, p);
        // Leaving before the step back is what ends the loop, since start would otherwise return
        // to the last point for ever.
        if (end >= n) break;
        start = end - 1;
    }
    return 0;
}

int PLT_cgm_FillArea(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    // Large areas, and devices without native fill, go to the general fill routine.
    if (n >= 2048 || !device->nativeFill) return PLT_def_FillArea(device, n, points);
    if (n <= 0 || !points) return 0;
    std::vector<float> copy;
    std::vector<int> counts;
    const int count = PLT_drv_ClipArea(device, n, points, copy, counts);
    if (count < 1) return 0;
    // The last count is passed as the number of points in copy, so all clipped pieces go out in
    // one polygon set.
    return PLT_cgm_WritePolygonSet(device, counts[static_cast<std::size_t>(count - 1)], copy.data());
}

int PLT_cgm_WritePolygonSet(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    PLT_cgm_WriteHeader();
    attributes(device, false);
    if (n <= 0 || !points) return 0;
    struct Vertex { std::int32_t x, y, flag; };
    std::vector<Vertex> v;
    int startAt = 0;
    for (int i = 0; i < n; ++i) {
        const float px = points[2 * i], py = points[2 * i + 1];
        Vertex vx{PLT_out_ToDevice(device, 0, px, py), PLT_out_ToDevice(device, 1, px, py), 0};
        // A point equal to its ring's first point closes the ring, and the next one opens another.
        // For A B C A D E F D, index 3 gets flag 2 and D starts a ring; the final D keeps flag 0
        // because it ends the set. The plot coordinates are compared, so points that merely round
        // to the same unit do not split a ring.
        const bool closes = i != startAt && i < n - 1 && px == points[2 * startAt] &&
                            py == points[2 * startAt + 1];
        if (closes) {
            vx.flag = 2;
            startAt = i + 1;
        }
        v.push_back(vx);
    }
    if (!CGMSTATE.binary) {
        std::string s = "POLYGONSET";
        for (std::size_t i = 0; i < v.size(); ++i) {
            s += " " + point(v[i].x, v[i].y) + (v[i].flag == 2 ? " CLOSEINVIS" : " INVIS");
            if ((i + 1) % 4 == 0 && i + 1 < v.size()) s += "\n";
        }
        text(s + ";\n");
        return 0;
    }
    Bytes p;
    for (const auto& vx : v) {
        putVdc(p, vx.x);
        putVdc(p, vx.y);
        put16(p, vx.flag);
    }
    element(4, 8, p);
    return 0;
}

int PLT_cgm_WriteCellArray(OutputDevice* device, const float* corner, int width, int height,
                           const float* size, const int* format, const std::uint8_t* pixels) {
    if (!device) return -1;
    if (!device->nativeRaster)
        return PLT_def_RasterImage(device, corner, width, height, size, format, pixels);
    PreparedRaster p;
    // When preparation yields nothing to draw, the call still counts as handled.
    if (PLT_out_PrepareRaster(device, corner, width, height, size, format, pixels, p) != 0) return 0;
    return PLT_cgm_WriteCells(device, p.corner[0], p.corner[1], p.size[0], p.size[1], p.width, p.height,
                              p.pixels.data());
}

int PLT_cgm_WriteCells(OutputDevice* device, float x, float y, float w, float h, int nx, int ny,
                       const std::uint8_t* cells) {
    if (!device) return -1;
    // No attributes call follows, because the cells carry their own colour indexes.
    PLT_cgm_WriteHeader();
    if (nx <= 0 || ny <= 0 || !cells) return 0;
    const auto x0 = static_cast<std::int32_t>(x), y0 = static_cast<std::int32_t>(y);
    // The far corner lies below the first: x 100, y 500, width 200 and height 100 give (100,500),
    // (300,400) and, as the third corner, (300,500). Rows therefore run along the upper edge
    // first.
    const auto x1 = static_cast<std::int32_t>(x + w), y1 = static_cast<std::int32_t>(y - h);
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (!CGMSTATE.binary) {
        std::string s = "CELLARRAY " + point(x0, y0) + " " + point(x1, y1) + " " + point(x1, y0) +
                        " " + std::to_string(nx) + " " + std::to_string(ny) + " 8\n";
        for (int r = 0; r < ny; ++r) {
            s += "(";
            for (int c = 0; c < nx; ++c) {
                s += std::to_string(cells[static_cast<std::size_t>(r) * nx + c]);
                if (c + 1 < nx) s += (c > 0 && c % 20 == 0) ? ",\n" : ",";
            }
            s += r + 1 < ny ? "),\n" : ")";
        }
        text(s + ";\n");
        return 0;
    }
    Bytes p;
    for (const std::int32_t v : {x0, y0, x1, y1, x1, y0}) putVdc(p, v);
    put16(p, nx);
    put16(p, ny);
    // Cells are one byte each even when the picture's colour indexes have 16 bits.
    put16(p, 8);
    put16(p, 1);
    p.insert(p.end(), cells, cells + n);
    element(4, 9, p);
    return 0;
}

int PLT_cgm_WriteArc(OutputDevice* device, float* arc, int full) {
    if (!device) return -1;
    PLT_cgm_WriteHeader();
    float out1[12] = {}, out2[12] = {};
    if (PLT_def_ArcGeometry(device, arc, full, 1, out1, out2) != 0) return 0;
    // Entries 3 and 4 of the geometry are left out, so the nine values have the order the next
    // call expects.
    const float g[9] = {out1[0], out1[1], out1[2], out1[5], out1[6], out1[7], out1[8], out1[9], out1[10]};
    return PLT_cgm_WriteArcPoints(device, full, g);
}

int PLT_cgm_WriteArcPoints(OutputDevice* device, int full, const float* g) {
    if (!device || !g) return -1;
    PLT_cgm_WriteHeader();
    attributes(device, true);
    std::vector<std::int32_t> pts;
    if (full == 0) {
        const auto t = [](float v) { return static_cast<std::int32_t>(v); };
        const float cx = g[0], cy = g[1], r = g[2];
        // A three-point arc cannot be a full circle, as its start and end would coincide, so two
        // halves are written. Centre (100,100) and radius 50 give (150,100), (100,150), (50,100)
        // and then (50,100), (100,50), (150,100).
        pts = {t(cx + r), t(cy), t(cx), t(cy + r), t(cx - r), t(cy),
               t(cx - r), t(cy), t(cx), t(cy - r), t(cx + r), t(cy)};
    } else {
        for (int i = 3; i < 9; ++i) pts.push_back(static_cast<std::int32_t>(g[i]));
    }
    // Six integers, three points, make one arc.
    for (std::size_t a = 0; a < pts.size(); a += 6) {
        if (CGMSTATE.binary) {
            Bytes p;
            for (std::size_t i = a; i < a + 6; ++i) putVdc(p, pts[i]);
            element(4, 13, p);
        } else {
            text("ARC3PT " + point(pts[a], pts[a + 1]) + " " + point(pts[a + 2], pts[a + 3]) + " " +
                 point(pts[a + 4], pts[a + 5]) + ";\n");
        }
    }
    return 0;
}

int PLT_cgm_End(OutputDevice* device) {
    if (!device) return -1;
    // A plot that drew nothing still gets a whole metafile.
    PLT_cgm_WriteHeader();
    if (CGMSTATE.binary) {
        // The picture must be ended before the metafile.
        element(0, 5, Bytes{});
        element(0, 2, Bytes{});
    } else {
        text("ENDPIC;\nENDMF;\n");
    }
    // The file is closed before the post command runs, so the command finds the output complete.
    PLT_out_CloseFile(device, device->output);
    device->output = nullptr;
    PLT_out_RunPostCommand(device);
    CGMSTATE.headerWritten = 0;
    return 0;
}

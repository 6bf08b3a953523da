// ofi/cmd.cpp — the plot command header and the plotter table.
#include "ofi/cmd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/le.h"
#include "dispsvc/mltcl.h"
#include "ofi/info.h"
#include "ofi/ofi.h"
#include "ofi/sched.h"
#include "platform/kv410c03.h"
#include "platform/kv410drm.h"
#include "platform/kv410u02.h"

using namespace oficmd;

namespace {

// The device name is at most the first four bytes of OUTPARM and need not end in a NUL, so the
// length is bounded before the string is built.
std::string device() {
    const auto* p = reinterpret_cast<const char*>(&KV_u02_Blocks().OUTPARM);
    return std::string(p, strnlen(p, 4));
}

// Looks for the letters anywhere in the name, so a device such as "PLT4" counts as a plotter
// although plotterIndex gives -1 for it; its plotter type then stays blank and its colour range 0.
bool isPlotter(const std::string& d) { return d.find("PLT") != std::string::npos; }

int plotterIndex(const std::string& d) { return d == "PLT1" ? 0 : d == "PLT2" ? 1 : d == "PLT3" ? 2 : -1; }
int printerIndex(const std::string& d) { return d == "PRN1" ? 0 : d == "PRN2" ? 1 : -1; }

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536. Nothing is clamped here.
std::int16_t cut16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// Drawing units per inch; 25.4 means that one unit is a millimetre. The shared block receives the
// value as queried, while the caller gets 25.4 in place of zero or less because callers divide by
// the result.
double upi() {
    double u = 25.4;
    C_meqry_getupi(&u);
    KV_u02_Blocks().UNITS.upi = u;
    return u > 0 ? u : 25.4;
}

// A decimal field, all of it a number.
bool number(const std::string& s, double& v) {
    // Blanks around the number are dropped, and an all-blank field is no number. The end pointer
    // must reach the end of the text, so "12 " gives 12 but "12X" is refused.
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    const std::string t = s.substr(a, b - a + 1);
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// Empty fields are kept so that positions stay fixed: "7//3" gives "7", "" and "3", and an empty
// text gives one empty field.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t e = s.find('/', at);
        out.push_back(s.substr(at, e == std::string::npos ? std::string::npos : e - at));
        if (e == std::string::npos) break;
        at = e + 1;
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(0, b + 1);
}

// Open handle closed on every path.
struct File {
    int h;
    explicit File(const char* name) : h(SYS_file_open(name, "r", 0)) {}
    ~File() {
        // Only a handle above 0 counts as open. Copying is barred because two owners would close
        // the same handle twice.
        if (h > 0) SYS_file_close(h);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

}  // namespace

// Finds the first row that matches by name or by number. The outputs and MDFIL.rowMarked change
// only when kTableFound is returned. By name, the name must be given, ended by a NUL or filling
// its 20 characters; the four value pointers must be given in both cases.
int OFI_ofi_ReadPlotterTable(int kind, char name[20], std::int32_t* num, double* a1, double* a2, double* a3, double* a4) {
    const BlockKVFILE& k = KV_u02_Blocks().KVFILE;
    const std::string file(k.plotterTable, strnlen(k.plotterTable, sizeof k.plotterTable));
    if (file.empty()) return kTableNoFile;
    File f(file.c_str());
    if (f.h <= 0) return kTableNoFile;
    std::string wanted;
    if (kind == kByName) {
        wanted = trimmed(std::string(name, strnlen(name, 20)));
        // The wanted name and each line read are both put in capitals, so the comparison ignores
        // case.
        for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    char buf[1025];
    while (SYS_file_getln(f.h, buf, sizeof buf) == 0) {
        std::string line(buf);
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!((line.size() > 20 && line[20] == '/') || (line.size() > 29 && line[29] == '/'))) continue;
        const std::string rowName = trimmed(line.substr(0, 20));
        const std::vector<std::string> fields = line.size() > 30 ? split(line.substr(30)) : std::vector<std::string>{};
        double rowNumber = 0;
        // A row number a whole number cannot hold makes the row bad.
        const bool hasNumber = !fields.empty() && number(fields[0], rowNumber) && std::isfinite(rowNumber) &&
                               std::fabs(rowNumber) <= 2147483647.0;
        if (kind == kByName) {
            if (rowName != wanted) continue;
        } else {
            // A search by number ends at the first row whose number cannot be read, even if a
            // later row would match. A search by name passes over such a row unless it is the one
            // wanted.
            if (!hasNumber) return kTableBadRow;
            // The fraction is cut off before comparing, so 7.9 matches 7. Without a number
            // pointer, row 0 is sought.
            if (static_cast<std::int32_t>(rowNumber) != (num ? *num : 0)) continue;
        }
        double v[4];
        if (!hasNumber || fields.size() < 5) return kTableBadRow;
        for (int i = 0; i < 4; ++i)
            if (!number(fields[static_cast<std::size_t>(1 + i)], v[i])) return kTableBadRow;
        const bool marked = fields.size() > 5 && !fields[5].empty() && fields[5][0] == '*';
        KV_u02_Blocks().MDFIL.rowMarked = marked ? 1 : 0;
        if (num) *num = static_cast<std::int32_t>(rowNumber);
        if (name) {
            // The name goes back padded with blanks to 20 characters and without a closing NUL.
            std::memset(name, ' ', 20);
            std::memcpy(name, rowName.data(), std::min<std::size_t>(20, rowName.size()));
        }
        *a1 = v[0];
        *a2 = v[1];
        *a3 = v[2];
        *a4 = v[3];
        return kTableFound;
    }
    return kTableNotFound;
}

// Chooses the plot unit, in thousandths of a millimetre, from the longer side of the scaled area:
// one step for each 60 mm, and at least 20. A side of 1200 mm or less gives 20; 1800 mm gives 30 +
// 1 = 31. The cap at 30000 keeps the result within 16 bits.
int OFI_ofi_AreaStepCount(const double area[11], std::int16_t* step) {
    const double k = area[2] * 25.4 / upi();
    const double mm = std::max(area[5] * k, area[6] * k);
    const double m = mm / 60.0;
    const int s = m > 20.0 ? static_cast<int>(std::min(m, 30000.0)) + 1 : 20;
    if (step) *step = static_cast<std::int16_t>(s);
    return s;
}

// Two answers come back: taken says that the format drawing's table row gave a usable area, and
// the return value is 1 only when that area also needs a unit coarser than 20 thousandths. A
// result of 0 with taken set is therefore normal. MDFIL.resolution is written only when 1 is
// returned.
int OFI_ofi_PlotterArea(int n, double scale, std::int32_t* taken, std::int16_t fa[4]) {
    SharedBlocks& b = KV_u02_Blocks();
    if (taken) *taken = 0;
    for (int i = 0; i < 4; ++i) fa[i] = 0;
    ScheduleEntry* e = OFI_ofi_Entry(n);
    if (!e || e->formatFlag != 1) return 0;
    char name[20];
    std::memcpy(name, e->formatDrawing, 20);
    std::int32_t num = 0;
    double x0, x1, y0, y1;
    if (OFI_ofi_ReadPlotterTable(kByName, name, &num, &x0, &x1, &y0, &y1) != kTableFound) return 0;
    BlockMDFIL& f = b.MDFIL;
    // The table row holds x0, x1, y0, y1, as does fa, but MDFIL.area is ordered x0, y0, x1, y1. It
    // is filled before the range check, so a refused row leaves its values there until the caller
    // clears them.
    f.area[0] = x0;
    f.area[1] = y0;
    f.area[2] = x1;
    f.area[3] = y1;
    auto inRange = [](double v) { return v > -32767.0 && v <= 32767.0; };
    if (!(x0 < x1 && y0 < y1) || !inRange(x0) || !inRange(x1) || !inRange(y0) || !inRange(y1)) return 0;
    const double m = e->formatScale == 1 && scale > 0 ? scale : 1.0;
    const double w[4] = {x0 * m, x1 * m, y0 * m, y1 * m};
    for (int i = 0; i < 4; ++i) fa[i] = static_cast<std::int16_t>(std::clamp(w[i], -32768.0, 32767.0));
    // Turns the cut whole millimetres back into unscaled drawing units, so MDFIL.area agrees with
    // fa. With scale 2 and 25.4 units per inch, 100.4 becomes 200.8, is cut to 200, and comes back
    // as 100.
    const double k = upi() / 25.4 / m;
    f.area[0] = k * fa[0];
    f.area[1] = k * fa[2];
    f.area[2] = k * fa[1];
    f.area[3] = k * fa[3];
    if (taken) *taken = 1;
    const double v = std::max(double(fa[1] - fa[0]), double(fa[3] - fa[2])) / 60.0;
    if (v <= 20.0) return 0;
    // A longer side of 1800 mm gives v = 30 and a unit of 0.031 mm.
    f.resolution = (v + 1.0) / 1000.0;
    return 1;
}

// Gives the printable size in millimetres and the paper name. Returns 1 when the device is not a
// known printer, the entry is missing, or A4 is asked for with margin 0. Paper other than '3' or
// '4' succeeds with all three words 0.
int OFI_ofi_PrinterArea(int n, std::int16_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    const int p = printerIndex(device());
    const ScheduleEntry* e = OFI_ofi_Entry(n);
    if (p < 0 || !e) return 1;
    const char* line = KV_u02_Blocks().KVHC.printer[p];
    const std::string text(line, strnlen(line, 50));
    int margin = 1;
    const std::size_t comma = text.rfind(',');
    if (comma != std::string::npos) {
        double v = 0;
        // The margin class follows the last comma of the printer's line and picks the table row;
        // anything but a whole number from 0 to 4 leaves class 1. A line ending in ",3" gives 297
        // by 420 for A3.
        if (number(text.substr(comma + 1), v) && v >= 0 && v <= 4 && v == std::floor(v)) margin = static_cast<int>(v);
    }
    if (e->paper != '3' && e->paper != '4') return 0;
    static constexpr int kA3[5][2] = {{203, 256}, {270, 378}, {290, 378}, {297, 420}, {344, 568}};
    static constexpr int kA4[5][2] = {{0, 0}, {270, 202}, {290, 202}, {297, 210}, {344, 243}};
    if (e->paper == '4' && margin == 0) return 1;
    const auto& t = e->paper == '3' ? kA3[margin] : kA4[margin];
    out[0] = static_cast<std::int16_t>(t[0]);
    out[1] = static_cast<std::int16_t>(t[1]);
    std::uint8_t name[2] = {'A', static_cast<std::uint8_t>(e->paper)};
    // The two characters are packed into one word, low byte first: "A3" is 0x3341. The caller
    // unpacks them in the same order.
    out[2] = static_cast<std::int16_t>(le::u16(name));
    return 0;
}

// Writes the header commands in a fixed order and stops at the first failure with that command's
// own code; commands already written and shared values already set stay. A missing entry gives
// kGroupUser before anything is written.
int OFI_ofi_PlotCommandPut(int n, int sheetFormatFlag, const double area[11]) {
    SharedBlocks& b = KV_u02_Blocks();
    BlockMDFIL& f = b.MDFIL;
    const BlockOUTPARM& o = b.OUTPARM;
    ScheduleEntry* e = OFI_ofi_Entry(n);
    if (!e) return kGroupUser;
    const std::string dev = device();
    const bool plotter = isPlotter(dev);
    const double scale = area[2] > 1e-7 ? area[2] : 1.0;

    // 1. The plot window and the pen values of the renderer.
    for (int i : {0, 1, 2, 3, 5, 6}) b.DRMCM.area[i] = area[i];
    b.HCPRM.noteScale = area[4];
    // The pen width is divided by the plot scale only when word24 is 0: value16 = 3.162 at scale 2
    // gives 0.5, otherwise 1.
    b.HCPRM.penWidth = o.value16 / 3.162 / (o.word24 == 0 ? scale : 1.0);
    b.HCPRM.value24 = o.value32;

    // 2-4. Who and what.
    char gu[10];
    // Four columns of group and six of user, padded with blanks and without a NUL: group "AB" and
    // user "U1" give "AB  U1    ".
    std::memset(gu, ' ', sizeof gu);
    std::memcpy(gu, e->group, strnlen(e->group, 4));
    std::memcpy(gu + 4, e->user, strnlen(e->user, 6));
    if (OFI_ofi_WriteGroupUser(gu) != 0) return kGroupUser;
    if (o.userInfo == 1) {
        char uid[8];
        C_drm_cfguid(uid);
        if (OFI_ofi_WriteAddInfo(uid, 8) != 0) return kAddInfo;
    }
    if (OFI_ofi_WriteOutputDrawingID(e->drawing) != 0) return kOutputId;

    // 5. Plotter type and plotter.
    char type[4] = {' ', ' ', ' ', ' '};
    if (const int k = plotterIndex(dev); k >= 0) {
        std::memcpy(type, b.KVHC.plotter[k], strnlen(b.KVHC.plotter[k], 4));
    } else if (const int p = printerIndex(dev); p >= 0) {
        std::memcpy(type, b.KVHC.printer[p], strnlen(b.KVHC.printer[p], 3));
    }
    if (OFI_ofi_WritePlotterType(type) != 0) return kPlotterType;
    char name[20];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, dev.data(), dev.size());
    if (OFI_ofi_WritePlotter(name) != 0) return kPlotter;

    // 6. Colour range.
    const int bit = plotterIndex(dev);
    // Bit 0 stands for PLT1, bit 1 for PLT2 and bit 2 for PLT3, so plotterBits 5 sets the range
    // for PLT1 and PLT3.
    f.colourRange = bit >= 0 && (f.plotterBits >> bit & 1) ? 1 : 0;

    // 7. Resolution.
    std::int16_t step16 = 20;
    // The plot area proposes the unit, and the format drawing's area may only make it coarser. The
    // resolution is compared only after PlotterArea returned 1, since only then has it just been
    // set.
    int s = OFI_ofi_AreaStepCount(area, &step16);
    std::int32_t taken = 0;
    std::int16_t fa[4];
    if (OFI_ofi_PlotterArea(n, scale, &taken, fa) == 1 && s / 1000.0 < f.resolution)
        s = static_cast<int>(f.resolution * 1000.0);
    if (OFI_ofi_WriteConvertUnits(s) != 0) return kConvertUnits;
    // Must be set before the paper size, fill, dash and plot area steps, which all divide by it.
    f.resolution = s / 1000.0;

    // 8-9.
    if (OFI_ofi_WriteScaleSwitch(o.word4 - 1) != 0) return kScaleSwitch;
    f.longFormPolylines = plotter ? 1 : 0;
    b.HCPRM.deviceKind = plotter ? 2 : 0;

    if (plotter) {
        // 10. Plotter: colour mode, pens, fonts.
        f.colourMode = o.colourMode;
        if ((o.colourMode == 0 || o.colourMode == 1) && OFI_ofi_WriteColorMode(o.colourMode) != 0) return kColour;
        if (o.colourMode == 1) {
            std::uint8_t p[ofiinfo::kPenControlForm1Bytes];
            // The first word of the block is the highest of the 48 pen values that follow it.
            std::int16_t top = cut16(o.pens48[0]);
            for (int i = 0; i < 48; ++i) top = std::max(top, cut16(o.pens48[i]));
            le::put16(p, static_cast<std::uint16_t>(top));
            for (int i = 0; i < 48; ++i) le::put16(p + 2 + 2 * i, static_cast<std::uint16_t>(cut16(o.pens48[i])));
            if (OFI_ofi_WritePlotPenControl(1, p) != 0) return kPlotPen;
            if (f.colourRange == 1) {
                std::uint8_t t[ofiinfo::kColorTableBytes] = {};
                for (int i = 0; i <= 120; ++i) {
                    std::int32_t rgb[3] = {};
                    CLM_mltcl_QueryColorMap(i, rgb);
                    // Each colour takes four bytes, the first left 0: entry 5 has its three
                    // components at bytes 21 to 23.
                    for (int c = 0; c < 3; ++c) t[4 * i + 1 + c] = static_cast<std::uint8_t>(rgb[c]);
                }
                if (OFI_ofi_WriteColorTable(t) != 0) return kColour;
            }
        } else {
            std::uint8_t p[ofiinfo::kPenControlBytes];
            // Here the highest pen value is never given as less than 8.
            std::int16_t top = 8;
            for (int i = 0; i < 15; ++i) top = std::max(top, cut16(o.pens[i]));
            le::put16(p, static_cast<std::uint16_t>(top));
            for (int i = 0; i < 15; ++i) {
                // A pen whose low byte is 0 is written as -1.
                const std::int16_t v = (o.pens[i] & 0xFF) == 0 ? -1 : cut16(o.pens[i]);
                le::put16(p + 2 + 2 * i, static_cast<std::uint16_t>(v));
            }
            // The block is packed without gaps: 2 bytes for the highest pen and 30 for the pens
            // end at 32, five words end at 42, and five 32-bit values end at 62. The last are
            // thousandths, so 0.5 is written as 500, clamped before the conversion because a
            // double out of range has no defined integer value.
            for (int i = 0; i < 5; ++i) le::put16(p + 32 + 2 * i, static_cast<std::uint16_t>(cut16(o.penWords[i])));
            for (int i = 0; i < 5; ++i)
                le::put32(p + 42 + 4 * i, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                              std::clamp(o.penScaled[i] * 1000.0, -2147483648.0, 2147483647.0))));
            if (OFI_ofi_WritePlotPenControl(0, p) != 0) return kPlotPen;
        }
        if (OFI_ofi_WriteFontType(o.fontType) != 0) return kFontType;
        if (OFI_ofi_WriteClipType(o.clipType == 'S' ? 0 : 1) != 0) return kClipType;
        std::int16_t speeds[8], press[8];
        for (int i = 0; i < 8; ++i) {
            // A speed or pressure of 0 is passed on as -1.
            speeds[i] = o.speeds[i] == 0 ? -1 : o.speeds[i];
            press[i] = o.pressures[i] == 0 ? -1 : o.pressures[i];
        }
        if (OFI_ofi_WritePenSpeed(8, speeds) != 0) return kPenSpeed;
        if (OFI_ofi_WritePenPress(8, press) != 0) return kPenPress;
        if (OFI_ofi_WriteCharacterSet(o.characterSet) != 0) return kCharacterSet;
        if (OFI_ofi_WriteOperationMode(o.operationMode == 'A' ? 0 : 1) != 0) return kOperationMode;
    } else {
        // 11. Printer: image pens, paper, image scales.
        std::uint8_t p[ofiinfo::kImagePenControlBytes];
        le::put16(p, 1);
        for (int i = 0; i < 5; ++i) le::put16(p + 2 + 2 * i, static_cast<std::uint16_t>(cut16(o.penWords[i])));
        for (int i = 0; i < 5; ++i)
            le::put32(p + 12 + 4 * i, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                          std::clamp(o.penScaled[i] * 1000.0, -2147483648.0, 2147483647.0))));
        if (OFI_ofi_WriteImagePenControl(p) != 0) return kImagePen;
        std::int16_t paper[3];
        // Every device that is not a plotter takes this branch, so one other than PRN1 or PRN2
        // ends here with kPrinterArea, after the earlier commands were written.
        if (OFI_ofi_PrinterArea(n, paper) != 0) return kPrinterArea;
        // Millimetres become plot units: 270 mm at 0.02 mm is about 13500.
        const int w = static_cast<int>(paper[0] / f.resolution), h = static_cast<int>(paper[1] / f.resolution);
        std::uint8_t pn[2];
        le::put16(pn, static_cast<std::uint16_t>(paper[2]));
        if (OFI_ofi_WriteImageInfo(w, h, reinterpret_cast<const char*>(pn)) != 0) return kImageInfo;
        f.paperWidth = w;
        f.paperHeight = h;
        if (OFI_ofi_WriteImageFrameSwitch(o.word40) != 0) return kFrameSwitch;
        if (OFI_ofi_WriteImagePlotScale(OFI_ofi_Round32(area[2] * 1000.0)) != 0) return kImagePlotScale;
        if (OFI_ofi_WriteImageNoteScale(OFI_ofi_Round32(area[4] * 1000.0)) != 0) return kImageNoteScale;
    }

    // 12-14. The format drawing.
    int format = e->formatFlag == 1 ? 1 : 0;
    // For an entry with a sheet row, the caller's flag replaces the entry's own.
    if (e->sheetRow != 0) format = sheetFormatFlag == 1 ? 1 : 0;
    f.formatPlotted = format;
    if (OFI_ofi_WriteFormatDwg(format) != 0) return kFormatDwg;
    // Changes the schedule entry itself, so the value stays 1 after this call.
    if (e->formatScale > 0) e->formatScale = 1;
    f.formatScale = e->formatScale;
    if (OFI_ofi_WriteFormatScale(e->formatScale) != 0) return kFormatScale;
    f.areaTaken = taken;
    if (!taken) {
        // Clears what a refused table row may have left in the shared area.
        for (double& a : f.area) a = 0.0;
        for (std::int16_t& a : fa) a = 0;
    } else if (f.rowMarked) {
        // A marked row is written as an empty format area, but MDFIL.area keeps its values because
        // the plot area below is taken from them.
        for (std::int16_t& a : fa) a = 0;
    }
    // The mark may come from an earlier table lookup; without an area taken now it must not steer
    // the plot area.
    if (!taken) f.rowMarked = 0;
    if (OFI_ofi_WriteFormatDwgArea(fa) != 0) return kFormatArea;

    // 15-18. Fill spacing, keeping, copies, dashes, text boxes.
    double fill = o.mm48;
    // A printer uses one fixed spacing for any fill other than 0. With a unit of 0.02 mm that is
    // 14 units; a spacing of 0 is still written as 1 unit.
    if (!plotter && fill != 0.0) fill = 0.282;
    b.HCPRM.fillSpacing = fill;
    const int fillUnits = std::max(1, static_cast<int>(std::min(fill / f.resolution, 32767.0)));
    if (OFI_ofi_WriteFillSpace(fillUnits) != 0) return kFillSpace;
    if (OFI_ofi_WriteFileKeep(e->dropFile != 0 ? 0 : 1) != 0) return kFileKeep;
    f.copies = e->copies;
    if (OFI_ofi_WriteCopyNumber(e->copies) != 0) return kCopies;
    // The dash length is cut to whole millimetres before it is converted: 3.7 becomes 3, which is
    // 150 units at 0.02 mm.
    const int dashMm = static_cast<int>(std::clamp(o.mm8, -32767.0, 32767.0));
    b.HCPRM.dashLength = dashMm;
    if (OFI_ofi_WriteDashLength(OFI_ofi_Round32(dashMm / f.resolution)) != 0) return kDashLength;
    const char boxMode = o.penMode[2];
    if (OFI_ofi_WriteTextBoxWidth(boxMode == 'H' ? 1 : boxMode == 'M' ? 2 : boxMode == 'L' ? 3 : 0) != 0) return kTextBox;

    // 19. The plot area in plot units.
    const double F = 25.4 * scale / upi() / f.resolution;
    double W = area[6] * F, H = area[5] * F;
    if (taken && f.rowMarked) {
        W = F * (f.area[2] - f.area[0]);
        H = F * (f.area[3] - f.area[1]);
    }
    // The limit of 30000 leaves room for the 2000 added below, so the sums stay within 16 bits.
    const std::int32_t w = std::clamp(OFI_ofi_Round32(W), -30000, 30000), h = std::clamp(OFI_ofi_Round32(H), -30000, 30000);
    const std::int16_t pa[4] = {static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                                static_cast<std::int16_t>(w + 2000), static_cast<std::int16_t>(h + 2000)};
    if (OFI_ofi_WritePlotArea(pa) != 0) return kPlotArea;
    b.WNDW.scale = 1.0 / scale;

    // 20. Text and pen-mode words.
    f.plotterTextSingle = plotter && (o.fontType == 2 || o.fontType == 3) ? 1 : 0;
    // Font type 3 sets both text words, type 2 only the single one.
    f.plotterTextDouble = plotter && o.fontType == 3 ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        const char c = o.penMode[i];
        f.penMode[i] = c == 'H' ? 2 : c == 'L' ? 1 : 0;
    }
    // A printer always gets the value of 'H' for the first word, whatever OUTPARM holds.
    if (!plotter) f.penMode[0] = 2;
    return 0;
}

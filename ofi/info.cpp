// ofi/info.cpp — the plot-information records.
#include "ofi/info.h"

#include "common/le.h"
#include "ofi/ofi.h"
#include "platform/kv410u02.h"

using namespace ofiinfo;

namespace {

// Packs plot-information values into small byte payloads and sends each one out as a record of
// class kClassInfo. The public writers choose a record code and a payload shape: one 16-bit value,
// one 32-bit value, four or up to eight 16-bit values, or raw bytes from the caller. They all end
// in OFI_ofi_WritePlotInfo, which checks the length and calls OFI_ofi_WriteRecord. A nonzero
// return means failure.
int words4(int code, const std::int16_t a[4]) {
    std::uint8_t p[8];
    for (int i = 0; i < 4; ++i) le::put16(p + 2 * i, static_cast<std::uint16_t>(a[i]));
    return OFI_ofi_WritePlotInfo(code, p, 8);
}

int pens(int code, int count, const std::int16_t* v) {
    // A count of 0 is valid even with a null pointer and gives an empty payload. The upper limit
    // of 8 matches the buffer below: 8 values of 2 bytes fill its 16 bytes exactly.
    if (count < 0 || count > 8 || (count > 0 && !v)) {
        BlockMDFIL& f = KV_u02_Blocks().MDFIL;
        // An error that is already set is kept, so the caller sees the first cause and not this
        // later one.
        if (f.error == 0) f.error = kErrTooManyPens;
        return 1;
    }
    std::uint8_t p[16];
    for (int i = 0; i < count; ++i) le::put16(p + 2 * i, static_cast<std::uint16_t>(v[i]));
    return OFI_ofi_WritePlotInfo(code, p, 2 * count);
}

}  // namespace

int OFI_ofi_WritePlotInfo(int code, const void* payload, int bytes) {
    // Payloads must have an even length, so 3 bytes are refused and 4 pass. A refusal here leaves
    // MDFIL.error untouched, so a caller that looks there for the cause must have a code of its
    // own.
    if (bytes < 0 || bytes % 2 != 0 || bytes > ofi::kMaxPayloadBytes || (bytes > 0 && !payload)) return 1;
    return OFI_ofi_WriteRecord(ofi::kClassInfo, code, static_cast<const std::uint8_t*>(payload),
                               static_cast<std::size_t>(bytes), false);
}

int OFI_ofi_WritePlotShortData(int code, int value) {
    std::uint8_t p[2];
    // Just the low 16 bits are stored, without a range check: 65537 is written as 1, and -1 as
    // 65535.
    le::put16(p, static_cast<std::uint16_t>(value));
    return OFI_ofi_WritePlotInfo(code, p, 2);
}

int OFI_ofi_WritePlotLongData(int code, std::int32_t value) {
    std::uint8_t p[4];
    le::put32(p, static_cast<std::uint32_t>(value));
    return OFI_ofi_WritePlotInfo(code, p, 4);
}

int OFI_ofi_WriteImageNoteScale(std::int32_t v) { return OFI_ofi_WritePlotLongData(kImageNoteScale, v); }
int OFI_ofi_WriteFillSpace(int v) { return OFI_ofi_WritePlotShortData(kFillSpace, v); }
int OFI_ofi_WriteTextBoxWidth(int v) { return OFI_ofi_WritePlotShortData(kTextBoxWidth, v); }
int OFI_ofi_WriteColorTable(const std::uint8_t t[484]) { return OFI_ofi_WritePlotInfo(kColorTable, t, kColorTableBytes); }
// The caller's length goes straight to the check in OFI_ofi_WritePlotInfo, so an odd or too long
// block is refused as a whole, not cut.
int OFI_ofi_WriteAddInfo(const void* b, int n) { return OFI_ofi_WritePlotInfo(kAddInfo, b, n); }
int OFI_ofi_WriteFormatDwg(int v) { return OFI_ofi_WritePlotShortData(kFormatDwg, v); }
int OFI_ofi_WriteColorMode(int v) { return OFI_ofi_WritePlotShortData(kColorMode, v); }
int OFI_ofi_WriteImagePenControl(const std::uint8_t p[32]) {
    return OFI_ofi_WritePlotInfo(kPenControl, p, kImagePenControlBytes);
}
int OFI_ofi_WritePlotPenControl(int form, const std::uint8_t* p) {
    // Same record code as the image form; the payload length tells them apart. The buffer must
    // hold 98 bytes for form 1 and 62 for other values of form.
    return OFI_ofi_WritePlotInfo(kPenControl, p, form == 1 ? kPenControlForm1Bytes : kPenControlBytes);
}
int OFI_ofi_WriteFileKeep(int v) { return OFI_ofi_WritePlotShortData(kFileKeep, v); }
int OFI_ofi_WriteGroupUser(const char gu[10]) { return OFI_ofi_WritePlotInfo(kGroupUser, gu, 10); }

// Writes two records, the identifier and then a plot area. If the second fails, the first has
// already been handed on.
int OFI_ofi_WriteFormatDrawingID(const char id[20]) {
    if (OFI_ofi_WritePlotInfo(kFormatDrawingId, id, 20) != 0) return 1;
    // The format drawing is plotted over the whole plot area.
    const std::uint16_t a[4] = {59990, 59990, 60000, 60000};
    std::uint8_t p[8];
    for (int i = 0; i < 4; ++i) le::put16(p + 2 * i, a[i]);
    return OFI_ofi_WritePlotInfo(kPlotArea, p, 8);
}

int OFI_ofi_WritePlotter(const char n[20]) { return OFI_ofi_WritePlotInfo(kPlotter, n, 20); }
int OFI_ofi_WriteScaleSwitch(int v) { return OFI_ofi_WritePlotShortData(kScaleSwitch, v); }

int OFI_ofi_WriteImageInfo(int w, int h, const char paper[2]) {
    std::uint8_t p[6];
    le::put16(p, static_cast<std::uint16_t>(w));
    le::put16(p + 2, static_cast<std::uint16_t>(h));
    // The two paper characters follow the two 16-bit sizes as plain bytes 4 and 5; no terminator
    // is needed or written.
    p[4] = static_cast<std::uint8_t>(paper[0]);
    p[5] = static_cast<std::uint8_t>(paper[1]);
    return OFI_ofi_WritePlotInfo(kImageInfo, p, 6);
}

int OFI_ofi_WriteDashLength(int v) { return OFI_ofi_WritePlotShortData(kDashLength, v); }
int OFI_ofi_WriteFontType(int v) { return OFI_ofi_WritePlotShortData(kFontType, v); }
int OFI_ofi_WriteImageFrameSwitch(int v) { return OFI_ofi_WritePlotShortData(kImageFrameSwitch, v); }
int OFI_ofi_WriteClipType(int v) { return OFI_ofi_WritePlotShortData(kClipType, v); }
int OFI_ofi_WritePenSpeed(int count, const std::int16_t* v) { return pens(kPenSpeed, count, v); }
int OFI_ofi_WriteOverplotDrawingID(const char id[20]) { return OFI_ofi_WritePlotInfo(kOverplotDrawingId, id, 20); }
int OFI_ofi_WriteOutputDrawingID(const char id[20]) { return OFI_ofi_WritePlotInfo(kOutputDrawingId, id, 20); }
int OFI_ofi_WritePenPress(int count, const std::int16_t* v) { return pens(kPenPress, count, v); }
int OFI_ofi_WritePlotArea(const std::int16_t a[4]) { return words4(kPlotArea, a); }
int OFI_ofi_WriteFormatScale(int v) { return OFI_ofi_WritePlotShortData(kFormatScale, v); }
int OFI_ofi_WriteOperationMode(int v) { return OFI_ofi_WritePlotShortData(kOperationMode, v); }
int OFI_ofi_WriteCharacterSet(int v) { return OFI_ofi_WritePlotShortData(kCharacterSet, v); }
int OFI_ofi_WriteCopyNumber(int v) { return OFI_ofi_WritePlotShortData(kCopyNumber, v); }
int OFI_ofi_WriteConvertUnits(int v) { return OFI_ofi_WritePlotShortData(kConvertUnits, v); }
int OFI_ofi_WritePlotterType(const char t[4]) { return OFI_ofi_WritePlotInfo(kPlotterType, t, 4); }
int OFI_ofi_WriteFormatDwgArea(const std::int16_t a[4]) { return words4(kFormatDwgArea, a); }
int OFI_ofi_WriteImagePlotScale(std::int32_t v) { return OFI_ofi_WritePlotLongData(kImagePlotScale, v); }

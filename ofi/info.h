// ofi/info.h — the plot-information records of the plot file (class '!'):
// plotter, paper and plot area, scales, pens, the colour table, copies and the
// identifiers of the plotted, overplot and format drawings. One writer per
// record; payloads as the caller gives them, at most 500 bytes (short form).
#pragma once

#include <cstdint>

namespace ofiinfo {
inline constexpr int kImageNoteScale = '0', kFillSpace = '1', kTextBoxWidth = '2', kColorTable = '3',
                     kAddInfo = '4', kFormatDwg = 'A', kColorMode = 'B', kPenControl = 'C', kFileKeep = 'D',
                     kGroupUser = 'E', kFormatDrawingId = 'F', kPlotter = 'G', kScaleSwitch = 'H',
                     kImageInfo = 'I', kDashLength = 'J', kFontType = 'K', kImageFrameSwitch = 'L',
                     kClipType = 'M', kPenSpeed = 'N', kOverplotDrawingId = 'O', kOutputDrawingId = 'P',
                     kPenPress = 'Q', kPlotArea = 'R', kFormatScale = 'S', kOperationMode = 'T',
                     kCharacterSet = 'U', kCopyNumber = 'V', kConvertUnits = 'W', kPlotterType = 'X',
                     kFormatDwgArea = 'Y', kImagePlotScale = 'Z';
inline constexpr int kColorTableBytes = 484;
inline constexpr int kPenControlForm1Bytes = 98, kPenControlBytes = 62, kImagePenControlBytes = 32;
inline constexpr int kErrTooManyPens = 7;
}  // namespace ofiinfo

extern "C" {
int OFI_ofi_WritePlotInfo(int code, const void* payload, int bytes);
int OFI_ofi_WritePlotShortData(int code, int value);
int OFI_ofi_WritePlotLongData(int code, std::int32_t value);
int OFI_ofi_WriteImageNoteScale(std::int32_t value);
int OFI_ofi_WriteFillSpace(int value);
int OFI_ofi_WriteTextBoxWidth(int value);
int OFI_ofi_WriteColorTable(const std::uint8_t table[484]);
int OFI_ofi_WriteAddInfo(const void* bytes, int length);
int OFI_ofi_WriteFormatDwg(int value);
int OFI_ofi_WriteColorMode(int value);
// Pen control, image form: 32 bytes (6 16-bit values, 5 32-bit values).
int OFI_ofi_WriteImagePenControl(const std::uint8_t payload[32]);
// Pen control, plotter form: form 1 98 bytes, other forms 62 bytes.
int OFI_ofi_WritePlotPenControl(int form, const std::uint8_t* payload);
int OFI_ofi_WriteFileKeep(int value);
int OFI_ofi_WriteGroupUser(const char groupUser[10]);
int OFI_ofi_WriteFormatDrawingID(const char id[20]);
int OFI_ofi_WritePlotter(const char name[20]);
int OFI_ofi_WriteScaleSwitch(int value);
int OFI_ofi_WriteImageInfo(int width, int height, const char paper[2]);
int OFI_ofi_WriteDashLength(int value);
int OFI_ofi_WriteFontType(int value);
int OFI_ofi_WriteImageFrameSwitch(int value);
int OFI_ofi_WriteClipType(int value);
int OFI_ofi_WritePenSpeed(int count, const std::int16_t* values);
int OFI_ofi_WriteOverplotDrawingID(const char id[20]);
int OFI_ofi_WriteOutputDrawingID(const char id[20]);
int OFI_ofi_WritePenPress(int count, const std::int16_t* values);
int OFI_ofi_WritePlotArea(const std::int16_t area[4]);
int OFI_ofi_WriteFormatScale(int value);
int OFI_ofi_WriteOperationMode(int value);
int OFI_ofi_WriteCharacterSet(int value);
int OFI_ofi_WriteCopyNumber(int value);
int OFI_ofi_WriteConvertUnits(int value);
int OFI_ofi_WritePlotterType(const char type[4]);
int OFI_ofi_WriteFormatDwgArea(const std::int16_t area[4]);
int OFI_ofi_WriteImagePlotScale(std::int32_t value);
}

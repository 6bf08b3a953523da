// ofi/cmd.h — the plot command header of one schedule entry: the run of
// plot-information records after the file header, from the output, printer
// and plotter parameters, the schedule entry, the plotter table file and the
// entry's plot area record; on the way the plot resolution and the plot
// state words are set.
//
// Plot area record: 11 doubles, 0 centre x, 1 centre y, 2 plot scale,
// 3 angle (radians), 4 note scale, 5 height, 6 width (model units).
//
// Plotter table file (name in KVFILE +199): lines of up to 1024 characters,
// upper-cased; a row has '/' in column 20 or 29, its name in columns 0..19 and
// from column 30 '/'-separated fields: number, x0, x1, y0, y1 (millimetres)
// and an optional last field, '*' marking the row.
#pragma once

#include <cstdint>

namespace oficmd {
inline constexpr int kGroupUser = 800, kAddInfo = 801, kOutputId = 802, kPlotterType = 803, kPlotter = 804,
                     kConvertUnits = 805, kScaleSwitch = 806, kImagePen = 807, kPrinterArea = 808,
                     kImageInfo = 809, kFrameSwitch = 810, kImagePlotScale = 811, kImageNoteScale = 812,
                     kColour = 813, kPlotPen = 814, kFontType = 816, kClipType = 817, kPenSpeed = 818,
                     kPenPress = 819, kCharacterSet = 820, kOperationMode = 821, kFormatDwg = 822,
                     kFormatScale = 823, kFormatArea = 824, kFillSpace = 826, kFileKeep = 827, kCopies = 828,
                     kDashLength = 829, kTextBox = 830, kPlotArea = 831;
// ReadPlotterTable results.
inline constexpr int kTableFound = 0, kTableNoFile = 1, kTableNotFound = 2, kTableReadError = 3, kTableBadRow = 4;
inline constexpr int kByName = 1, kByNumber = 2;
}  // namespace oficmd

extern "C" {
int OFI_ofi_PlotCommandPut(int entry, int sheetFormatFlag, const double area[11]);
int OFI_ofi_PlotterArea(int entry, double plotScale, std::int32_t* taken, std::int16_t formatArea[4]);
// On success the row's name and number are given back, its area values in
// a1..a4 (x0, x1, y0, y1) and MDFIL +988 says whether it is marked.
int OFI_ofi_ReadPlotterTable(int kind, char name[20], std::int32_t* number, double* a1, double* a2, double* a3,
                             double* a4);
int OFI_ofi_AreaStepCount(const double area[11], std::int16_t* step);
int OFI_ofi_PrinterArea(int entry, std::int16_t out[3]);
}

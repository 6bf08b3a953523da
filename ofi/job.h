// ofi/job.h — the plot job: runs the plot schedule (the shared block
// SCHEDULE), one OFI file per entry with its header, plot command header, the
// drawing's elements (the renderer in plot output), overlays, overplot and
// format drawings and the end record; then the control-file line. A failure
// stops the run and removes the unfinished file; files of earlier entries
// stay.
//
// Order of one file's records: header; command header; the drawing's
// elements (once per area with area lists; overlays for a drawing of kind
// 'O'); per overplot drawing its identifier (79) and elements; the format
// drawing's identifier (70), plot area (82) and elements; the end record.
// The control-file line follows the successful close.
#pragma once

#include <cstdint>

namespace ofijob {
inline constexpr int kDone = 0;
inline constexpr int kNoTraversal = 1;       // also: counts beyond their blocks
inline constexpr int kOpenBase = 10, kOverplotBase = 31, kFormatBase = 51;
inline constexpr int kValuesUnreadable = 23;
inline constexpr int kOverplotUnclosed = 44, kFormatUnclosed = 64;
inline constexpr int kPlotFileNotOpened = 71;
inline constexpr int kRecordNotWritten = 72;
inline constexpr int kControlLine = 80;
inline constexpr int kOverlayMissing = 90;
// Open flags passed to the drawing manager.
inline constexpr int kFlagsSymbol = 198876, kFlags = 198812, kOverlayFlagsSymbol = 198732, kOverlayFlags = 198668;
}  // namespace ofijob

// The run's code for a drawing-manager result of an open (base 10, 31 or 51).
int OFI_ofi_OpenCode(int base, int result);

extern "C" {
int OFI_ofi_MakeOfiFile(void);
int OFI_ofi_WriteElements(void);
int OFI_ofi_ReadSheetEntry(int row, std::int32_t* formatFlag, double area[11], char name[20]);
int OFI_ofi_WriteOverlays(int baseModel, int drive, const char* group, const char* user);
int OFI_ofi_BuildHardcopyPaths(const char id[20], std::int32_t* drive, char group[5], char user[7]);
int OFI_ofi_SetPlotScale(int kind);
int OFI_ofi_ScaledPlotArea(int kind, double factor, double area[4]);
int OFI_ofi_DrawingCallback(void);
int C_areaflg(int mode);
int OFI_ofi_EncloseAreas(double area[11]);
int OFI_ofi_SetAreaTransform(int list, int number, const double area[11]);
int OFI_ofi_SaveAreaState(int mode, double area[11]);
}

// platform/gdi.h — a stand-in for the printer and picture graphics layer
// that the system printer driver draws through. Linux has no such layer: here
// a device context records every drawing call as one record of a 16-bit
// picture metafile (our record file, README), a printer writes each page as
// such a file, and the clipboard is a file named by the caller. The print
// dialog is a question of the dialog layer (unanswered: cancelled).
//
// Handles are positive numbers; 0 is none. Results as the layer's callers
// expect them: a positive number for success of the spooler calls, 0 or a
// negative status for failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using GdiHandle = std::int32_t;
using GdiColour = std::uint32_t;  // 0x00BBGGRR

inline constexpr GdiColour PF_gdi_Rgb(int r, int g, int b) {
    return static_cast<GdiColour>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

// Device capabilities.
enum class GdiCap { technology, horzSizeMm, vertSizeMm, horzRes, vertRes, numPens, rasterCaps, polygonCaps };
inline constexpr int kGdiRasterStretchDib = 0x2000;  // raster capability: stretches bitmaps
inline constexpr int kGdiPolygonCap = 1;             // polygon capability: draws polygons
inline constexpr int kGdiTechRasterPrinter = 2;
inline constexpr int kGdiTechRasterDisplay = 1;
inline constexpr int kGdiTechMetafile = 5;

// Record function numbers of the record file.
namespace gdirec {
inline constexpr std::uint16_t eof = 0x0000;
inline constexpr std::uint16_t setBkMode = 0x0102;
inline constexpr std::uint16_t setMapMode = 0x0103;
inline constexpr std::uint16_t setRop2 = 0x0104;
inline constexpr std::uint16_t setPolyFillMode = 0x0106;
inline constexpr std::uint16_t setStretchBltMode = 0x0107;
inline constexpr std::uint16_t setBkColor = 0x0201;
inline constexpr std::uint16_t setWindowOrg = 0x020B;
inline constexpr std::uint16_t setWindowExt = 0x020C;
inline constexpr std::uint16_t selectObject = 0x012D;
inline constexpr std::uint16_t deleteObject = 0x01F0;
inline constexpr std::uint16_t createPen = 0x02FA;
inline constexpr std::uint16_t createBrush = 0x02FC;
inline constexpr std::uint16_t polygon = 0x0324;
inline constexpr std::uint16_t polyline = 0x0325;
inline constexpr std::uint16_t arc = 0x0817;
inline constexpr std::uint16_t stretchDib = 0x0F43;
}  // namespace gdirec

inline constexpr int kGdiMapAnisotropic = 8;
inline constexpr int kGdiBkTransparent = 1;
inline constexpr int kGdiRopCopyPen = 13;
inline constexpr int kGdiFillAlternate = 1;
inline constexpr int kGdiStretchColourOnColour = 3;
inline constexpr int kGdiPenSolid = 0, kGdiPenNull = 5;
inline constexpr int kGdiBrushSolid = 0, kGdiBrushNull = 1;
inline constexpr std::uint32_t kGdiSourceCopy = 0x00CC0020;
// Spooler statuses.
inline constexpr int kGdiStatusError = -1, kGdiStatusAppAbort = -2, kGdiStatusUserAbort = -3,
                     kGdiStatusOutOfDisk = -4, kGdiStatusOutOfMemory = -5;

// The printer chosen between jobs: names of driver, device and port, the
// copies, and the device context of the last dialog.
struct GdiPrintSetup {
    std::uint32_t size = 0;
    GdiHandle owner = 0;
    GdiHandle dc = 0;
    std::int32_t copies = 1;
    bool haveNames = false;
    std::string driver, device, port;
};

// ---- device contexts ----
GdiHandle PF_gdi_CreateMetafileDC();
// The finished picture's handle (its records stay with it until deleted).
GdiHandle PF_gdi_CloseMetafile(GdiHandle dc);
const std::vector<std::uint8_t>* PF_gdi_MetafileRecords(GdiHandle metafile);
int PF_gdi_DeleteMetafile(GdiHandle metafile);
// A printer context; its pages go to files named from the setting
// KVDRAFT_PRINTER_PAGES (a path stem, default "kvprint") with the first free
// number and ".wmf". Null when driver or device is empty.
GdiHandle PF_gdi_CreatePrinterDC(const std::string& driver, const std::string& device, const std::string& port);
// "device,driver,port" of the default printer (setting KVDRAFT_PRINTER,
// default "Printer,kvprint,FILE:"), cut to size - 1 characters.
int PF_gdi_DefaultPrinter(char* out, int size);
// The printers that can be chosen, each "device,driver,port": the default
// printer, then those the setting KVDRAFT_PRINTERS names (entries separated
// by ';'; one without two commas is left out).
void PF_gdi_Printers(std::vector<std::string>& printers);
// The printer chosen for the prints that follow ("" forgets the choice), and
// the one in use: the chosen, else the default printer.
void PF_gdi_SetPrinter(const std::string& printer);
std::string PF_gdi_CurrentPrinter();
// The screen's context, or 0 when there is no screen (this layer has none
// unless one is set with PF_gdi_SetScreen).
GdiHandle PF_gdi_GetScreenDC();
// The printer's page from now on: 1 upright (portrait), 2 laid across
// (landscape: the page's width and height exchanged, in its capabilities and
// in the page files). 1 done; 0 for another context, a page already begun or
// another value.
inline constexpr int kGdiPortrait = 1, kGdiLandscape = 2;
int PF_gdi_SetOrientation(GdiHandle dc, int orientation);
int PF_gdi_ReleaseDC(GdiHandle dc);
int PF_gdi_DeleteDC(GdiHandle dc);
int PF_gdi_GetDeviceCaps(GdiHandle dc, GdiCap cap);

// ---- the print dialog: asks the dialog layer whether to print on the
// printer in use; 1 yes (its context in setup.dc, its names in setup), 0
// cancelled or unanswered ----
int PF_gdi_PrintDialog(GdiPrintSetup& setup);

// ---- drawing, recorded ----
int PF_gdi_SetMapMode(GdiHandle dc, int mode);
int PF_gdi_SetWindowOrg(GdiHandle dc, int x, int y);
int PF_gdi_SetWindowExt(GdiHandle dc, int x, int y);
int PF_gdi_SetBkColor(GdiHandle dc, GdiColour colour);
int PF_gdi_SetBkMode(GdiHandle dc, int mode);
int PF_gdi_SetRop2(GdiHandle dc, int mode);
int PF_gdi_SetPolyFillMode(GdiHandle dc, int mode);
int PF_gdi_SetStretchBltMode(GdiHandle dc, int mode);
// Stock objects: 0 the null pen, 1 the null brush.
GdiHandle PF_gdi_GetStockObject(int which);
GdiHandle PF_gdi_CreatePen(int style, int width, GdiColour colour);
GdiHandle PF_gdi_CreateSolidBrush(GdiColour colour);
GdiHandle PF_gdi_SelectObject(GdiHandle dc, GdiHandle object);  // the one selected before
int PF_gdi_DeleteObject(GdiHandle object);
int PF_gdi_Polyline(GdiHandle dc, const std::int32_t* xy, int count);
int PF_gdi_Polygon(GdiHandle dc, const std::int32_t* xy, int count);
int PF_gdi_Arc(GdiHandle dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
// One bitmap: header (40 bytes) and colour table in info, rows in bits.
int PF_gdi_StretchDib(GdiHandle dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                      const std::vector<std::uint8_t>& bits, const std::vector<std::uint8_t>& info, std::uint32_t rop);

// ---- the spooler of a printer context ----
using GdiAbortProc = int (*)(GdiHandle dc, int code);
int PF_gdi_SetAbortProc(GdiHandle dc, GdiAbortProc proc);
int PF_gdi_StartDoc(GdiHandle dc, const std::string& name);
int PF_gdi_StartPage(GdiHandle dc);
// Writes the page's file; asks the abort procedure first (0: the job is
// cancelled, nothing written, kGdiStatusUserAbort).
int PF_gdi_EndPage(GdiHandle dc);
int PF_gdi_EndDoc(GdiHandle dc);
// The files the printer wrote (tests).
const std::vector<std::string>& PF_gdi_PrintedPages();

// ---- the clipboard: a file ----
int PF_gdi_OpenClipboard(GdiHandle owner, const std::string& file);
int PF_gdi_EmptyClipboard();
// Writes the picture as a record file (placeable header, picture header,
// records) to the clipboard's file; extents give its size in units of
// 0.01 mm (0: the picture's own window extent at 100 units per inch).
int PF_gdi_SetClipboardPicture(int mapMode, int xExtent, int yExtent, GdiHandle metafile);
int PF_gdi_CloseClipboard();

// ---- the cancel dialog and its messages ----
using GdiDialogProc = int (*)(GdiHandle dialog, int message);
inline constexpr int kGdiMessageInit = 1, kGdiMessageCommand = 2;
GdiHandle PF_gdi_CreateCancelDialog(GdiHandle owner, GdiDialogProc proc);
int PF_gdi_SetWindowText(GdiHandle window, const std::string& text);
int PF_gdi_SetDialogItemText(GdiHandle dialog, int item, const std::string& text);
std::string PF_gdi_DialogItemText(GdiHandle dialog, int item);
int PF_gdi_DestroyWindow(GdiHandle window);
struct GdiMessage {
    GdiHandle window = 0;
    int message = 0;
};
// Takes the next pending message: 1, or 0 when none is pending.
int PF_gdi_PeekMessage(GdiMessage& message);
// Hands a message for a dialog to its procedure: 1 taken, 0 not the dialog's.
int PF_gdi_IsDialogMessage(GdiHandle dialog, const GdiMessage& message);
// The operator presses the dialog's button (tests, scripted sessions).
void PF_gdi_PostCommand(GdiHandle dialog);

// ---- tests ----
// A screen of that size (0 pixels: none).
void PF_gdi_SetScreen(double widthMm, double heightMm, int widthPx, int heightPx, int pens);
void PF_gdi_Reset();
// The placeable header, picture header and records of a finished picture.
std::vector<std::uint8_t> PF_gdi_RecordFile(const std::vector<std::uint8_t>& records, int objects, int left,
                                            int top, int right, int bottom, int unitsPerInch);

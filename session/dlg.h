// session/dlg.h — the services the session offers around the main window:
// the full-screen cross-hair, the drawing cursor and its definition file,
// centring dialogs over their owners, the print, short print and print set-up
// dialogs, and the paste settings of the paste dialog. The information dialog
// is session/dlg_info.h, the status dialog session/stat.h, help session/help.h.
//
// Dialog templates: "kvdlg.uir" in the platform directory under the
// installation root (data/sysWIN/kvdlg.uir), format in platform/uifrm.h. A
// template file that cannot be read gives one status-window line naming it
// and the dialogs do not open.
//
// Cursor definition file "kvdraft.cur", first in the working directory, then
// in the platform directory under the installation root. Lines of up to 255
// characters (a longer line counts once, its rest ignored); lines starting
// with '#' are skipped wherever they stand. The first other line: width,
// height, hot-spot x and hot-spot y, blank-separated decimal integers; then
// height rows of the XOR plane ('1' sets a pixel), then height rows of the
// AND plane ('1' clears one); further lines start the AND plane again from
// its first row. Any other character leaves a pixel as it is. A file is
// unreadable (the arrow is used) when it is missing, its first line is not
// four integers, a side is below 1, or a plane would need more than 1,024
// bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/uidlg.h"

// Templates in the dialog file.
inline constexpr int kDialogPrint = 10;
inline constexpr int kDialogShortPrint = 11;
inline constexpr int kDialogStatus = 12;
inline constexpr int kDialogInfo = 13;
inline constexpr int kDialogPaste = 14;  // made with the raster operations
inline constexpr const char* kDialogFile = "kvdlg.uir";
inline constexpr const char* kCursorFile = "kvdraft.cur";

// The dialog file's resource, loaded at first use: its id, or -1 (the
// status window told once).
int SES_dlg_Resource();
// The main window as owner of the dialogs, and the program instance.
int SES_dlg_MainWindow();
inline constexpr std::int32_t kProgramInstance = 1;

// ---- cross-hair ----

struct CrossHairState {
    std::int32_t shown = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
extern CrossHairState CROSSHAIR;

// Erases a shown cross-hair; with show non-zero draws one at (x, y) (client
// coordinates of the main window, device pixels). Nothing while the defaults'
// fullscreen_cursor is 0, nor for show 0 without a shown cross-hair.
void SES_dlg_XorCrossHair(std::int32_t x, std::int32_t y, std::int32_t show);

// ---- cursors ----

inline constexpr int kCursorPlaneBytes = 1024;
struct CursorCache {
    std::int32_t drawing = -1;   // the drawing cursor, -1 not made yet
    std::int32_t standard = -1;  // the standard cursor
    std::int32_t own = -1;       // the program's own cursor
};
extern CursorCache CURSORS;
// The cursor made from the definition file as found (the working directory
// first), and the program's own cursor: the definition shipped in the
// installation's platform directory (the arrow when it cannot be read).
inline constexpr std::int32_t kDefinedCursor = 0x10000;
inline constexpr std::int32_t kOwnCursor = 0x10001;

// 1: the drawing cursor becomes the main window's cursor (made at first use);
// with the defaults' fullscreen_cursor a cross-hair then follows the pointer.
// 0: the standard cursor, the program's own.
void SES_dlg_SetCursor(std::int32_t drawing);
// The drawing cursor: from the definition by the defaults' cursor_style (0 the
// definition, 1 the program's own cursor, 3 the system cross, else the
// arrow); the arrow when the definition cannot be read or made.
std::int32_t SES_dlg_MakeCursor();
// Reads the definition: 0, or -1 when an argument is null or the file cannot
// be read. The planes hold kCursorPlaneBytes each.
std::int32_t SES_dlg_ReadCursorFile(std::int32_t* width, std::int32_t* height, std::int32_t* hotX,
                                    std::int32_t* hotY, std::uint8_t* xorPlane, std::uint8_t* andPlane);
// The same from a stream of the file's text (tests, the fuzz target).
std::int32_t SES_dlg_ParseCursor(const std::string& text, std::int32_t& width, std::int32_t& height,
                                 std::int32_t& hotX, std::int32_t& hotY, std::uint8_t* xorPlane,
                                 std::uint8_t* andPlane);

// ---- centring ----

// Where a window of w wide and h high goes over an owner rectangle on a
// screen of sw x sh: x = owner.left + (owner width - w) / 2, held to
// 0..sw - w (0 when the window is wider than the screen); y likewise.
void SES_dlg_CenterRect(const UiRect& window, const UiRect& owner, int sw, int sh, int& x, int& y);
// Moves the window to the centre of the owner, kept on the screen.
void SES_dlg_CenterWindow(int window, int owner);

// ---- printing ----

// The request of an interactive print: 516 bytes.
struct PrintRequest {
    char outputName[256];
    char secondText[256];
    std::int32_t copies;
};
static_assert(sizeof(PrintRequest) == 516);
// The identifier that stands for no drawing (20 characters).
inline constexpr char kNoDrawingId[21] = "NO DRAWING          ";
// The output name of every print request (at most 31 characters).
inline constexpr char kPrintOutputName[32] = "Print device";

// The print set-up: the printer chosen (device, driver, port), shared by the
// dialogs and action 201.
struct PrintSetup {
    bool haveNames = false;
    std::string device, driver, port;
};
struct PrintState {
    std::int32_t copies = 1;
    std::int32_t first = 1;       // radio 1003 of the print dialog, else 1004
    std::int32_t box = 0;         // check box 1006 of the print dialog
    std::int32_t shortFirst = 1;  // the same for the short print dialog
    std::int32_t shortBox = 0;
    PrintSetup setup;
};
extern PrintState PRINTSTATE;

// Controls of the print dialogs.
inline constexpr int kPrintCopies = 1001;
inline constexpr int kPrintSetupButton = 1002;
inline constexpr int kPrintFirst = 1003;
inline constexpr int kPrintSecond = 1004;
inline constexpr int kPrintBox = 1006;
inline constexpr int kPrintSpin = 1007;
inline constexpr int kPrintPrinter = 1008;

inline constexpr int kPrinterDeviceChars = 127;
inline constexpr int kPrinterPortChars = 31;

// Action 200: the print dialog, when a drawing is open (else a message box).
void SES_dlg_OpenPrint();
std::intptr_t SES_dlg_PrintProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Action 202: the short print dialog (no drawing test).
void SES_dlg_OpenShortPrint();
std::intptr_t SES_dlg_ShortPrintProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Action 201 and the set-up button: the printer chooser over the owner; 1
// when a printer was chosen (the set-up then names it), 0 when cancelled.
int SES_dlg_PrintSetup(int owner);
// Plots the current drawing with the request {the output name, "", copies}
// and the options {mode, A, B}: the plot's result.
std::int32_t SES_dlg_StartPrint(std::int32_t mode, std::int32_t copies, std::int32_t a, std::int32_t b);
// The device and port of the chosen printer, else of the default printer
// ("device,driver,port" of the setting, at most 63 characters read; a missing
// field leaves its text as it was). device holds 128 bytes, port 32: each text
// is cut to 127 and 31 characters.
void SES_dlg_PrinterName(const PrintSetup& setup, char* device, char* port);

// ---- paste ----

// The paste dialog's settings: 4,212 bytes, made at the first paste.
inline constexpr int kPasteSettingsBytes = 4212;
struct PasteSettings {
    std::uint8_t bytes[kPasteSettingsBytes];
};
// The settings with their start values (the main window and the instance in
// the first two words).
void SES_dlg_InitPaste(PasteSettings& s, std::int32_t mainWindow, std::int32_t instance);
// Action 203: the paste dialog over the main window, when a drawing is open
// and the dialog exists (SES_services().pasteDialog). 0 run, -1 not.
int SES_dlg_OpenPaste();

// Tests: the cross-hair, cursors, print state, paste settings and the dialog
// file back to their start.
void SES_dlg_Reset();

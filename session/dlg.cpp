// session/dlg.cpp — the services around the main window: cross-hair, drawing
// cursor, centred dialogs and print dialogs.
#include "session/dlg.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "defaults/install.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/gdi.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "platform/uifrm.h"
#include "session/input.h"
#include "session/services.h"
#include "session/shell.h"
#include "store/msg.h"

// Cross-hair, cursors, print dialogs and the paste dialog share this code, each with its own
// global state. Cursor definitions are parsed from text into two bit planes, and the resulting
// cursors are cached. The dialogs take their templates from one resource file loaded on first use;
// their procedures keep the choices in PRINTSTATE, and both print dialogs end in
// SES_dlg_StartPrint, which hands the job to the startPlot service and reports the new pages. The
// currentEntry and startPlot services are called without a test, so they have to be set before
// printing.
CrossHairState CROSSHAIR;
CursorCache CURSORS;
PrintState PRINTSTATE;

namespace {

constexpr const char* kPrintTitle = "Print";
constexpr const char* kPasteTitle = "Paste";
constexpr const char* kNoDrawingText = "No drawing is open: there is nothing to print.";
constexpr const char* kNoPasteText = "No drawing is open: there is nothing to paste into.";
constexpr const char* kBadCopiesText = "The number of copies is 1 to 999; the last valid number is kept.";
// The two printer-text formats: at opening, after a set-up.
constexpr const char* kPrinterFormat1 = "%s on %s";
constexpr const char* kPrinterFormat2 = "%s on %s (set up)";
constexpr int kLineChars = 255;

struct DialogFile {
    bool tried = false;
    int resource = -1;
};
DialogFile g_dialogFile;
std::unique_ptr<PasteSettings> g_paste;

// Stores the lowest byte first whatever the machine's byte order, and at any alignment: 255
// becomes FF 00 00 00.
void putWord(std::uint8_t* b, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putFloat(std::uint8_t* b, int offset, float f) {
    std::uint32_t v;
    // The bits are copied with memcpy because reading a float through an integer pointer is
    // undefined. 1.0f has the bits 3F800000.
    std::memcpy(&v, &f, 4);
    putWord(b, offset, v);
}

// A copy of at most n characters of text into out (n + 1 bytes).
void copyBounded(char* out, const std::string& text, std::size_t n) {
    const std::size_t k = text.size() < n ? text.size() : n;
    std::memcpy(out, text.data(), k);
    out[k] = '\0';
}

bool drawingOpen() {
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    return std::memcmp(entry + kSessionEntryIdOffset, kNoDrawingId, kSessionEntryIdChars) != 0;
}

void printerText(int dialog, const char* format) {
    // Both start empty because SES_dlg_PrinterName leaves the port untouched when the printer line
    // has too few fields.
    char device[kPrinterDeviceChars + 1] = {}, port[kPrinterPortChars + 1] = {};
    SES_dlg_PrinterName(PRINTSTATE.setup, device, port);
    // The 32 spare bytes take the formats' own text, at most 13 characters, and the terminator.
    char text[kPrinterDeviceChars + kPrinterPortChars + 32];
    std::snprintf(text, sizeof text, format, device, port);
    UI_dlg_SetText(dialog, kPrintPrinter, text);
}

void showCopies(int dialog) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(PRINTSTATE.copies));
    UI_dlg_SetText(dialog, kPrintCopies, text);
}

// The first-choice radio and the box, as both dialogs set them.
void setChoice(int dialog, std::int32_t first, std::int32_t& box) {
    UI_dlg_SetCheck(dialog, kPrintFirst, first ? 1 : 0);
    UI_dlg_SetCheck(dialog, kPrintSecond, first ? 0 : 1);
    // The box applies only to the second choice. Taking the first also clears the caller's stored
    // value through the reference, so going back to the second starts with the box off.
    if (first) {
        UI_dlg_Enable(dialog, kPrintBox, 0);
        box = 0;
        UI_dlg_SetCheck(dialog, kPrintBox, 0);
    } else {
        UI_dlg_Enable(dialog, kPrintBox, 1);
        UI_dlg_SetCheck(dialog, kPrintBox, box ? 1 : 0);
    }
}

// The cross-hair follows the pointer: an observer of every raw event.
std::int32_t followPointer(RawEvent* raw, std::int16_t*) {
    if (raw && raw->kind == RAW_DEVICE)
        SES_dlg_XorCrossHair(static_cast<std::int32_t>(raw->x), static_cast<std::int32_t>(raw->y), 1);
    return 1;
}

}  // namespace

int SES_dlg_Resource() {
    if (g_dialogFile.tried) return g_dialogFile.resource;
    // Set before the attempt, so a failure is reported once and later calls return -1 at once,
    // until SES_dlg_Reset.
    g_dialogFile.tried = true;
    const char* path = kvdtrdv_platform_path("sys", kDialogFile);
    if (!path) {
        kvdtrdv_status_printf("The dialog templates %s have no path under the installation directory.\n", kDialogFile);
        return -1;
    }
    const std::string name = path;
    const int r = UI_uiapi_LoadResourceFile(name.c_str());
    if (r < 0) {
        kvdtrdv_status_printf("The dialog templates %s cannot be read (%s); the dialogs do not open.\n", name.c_str(),
                              UI_uifrm_LoadError().c_str());
        return -1;
    }
    g_dialogFile.resource = r;
    return r;
}

// A window number of 0 counts as none, and the main window's constant is used.
int SES_dlg_MainWindow() { return SHELL.window ? SHELL.window : UI_MAIN_WINDOW; }

// ---- cross-hair ---------------------------------------------------------------------

void SES_dlg_XorCrossHair(std::int32_t x, std::int32_t y, std::int32_t show) {
    if (DEFAULTS.fullscreen_cursor == 0) return;
    if (show == 0 && !CROSSHAIR.shown) return;
    CrossHairState& c = CROSSHAIR;
    if (c.shown) {
        // Drawing the same line twice with XOR restores the pixels, so the old cross is erased by
        // repeating it. The stored position and edges have to be used, since the client area may
        // have changed size meanwhile and a line of another length would leave traces.
        GW_draw_XorLine(static_cast<float>(c.left), static_cast<float>(c.y), static_cast<float>(c.right),
                        static_cast<float>(c.y));
        GW_draw_XorLine(static_cast<float>(c.x), static_cast<float>(c.bottom), static_cast<float>(c.x),
                        static_cast<float>(c.top));
        c.shown = 0;
    }
    if (show) {
        UiRect client;
        UI_dlg_GetRect(UI_MAIN_WINDOW, client);
        c = {1, x, y, client.left, client.top, client.right, client.bottom};
        GW_draw_XorLine(static_cast<float>(c.left), static_cast<float>(y), static_cast<float>(c.right),
                        static_cast<float>(y));
        GW_draw_XorLine(static_cast<float>(x), static_cast<float>(c.bottom), static_cast<float>(x),
                        static_cast<float>(c.top));
    }
    GW_draw_Update();
}

// ---- cursors ----------------------------------------------------------------------------

std::int32_t SES_dlg_ParseCursor(const std::string& text, std::int32_t& width, std::int32_t& height,
                                 std::int32_t& hotX, std::int32_t& hotY, std::uint8_t* xorPlane,
                                 std::uint8_t* andPlane) {
    if (!xorPlane || !andPlane) return -1;
    // The first line that is not a comment gives width, height and hot spot. The next `height`
    // lines fill the XOR plane and the ones after them the AND plane.
    std::istringstream in(text);
    std::string line;
    bool header = false;
    std::int64_t row = 0;  // rows taken after the first line
    int rowBytes = 0;
    while (std::getline(in, line)) {
        // A line counts once however long it is; what lies past 255
        // characters is not read.
        if (line.size() > static_cast<std::size_t>(kLineChars)) line.resize(kLineChars);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comment lines do not count as rows, but empty lines do. An empty line ahead of the
        // header makes the parse fail.
        if (!line.empty() && line[0] == '#') continue;
        if (!header) {
            std::istringstream words(line);
            long long w = 0, h = 0, hx = 0, hy = 0;
            std::string extra;
            // Exactly four numbers are accepted; a missing one or any further word refuses the
            // file.
            if (!(words >> w >> h >> hx >> hy) || (words >> extra)) return -1;
            if (w < 1 || h < 1 || w > 8192 || h > 8192) return -1;
            // Rows are rounded up to whole bytes: a width of 32 takes 4 bytes, 33 takes 5. The
            // test below makes sure that all rows fit the plane buffers, which the row loop relies
            // on.
            rowBytes = static_cast<int>((w + 7) / 8);
            if (static_cast<long long>(rowBytes) * h > kCursorPlaneBytes) return -1;
            // The hot spot is only checked to fit 32 bits; it may be negative or lie outside the
            // picture.
            if (hx < INT32_MIN || hx > INT32_MAX || hy < INT32_MIN || hy > INT32_MAX) return -1;
            // The outputs are written only once the header has passed every test, and nothing
            // fails after that, so a result of -1 leaves them unchanged.
            width = static_cast<std::int32_t>(w);
            height = static_cast<std::int32_t>(h);
            hotX = static_cast<std::int32_t>(hx);
            hotY = static_cast<std::int32_t>(hy);
            std::memset(xorPlane, 0, kCursorPlaneBytes);
            std::memset(andPlane, 0, kCursorPlaneBytes);
            // AND bits of 1 with XOR bits of 0 leave the screen as it is, so rows or characters
            // the file does not give come out transparent.
            std::memset(andPlane, 0xFF, static_cast<std::size_t>(rowBytes * height));
            header = true;
            continue;
        }
        const bool xorRow = row < height;
        // With height 32, rows 0 to 31 go to the XOR plane and 32 to 63 to AND rows 0 to 31. Row
        // 64 wraps round to AND row 0, which keeps the index inside the plane.
        const std::int64_t r = xorRow ? row : (row - height) % height;
        ++row;
        std::uint8_t* plane = xorRow ? xorPlane : andPlane;
        // Characters past the width are ignored, so a long line cannot spill into the next row.
        const std::size_t n = line.size() < static_cast<std::size_t>(width) ? line.size() : static_cast<std::size_t>(width);
        for (std::size_t i = 0; i < n; ++i) {
            if (line[i] != '1') continue;
            std::uint8_t& byte = plane[r * rowBytes + static_cast<std::int64_t>(i / 8)];
            // The leftmost pixel is the highest bit: character 0 is 0x80 of byte 0, character 9 is
            // 0x40 of byte 1.
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
            if (xorRow) byte |= bit;
            else byte &= static_cast<std::uint8_t>(~bit);
        }
    }
    return header ? 0 : -1;
}

namespace {

// Reads a definition file at a system path: 0, or -1.
std::int32_t readDefinition(const std::string& path, std::int32_t& w, std::int32_t& h, std::int32_t& hx,
                            std::int32_t& hy, std::uint8_t* xorPlane, std::uint8_t* andPlane) {
    std::string native;
    if (path.empty() || PF_path_ToNative(path, native) != 0) return -1;
    std::ifstream in(native, std::ios::binary);
    if (!in.is_open()) return -1;
    // Cursor files are small; a file past a megabyte is not one.
    std::string text;
    char chunk[4096];
    // The last, partly filled chunk makes read fail although it delivered bytes; testing gcount
    // keeps that tail.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > (1u << 20)) return -1;
    }
    return SES_dlg_ParseCursor(text, w, h, hx, hy, xorPlane, andPlane);
}

std::string shippedDefinition() {
    // A missing path becomes an empty string, which readDefinition refuses.
    const char* path = kvdtrdv_platform_path("sys", kCursorFile);
    return path ? path : "";
}

// The program's own cursor, made once.
std::int32_t ownCursor() {
    // -1 means not made yet. The arrow taken after a failure is cached as well, so the file is not
    // read again on each call.
    if (CURSORS.own != -1) return CURSORS.own;
    std::int32_t w = 0, h = 0, hx = 0, hy = 0;
    std::uint8_t xorPlane[kCursorPlaneBytes], andPlane[kCursorPlaneBytes];
    CURSORS.own = readDefinition(shippedDefinition(), w, h, hx, hy, xorPlane, andPlane) == 0 &&
                          GW_cursor_Define(kOwnCursor, w, h, hx, hy, xorPlane, andPlane) == GW_OK
                      ? kOwnCursor
                      : GW_CURSOR_ARROW;
    return CURSORS.own;
}

}  // namespace

std::int32_t SES_dlg_ReadCursorFile(std::int32_t* width, std::int32_t* height, std::int32_t* hotX,
                                    std::int32_t* hotY, std::uint8_t* xorPlane, std::uint8_t* andPlane) {
    if (!width || !height || !hotX || !hotY || !xorPlane || !andPlane) return -1;
    // Results go through locals, so the caller's four numbers change only on success.
    std::int32_t w = 0, h = 0, hx = 0, hy = 0;
    // A definition in the working directory goes before the shipped one. If it exists but cannot
    // be parsed, the call fails without turning to the shipped file.
    const bool inWorkingDirectory = std::filesystem::exists(kCursorFile);
    if (readDefinition(inWorkingDirectory ? std::string(kCursorFile) : shippedDefinition(), w, h, hx, hy, xorPlane,
                       andPlane) != 0)
        return -1;
    *width = w;
    *height = h;
    *hotX = hx;
    *hotY = hy;
    return 0;
}

std::int32_t SES_dlg_MakeCursor() {
    std::int32_t w = 0, h = 0, hx = 0, hy = 0;
    std::uint8_t xorPlane[kCursorPlaneBytes], andPlane[kCursorPlaneBytes];
    // The file is read before the style is looked at, so an unreadable definition gives the arrow
    // for every style, the cross of style 3 included.
    if (SES_dlg_ReadCursorFile(&w, &h, &hx, &hy, xorPlane, andPlane) != 0) return GW_CURSOR_ARROW;
    switch (DEFAULTS.cursor_style) {
    case 0:
        return GW_cursor_Define(kDefinedCursor, w, h, hx, hy, xorPlane, andPlane) == GW_OK ? kDefinedCursor
                                                                                          : GW_CURSOR_ARROW;
    case 1: return ownCursor();
    case 3: return GW_CURSOR_CROSS;
    default: return GW_CURSOR_ARROW;
    }
}

void SES_dlg_SetCursor(std::int32_t drawing) {
    if (drawing) {
        // Made on first use and then kept, so a later change of the cursor style does not reach a
        // cursor already made.
        if (CURSORS.drawing == -1) CURSORS.drawing = SES_dlg_MakeCursor();
        GW_cursor_Set(CURSORS.drawing);
        if (DEFAULTS.fullscreen_cursor) SES_input_AddHandler(3, 0, followPointer);
        return;
    }
    if (CURSORS.standard == -1) CURSORS.standard = ownCursor();
    GW_cursor_Set(CURSORS.standard);
}

// ---- centring ----------------------------------------------------------------------------

void SES_dlg_CenterRect(const UiRect& w, const UiRect& o, int sw, int sh, int& x, int& y) {
    const int ww = w.right - w.left, wh = w.bottom - w.top;
    // An owner from 100 to 900 and a window 200 wide give 100 + (800 - 200) / 2 = 400. With an
    // owner from 900 to 1100 on a screen 1000 wide, the result 900 would run over the edge and
    // becomes 800.
    x = o.left + ((o.right - o.left) - ww) / 2;
    if (x < 0) x = 0;
    else if (x + ww > sw) x = sw - ww;
    if (x < 0) x = 0;  // wider than the screen
    y = o.top + ((o.bottom - o.top) - wh) / 2;
    if (y < 0) y = 0;
    else if (y + wh > sh) y = sh - wh;
    // A window taller than the screen keeps its top edge visible and runs off the bottom.
    if (y < 0) y = 0;
}

void SES_dlg_CenterWindow(int window, int owner) {
    UiRect w, o;
    // If either rectangle cannot be had, the window stays where it is.
    if (UI_dlg_GetRect(window, w) != 0 || UI_dlg_GetRect(owner, o) != 0) return;
    int sw = 0, sh = 0, x = 0, y = 0;
    UI_dlg_ScreenSize(sw, sh);
    SES_dlg_CenterRect(w, o, sw, sh, x, y);
    UI_dlg_Move(window, x, y);
}

// ---- printing ----------------------------------------------------------------------------

// Common message 191: "Printed to" and the pages' files, in a field of this
// many characters.
constexpr std::int16_t kMsgPrinted = 191;
constexpr std::size_t kPrintedFieldChars = 68;

void SES_dlg_PrinterName(const PrintSetup& setup, char* device, char* port) {
    if (!device || !port) return;
    // Names chosen in the set-up go before the system's default printer.
    if (setup.haveNames) {
        copyBounded(device, setup.device, kPrinterDeviceChars);
        copyBounded(port, setup.port, kPrinterPortChars);
        return;
    }
    char line[64];
    PF_gdi_DefaultPrinter(line, sizeof line);
    const std::string l = line;
    const std::size_t a = l.find(',');
    // The line holds fields separated by commas, the first the device and the third the port:
    // "LaserA,drv,LPT1:" gives "LaserA" and "LPT1:". Without any comma the whole line is the
    // device and the port is left alone.
    copyBounded(device, l.substr(0, a), kPrinterDeviceChars);
    if (a == std::string::npos) return;
    const std::size_t b = l.find(',', a + 1);
    if (b == std::string::npos) return;
    const std::size_t c = l.find(',', b + 1);
    copyBounded(port, l.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1), kPrinterPortChars);
}

int SES_dlg_PrintSetup(int owner) {
    std::vector<std::string> printers;
    PF_gdi_Printers(printers);
    std::vector<std::string> labels;
    int index = 0;
    const std::string current = PF_gdi_CurrentPrinter();
    for (std::size_t k = 0; k < printers.size(); ++k) {
        const std::string& p = printers[k];
        const std::size_t a = p.find(','), b = a == std::string::npos ? a : p.find(',', a + 1);
        // "LaserA,drv,LPT1:" is listed as "LaserA on LPT1:"; an entry without two commas is listed
        // as it stands.
        labels.push_back(b == std::string::npos ? p : p.substr(0, a) + " on " + p.substr(b + 1));
        if (p == current) index = static_cast<int>(k);
    }
    if (labels.empty() || UI_dlg_ChooseItem(owner, "Print set-up", labels, index) != 1) return 0;
    // Labels were added one for each printer in the same order, so the chosen index fits both
    // lists.
    const std::string& p = printers[static_cast<std::size_t>(index)];
    const std::size_t a = p.find(','), b = a == std::string::npos ? a : p.find(',', a + 1);
    // An entry without three parts can be picked but changes nothing, and the result is the same
    // as for a cancelled choice.
    if (b == std::string::npos) return 0;
    PRINTSTATE.setup = {true, p.substr(0, a), p.substr(a + 1, b - a - 1), p.substr(b + 1)};
    PF_gdi_SetPrinter(p);
    return 1;
}

namespace {

// Says where the pages just printed went: "Printed to" the first page's
// file, and the last one's name when there are more; the full path when it
// fits the line, else the names as written.
namespace fs = std::filesystem;

void showPrintedPages(std::size_t before) {
    const std::vector<std::string>& pages = PF_gdi_PrintedPages();
    // Pages from `before` on are new. With 2 before and 5 now, the message names page index 2 and
    // adds the file name of index 4; with no new page nothing is shown.
    if (pages.size() <= before) return;
    const std::string& first = pages[before];
    const std::string last = pages.size() - before > 1 ? " ... " + fs::path(pages.back()).filename().string() : "";
    std::error_code ec;
    // The error-code form is used so that a failure falls back to the name as written instead of
    // throwing.
    std::string text = fs::absolute(first, ec).string() + last;
    if (ec || text.size() > kPrintedFieldChars) text = first + last;
    MS_msg_ShowMessageText(kMsgPrinted, text.c_str());
}

}  // namespace

std::int32_t SES_dlg_StartPrint(std::int32_t mode, std::int32_t copies, std::int32_t a, std::int32_t b) {
    PrintRequest request{};
    std::memcpy(request.outputName, kPrintOutputName, sizeof kPrintOutputName);
    request.copies = copies;
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    // The dialogs pass mode 2 (full) or 3 (short), then 1 for the second choice, then the box.
    const std::int32_t options[3] = {mode, a, b};
    // Counted before the plot starts, because the list still holds the pages of earlier jobs.
    const std::size_t before = PF_gdi_PrintedPages().size();
    const std::int32_t status = SES_services().startPlot(request, entry, options);
    showPrintedPages(before);
    return status;
}

void SES_dlg_OpenPrint() {
    if (!drawingOpen()) {
        UI_uiapi_MessageBox(SES_dlg_MainWindow(), kPrintTitle, kNoDrawingText, UI_BUTTONS_OK);
        return;
    }
    const int resource = SES_dlg_Resource();
    if (resource < 0) return;
    UI_dlg_Run(resource, kDialogPrint, SES_dlg_MainWindow(), SES_dlg_PrintProc, 0);
}

std::intptr_t SES_dlg_PrintProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The radio buttons, the box and the arrows write to PRINTSTATE at once, so Cancel does not
    // take those changes back and the next opening shows them. A typed number of copies is read
    // only at OK.
    PrintState& p = PRINTSTATE;
    switch (message) {
    case UI_WM_INITDIALOG:
        UI_dlg_SetSpin(dialog, kPrintSpin, 1, 100, 1);
        // Three characters are enough for the largest accepted number, 999.
        UI_dlg_LimitText(dialog, kPrintCopies, 3);
        showCopies(dialog);
        setChoice(dialog, p.first, p.box);
        printerText(dialog, kPrinterFormat1);
        SES_dlg_CenterWindow(dialog, UI_dlg_Owner(dialog));
        return 0;
    case UI_WM_COMMAND:
        switch (static_cast<int>(wParam & 0xFFFF)) {
        case UI_IDOK: {
            char text[7] = {};
            UI_dlg_GetText(dialog, kPrintCopies, text, sizeof text);
            int n = 0;
            // A number outside 1 to 999 leaves p.copies alone; after the message the print still
            // goes ahead with the last valid number.
            if (std::sscanf(text, "%d", &n) == 1 && n >= 1 && n <= 999) p.copies = n;
            else UI_uiapi_MessageBox(dialog, kPrintTitle, kBadCopiesText, UI_BUTTONS_OK);
            // The check is read while the dialog still exists; UI_dlg_End follows, and only then
            // does printing start.
            const std::int32_t a = UI_dlg_GetCheck(dialog, kPrintSecond) ? 1 : 0;
            UI_dlg_End(dialog, 0);
            SES_dlg_StartPrint(2, p.copies, a, p.box);
            break;
        }
        case UI_IDCANCEL: UI_dlg_End(dialog, UI_IDCANCEL); break;
        case kPrintBox:
            p.box = UI_dlg_GetCheck(dialog, kPrintBox);
            UI_dlg_SetCheck(dialog, kPrintBox, p.box);
            break;
        case kPrintFirst:
            p.first = 1;
            setChoice(dialog, 1, p.box);
            break;
        case kPrintSecond:
            // The box's mark needs no change here: taking the first choice had already cleared it,
            // and the box is merely enabled again.
            p.first = 0;
            UI_dlg_SetCheck(dialog, kPrintFirst, 0);
            UI_dlg_SetCheck(dialog, kPrintSecond, 1);
            UI_dlg_Enable(dialog, kPrintBox, 1);
            break;
        case kPrintSetupButton:
            SES_dlg_PrintSetup(dialog);
            printerText(dialog, kPrinterFormat2);
            break;
        default: break;
        }
        return 1;
    case UI_WM_VSCROLL: {
        // Counting starts from the stored number, not from the text in the field, so an arrow
        // click replaces a typed number that was not confirmed.
        std::int32_t n = p.copies;
        if ((wParam & 0xFFFF) == UI_SB_LINEUP) ++n;
        else if ((wParam & 0xFFFF) == UI_SB_LINEDOWN) --n;
        if (n < 1) n = 1;
        if (n > 999) n = 999;
        // At 999 another step up gives 1000, is held at 999 and leaves the field untouched.
        if (n != p.copies) {
            p.copies = n;
            showCopies(dialog);
        }
        return 0;
    }
    default: (void)lParam; return 0;
    }
}

void SES_dlg_OpenShortPrint() {
    const int resource = SES_dlg_Resource();
    if (resource < 0) return;
    UI_dlg_Run(resource, kDialogShortPrint, SES_dlg_MainWindow(), SES_dlg_ShortPrintProc, 0);
}

std::intptr_t SES_dlg_ShortPrintProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    // The control numbers are those of the full dialog, but the choices are kept in fields of
    // their own, so neither dialog changes the other's.
    PrintState& p = PRINTSTATE;
    switch (message) {
    case UI_WM_INITDIALOG:
        setChoice(dialog, p.shortFirst, p.shortBox);
        SES_dlg_CenterWindow(dialog, UI_dlg_Owner(dialog));
        return 0;
    case UI_WM_COMMAND:
        switch (static_cast<int>(wParam & 0xFFFF)) {
        case UI_IDOK:
            // One copy is fixed here, as this procedure reads no copies field. The check is read
            // before the dialog ends.
            SES_dlg_StartPrint(3, 1, UI_dlg_GetCheck(dialog, kPrintSecond) ? 1 : 0, p.shortBox);
            UI_dlg_End(dialog, 0);
            break;
        case UI_IDCANCEL: UI_dlg_End(dialog, UI_IDCANCEL); break;
        case kPrintFirst:
            p.shortFirst = 1;
            setChoice(dialog, 1, p.shortBox);
            break;
        case kPrintSecond:
            p.shortFirst = 0;
            UI_dlg_SetCheck(dialog, kPrintFirst, 0);
            UI_dlg_SetCheck(dialog, kPrintSecond, 1);
            UI_dlg_Enable(dialog, kPrintBox, 1);
            break;
        case kPrintBox: p.shortBox = UI_dlg_GetCheck(dialog, kPrintBox); break;
        default: break;
        }
        return 1;
    default: return 0;
    }
}

// ---- paste ------------------------------------------------------------------------------

void SES_dlg_InitPaste(PasteSettings& s, std::int32_t mainWindow, std::int32_t instance) {
    // The block is laid out by byte offset, so everything not set below stays zero. The loop from
    // 68 to 100 in steps of 4 sets nine words to 255.
    std::memset(s.bytes, 0, sizeof s.bytes);
    putWord(s.bytes, 0, static_cast<std::uint32_t>(mainWindow));
    putWord(s.bytes, 4, static_cast<std::uint32_t>(instance));
    for (int offset : {40, 44, 56, 60, 64}) putFloat(s.bytes, offset, 1.0f);
    for (int offset = 68; offset <= 100; offset += 4) putWord(s.bytes, offset, 255);
    putWord(s.bytes, 104, 1);
    putWord(s.bytes, 108, 1);
}

int SES_dlg_OpenPaste() {
    if (!drawingOpen()) {
        UI_uiapi_MessageBox(SES_dlg_MainWindow(), kPasteTitle, kNoPasteText, UI_BUTTONS_OK);
        return -1;
    }
    // Without a paste procedure the call ends with -1 and shows no message.
    const UiDialogProc proc = SES_services().pasteDialog;
    if (!proc) return -1;
    // The settings are made once and kept, so the procedure finds the values left from the
    // previous opening.
    if (!g_paste) {
        g_paste = std::make_unique<PasteSettings>();
        SES_dlg_InitPaste(*g_paste, SES_dlg_MainWindow(), kProgramInstance);
    }
    // Written again each time, because the main window may have changed since the block was made.
    putWord(g_paste->bytes, 0, static_cast<std::uint32_t>(SES_dlg_MainWindow()));
    putWord(g_paste->bytes, 4, static_cast<std::uint32_t>(kProgramInstance));
    const int resource = SES_dlg_Resource();
    if (resource < 0) return -1;
    // The procedure receives a plain pointer to the block; g_paste keeps ownership, and the block
    // lives until SES_dlg_Reset.
    UI_dlg_Run(resource, kDialogPaste, SES_dlg_MainWindow(), proc, reinterpret_cast<std::intptr_t>(g_paste.get()));
    return 0;
}

void SES_dlg_Reset() {
    CROSSHAIR = CrossHairState{};
    CURSORS = CursorCache{};
    PRINTSTATE = PrintState{};
    // Forgetting the earlier attempt lets the next dialog try to load the templates again, even
    // after a failure.
    g_dialogFile = DialogFile{};
    g_paste.reset();
}

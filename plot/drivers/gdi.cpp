// plot/drivers/gdi.cpp — the system printer and clipboard picture driver.
#include "plot/drivers/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "platform/uifrm.h"

// Draws a plot through the PF_gdi_ calls, either on a system printer or into a metafile that goes
// to the clipboard. Subcommand 1 of PLT_gdi_Control creates GDISTATE with the drawing context;
// PLT_gdi_BeginPage, the drawing methods and PLT_gdi_EndPage follow and return -1 without that
// state, and subcommand 2 ends it. The document and the paper wait for the first drawing call or
// the page end, through PLT_gdi_StartJob. The state also holds the selected pen and brush, which
// line and polygon code replace as needed. GDISETUP outlives the state and serves requests that
// bring no print set-up.
std::unique_ptr<GdiOutputState> GDISTATE;
GdiPrintSetup GDISETUP;

namespace {

constexpr const char* kDescription = "System printer";
constexpr const char* kDocumentName = "kvdraft plot";
constexpr const char* kCancelTitle = "Printing";
constexpr const char* kOutputBase = "kvplot";
constexpr const char* kPictureExtension = ".wmf";
constexpr std::uint32_t kSetupSize = 66;
// Unit fields: millimetres to inches (P), pixels per millimetre to pixels
// per inch (Q), one pixel as the line width (R), and the factor that means
// "no resolution" (Z).
constexpr float kP = 1.0f / 25.4f;
constexpr float kQ = 25.4f;
constexpr float kR = 1.0f;
constexpr float kZ = 0.0f;
// Without a screen a picture is laid out for 1280 x 1024 pixels at 100 per inch.
constexpr float kScreenWidthMm = 325.12f, kScreenHeightMm = 260.096f;
constexpr int kScreenWidthPx = 1280, kScreenHeightPx = 1024, kScreenPens = 256;
// Rounding of the raster placement.
constexpr float kRasterRound = 0.5f;

GdiOutputState* state() { return GDISTATE.get(); }

// A device that asks for its paper across (its orientation a quarter turn,
// "ORIENTATION = L"): the printer is given its page laid across, as a print
// set-up of landscape pages does, and the plot then draws on that page
// unturned (the device's orientation becomes 0 at the begin).
bool across(const OutputDevice* d) { return d && (d->orientation == 1 || d->orientation == 3); }

// Chooses secondUnitFactor so that unitFactor * secondUnitFactor is the number of pixels per inch.
// A page of 4800 pixels over 203.2 mm is 8 inches wide and gives 600, with a line width of 1/600
// inch. The horizontal resolution serves both directions. With no width or no unit factor the
// result is 0, and lineWidth keeps its old value rather than being divided by zero.
void setUnitFields(OutputDevice* d, const GdiOutputState& s) {
    d->paperWidth = s.horzSize * kP;
    d->paperHeight = s.vertSize * kP;
    d->secondUnitFactor =
        s.horzSize > 0 && d->unitFactor != 0 ? (s.horzRes / s.horzSize) * (1.0f / d->unitFactor) * kQ : 0;
    if (d->secondUnitFactor != kZ) d->lineWidth = kR / (d->secondUnitFactor * d->unitFactor);
}

void readCaps(GdiOutputState& s, GdiHandle dc) {
    s.horzSize = static_cast<float>(PF_gdi_GetDeviceCaps(dc, GdiCap::horzSizeMm));
    s.vertSize = static_cast<float>(PF_gdi_GetDeviceCaps(dc, GdiCap::vertSizeMm));
    s.horzRes = static_cast<float>(PF_gdi_GetDeviceCaps(dc, GdiCap::horzRes));
    s.vertRes = static_cast<float>(PF_gdi_GetDeviceCaps(dc, GdiCap::vertRes));
    s.penCount = PF_gdi_GetDeviceCaps(dc, GdiCap::numPens);
}

// The plot counts y upwards and the page counts rows downwards from the top, so y is subtracted
// from the page height: on 6600 rows, y 600 is row 6000.
int row(const OutputDevice* d, float x, float y) {
    return static_cast<int>(state()->vertRes) - PLT_out_ToDevice(d, 1, x, y);
}

// Deselects the driver's pen and brush (the stock ones go in) and deletes them.
void releaseObjects(GdiOutputState& s) {
    // An object must not be deleted while it is selected in the context, hence the stock pen goes
    // in first; the brush is treated the same way. The zeroed handle makes a second call harmless.
    if (s.pen) {
        PF_gdi_SelectObject(s.dc, s.stockPen);
        PF_gdi_DeleteObject(s.pen);
        s.pen = 0;
    }
    if (s.brush) {
        PF_gdi_SelectObject(s.dc, s.stockBrush);
        PF_gdi_DeleteObject(s.brush);
        s.brush = 0;
    }
}

// The state owns the two handles from here on and deletes them at the next change or when the job
// is closed.
void selectNew(GdiOutputState& s, GdiHandle pen, GdiHandle brush) {
    releaseObjects(s);
    s.pen = pen;
    s.brush = brush;
    PF_gdi_SelectObject(s.dc, pen);
    PF_gdi_SelectObject(s.dc, brush);
}

// The line pen of the current pen and width, when either changed or a fill
// took its place.
void linePen(OutputDevice* d, GdiOutputState& s) {
    // The flag is needed besides pen and width: a polygon in the same colour may have put in a
    // null pen, which would draw no line.
    if (s.linePenSelected && d->currentPen == d->lastColour && d->currentWidth == s.lastWidth) return;
    // Inches to pixels: 0.02 inch at 600 per inch gives 12. A width below one pixel is drawn as
    // one.
    int width = static_cast<int>(d->unitFactor * d->secondUnitFactor * d->currentWidth);
    if (width == 0) width = 1;
    int r = 0, g = 0, b = 0;
    PLT_gdi_PenColour(d, d->currentPen, r, g, b, nullptr);
    const GdiColour c = PF_gdi_Rgb(r, g, b);
    // The brush gets the colour of the line as well, which lets PLT_gdi_DrawPolygon keep it when
    // the pen number has not changed.
    selectNew(s, PF_gdi_CreatePen(kGdiPenSolid, width, c), PF_gdi_CreateSolidBrush(c));
    d->lastColour = d->currentPen;
    d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
    s.lastWidth = d->currentWidth;
    s.linePenSelected = true;
}

void report(int status) {
    const char* text = nullptr;
    switch (status) {
    case kGdiStatusOutOfMemory: text = "The printer ran out of memory; the plot was not printed."; break;
    case kGdiStatusOutOfDisk: text = "There is no disk space left for the print job; the plot was not printed."; break;
    case kGdiStatusAppAbort: text = "The print job was stopped by the program."; break;
    // The operator stopped the job and needs no message about it.
    case kGdiStatusUserAbort: return;
    default: text = "The plot could not be printed."; break;
    }
    UI_uiapi_MessageBox(0, "Print", text, UI_BUTTONS_OK);
}

}  // namespace

void PLT_gdi_ResetState() {
    GDISTATE.reset();
    GDISETUP = GdiPrintSetup{};
}

int PLT_gdi_Install(OutputDevice* device) {
    if (!device) return -1;
    device->methods.control = PLT_gdi_Control;
    device->methods.begin = PLT_gdi_BeginPage;
    device->methods.end = PLT_gdi_EndPage;
    device->methods.arc = PLT_gdi_DrawArc;
    device->methods.devicePolyline = PLT_gdi_DevicePolyline;
    device->methods.fillArea = PLT_gdi_FillArea;
    device->methods.rasterImage = PLT_gdi_DrawRaster;
    return 0;
}

// Without names from a set-up, the default printer's line is split as device, driver and port,
// while the call wants the driver first. "Laser,winspool,LPT1:" gives driver winspool, device
// Laser and port LPT1:. A missing comma or an empty part gives 0, meaning no context.
GdiHandle PLT_gdi_CreatePrinterDC(const GdiPrintSetup& setup) {
    if (setup.haveNames) return PF_gdi_CreatePrinterDC(setup.driver, setup.device, setup.port);
    char line[65] = {};
    PF_gdi_DefaultPrinter(line, sizeof line);
    const std::string l = line;
    const std::size_t a = l.find(',');
    const std::size_t b = a == std::string::npos ? a : l.find(',', a + 1);
    if (b == std::string::npos || a == 0 || b == a + 1 || b + 1 >= l.size()) return 0;
    return PF_gdi_CreatePrinterDC(l.substr(a + 1, b - a - 1), l.substr(0, a), l.substr(b + 1));
}

// Mode 1 opens a metafile, mode 2 a printer without asking, and other modes show the print dialog.
// The state must exist already. A result of -1 covers a dialog that was not confirmed as well as a
// context that could not be made.
int PLT_gdi_Open(int mode, GdiHandle owner, std::int32_t applicationValue) {
    GdiOutputState* s = state();
    if (!s) return -1;
    s->owner = owner;
    s->applicationValue = applicationValue;
    s->instance = owner;
    if (mode == 1) {
        s->dc = PF_gdi_CreateMetafileDC();
        s->kind = gdikind::metafile;
        return s->dc ? 0 : -1;
    }
    s->kind = gdikind::printer;
    // The set-up is held by pointer, so the caller's object has to live as long as the job. The
    // global one keeps its choices for the next job.
    if (!s->setup) s->setup = &GDISETUP;
    GdiPrintSetup& r = *s->setup;
    // A size of 0 marks a set-up not used before, which is then brought to its defaults.
    if (r.size == 0) {
        r = GdiPrintSetup{};
        r.size = kSetupSize;
    }
    r.owner = owner;
    r.copies = s->copies;
    if (mode == 2) {
        r.dc = PLT_gdi_CreatePrinterDC(r);
    } else if (PF_gdi_PrintDialog(r) != 1) {
        return -1;
    }
    // At least one copy is asked for, whatever the request or the dialog left; subcommand 1 passes
    // the number back to the caller.
    if (r.copies < 1) r.copies = 1;
    s->copies = r.copies;
    s->dc = r.dc;
    return s->dc ? 0 : -1;
}

// Serves the job around the pages: 1 opens it, 2 closes it, 3 shows progress text, 4 only measures
// the printer's page, and 0 fills five floats at data, which must have room for them. Subcommands
// not listed return 0.
int PLT_gdi_Control(OutputDevice* device, int subcommand, void* data) {
    switch (subcommand) {
    case 0: {
        if (!state() || !data) return -1;
        float* band = static_cast<float*>(data);
        const float answer[5] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f};
        std::copy(answer, answer + 5, band);
        return 0;
    }
    case 1: {
        // An open job is kept as it is: the request is not read and its copies are not updated.
        if (state()) return 0;
        auto* request = static_cast<GdiJobRequest*>(data);
        if (!request) return -1;
        GDISTATE = std::make_unique<GdiOutputState>();
        GDISTATE->copies = request->copies;
        GDISTATE->setup = request->setup;
        if (PLT_gdi_Open(request->mode, request->owner, request->applicationValue) != 0) {
            if (GDISTATE->dc && GDISTATE->kind == gdikind::metafile) PF_gdi_DeleteMetafile(PF_gdi_CloseMetafile(GDISTATE->dc));
            GDISTATE.reset();
            return -1;
        }
        request->copies = GDISTATE->copies;
        return 0;
    }
    case 2: {
        GdiOutputState* s = state();
        if (!s) return -1;
        if (s->kind == gdikind::printer) {
            // The pen and brush must leave the context before it is deleted, and the stock objects
            // can only be selected while it exists.
            releaseObjects(*s);
            PF_gdi_DeleteDC(s->dc);
            // The set-up holds the same handle; clearing it keeps a later job from using a deleted
            // context.
            if (s->setup && s->setup->dc == s->dc) s->setup->dc = 0;
            if (s->status < 1) report(s->status);
        } else {
            releaseObjects(*s);
            // Closing the context turns the recorded drawing into a picture handle; s->dc is not
            // to be used after this.
            const GdiHandle picture = PF_gdi_CloseMetafile(s->dc);
            // The picture record: anisotropic mapping, no extents, the picture.
            std::uint8_t record[16] = {};
            le::put32(record, kGdiMapAnisotropic);
            le::put32(record + 12, static_cast<std::uint32_t>(picture));
            if (PF_gdi_OpenClipboard(s->owner, s->clipboardFile)) {
                PF_gdi_EmptyClipboard();
                PF_gdi_SetClipboardPicture(static_cast<int>(le::s32(record)), le::s32(record + 4),
                                           le::s32(record + 8), static_cast<GdiHandle>(le::s32(record + 12)));
                PF_gdi_CloseClipboard();
            } else {
                // The picture is deleted only when the clipboard could not be opened; otherwise it
                // has been handed over and must stay alive.
                PF_gdi_DeleteMetafile(picture);
            }
        }
        if (s->cancelDialog) PF_gdi_DestroyWindow(s->cancelDialog);
        GDISTATE.reset();
        return 0;
    }
    case 3: {
        GdiOutputState* s = state();
        if (!s) return -1;
        if (s->cancelDialog && data) PF_gdi_SetDialogItemText(s->cancelDialog, kGdiProgressItem, static_cast<const char*>(data));
        return 0;
    }
    case 4: {
        // Does nothing while a job is open, because the measurement needs GDISTATE for itself and
        // drops it at the end.
        if (state()) return 0;
        auto* request = static_cast<GdiJobRequest*>(data);
        if (!request || !device) return -1;
        GDISTATE = std::make_unique<GdiOutputState>();
        GDISTATE->copies = 1;
        GDISTATE->setup = request->setup;
        if (PLT_gdi_Open(0, request->owner, request->applicationValue) != 0) {
            GDISTATE.reset();
            return -1;
        }
        GdiOutputState& s = *GDISTATE;
        s.technology = PF_gdi_GetDeviceCaps(s.dc, GdiCap::technology);
        // The orientation is set before the capabilities are read, so that width and height come
        // back for the page as it will lie.
        PF_gdi_SetOrientation(s.dc, across(device) ? kGdiLandscape : kGdiPortrait);
        readCaps(s, s.dc);
        setUnitFields(device, s);
        // The turn is now part of the measured page; left in place, it would be applied a second
        // time.
        device->orientation = 0;
        PF_gdi_DeleteDC(s.dc);
        if (s.setup && s.setup->dc == s.dc) s.setup->dc = 0;
        GDISTATE.reset();
        return 0;
    }
    default: return 0;
    }
}

// Fixes the size and resolution of the page, adapts the device's fields to them and prepares the
// context. Nothing is drawn here. Needs a job opened by subcommand 1.
int PLT_gdi_BeginPage(OutputDevice* d) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    s->device = d;
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDescription);
    if (s->kind != gdikind::metafile)
        s->kind = d->variant.value_or("").rfind(kGdiMetafileVariant, 0) == 0 ? gdikind::metafile : gdikind::printer;
    s->technology = PF_gdi_GetDeviceCaps(s->dc, GdiCap::technology);
    if (s->kind == gdikind::printer) {
        PF_gdi_SetOrientation(s->dc, across(d) ? kGdiLandscape : kGdiPortrait);
        readCaps(*s, s->dc);
        s->banding = 0;
        // What the printer cannot do itself is switched off in the device, and the drawing methods
        // then take the general routines. Here it is stretched bitmaps, below it is polygons.
        if (!(PF_gdi_GetDeviceCaps(s->dc, GdiCap::rasterCaps) & kGdiRasterStretchDib)) d->nativeRaster = 0;
        d->nativeArcs = 0;
        if (!(PF_gdi_GetDeviceCaps(s->dc, GdiCap::polygonCaps) & kGdiPolygonCap)) d->nativeFill = 0;
    } else {
        // A metafile has no page of its own, so the screen gives the pixels per millimetre.
        const GdiHandle screen = PF_gdi_GetScreenDC();
        if (screen) {
            readCaps(*s, screen);
            PF_gdi_ReleaseDC(screen);
        } else {
            s->horzSize = kScreenWidthMm;
            s->vertSize = kScreenHeightMm;
            s->horzRes = static_cast<float>(kScreenWidthPx);
            s->vertRes = static_cast<float>(kScreenHeightPx);
            s->penCount = kScreenPens;
        }
        // The picture is laid out on the device's own paper (an A4 picture
        // device draws an upright A4 picture) at the screen's resolution.
        if (d->paperWidth > 0 && d->paperHeight > 0 && s->horzSize > 0 && s->vertSize > 0) {
            const float perMmX = s->horzRes / s->horzSize, perMmY = s->vertRes / s->vertSize;
            // Read before the orientation is cleared below. With 1280 pixels over 325.12 mm, paper
            // of 8.27 by 11.69 inches becomes 827 by 1169 pixels, and 1169 by 827 when it lies
            // across.
            const bool turned = across(d);
            s->horzSize = (turned ? d->paperHeight : d->paperWidth) * 25.4f;
            s->vertSize = (turned ? d->paperWidth : d->paperHeight) * 25.4f;
            s->horzRes = std::round(s->horzSize * perMmX);
            s->vertRes = std::round(s->vertSize * perMmY);
        }
        // The picture goes to the clipboard's file: the device's output name.
        if (s->clipboardFile.empty() && PLT_out_OpenFile(d, kOutputBase, nullptr, kPictureExtension) == 0)
            s->clipboardFile = d->outputFileName.value_or("");
    }
    // Writes the paper size back from the state, so for a turned picture the device's width and
    // height are exchanged here, and the orientation can then be 0.
    setUnitFields(d, *s);
    d->orientation = 0;
    if (d->colourCountDefined == 0) d->colourCountDefined = s->penCount;
    PLT_out_ResetDeviceState(d);
    if (s->kind == gdikind::metafile) {
        PF_gdi_SetMapMode(s->dc, kGdiMapAnisotropic);
        PF_gdi_SetWindowOrg(s->dc, 0, 0);
        PF_gdi_SetWindowExt(s->dc, static_cast<int>(s->horzRes), static_cast<int>(s->vertRes));
    }
    PF_gdi_SetBkColor(s->dc, PF_gdi_Rgb(255, 255, 255));
    PF_gdi_SetBkMode(s->dc, kGdiBkTransparent);
    PF_gdi_SetRop2(s->dc, kGdiRopCopyPen);
    PF_gdi_SetPolyFillMode(s->dc, kGdiFillAlternate);
    // releaseObjects needs both stock handles, so they are fetched before the driver's own objects
    // are put in.
    s->stockPen = PF_gdi_GetStockObject(0);
    s->stockBrush = PF_gdi_GetStockObject(1);
    selectNew(*s, PF_gdi_CreatePen(kGdiPenSolid, 1, PF_gdi_Rgb(0, 0, 0)), PF_gdi_CreateSolidBrush(PF_gdi_Rgb(0, 0, 0)));
    // The black pen is a placeholder; the cleared flag makes the first line build its own.
    s->linePenSelected = false;
    return 0;
}

namespace {

// The page's frame (the map mode and the window in device pixels) and its
// paper: the whole page filled in the paper's colour, so that a reader of
// the records lays them out on the whole page, unstretched, and shows the
// plot on its paper.
void startPage(GdiOutputState& s) {
    // (A printer page of this platform is a picture-record file as well: it
    // gets the same frame, in its printer pixels.)
    PF_gdi_SetMapMode(s.dc, kGdiMapAnisotropic);
    PF_gdi_SetWindowOrg(s.dc, 0, 0);
    const int w = static_cast<int>(s.horzRes), h = static_cast<int>(s.vertRes);
    PF_gdi_SetWindowExt(s.dc, w, h);
    // Without a device or with an empty page the frame is set but no paper is painted.
    if (!s.device || w <= 0 || h <= 0) return;
    const ColourEntry paper = PLT_dev_PaperColour(*s.device);
    const GdiColour c = PF_gdi_Rgb(paper.red * 255 / 99, paper.green * 255 / 99, paper.blue * 255 / 99);
    // The null pen leaves the rectangle without an outline, so only the paper colour appears.
    selectNew(s, PF_gdi_CreatePen(kGdiPenNull, 1, c), PF_gdi_CreateSolidBrush(c));
    const std::int32_t corners[10] = {0, 0, w, 0, w, h, 0, h, 0, 0};
    PF_gdi_Polygon(s.dc, corners, 5);
    s.linePenSelected = false;
    // -1 is taken as no pen at all, so the next line or polygon has to select its own colour
    // instead of drawing with the paper's brush.
    s.device->lastColour = -1;
}

}  // namespace

// Starts the document and page once; later calls return at the jobStarted test. Drawing methods
// call it before they draw, and PLT_gdi_EndPage calls it too, so an empty plot still yields a page
// with its paper.
int PLT_gdi_StartJob() {
    GdiOutputState* s = state();
    if (!s) return -1;
    if (s->jobStarted) return 0;
    s->jobStarted = 1;
    if (s->kind == gdikind::metafile) {
        startPage(*s);
        return 0;
    }
    // The dialog and the abort procedure come before the document starts, so that the operator can
    // stop the job from its beginning.
    s->cancelDialog = PF_gdi_CreateCancelDialog(s->owner, PLT_gdi_CancelDialogProc);
    s->status = PF_gdi_SetAbortProc(s->dc, PLT_gdi_AbortProc);
    s->status = PF_gdi_StartDoc(s->dc, kDocumentName);
    s->status = PF_gdi_StartPage(s->dc);
    // The paper has to follow the start of the page, as it is drawn on that page, and precede the
    // plot, which it would otherwise cover.
    startPage(*s);
    return 0;
}

int PLT_gdi_CancelDialogProc(GdiHandle dialog, int message) {
    if (message == kGdiMessageInit) {
        PF_gdi_SetWindowText(dialog, kCancelTitle);
        return 1;
    }
    // A command from the dialog is taken as a cancel. It only sets the flag; PLT_gdi_AbortProc
    // passes it on when it is next called.
    if (message == kGdiMessageCommand) {
        if (GDISTATE) {
            GDISTATE->abortFlag = 1;
            // Forgotten before the window is destroyed, so that the page end and subcommand 2 do
            // not destroy it again.
            GDISTATE->cancelDialog = 0;
        }
        PF_gdi_DestroyWindow(dialog);
        return 1;
    }
    return 0;
}

// Called while printing. It hands waiting messages to the cancel dialog, without which a click
// there would not be noticed, and stops as soon as the flag is set or the queue is empty. 0 stops
// the job, which is also the answer when no job exists; 1 lets it continue.
int PLT_gdi_AbortProc(GdiHandle, int) {
    GdiOutputState* s = state();
    if (!s) return 0;
    GdiMessage m;
    while (!s->abortFlag && PF_gdi_PeekMessage(m)) PF_gdi_IsDialogMessage(s->cancelDialog, m);
    return s->abortFlag ? 0 : 1;
}

int PLT_gdi_PenColour(const OutputDevice* d, int pen, int& red, int& green, int& blue, int* background) {
    if (!d) return -1;
    // Pens outside the table fall back to its last entry: with 16 colours, pen 0 and pen 20 both
    // use entry 16. The clamp then keeps the index within 0..255 even when the colour count is 0
    // or too large.
    if (pen < 1 || pen >= d->colourCount) pen = d->colourCount;
    pen = std::clamp(pen, 1, 256);
    const ColourEntry& own = d->colourTable[static_cast<std::size_t>(pen - 1)];
    // The low four bits tell whether the device has its own colour for this pen; if they are 0 the
    // default table is used. Bit 4 marks the background, and only for an own entry: 0x11 is set
    // and background, 0x10 is neither.
    const bool set = (own.flag & 0x0F) != 0;
    const ColourEntry& e = set ? own : d->defaultColourTable[static_cast<std::size_t>(pen - 1)];
    red = std::min(255, e.red * 255 / 99);
    green = std::min(255, e.green * 255 / 99);
    blue = std::min(255, e.blue * 255 / 99);
    if (background) *background = set ? (own.flag >> 4) & 1 : 0;
    return 0;
}

int PLT_gdi_DevicePolyline(OutputDevice* d, int n, const float* points) {
    if (!d || !state()) return -1;
    PLT_gdi_StartJob();
    return PLT_gdi_DrawPolyline(d, n, points);
}

// Draws on a page that has been started already; PLT_gdi_DevicePolyline sees to that.
int PLT_gdi_DrawPolyline(OutputDevice* d, int n, const float* points) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    if (n <= 0 || !points) return 0;
    linePen(d, *s);
    std::vector<std::int32_t> xy;
    for (int first = 0; first < n;) {
        // Every piece after the first starts with the last point of the one before.
        const int from = first == 0 ? 0 : first - 1;
        const int to = std::min(n, first + kGdiPolylinePiece);
        xy.clear();
        for (int i = from; i < to; ++i) {
            xy.push_back(PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]));
            xy.push_back(row(d, points[2 * i], points[2 * i + 1]));
        }
        PF_gdi_Polyline(s->dc, xy.data(), to - from);
        first = to;
    }
    return 0;
}

int PLT_gdi_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d || !state()) return -1;
    PLT_gdi_StartJob();
    // Large areas and printers without polygons go to the general fill; the page has been started
    // by then in either case.
    if (n >= kGdiPolygonLimit || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (n <= 0 || !points) return 0;
    // Each piece clipping leaves is a polygon of its own.
    return PLT_drv_FillPieces(d, n, points, PLT_gdi_DrawPolygon);
}

int PLT_gdi_DrawPolygon(OutputDevice* d, int n, const float* points) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    if (n <= 0 || !points) return 0;
    // With an unchanged pen number the selected brush already has the right colour, whether a line
    // or a polygon put it in.
    if (d->currentPen != d->lastColour) {
        int r = 0, g = 0, b = 0;
        PLT_gdi_PenColour(d, d->currentPen, r, g, b, nullptr);
        selectNew(*s, PF_gdi_CreatePen(kGdiPenNull, 0, 0), PF_gdi_CreateSolidBrush(PF_gdi_Rgb(r, g, b)));
        d->lastColour = d->currentPen;
        // The null pen is in the context now, so the next line must build its own even in the same
        // colour and width.
        s->linePenSelected = false;
    }
    std::vector<std::int32_t> xy;
    for (int i = 0; i < n; ++i) {
        xy.push_back(PLT_out_ToDevice(d, 0, points[2 * i], points[2 * i + 1]));
        xy.push_back(row(d, points[2 * i], points[2 * i + 1]));
    }
    PF_gdi_Polygon(s->dc, xy.data(), n);
    return 0;
}

// The arc is given by the box around its circle and by its start and end points, with each y
// turned over. On 1000 rows, centre (300,400) and radius 50 give the box from 250,550 to 350,650.
// Geometry that yields nothing to draw returns 0.
int PLT_gdi_DrawArc(OutputDevice* d, float* arc, int full) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    PLT_gdi_StartJob();
    float g[12] = {}, work[12] = {};
    if (PLT_def_ArcGeometry(d, arc, full, 1, g, work) != 0) return 0;
    linePen(d, *s);
    const float v = std::trunc(s->vertRes);
    const float cx = g[0], cy = g[1], r = g[2];
    PF_gdi_Arc(s->dc, static_cast<int>(cx - r), static_cast<int>(v - cy - r), static_cast<int>(cx + r),
               static_cast<int>(v - cy + r), static_cast<int>(g[5]), static_cast<int>(v - g[6]),
               static_cast<int>(g[9]), static_cast<int>(v - g[10]));
    return 0;
}

// Builds a bitmap in memory, with a 40-byte header, a colour table and rows of cells, and has it
// stretched onto the page. With format[0] equal to 1 the cells are 8-bit indices into the table;
// otherwise each cell becomes three colour bytes.
int PLT_gdi_DrawRaster(OutputDevice* d, const float* corner, int width, int height, const float* size,
                       const int* format, const std::uint8_t* pixels) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    PLT_gdi_StartJob();
    if (!d->nativeRaster) return PLT_def_RasterImage(d, corner, width, height, size, format, pixels);
    PreparedRaster p;
    if (PLT_out_PrepareRaster(d, corner, width, height, size, format, pixels, p) != 0) return 0;
    const int nx = p.width, ny = p.height;
    if (nx <= 0 || ny <= 0) return 0;
    const bool eight = format && format[0] == 1;
    const int colours = std::clamp(d->colourCount, 0, 256);
    std::vector<std::uint8_t> info(40, 0);
    le::put32(info.data(), 40);
    le::put32(info.data() + 4, static_cast<std::uint32_t>(nx));
    le::put32(info.data() + 8, static_cast<std::uint32_t>(ny));
    le::put16(info.data() + 12, 1);
    le::put16(info.data() + 14, eight ? 8 : 24);
    le::put32(info.data() + 32, static_cast<std::uint32_t>(colours));
    le::put32(info.data() + 36, static_cast<std::uint32_t>(colours));
    for (int k = 1; k <= colours; ++k) {
        int r = 0, g = 0, b = 0, background = 0;
        PLT_gdi_PenColour(d, k, r, g, b, &background);
        // A background entry is shown as white if its colour is black and as black otherwise.
        if (background) r = g = b = (r == 0 && g == 0 && b == 0) ? 255 : 0;
        // The bytes of a table entry are in the order blue, green, red, zero, as the bitmap format
        // requires; the 24-bit cells below use the same order.
        info.insert(info.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0});
    }
    // Bitmap rows are padded to a multiple of four bytes: five cells take 8 bytes at 8 bits and 16
    // at 24 bits.
    const std::size_t rowBytes = ((eight ? 1u : 3u) * static_cast<std::size_t>(nx) + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(ny), 0);
    for (int r = 0; r < ny; ++r) {
        // A positive height in the header means that the bottom row is stored first, so the rows
        // are copied in reverse.
        const std::uint8_t* cells = p.pixels.data() + static_cast<std::size_t>(ny - 1 - r) * nx;
        std::uint8_t* out = bits.data() + static_cast<std::size_t>(r) * rowBytes;
        for (int c = 0; c < nx; ++c) {
            if (eight) {
                // Cells are pen numbers from 1 and the table counts from 0; cell 0 shares the
                // first entry with cell 1.
                out[c] = static_cast<std::uint8_t>(cells[c] > 0 ? cells[c] - 1 : 0);
            } else {
                int red = 0, green = 0, blue = 0;
                PLT_gdi_PenColour(d, cells[c], red, green, blue, nullptr);
                out[3 * c] = static_cast<std::uint8_t>(blue);
                out[3 * c + 1] = static_cast<std::uint8_t>(green);
                out[3 * c + 2] = static_cast<std::uint8_t>(red);
            }
        }
    }
    // In this mode a reduced image drops surplus rows and columns instead of combining their
    // colours bit by bit.
    PF_gdi_SetStretchBltMode(s->dc, kGdiStretchColourOnColour);
    // One strip: this layer has no 64 KB limit on a bitmap.
    const float v = std::trunc(s->vertRes);
    // One row is added to the height, and the top is reckoned back from the lower edge. With 1000
    // rows, corner y 700 and height 100, h is 101, the lower edge is 399 and the top is 298.
    const int h = static_cast<int>((p.size[1] + kRasterRound) / static_cast<float>(ny) * static_cast<float>(ny)) + 1;
    const int top = static_cast<int>(v - (p.corner[1] - p.size[1] + kRasterRound)) - h;
    PF_gdi_StretchDib(s->dc, static_cast<int>(p.corner[0] + kRasterRound), top,
                      static_cast<int>(p.size[0] + kRasterRound), h, 0, 0, nx, ny, bits, info, kGdiSourceCopy);
    return 0;
}

// Finishes the page and document but leaves the context open for subcommand 2. The result is -1
// only when a printer job failed for a reason other than the operator's cancel.
int PLT_gdi_EndPage(OutputDevice* d) {
    GdiOutputState* s = state();
    if (!d || !s) return -1;
    PLT_gdi_StartJob();
    if (s->kind == gdikind::printer) {
        const int page = PF_gdi_EndPage(s->dc);
        // The first failure is the one reported.
        if (s->status > 0) s->status = page;
        const int doc = PF_gdi_EndDoc(s->dc);
        if (s->status > 0) s->status = doc;
        if (s->cancelDialog) PF_gdi_DestroyWindow(s->cancelDialog);
        // Cleared so that subcommand 2 does not destroy the window a second time.
        s->cancelDialog = 0;
    }
    // The next drawing call after another begin starts a new document.
    s->jobStarted = 0;
    // A page the spooler did not take is a failed job (a cancel by the
    // operator is reported as such by the job's abort flag, not here).
    return s->kind == gdikind::printer && s->status < 1 && s->status != kGdiStatusUserAbort ? -1 : 0;
}

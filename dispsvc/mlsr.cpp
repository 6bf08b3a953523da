// dispsvc/mlsr.cpp — window expose, preview and canvas output.
#include "dispsvc/mlsr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "platform/kv410c01.h"
#include "platform/kv410drm.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

// Passes exposes from all models down to a model's pages and their windows, and draws elements,
// previews and clipboard pictures. Before an element is drawn, the page's windows are installed as
// viewports 1 to 4, each with its area, size and units. The drawing code works from shared
// settings: current model, viewport, window and clip rectangle. Functions that change them for a
// while note the old values first and put them back, or install the page's windows again. Window
// and clip rectangle must be set before SSR_sval_DisplayParam, and that before drawing.
int SSR_mlsr_AllExpose(int mode) {
    const int n = DWM_mwhs_QueryNumModel();
    DLM_debug_printf(32, "ALLEXPOS: ModelNum[%d]\n", n);
    // A negative count is raised to 0, since as a size_t it would ask for a huge vector.
    std::vector<std::int32_t> models(static_cast<std::size_t>(std::max(n, 0)));
    const int got = DWM_mwhs_QueryEnumModel(models.data(), n);
    // Bounded by both counts, so neither a short answer nor one larger than the buffer reads past
    // the filled entries.
    for (int i = 0; i < got && i < n; ++i) {
        DLM_debug_printf(32, "ALLEXPOS: ExposeModel[%d]\n", models[static_cast<std::size_t>(i)]);
        SSR_mlsr_ModelExpose(models[static_cast<std::size_t>(i)], mode);
    }
    return 0;
}

// Modes 21 and 22 draw the model's grid into each page instead of exposing it. Returns 1 once a
// page has been exposed or a grid draw has returned 1, otherwise 0.
int SSR_mlsr_ModelExpose(int model, int mode) {
    const int n = DWM_mwhs_QueryNumVudet(model);
    DLM_debug_printf(32, "MDLEXPOS: Model[%d], PageNum[%d]\n", model, n);
    std::vector<std::int32_t> pages(static_cast<std::size_t>(std::max(n, 0)));
    const int got = DWM_mwhs_QueryEnumVudet(model, pages.data(), n);
    const int viewport = SSR_qval_ViewportWindow();
    bool skip = false;
    // Modes 11 and 12 are 1 and 2 with pages of type 3005 left out: 12 becomes mode 2 with skip
    // set.
    if (mode == 11 || mode == 12) {
        mode -= 10;
        skip = true;
    }
    int result = 0;
    for (int i = 0; i < got && i < n; ++i) {
        const std::int32_t page[2] = {model, pages[static_cast<std::size_t>(i)]};
        DLM_debug_printf(32, "MDLEXPOS: ExposePage[%d]\n", page[1]);
        if (mode == 21 || mode == 22) {
            C_mltmi_micrnt(model);
            std::int32_t grid[2] = {model, 0};
            C_meqry_grdptr(2, grid);
            // A zero second word means no grid was found. Mode 22 passes op 1, mode 21 op 0.
            if (grid[1] != 0 && SSR_mlsr_DrawElement(mode == 22 ? 1 : 0, grid, page) == 1) result = 1;
            continue;
        }
        if (skip && C_mgqry_getgt(page) == 3005) continue;
        SSR_mlsr_PageExpose(page, mode);
        result = 1;
    }
    SSR_sval_ViewportWindow(viewport);
    return result;
}

int SSR_mlsr_PageExpose(const std::int32_t*, int mode) {
    std::int32_t wins[4];
    if (DWM_mwhs_QueryEnumidWin(wins) == 0) return 0;
    // A zero entry is an empty slot. The mode goes on negated, and MakeExpose resizes for 1 and -1
    // alike.
    for (const std::int32_t w : wins)
        if (w != 0) SSR_mlsr_MakeExpose(w, -mode);
    return 0;
}

int SSR_mlsr_MakeExpose(int window, int mode) {
    if (mode == 1 || mode == -1) DWM_mwh_Resize(2, window);
    const int id = DLM_dwin_objectid(window);
    DLM_debug_printf(32, "MAKEXPOS: Expose -> [%d] Window\n", id);
    return SSR_ssr_MakeExpose(id) == 0 ? 0 : -1;
}

int SSR_mlsr_SetWindowInfo(int model, int v, int window, const double parms[4]) {
    if (v < 0 || v > 4) return -3;
    std::int32_t size[2];
    if (DLM_dwin_query(window, 10, size) != 0) {
        // An area of -1 marks the viewport as having no window, the same mark installWindows gives
        // an empty slot.
        SSR_sval_WindowArea(v, -1);
        return -3;
    }
    // C_meqry_getupi takes no model argument, so the model is made current first. It stays current
    // on return; callers that care restore their own.
    C_mltmi_micrnt(model);
    double upi = 25.4;
    C_meqry_getupi(&upi);
    SSR_sval_WindowArea(v, DLM_dwin_objectid(window));
    const std::int32_t rect[4] = {0, 0, size[0], size[1]};
    SSR_sval_WindowInfo(v, upi, rect, parms);
    return 0;
}

namespace {

// Returns 1, with nothing activated or installed, when there are no windows; DrawElement relies on
// this to skip both drawing and restoring.
int installWindows(int model, const std::int32_t page[2], bool activate) {
    std::int32_t wins[4];
    if (DWM_mwhs_QueryEnumidWin(wins) == 0) return 1;
    if (activate) C_mgoper_activdp(C_mgqry_getgt(page) == 3005 ? 0 : 1, page);
    // Slot i becomes viewport i + 1 and viewport 0 is left alone. Windows {7, 0, 9, 0} fill
    // viewports 1 and 3 and give 2 and 4 the area -1.
    for (int i = 0; i < 4; ++i) {
        if (wins[i] == 0) {
            SSR_sval_WindowArea(i + 1, -1);
            continue;
        }
        double parms[4];
        if (DWM_mwh_QueryWindowParms(wins[i], parms) != 0) continue;
        SSR_mlsr_SetWindowInfo(model, i + 1, wins[i], parms);
    }
    return 0;
}

}  // namespace

int SSR_mlsr_SetPageWindows(int model, const std::int32_t page[2]) { return installWindows(model, page, true); }
int SSR_mlsr_SetClipboardWindows(int model, const std::int32_t page[2]) { return installWindows(model, page, false); }

int SSR_mlsr_DrawElement(int op, const std::int32_t h[2], const std::int32_t page[2]) {
    const int viewport = SSR_qval_ViewportWindow();
    SharedBlocks& b = KV_u02_Blocks();
    const int model = b.MD.currentModel;
    SSR_sval_DrawMode(op == 1 ? 2 : 0);
    // The present page is noted before SSR_mlsr_SetPageWindows activates another, so that its
    // windows can be installed again after the draw.
    std::int32_t kind = 0, noted[2] = {h[0], 0};
    C_meqry_getvdt(&kind, noted);
    int r = 0;
    if (SSR_mlsr_SetPageWindows(h[0], page) == 0) {
        r = SSR_ssr_DrawElement(op, h);
        SSR_mlsr_SetPageWindows(h[0], noted);
    }
    // Installing windows changes the current model, so the one found on entry is set again.
    C_mltmi_micrnt(model);
    SSR_sval_ViewportWindow(viewport);
    return r;
}

int SSR_mlsr_QueryDrawingArea(void) { return VIEWSLOTS[std::clamp(SSR_qval_ViewportWindow(), 0, 4)].area; }

int SSR_mlsr_QueryWindowSize(double size[2]) {
    KvModelInfo info{};
    if (DWM_mwh_QueryModelInfo(&info) != 0) return -1;
    if (KV_u02_Blocks().MD.currentModel != info.model) C_mltmi_micrnt(info.model);
    double upi = 25.4;
    C_meqry_getupi(&upi);
    std::int32_t px[2];
    if (DLM_dwin_query(info.window, 10, px) != 0) return -1;
    double parms[4] = {0, 0, 0, 1};
    DWM_mwh_QueryWindowParms(info.window, parms);
    // Pixels per paper unit. With scale 1 and 25.4 units per inch f is 4, so a window 800 pixels
    // wide shows 200 units; scale 2 halves f and shows 400.
    const double f = 4.0 * 25.4 / (parms[3] * upi);
    size[0] = px[0] / f;
    size[1] = px[1] / f;
    return 0;
}

int SSR_mlsr_SetModelColormap(int model) { return CLM_mltcl_GetModelColor(model) == 0 ? 0 : -1; }

int SSR_mlsr_SystemInitialize(int window) { return SSR_sinit_SystemInitialize(window); }

int SSR_mlsr_GetPreviewWindow(int width, int height, double parms[4]) {
    KvModelInfo info{};
    std::int32_t px[2];
    if (DWM_mwh_QueryModelInfo(&info) != 0 || DLM_dwin_query(info.window, 10, px) != 0) return -1;
    if (DWM_mwh_QueryWindowParms(info.window, parms) != 0) return -1;
    const int big = std::max(width, height);
    if (big <= 0) return -1;
    // A larger scale puts more paper on a pixel, so the smaller image still covers the window's
    // longer side: 1200 x 800 shown in 300 x 200 multiplies the scale by 4.
    parms[3] *= static_cast<double>(std::max(px[0], px[1])) / big;
    return 0;
}

void SSR_mlsr_ReadPalette(std::uint8_t out[256 * 4]) {
    for (int k = 0; k < 256; ++k) {
        // Starts as black, which is what an entry keeps if the look-up writes nothing.
        std::int32_t rgb[3] = {0, 0, 0};
        SSR_lsr_QueryDirectRGB(k, rgb);
        out[4 * k] = static_cast<std::uint8_t>(rgb[0]);
        out[4 * k + 1] = static_cast<std::uint8_t>(rgb[1]);
        out[4 * k + 2] = static_cast<std::uint8_t>(rgb[2]);
        out[4 * k + 3] = 0;
    }
}

// The record comes by value, but its pixels and palette point to the caller's buffers, which are
// filled here. A null pointer leaves that part out.
int SSR_mlsr_GetPreviewData(PreviewRecord rec) {
    const int viewport = SSR_qval_ViewportWindow();
    const int area = SSR_lsr_QueryDrawingArea();
    SSR_lsr_SetCurrentWindow(118, 3);
    const std::int32_t size[2] = {rec.width, rec.height};
    if (rec.pixels && rec.width > 0 && rec.height > 0 && SSR_lsr_OpenRasterCanvas(size, rec.pixels) == 0) {
        SSR_ssr_SetDrawParm(KV_u02_Blocks().MD.activeModel, 0, 0);
        SSR_sval_Window(rec.window);
        // Pixels count from 1 and the bounds are inclusive, so a 200 x 100 image clips to {1, 1,
        // 200, 100}.
        const double clip[4] = {1.0, 1.0, static_cast<double>(rec.width), static_cast<double>(rec.height)};
        SSR_sval_ClipRect(clip);
        SSR_sval_DisplayParam();
        SSR_sinit_StyleParameter();
        // Point display is switched off for the preview and set back after the draw.
        const int points = DISPSET.showPoint;
        DISPSET.showPoint = 0;
        SSR_lsr_ClearDrawingWindow();
        SSR_ssr_DrawModelPage();
        DISPSET.showPoint = points;
        // Lines still buffered must reach the canvas before the image is read, and the image must
        // be read before the canvas closes.
        SSR_lsr_FlushLine();
        SSR_lsr_GetImage(0, rec.pixels);
        SSR_lsr_CloseRasterCanvas();
    }
    if (rec.palette) SSR_mlsr_ReadPalette(rec.palette);
    SSR_lsr_SetDrawingArea(area);
    SSR_sval_ViewportWindow(viewport);
    return 0;
}

// The palette needs 256 entries of 4 bytes, and the pixels width x height bytes with no padding
// between rows.
int SSR_mlsr_DrawPreview(int nameId, int subId, int width, int height, int, const std::uint8_t* palette,
                         const std::uint8_t* pixels) {
    if (!palette || !pixels || width <= 0 || height <= 0) return 1;
    // Each palette entry is matched to a display colour index once, so that a pixel then costs a
    // single table read.
    std::uint8_t map[256];
    for (int k = 0; k < 256; ++k) {
        const std::int32_t rgb[3] = {palette[4 * k], palette[4 * k + 1], palette[4 * k + 2]};
        map[k] = static_cast<std::uint8_t>(SSR_lsr_QueryDirectColor(rgb) & 0xff);
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = map[pixels[i]];
    if (SSR_lsr_SetCurrentWindow(nameId, subId) != 0) return 1;
    int r = 0;
    if (SSR_lsr_OpenDrawingCanvas() == 0) {
        const std::int32_t rect[4] = {0, 0, width, height};
        r = SSR_lsr_DrawImage(rect, px.data());
        SSR_lsr_CloseDrawingCanvas();
    }
    return r;
}

int SSR_mlsr_WriteClipboard(const double pmin[2], const double pmax[2], int kind, int flag, const char* fileName) {
    DisplayContext& c = DISPCTX;
    // Centred on the rectangle, with angle and scale from the display context. This must be in
    // force before the corners are converted, as it decides the canvas size in pixels.
    double window[4] = {(pmin[0] + pmax[0]) / 2, (pmin[1] + pmax[1]) / 2, c.vs.window[2], c.vs.window[3]};
    SSR_sval_Window(window);
    SSR_sval_DisplayParam();
    double a[2] = {pmin[0], pmin[1]}, b[2] = {pmax[0], pmax[1]};
    SSR_misc_ConvertPapDev(a);
    SSR_misc_ConvertPapDev(b);
    // The absolute difference allows for a device axis running against the paper axis; a span of
    // 100.6 pixels gives 101.
    const std::int32_t w = static_cast<std::int32_t>(std::trunc(std::fabs(b[0] - a[0]) + 0.5));
    const std::int32_t h = static_cast<std::int32_t>(std::trunc(std::fabs(b[1] - a[1]) + 0.5));
    std::int32_t rec[6] = {w, h, 0, 0, 0, 0};
    // Flag 0 also hands the canvas the background colour, map entry 124.
    if (flag == 0) {
        rec[2] = 1;
        rec[3] = MLTCL.map[124][0];
        rec[4] = MLTCL.map[124][1];
        rec[5] = MLTCL.map[124][2];
    }
    const int model = KV_u02_Blocks().MD.currentModel;
    std::int32_t vkind = 0, page[2] = {model, 0};
    C_meqry_getvdt(&vkind, page);
    SSR_lsr_SetDrawingArea(c.vs.area);
    const bool file = kind >= 4 && kind <= 6;
    if (SSR_lsr_OpenCanvas(kind, rec, file ? fileName : nullptr) == 0) {
        KvModelInfo info{};
        if (DWM_mwh_QueryModelInfo(&info) != 0) {
            SSR_lsr_CloseCanvas();
            return -1;
        }
        SSR_ssr_SetDrawParm(info.model, 0, 1);
        double parms[4] = {window[0], window[1], window[2], window[3]};
        // Angle and scale come from the model's window, but the centre stays on the requested
        // rectangle.
        if (DWM_mwh_QueryWindowParms(info.window, parms) == 0) {
            parms[0] = window[0];
            parms[1] = window[1];
        }
        SSR_sval_Window(parms);
        const double clip[4] = {1.0, 1.0, static_cast<double>(w), static_cast<double>(h)};
        SSR_sval_ClipRect(clip);
        SSR_sval_DisplayParam();
        SSR_sinit_StyleParameter();
        const int lineArc = SSR_qcnt_LineArc();
        SSR_scnt_LineArc(0);
        SSR_lsr_ClearDrawingWindow();
        SSR_ssr_DrawModelPage();
        SSR_ssr_DrawGrid(0);
        SSR_scnt_LineArc(lineArc);
        SSR_lsr_CloseCanvas();
    }
    // The canvas draw overwrote the window and clip settings, so the noted page's windows are
    // installed again, without the activation step.
    SSR_mlsr_SetClipboardWindows(model, page);
    return 0;
}

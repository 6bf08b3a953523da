// dispsvc/ssr.cpp — redraw entry, traversal and the element stack.
#include "dispsvc/ssr.h"

#include <cmath>
#include <initializer_list>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "dispsvc/markup.h"
#include "dispsvc/note.h"
#include "dispsvc/view.h"
#include "platform/kv410c01.h"
#include "platform/kv410lib.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

// Capacity is set before any caller runs. SSR_ssr_Reset must set it again, because assigning an
// empty stack clears it.
ElementStack ELEMSTACK = [] {
    ElementStack s{};
    s.capacity = kStackCapacity;
    return s;
}();

namespace {

// Non-zero only while operation 11 redraws the four viewports. Other code reads it through
// SSR_ssr_TraverseAllOverlays.
int traverseAll = 0;

int currentViewWalk() {
    std::int32_t kind = 0, view[2];
    C_meqry_getvdt(&kind, view);
    return SSR_ssr_DrawView(view);
}

// Pads the list with zeros to the eight words the call is given. A list may hold at most eight
// values, and the longest one used here has exactly that many.
void sttrvs(std::initializer_list<std::int32_t> list) {
    std::int32_t c[8] = {};
    int i = 0;
    for (std::int32_t v : list) c[i++] = v;
    C_mgoper_sttrvs(c, 1);
}

bool annotation(int type) { return type >= 3014 && type <= 3021 && type != 3017; }

// Gives all valid members of h the same show value. The index runs until no member comes back, and
// the upper bound ends the loop on a chain without an end.
void setMemberShows(const std::int32_t h[2], int show) {
    for (int k = 0; k < 100000; ++k) {
        std::int32_t m[2];
        if (C_meqry_getmem(h, 1, k, m) == 0 || m[1] == 0) break;
        if (C_mgqry_ptrchk(m) == 0) C_mgrpl_setshob(m, show);
    }
}

// Draws entry i as the flush does; display bits for the current viewport.
int drawEntry(int i, bool bits) {
    // Returns the dispatcher's result, or 0 when the element's header can't be read, in which case
    // its display bit is left alone.
    ElementStack& s = ELEMSTACK;
    const std::int32_t* h = s.handles[i];
    std::int32_t header[20];
    std::int32_t len = 0;
    if (C_mgqry_rtrvhd(h, header, &len) != 0) return 0;
    DISPCTX.drawMode = s.statuses[i];
    // Only the local copy of the header changes. The element is drawn with the show value it had
    // when it was stacked, even if the model has changed since.
    header[2] = s.shows[i];
    // Members follow the stacked show value only for annotation types stacked with status 4 in
    // group mode. This is why SSR_ssr_SetStackMode flushes before it changes the mode.
    const bool members = s.mode == 1 && s.statuses[i] == 4 && annotation(header[0]);
    if (members) setMemberShows(h, s.shows[i]);
    const int r = SSR_ssr_DispatchElement(h, header, len);
    // The bit is set only for an entry that was visible and did not have status 2. Drawing with
    // status 2 clears it even when the dispatcher returns 1.
    if (bits) C_mgrpl_setdspb2(r == 1 && s.statuses[i] != 2 ? 1 : 0, h, DISPCTX.viewport);
    // Puts the members on the element's current show value once it has been drawn.
    if (members) setMemberShows(h, C_mgqry_getshob(h));
    return r;
}

// Called when the stacked walk reaches the wanted view. It draws the entries in screen mode with
// the transformation found there, then restores the output mode and the traversal settings.
int drawEntriesInInstance() {
    const int mode = DISPCTX.outputMode;
    DISPCTX.outputMode = omode::screen;
    DISPCTX.stackFlush = 1;
    std::int32_t trv[10];
    C_mgoper_gettrv(trv);
    sttrvs({6, 1, 2, 3, 4, 5, 8});
    int any = 0;
    for (int i = 0; i < ELEMSTACK.count; ++i) any |= drawEntry(i, DISPCTX.keepBits != 0) == 1;
    DISPCTX.outputMode = mode;
    C_mgoper_settrv(trv);
    return any;
}

// The stack into the other pages that show the current detail.
void drawIntoOtherPages(int model, int viewElement) {
    // Repeats the stacked entries in the windows of other pages that show the same detail view.
    // Each page is walked in stacked mode until the detail is reached, so the entries are placed
    // as that page places it. The caller must not have emptied the stack yet.
    const int n = DWM_mwhs_QueryNumVudet(model);
    if (n <= 0) return;
    std::vector<std::int32_t> pages(static_cast<std::size_t>(n));
    const int got = DWM_mwhs_QueryEnumVudet(model, pages.data(), n);
    // The window loop overwrites slots 1 to 4 with the other page's windows. This copy brings back
    // the current page's slots at the end.
    ViewportState slots[5];
    std::memcpy(slots, VIEWSLOTS, sizeof slots);
    std::int32_t kind = 0, current[2];
    C_meqry_getvdt(&kind, current);
    C_mgoper_rsttrv(1);
    sttrvs({6, 1, 2, 3, 4, 5, 7, 8});
    // Reads the first entry, so the stack must hold at least one.
    const bool xorFirst = ELEMSTACK.statuses[0] == 4;
    for (int p = 0; p < got && p < n; ++p) {
        const std::int32_t page[2] = {model, pages[static_cast<std::size_t>(p)]};
        // The flush has already drawn the current page. Drawing an exclusive-or entry a second
        // time would remove it again.
        if (page[1] == current[1]) continue;
        C_mgoper_activdp(C_mgqry_getgt(page) == 3005 ? 0 : 1, page);
        std::int32_t wins[4];
        DWM_mwhs_QueryEnumidWin(wins);
        for (int w = 0; w < 4; ++w) {
            if (wins[w] == 0) continue;
            double parms[4];
            std::int32_t size[2];
            if (DWM_mwh_QueryWindowParms(wins[w], parms) != 0 || DLM_dwin_query(wins[w], 10, size) != 0) continue;
            DISPCTX.viewport = w + 1;
            SSR_sval_Window(parms);
            const double rect[4] = {0, 0, double(size[0]), double(size[1])};
            SSR_sval_ClipRect(rect);
            SSR_sval_DrawingArea(DLM_dwin_objectid(wins[w]));
            // The slot must match the context, because drawing code may fetch the viewport's state
            // from its slot, as SSR_ssr_GetDisplayInfo does.
            VIEWSLOTS[w + 1] = DISPCTX.vs;
            SSR_lsr_SetDrawingArea(DISPCTX.vs.area);
            UI_uidsp_UpdateControl(DISPCTX.vs.area, SSR_lsr_QueryAttributePacket(), 0);
            const int attr = SSR_qcnt_Attribute(), fill = DISPSET.showFill;
            // Fills are switched off together with the change of attribute, and both are restored
            // after each window whether or not its canvas opened.
            if (xorFirst) { SSR_scnt_Attribute(5); DISPSET.showFill = 0; }
            if (SSR_lsr_OpenDrawingCanvas() == 0) {
                SSR_ssr_SetDrawParm(0, omode::stacked, 0);
                SSR_sval_Upi(KV_u02_Blocks().UNITS.upi);
                SSR_sval_DisplayParam();
                SSR_sinit_StyleParameter();
                // The walk compares each view it enters with this value. On a match it draws the
                // stack and goes no deeper.
                DISPCTX.stackModel = viewElement;
                DISPCTX.stackFlush = 0;
                SSR_ssr_StackedWalk(page);
                DISPCTX.stackModelDone = 0;
                SSR_lsr_CloseDrawingCanvas();
            }
            if (xorFirst) { SSR_scnt_Attribute(attr); DISPSET.showFill = fill; }
            UI_uidsp_UpdateControl(DISPCTX.vs.area, SSR_lsr_QueryAttributePacket(), 1);
        }
    }
    // Ends the traversal settings begun with the value 1 above, before the current page is made
    // active again.
    C_mgoper_rsttrv(2);
    C_mgoper_activdp(C_mgqry_getgt(current) == 3005 ? 0 : 1, current);
    std::memcpy(VIEWSLOTS, slots, sizeof slots);
}

// Stacks a whole list and draws it in one flush instead of one flush per element. next returns the
// element after prev, a zero prev asks for the first, and a zero second word ends the list.
int stackGroup(int mode, void (*next)(const std::int32_t*, std::int32_t*)) {
    ElementStack& s = ELEMSTACK;
    const int saved = s.mode;
    s.mode = 1;
    int any = SSR_ssr_SetStackStatus(mode == 1 ? 2 : 0) == 1;
    std::int32_t prev[2] = {0, 0}, h[2];
    for (int guard = 0; guard < 10000000; ++guard) {
        next(prev, h);
        if (h[1] == 0) break;
        any |= SSR_ssr_StackElement(h) == 1;
        prev[0] = h[0];
        prev[1] = h[1];
    }
    // If the saved mode was 0 this call flushes what is left. If the caller was already in group
    // mode the entries wait for the caller's own flush.
    any |= SSR_ssr_SetStackMode(saved) == 1;
    return any;
}

}  // namespace

void SSR_ssr_Reset() {
    ELEMSTACK = ElementStack{};
    ELEMSTACK.capacity = kStackCapacity;
    traverseAll = 0;
}

bool SSR_ssr_TraverseAllOverlays() { return traverseAll != 0; }

// Runs one redraw operation by number. The return value is 0 for every op, known or not, and the
// outcome is in *status. The viewport that was current on entry is made current again at the end.
int SSR_ssr_ssr(int op, int mode, const std::int32_t h[2], std::int32_t* status) {
    *status = 0;
    const int viewport = DISPCTX.viewport;
    switch (op) {
    case 1:
    case 7:
    case 11: {
        if (op == 11) traverseAll = 1;
        for (int vp = 1; vp <= 4; ++vp) {
            std::int32_t kind = 0, view[2];
            // Asked again for each viewport, as drawing one changes the active model for a time.
            C_meqry_getvdt(&kind, view);
            if (SSR_ssr_DrawAllElement(op == 7 ? 1 : 0, view, vp) == 1) *status = 1;
        }
        traverseAll = 0;
        break;
    }
    case 3: *status = SSR_ssr_LastNext(mode); break;
    case 5:
    case 55: {
        std::int32_t e[2] = {h[0], h[1]};
        // Operation 55 ignores h and takes the grid element, fetched with the same call as in
        // SSR_ssr_DrawGrid.
        if (op == 55) C_meqry_grdptr(2, e);
        if (e[1] != 0) {
            *status = SSR_ssr_SetStackStatus(mode == 1 ? 2 : 0);
            if (SSR_ssr_StackElement(e) == 1) *status = 1;
        }
        break;
    }
    case 9: {
        const SharedBlocks& b = KV_u02_Blocks();
        int model = b.MD.currentModel;
        // With the overlay mode at 1 the model's attribute 2 names the model to walk. A value of 0
        // keeps the current one.
        if (b.FKOVY2.word[BlockFKOVY2::kOverlayMode] == 1) {
            const int other = C_mltmi_miqatr(model, 2);
            if (other != 0) model = other;
        }
        *status = SSR_ssr_TraverseSSR(0, mode, model);
        break;
    }
    case 50: *status = SSR_ssr_DrawGroup(mode); break;
    default: break;
    }
    SSR_sval_ViewportWindow(viewport);
    return 0;
}

// Clears one viewport and draws its view, grid and contour. Returns 1 when any of them was
// visible. If the canvas can't be opened nothing is drawn, but the current model is still
// restored.
int SSR_ssr_DrawAllElement(int flag, const std::int32_t view[2], int viewport) {
    SharedBlocks& b = KV_u02_Blocks();
    const int model = b.MD.currentModel;
    int any = 0;
    SSR_sval_ViewportWindow(viewport);
    SSR_lsr_SetDrawingArea(DISPCTX.vs.area);
    if (SSR_lsr_OpenDrawingCanvas() == 0) {
        // The colours of the view's model are needed for the clear and the drawing. The earlier
        // colour model comes back before the canvas closes.
        const int colourModel = MLTCL.currentModel;
        CLM_mltcl_GetModelColor(view[0]);
        SSR_lsr_ClearDrawingWindow();
        C_mgoper_rsttrv(1);
        sttrvs({6, 1, 2, 3, 4, 5, 8});
        C_mltmi_micrnt(view[0]);
        std::int32_t kind = 0, current[2];
        C_meqry_getvdt(&kind, current);
        // Opens a bracket that the same call with 2 closes below, as C_mgoper_rsttrv does with 1
        // and 2. Nothing between them may return early.
        C_mltmi_mistrv(1);
        const std::int32_t m[2] = {current[0], 0};
        if (kind != 0) C_mltmi_mitrve(1, m);
        else C_mltmi_mitrvs(2, 1, 1);
        SSR_ssr_SetDrawParm(model, omode::screen, flag);
        DISPCTX.drawMode = 0;
        SSR_sinit_StyleParameter();
        std::int32_t contour[2] = {0, 0};
        bool contoursOnly = false, drawContour = false;
        // Works out two choices: whether contours replace the view and grid, and whether the
        // contour found by the first call is drawn here. When C_parts_gtelctsh answers true,
        // C_parts_shocntal does the contour work instead.
        if (C_parts_cntptr(3, contour) != 0 || C_parts_gtelctsh()) {
            std::int32_t other[2];
            contoursOnly = C_parts_cntptr(1, other) != 0;
            drawContour = !C_parts_gtelctsh() && contour[1] != 0;
        }
        if (!contoursOnly) {
            any |= SSR_ssr_DrawView(current) == 1;
            any |= SSR_ssr_DrawGrid(viewport) == 1;
        }
        if (drawContour) {
            const int r = SSR_ssr_DrawPartsContour(contour, b.PARTSC2.contourNumber);
            C_mgrpl_setdspb2(r == 1 ? 1 : 0, contour, viewport);
            any |= r == 1;
        } else if (C_parts_gtelctsh()) {
            C_parts_shocntal();
        }
        C_mltmi_mistrv(2);
        C_mgoper_rsttrv(2);
        if (colourModel > 0) CLM_mltcl_GetModelColor(colourModel);
        SSR_lsr_CloseDrawingCanvas();
    }
    C_bnd_bndbrtgp(0, 0);
    C_mltmi_micrnt(model);
    return any;
}

// Walks the current view in all four viewports without clearing them first, unlike
// SSR_ssr_DrawAllElement. A mode of 1 draws with draw mode 2, any other with 0.
int SSR_ssr_TraverseSSR(int flag, int mode, int model) {
    const int viewport = DISPCTX.viewport;
    const int drawMode = mode == 1 ? 2 : 0;
    int any = 0;
    for (int vp = 1; vp <= 4; ++vp) {
        SSR_sval_ViewportWindow(vp);
        const int area = DISPCTX.vs.area;
        SSR_lsr_SetDrawingArea(area);
        // The 0 here and the 1 after the canvas closes form a pair around the drawing. The second
        // call is made even if the canvas did not open.
        UI_uidsp_UpdateControl(area, SSR_lsr_QueryAttributePacket(), 0);
        if (SSR_lsr_OpenDrawingCanvas() == 0) {
            SSR_ssr_SetDrawParm(model, omode::screen, flag);
            DISPCTX.drawMode = drawMode;
            SSR_sinit_StyleParameter();
            any |= currentViewWalk() == 1;
            SSR_lsr_CloseDrawingCanvas();
        }
        UI_uidsp_UpdateControl(area, SSR_lsr_QueryAttributePacket(), 1);
    }
    SSR_sval_ViewportWindow(viewport);
    return any;
}

// Stacks one element with the status that mode asks for. In stack mode 0 it is drawn before the
// call returns, in group mode it waits for the flush.
int SSR_ssr_DrawElement(int mode, const std::int32_t h[2]) {
    for (int vp = 1; vp <= 4; ++vp) {
        const int area = VIEWSLOTS[vp].area;
        // If any of the four windows reports an expose, nothing is stacked and the answer is 0.
        if (area != -1 && DLM_dwin_qexpose(DLM_dwin_dwinid(area))) return 0;
    }
    if (h[1] == 0) return 0;
    // A mode other than 1 keeps the current draw mode as the status. SSR_ssr_DrawNote therefore
    // sets the draw mode to 0 before it calls with mode 0.
    const int r = SSR_ssr_SetStackStatus(mode == 1 ? 2 : DISPCTX.drawMode);
    return SSR_ssr_StackElement(h) == 1 ? 1 : r;
}

int SSR_ssr_DrawGrid(int viewport) {
    std::int32_t g[2];
    C_meqry_grdptr(2, g);
    if (g[1] == 0) return 0;
    std::int32_t header[20];
    std::int32_t len = 0;
    if (C_mgqry_rtrvhd(g, header, &len) != 0) return 0;
    const int r = SSR_ssr_DispatchElement(g, header, len);
    // Viewport 0 draws the grid without touching its display bits.
    if (viewport != 0) C_mgrpl_setdspb2(r == 1 ? 1 : 0, g, viewport);
    return r;
}

int SSR_ssr_DrawGroup(int mode) { return stackGroup(mode, C_group_nxttmp); }
int SSR_ssr_LastNext(int mode) { return stackGroup(mode, C_mgqry_lst2nx); }

// Draws the current view with the context as the caller has set it up. Display bits stay as they
// are, since keepBits is 0 during the walk. The buffered lines and points are sent at the end, or
// the last of them would be missing.
int SSR_ssr_DrawModelPage(void) {
    DISPCTX.drawMode = 0;
    const int keep = DISPCTX.keepBits;
    DISPCTX.keepBits = 0;
    VIEWSLOTS[0] = DISPCTX.vs;
    const int r = currentViewWalk();
    DISPCTX.keepBits = keep;
    SSR_lsr_FlushLine();
    SSR_lsr_FlushPoint();
    return r;
}

// Draws only the part of a note that the range names. The range counts from 1 and includes both
// ends, so 3 to 5 marks mask entries 2, 3 and 4. A range that is reversed or leaves 1..256 draws
// nothing and returns 0.
int SSR_ssr_DrawNote(int mode, const std::int32_t h[2], const std::int32_t range[2]) {
    const int first = range[0], last = range[1];
    if (!(first >= 1 && first <= last && last <= 256)) return 0;
    const int viewport = DISPCTX.viewport;
    std::memset(DISPCTX.noteMask, 0, sizeof DISPCTX.noteMask);
    for (int i = first - 1; i <= last - 1; ++i) DISPCTX.noteMask[i] = '1';
    DISPCTX.outputMode = omode::screen;
    // The mask is switched off again before the return, so it covers what is drawn during this
    // call.
    DISPCTX.noteMaskOn = 1;
    const int pickMode = DISPCTX.pick.mode;
    DISPCTX.pick.mode = 1;
    if (mode == 0) DISPCTX.drawMode = 0;
    const int r = SSR_ssr_DrawElement(mode, h);
    DISPCTX.pick.mode = pickMode;
    SSR_sval_ViewportWindow(viewport);
    DISPCTX.noteMaskOn = 0;
    return r;
}

int SSR_ssr_GetNoteInfo(const std::int32_t h[2], double info[4], double box[4]) {
    std::int32_t header[20];
    std::int32_t len = 0;
    if (C_mgqry_rtrvhd(h, header, &len) != 0 || len < 0) return 0;
    // The spare word keeps the buffer non-empty for an element with no data.
    std::vector<std::int32_t> data(static_cast<std::size_t>(len) + 1);
    if (len > 0 && C_mgqry_retrve_l(h, len, 0, data.data()) != 0) return 0;
    double out[8] = {};
    const int r = SSR_ssr_GetDisplayInfo(header, data.data(), out);
    // The eight reals split into two groups of four, 32 bytes each. They are copied even when the
    // result is 0, and are then zeros.
    std::memcpy(info, out, 32);
    std::memcpy(box, out + 4, 32);
    return r;
}

int SSR_ssr_GetDisplayInfo(const std::int32_t header[20], const std::int32_t* data, double out[8]) {
    // Everything below changes the shared context freely. The copy is put back at the single exit,
    // so a new early return would leave the geometry mode switched on.
    const auto saved = std::make_unique<DisplayContext>(DISPCTX);
    DISPCTX.outputMode = omode::geometry;
    DISPCTX.vs = VIEWSLOTS[DISPCTX.viewport];
    DISPCTX.displayedOnly = 1;
    DISPCTX.instanceDepth = DISPCTX.compositeDepth = 0;
    DISPCTX.vs.mirrored = 0;
    DISPCTX.vs.instanceScale = 1.0;
    int result = 1;
    const int type = header[0];
    if (type == 2) {
        double l[5];
        std::memcpy(l, data, sizeof l);
        // l[0] and l[1] give the direction of the normal, l[2] the distance from the origin along
        // it, and l[3] and l[4] the two ends along the line. For 0, 1, 5, 2, 7 the ends are (2, 5)
        // and (7, 5).
        double p1[2] = {l[3] * l[1] + l[2] * l[0], l[2] * l[1] - l[3] * l[0]};
        double p2[2] = {l[4] * l[1] + l[2] * l[0], l[2] * l[1] - l[4] * l[0]};
        SSR_misc_ConvertPapDev(p1);
        SSR_misc_ConvertPapDev(p2);
        // Clipping happens in device units, so the visible ends are converted back to paper units.
        // A line wholly outside gives 0 and leaves out unwritten.
        if (SSR_misc_ClipSegment(DISPCTX.vs.clip, p1, p2) == kClipOutside) {
            result = 0;
        } else {
            SSR_misc_ConvertDevPap(p1);
            SSR_misc_ConvertDevPap(p2);
            out[0] = p1[0];
            out[1] = p1[1];
            out[2] = p2[0];
            out[3] = p2[1];
        }
    } else if (type == 3) {
        double c[5];
        std::memcpy(c, data, sizeof c);
        // The angles take up the window's rotation before the clip, which works on the device
        // circle.
        if (DISPCTX.vs.window[2] != 0.0) {
            c[3] += DISPCTX.vs.window[2];
            c[4] += DISPCTX.vs.window[2];
        }
        SSR_misc_ConvertPapDev(c);
        // The point conversion covers the centre only, so the radius is scaled by itself here and
        // scaled back after the clip.
        c[2] *= DISPCTX.vs.k;
        if (SSR_misc_ClipCircle(DISPCTX.vs.clip, c) == 0) {
            result = 0;
        } else {
            SSR_misc_ConvertDevPap(c);
            c[2] /= DISPCTX.vs.k;
            constexpr double kTwoPi = 2 * std::numbers::pi;
            // An angle within 0.00001 of a full turn becomes 0, so a closed circle starts and ends
            // at the same point.
            for (int i = 3; i < 5; ++i)
                if (std::fabs(c[i] - kTwoPi) <= 0.00001) c[i] = 0.0;
            out[0] = c[0] + c[2] * std::cos(c[3]);
            out[1] = c[1] + c[2] * std::sin(c[3]);
            out[2] = c[0] + c[2] * std::cos(c[4]);
            out[3] = c[1] + c[2] * std::sin(c[4]);
        }
    } else if (type == 1000) {
        DISPCTX.textWidthKind = header[1] < 10 ? 1 : 2;
        DISPCTX.textCode = header[1];
        DISPCTX.textClass = header[1] == 3 ? 11 : NLS_code_aspstxdm(header[1]);
        std::memset(DISPCTX.noteBoxes, 0, sizeof DISPCTX.noteBoxes);
        std::memcpy(out, DISPCTX.noteBoxes, sizeof DISPCTX.noteBoxes);
    }
    DISPCTX = *saved;
    return result;
}

// Measures text without drawing it. Null, empty or unparsable text gives 0 lines and an extent of
// 0. The extent is half the measured width plus 0.9 with the fraction cut off, so a width of 7
// gives 4 and 9 gives 5.
int SSR_ssr_TextXY(int widthKind, int value, const char* text, std::int32_t* extent, std::int32_t* lines) {
    DISPCTX.textWidthKind = widthKind;
    DISPCTX.textClass = 0;
    // The text up to its first zero (a pair of zeros in double-byte text), at most 514 bytes.
    NoteText t;
    t.bpc = widthKind == 2 ? 2 : 1;
    t.codeSet = value;
    std::size_t n = 0;
    if (text) {
        while (n + t.bpc <= 514 && !(text[n] == 0 && (t.bpc == 1 || text[n + 1] == 0))) n += t.bpc;
        t.bytes.assign(text, n);
    }
    std::vector<NoteCell> cells;
    std::vector<NoteRun> runs;
    int count = 0;
    const bool parsed = !t.bytes.empty() && SSR_ssr_ParseNote(t, cells, &count, runs);
    // The measurement needs character sizes of 1. They are written to the shared block and stay
    // there after the call.
    for (double& s : KV_u02_Blocks().SRNBX.charSize) s = 1.0;
    NoteMeasure m{};
    if (parsed && count > 0) SSR_ssr_MeasureLines(count, 0, cells, runs, &m);
    *lines = m.lines;
    *extent = static_cast<std::int32_t>(m.width * 0.5 + 0.9);
    return 0;
}

int SSR_ssr_MakeExpose(int window) { return UI_uidsp_ForceUpdate(window) != 0 ? -1 : 0; }

// Clears the current page's windows in the model's colours. Returns -1 only if the colour model
// can't be set. A missing window or one whose canvas won't open is skipped.
int SSR_ssr_ClearWindow(void) {
    const int model = KV_u02_Blocks().MD.currentModel;
    if (CLM_mltcl_GetModelColor(model) != 0) {
        DLM_debug_printf(32, "CLRWIN: Can't change color model. [%d]\n", model);
        return -1;
    }
    std::int32_t wins[4];
    if (DWM_mwhs_QueryEnumidWin(wins) == 0) return 0;
    for (int w = 0; w < 4; ++w) {
        if (wins[w] == 0) continue;
        SSR_lsr_SetDrawingArea(DLM_dwin_objectid(wins[w]));
        if (SSR_lsr_OpenDrawingCanvas() != 0) continue;
        SSR_lsr_ClearDrawingWindow();
        SSR_lsr_CloseDrawingCanvas();
    }
    return 0;
}

// Walks the current view in plot mode, where the segment operations call the plot writers instead
// of the screen. No canvas is opened, and display bits are left alone.
int SSR_ssr_WriteOfiElement(void) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.drawMode = 0;
    SSR_sinit_StyleParameter();
    const int keep = DISPCTX.keepBits;
    DISPCTX.keepBits = 0;
    VIEWSLOTS[0] = DISPCTX.vs;
    C_mgoper_rsttrv(1);
    sttrvs({6, 1, 2, 3, 4, 5});
    const int r = currentViewWalk();
    C_mgoper_rsttrv(2);
    DISPCTX.keepBits = keep;
    return r == 1 ? 1 : 0;
}

// The flush must come before the new mode is stored, because drawEntry tests for group mode when
// it handles the members of annotations.
int SSR_ssr_SetStackMode(int mode) {
    int r = 0;
    if (mode == 0 && ELEMSTACK.count > 0) r = SSR_ssr_FlushStackElement();
    ELEMSTACK.mode = mode;
    return r;
}

int SSR_ssr_QueryStackMode(void) { return ELEMSTACK.mode; }

int SSR_ssr_StackElement(const std::int32_t h[2]) {
    ElementStack& s = ELEMSTACK;
    int r = 0;
    // A full stack is drawn early to make room, so a long group may reach the screen in several
    // flushes.
    if (s.count >= kStackCapacity) {
        r = SSR_ssr_FlushStackElement();
        s.count = 0;
    }
    s.handles[s.count][0] = h[0];
    s.handles[s.count][1] = h[1];
    // The show value and the status are taken now. Later changes to either do not affect an entry
    // already stacked.
    s.shows[s.count] = C_mgqry_getshob(h);
    s.statuses[s.count] = s.status;
    ++s.count;
    // Outside group mode the element is drawn at once. A 1 from an earlier flush of a full stack
    // is kept.
    if (s.mode == 0) r = SSR_ssr_FlushStackElement() == 1 ? 1 : r;
    return r;
}

// Sets the status for the entries stacked from now on. Returns 1 only if the change caused a flush
// in which something was visible.
int SSR_ssr_SetStackStatus(int status) {
    ElementStack& s = ELEMSTACK;
    if (status == s.status) return 0;
    int r = 0;
    if (status >= 0 && status <= 3) {
        // The flush decides on exclusive-or from its first entry alone, so outside group mode
        // waiting entries are drawn before the status goes into or out of 4.
        if (s.status == 4 && s.mode == 0 && s.count > 0) r = SSR_ssr_FlushStackElement();
        s.status = status;
        return r;
    }
    if (status == 4) {
        if (s.mode == 0 && s.count > 0) r = SSR_ssr_FlushStackElement();
        s.status = 4;
        return r;
    }
    // An unknown status counts as 0.
    s.status = 0;
    return 0;
}

// Draws all entries in every viewport that has a window, then in other pages showing the same
// detail, and empties the stack. Returns 1 when any entry was visible in the viewports of the
// current page.
int SSR_ssr_FlushStackElement(void) {
    ElementStack& s = ELEMSTACK;
    const int attr = SSR_qcnt_Attribute(), fill = DISPSET.showFill, viewport = DISPCTX.viewport;
    // The count is tested first, since an empty stack has no first entry to read.
    const bool xorFirst = s.count > 0 && s.statuses[0] == 4;
    if (xorFirst) {
        SSR_scnt_Attribute(5);
        DISPSET.showFill = 0;
    }
    int any = 0;
    for (int vp = 1; vp <= 4; ++vp) {
        const int area = VIEWSLOTS[vp].area;
        // -1 marks a viewport without a window.
        if (area == -1) continue;
        UI_uidsp_UpdateControl(area, SSR_lsr_QueryAttributePacket(), 0);
        SSR_sval_ViewportWindow(vp);
        SSR_lsr_SetDrawingArea(area);
        if (SSR_lsr_OpenDrawingCanvas() == 0) {
            // The order matters: the output mode first, then the line styles, then the entries,
            // each of which sets its own draw mode.
            SSR_ssr_SetDrawParm(0, omode::screen, 0);
            SSR_sinit_StyleParameter();
            for (int i = 0; i < s.count; ++i) any |= drawEntry(i, true) == 1;
            SSR_lsr_CloseDrawingCanvas();
        }
        UI_uidsp_UpdateControl(area, SSR_lsr_QueryAttributePacket(), 1);
    }
    const SharedBlocks& b = KV_u02_Blocks();
    const int detail = b.MODEL.word[BlockMODEL::kDetailView];
    if (detail != 0 && s.count > 0) {
        const std::int32_t v[2] = {b.MD.currentModel, detail};
        // Only a current detail of type 3007 is repeated elsewhere. The model is taken from the
        // last entry stacked.
        if (C_mgqry_getgt(v) == 3007) drawIntoOtherPages(s.handles[s.count - 1][0], detail);
    }
    // Emptied only now, because drawIntoOtherPages reads the same entries.
    s.count = 0;
    if (xorFirst) {
        SSR_scnt_Attribute(attr);
        DISPSET.showFill = fill;
    }
    SSR_sval_ViewportWindow(viewport);
    return any;
}

// Walks a page in search of the view named in DISPCTX.stackModel. When view is that one, the
// stacked entries are drawn and the walk stops there.
int SSR_ssr_StackedWalk(const std::int32_t view[2]) {
    const int type = C_mgqry_getgt(view);
    if (type == 3005) {
        C_mgoper_activd(0, view);
        C_mgoper_activv(view);
    } else {
        C_mgoper_activd(1, view);
    }
    if (view[1] == DISPCTX.stackModel) return drawEntriesInInstance();
    int any = 0;
    const bool bits = DISPCTX.keepBits != 0;
    std::int32_t prev[2] = {0, 0}, next[2];
    for (;;) {
        C_mgqry_nexte(prev, next);
        // Within one model the element numbers must rise. A number that stays or falls ends the
        // walk, which keeps it from running in circles.
        if (next[1] == 0 || (next[0] == prev[0] && next[1] <= prev[1])) break;
        prev[0] = next[0];
        prev[1] = next[1];
        std::int32_t h[2] = {next[0], next[1]};
        // Follows the chain that hangs on the element through header word 18. It ends at 0, at the
        // number in word 8 or back at the first element, and the step limit stops any other loop.
        for (int step = 0; step < 100000 && h[1] != 0; ++step) {
            std::int32_t header[20];
            std::int32_t len = 0;
            if (C_mgqry_rtrvhd(h, header, &len) != 0) break;
            // Only these two types are passed to the dispatcher. The page's other elements are
            // already on the screen and need no redraw.
            if (header[0] == 2001 || header[0] == 2003) {
                const int r = SSR_ssr_DispatchElement(h, header, len);
                if (bits) SSR_view_RecordBit(h, r);
                any |= r == 1;
            }
            if (header[18] == 0 || header[18] == header[8] || header[18] == next[1]) break;
            h[1] = header[18];
        }
    }
    return any;
}

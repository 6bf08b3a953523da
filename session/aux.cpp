// session/aux.cpp — the auxiliary windows: the overview window and the
// temporary graphics window.
#include "session/aux.h"

#include "display/draw.h"
#include "display/seg.h"
#include "session/input.h"
#include "session/services.h"
#include "store/cont.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"

// Two auxiliary drawing windows are managed here, their state kept in two globals. The overview
// window is made once and from then on only shown or hidden, with `created` deciding which path
// opening takes; its menu entry runs the overviewBuild service in a new container. The temporary
// window points the segment root at itself and switches the input devices off, so a successful
// open needs a matching close to bring both back.
OverviewWindowState OVERVIEWWINDOW;
TempWindowState TEMPWINDOW;

namespace {

constexpr const char* kOverviewCaption = "Overview";
constexpr const char* kOverviewEntry = "Build the curve data";
constexpr float kOverviewScale = 10.5f;
const PaneMenu kOverviewMenu{1, SES_aux_OverviewEntry, SES_aux_OverviewDraw, SES_aux_OverviewHide};

void SetVisible(std::int32_t id, std::uint8_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on);
    UIT_obj_SetAttributes(id, 1, &a);
}

}  // namespace

void SES_aux_Reset() {
    // Closing comes before the state is cleared, because it needs the stored id and keptRoot to
    // restore the segment root and the devices.
    if (TEMPWINDOW.id >= 0) SES_aux_CloseTempWindow();
    if (OVERVIEWWINDOW.created) {
        // A window that belongs to a pane goes through its pane; the object is destroyed directly
        // when no pane is found.
        std::int32_t pane = 0;
        if (UIT_pane_FindByOwner(kOverviewWindowId, pane) == 0) UIT_pane_Destroy(pane);
        else UIT_obj_Destroy(kOverviewWindowId);
    }
    OVERVIEWWINDOW = {};
    TEMPWINDOW = {};
}

std::int32_t SES_aux_OpenOverview() {
    ++OVERVIEWWINDOW.opened;
    if (OVERVIEWWINDOW.created) {
        SetVisible(kOverviewWindowId, 1);
        OVERVIEWWINDOW.open = 1;
        return 0;
    }
    ObjectAttribute a[6];
    a[0] = UIT_obj_AttrFloats(objattr::rect, -0.8f, -0.8f, 0.8f, 0.8f);
    a[1] = UIT_obj_AttrFloats(objattr::priority, 0.3f);
    a[2] = UIT_obj_AttrByte(objattr::displayMode, 2);
    a[3].code = objattr::title;
    a[3].text = kOverviewCaption;
    a[4].code = objattr::paneMenu;
    a[4].paneMenu = &kOverviewMenu;
    a[5] = UIT_obj_AttrFloats(objattr::field, kOverviewScale, kOverviewScale);
    const std::int32_t r = UIT_obj_Create(kOverviewWindowId, OBJ_DRAWING_AREA, 0, 6, a, PANE_TITLE | PANE_RESIZABLE);
    // After a failed creation `created` stays 0, so the next call tries to create the window
    // again.
    if (r != 0) return r;
    OVERVIEWWINDOW.created = 1;
    OVERVIEWWINDOW.open = 1;
    UIT_obj_Redraw(kOverviewWindowId);
    return 0;
}

std::int32_t SES_aux_CloseOverview() {
    if (OVERVIEWWINDOW.created) {
        // Only the models go; the window itself stays in the object store, hidden, so that the
        // next open merely shows it.
        UIT_obj_DetachAllModels(kOverviewWindowId);
        SetVisible(kOverviewWindowId, 0);
    }
    OVERVIEWWINDOW.open = 0;
    return 0;
}

std::int32_t SES_aux_OverviewEntry(std::int32_t index, const char*& text, ListRowAttributes& attributes,
                                   std::int32_t) {
    if (index != 0) return -1;
    text = kOverviewEntry;
    attributes.selectable = 1;
    return 0;
}

std::int32_t SES_aux_OverviewDraw(std::int32_t flag, std::int16_t*, std::int32_t) {
    std::int16_t isSub = 0;
    ElementHandle kept{};
    // Building works in a new container, so the current one is remembered here and made current
    // again at the end, even when nothing was built.
    MS_cont_GetCurrent(isSub, kept);
    if (flag == 0 && SES_services().overviewBuild) {
        ElementHandle h{};
        std::int16_t slot = 0;
        Status status = 0;
        // A model without room for another container builds nothing.
        MS_elem_CreateNamedContainer(h, slot, status);
        if (status == 0) SES_services().overviewBuild();
    }
    MS_cont_SetCurrent(kept);
    return 0;
}

std::int32_t SES_aux_OverviewHide(std::int32_t, std::int16_t*, std::int32_t) {
    if (OVERVIEWWINDOW.created) SetVisible(kOverviewWindowId, 0);
    OVERVIEWWINDOW.open = 0;
    return 0;
}

std::int32_t SES_aux_OpenTempWindow(std::int32_t id, std::int32_t& idOut) {
    // A second open would store the temporary window itself as keptRoot and lose the root to
    // return to.
    if (TEMPWINDOW.id >= 0) return -1;
    const std::int32_t window = id == -1 ? kTempWindowId : id;
    idOut = window;
    ObjectAttribute a[3];
    a[0] = UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1);
    a[1] = UIT_obj_AttrByte(objattr::displayMode, 2);
    a[2] = UIT_obj_AttrByte(objattr::fixedField, 0);
    const std::int32_t r = UIT_obj_Create(window, OBJ_DRAWING_AREA, 0, 3, a, PANE_FIXED);
    // Closing hides the window without destroying it, so opening the same id again reports that it
    // exists; that counts as success and the window is shown.
    if (r == OBJ_E_EXISTS) SetVisible(window, 1);
    else if (r != 0) return r;
    TEMPWINDOW.id = window;
    TEMPWINDOW.keptRoot = SEGCONTEXT.root;
    SEGCONTEXT.root = window;
    SEGCONTEXT.open = 0;
    UIT_obj_MarkActive(1, window);
    SES_input_EnableDevices(0);
    UIT_obj_Redraw(window);
    return 0;
}

std::int32_t SES_aux_CloseTempWindow() {
    if (TEMPWINDOW.id < 0) return -1;
    SetVisible(TEMPWINDOW.id, 0);
    ElementHandle none{};
    std::int16_t drawn = 0;
    DSP_draw_ElementInModel(1, 1, none, drawn, 0);
    SES_input_EnableDevices(1);
    UIT_obj_MarkActive(0, TEMPWINDOW.id);
    // A negative kept root means none, and root 0 is taken instead.
    SEGCONTEXT.root = TEMPWINDOW.keptRoot < 0 ? 0 : TEMPWINDOW.keptRoot;
    SEGCONTEXT.open = 0;
    TEMPWINDOW.keptRoot = -1;
    TEMPWINDOW.id = -1;
    return 0;
}

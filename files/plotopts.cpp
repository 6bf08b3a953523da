// files/plotopts.cpp — the options form of a list plot and the immediate-plot
// key.
#include "files/plotopts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "defaults/status.h"
#include "files/cur.h"
#include "files/plot.h"
#include "files/services.h"
#include "platform/gwl.h"
#include "session/area.h"
#include "session/dlg.h"
#include "toolkit/desc.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"

// Runs a form that edits the plot options, and a function key that asks for and starts a plot with
// them. Both sides share PLOTOPTIONS: form events write to it, and the key's question and answer
// read it later, so the form need not be open when the key is pressed. PLOTOPTFORM holds the
// form's window and panel, and a negative window means no form is open. The key path runs in two
// steps, since a press only shows the question and the plot starts from the callback that receives
// the answer.
ListPlotOptions PLOTOPTIONS;
PlotOptionsFormState PLOTOPTFORM;

namespace {

// The page of the device's set-up form the options form opens.
constexpr std::int32_t kSetupPage = 5;

Panel* panel() { return PLOTOPTFORM.panel.get(); }

// Pads the count to three places, so 7 shows as "  7". typedCopies can read that back because
// strtol skips leading blanks.
void showCopies() {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(PLOTOPTIONS.copies));
    UIT_panel_SetItemText(panel(), popt::kCopies, text);
}

// A whole number 1 to 999 of copies typed into the field, else -1.
std::int32_t typedCopies() {
    std::string text;
    UIT_panel_GetItemValue(panel(), popt::kCopies, text);
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    // Refuses an empty field, trailing characters and numbers out of range: "12 " gives 12, while
    // "12x", "0" and "1000" give -1. Callers take -1 to mean that the stored count stays as it is.
    if (end == text.c_str() || (end && *end != '\0') || n < 1 || n > kMaxCopies) return -1;
    return static_cast<std::int32_t>(n);
}

// The buffer at out must hold kOptionTextChars + 1 bytes. Longer text is cut to fit and still ends
// in a null.
void takeText(std::int32_t key, char* out) {
    std::string text;
    UIT_panel_GetItemValue(panel(), key, text);
    std::snprintf(out, kOptionTextChars + 1, "%s", text.c_str());
}

bool completion(const RawEvent* raw) {
    return raw->kind == RAW_KEY && std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) == 0;
}

}  // namespace

std::int32_t DWF_plot_OptionsForm() {
    // A second call while the form is open succeeds without making another one.
    if (PLOTOPTFORM.window >= 0) return 0;
    std::int32_t id = UIT_desc_CreateForm(kPlotOptionsForm, OBJ_DRAWING_AREA, DWF_plot_OptionsFormInit,
                                          DWF_plot_CloseOptionsForm, DWF_plot_OptionsFormEvent);
    // If the form cannot be made under the drawing area, it is tried once more under the root
    // before the call fails.
    if (id < 0)
        id = UIT_desc_CreateForm(kPlotOptionsForm, OBJ_ROOT, DWF_plot_OptionsFormInit, DWF_plot_CloseOptionsForm,
                                 DWF_plot_OptionsFormEvent);
    if (id < 0) {
        kvdtrdv_status_printf("Plot options: the form's description %s cannot be read\n", kPlotOptionsForm);
        return -1;
    }
    // The window must be stored before the redraw, because DWF_plot_OptionsFormInit returns
    // without building anything while it is negative.
    PLOTOPTFORM.window = id;
    UIT_obj_Redraw(id);
    return 0;
}

std::int32_t DWF_plot_OptionsFormInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (PLOTOPTFORM.window < 0 || UIT_obj_Find(PLOTOPTFORM.window, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    // Any earlier panel is freed first, so this can run again for the same window. The new panel
    // is then filled from PLOTOPTIONS, not from the old fields.
    UIT_panel_Free(PLOTOPTFORM.panel);
    UIT_desc_CreatePanel(kPlotOptionsForm, PLOTOPTFORM.panel, 0, GW_WINDOW_BASE + PLOTOPTFORM.window,
                         PLOTOPTFORM.window);
    // A count out of range becomes 1 here, which also keeps the number within the small buffer of
    // showCopies.
    if (PLOTOPTIONS.copies < 1 || PLOTOPTIONS.copies > kMaxCopies) PLOTOPTIONS.copies = 1;
    showCopies();
    UIT_panel_SetItemText(panel(), popt::kTextA, PLOTOPTIONS.textA);
    UIT_panel_SetItemText(panel(), popt::kTextB, PLOTOPTIONS.textB);
    UIT_panel_SetItemState(panel(), popt::kOptionA, PLOTOPTIONS.optionA);
    UIT_panel_SetItemState(panel(), popt::kOptionB, PLOTOPTIONS.optionB);
    UIT_panel_SetItemState(panel(), popt::kSet, PLOTOPTIONS.setFlag);
    UIT_panel_SetItemState(panel(), popt::kImmediate, PLOTOPTIONS.immediate);
    UIT_panel_SetItemState(panel(), popt::kFlag1, PLOTOPTIONS.plotFlags[0]);
    UIT_panel_SetItemState(panel(), popt::kFlag2, PLOTOPTIONS.plotFlags[1]);
    return 0;
}

// Closing twice is harmless, as the negative window ends the second call early. The window number
// is cleared last because destroying the window still needs it.
std::int32_t DWF_plot_CloseOptionsForm(std::int32_t) {
    if (PLOTOPTFORM.window < 0) return EV_NODATA;
    UIT_panel_EndEdit(panel());
    UIT_services().removeHandler(DWF_plot_OptionsFormEvent);
    // The panel goes while its window is there (freeing it selects it).
    UIT_panel_Free(PLOTOPTFORM.panel);
    UIT_obj_Destroy(PLOTOPTFORM.window);
    PLOTOPTFORM.window = -1;
    return EV_NODATA;
}

// Gives 1 only while a panel exists and one of its items is being edited.
std::int16_t DWF_plot_OptionsFormBusy() { return panel() && panel()->editKey != 0 ? 1 : 0; }

// Copies the fields into PLOTOPTIONS, including text not yet completed with Enter. A bad count
// keeps the old one, and a text whose option is off is emptied. Without a panel nothing changes.
void DWF_plot_TakeOptions() {
    if (!panel()) return;
    const std::int32_t n = typedCopies();
    if (n > 0) PLOTOPTIONS.copies = n;
    if (PLOTOPTIONS.optionA) takeText(popt::kTextA, PLOTOPTIONS.textA);
    else PLOTOPTIONS.textA[0] = '\0';
    if (PLOTOPTIONS.optionB) takeText(popt::kTextB, PLOTOPTIONS.textB);
    else PLOTOPTIONS.textB[0] = '\0';
}

std::int32_t DWF_plot_OptionsFormEvent(RawEvent* raw, std::int16_t* classWord) {
    if (classWord) *classWord = 0;
    if (!panel()) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel(), item);
    // A negative result from the filter is handed back unchanged. An event that picks no item ends
    // with 0.
    if (r < 0) return r;
    if (r != 1 || item == nullptr) return 0;
    const std::int32_t key = item->key;
    const bool on = item->state != 0;
    switch (key) {
    case popt::kUp:
    case popt::kDown: {
        // The typed number is taken before stepping, so typing 12 and pressing up gives 13. If the
        // field holds "abc" and the stored count is 4, down gives 3. At 999 up changes nothing,
        // and neither does down at 1.
        const std::int32_t typed = typedCopies();
        if (typed > 0) PLOTOPTIONS.copies = typed;
        if (key == popt::kUp && PLOTOPTIONS.copies < kMaxCopies) ++PLOTOPTIONS.copies;
        if (key == popt::kDown && PLOTOPTIONS.copies > 1) --PLOTOPTIONS.copies;
        UIT_panel_EndEdit(panel());
        showCopies();
        return 0;
    }
    case popt::kCopies:
    case popt::kTextA:
    case popt::kTextB:
        // A click starts editing; Enter completes the text.
        if (completion(raw)) {
            if (key == popt::kCopies) {
                const std::int32_t typed = typedCopies();
                if (typed > 0) PLOTOPTIONS.copies = typed;
                // Shows the stored count again, so a refused entry is replaced by the last good
                // number.
                showCopies();
            }
            UIT_panel_EndEdit(panel());
        } else {
            UIT_panel_EditItem(panel(), key);
        }
        // Returns here rather than breaking, because the EndEdit after the switch would end the
        // edit that was just started.
        return 0;
    case popt::kOptionA:
        PLOTOPTIONS.optionA = on ? 1 : 0;
        if (!on) {
            PLOTOPTIONS.textA[0] = '\0';
            UIT_panel_SetItemText(panel(), popt::kTextA, "");
        }
        break;
    case popt::kOptionB:
        PLOTOPTIONS.optionB = on ? 1 : 0;
        UIT_panel_SetItemText(panel(), popt::kTextB, on ? PLOTOPTIONS.textB : "");
        if (!on) PLOTOPTIONS.textB[0] = '\0';
        break;
    case popt::kSet: PLOTOPTIONS.setFlag = on ? 1 : 0; break;
    case popt::kImmediate:
        PLOTOPTIONS.immediate = on ? 1 : 0;
        // The key is placed or removed at once, without waiting for the form to close.
        DWF_plot_QuickKey(PLOTOPTIONS.immediate);
        break;
    case popt::kFlag1: PLOTOPTIONS.plotFlags[0] = on ? 1 : 0; break;
    case popt::kFlag2: PLOTOPTIONS.plotFlags[1] = on ? 1 : 0; break;
    case popt::kSetup:
        // The set-up form of the chosen device, on its page of pens.
        if (DWF_services().openDeviceForm(DWF_plot_PickedDevice(), kSetupPage, nullptr, nullptr) != 0)
            kvdtrdv_status_printf("Plot options: the device's set-up form cannot be opened\n");
        break;
    default: break;
    }
    UIT_panel_EndEdit(panel());
    return 0;
}

namespace {
// True only while the key is really defined; DWF_plot_QuickKey relies on it to avoid defining or
// removing the key twice.
bool g_quickPlaced = false;
std::int32_t g_plottingCursor = 0;  // 0 not made yet

// An hourglass of 16 x 16 pixels, black on the screen: one bit a pixel.
constexpr std::uint16_t kHourglass[16] = {0xFFFF, 0x7FFE, 0x2004, 0x1008, 0x0810, 0x0420, 0x0240, 0x0180,
                                          0x0180, 0x0240, 0x0420, 0x0810, 0x1008, 0x2004, 0x7FFE, 0xFFFF};
}  // namespace

std::int32_t DWF_plot_PlottingCursor() {
    if (g_plottingCursor != 0) return g_plottingCursor;
    std::uint8_t xorPlane[32] = {}, andPlane[32];
    for (int row = 0; row < 16; ++row) {
        // The shape black (both planes clear), the rest the screen (AND set).
        andPlane[2 * row] = static_cast<std::uint8_t>(~kHourglass[row] >> 8);
        andPlane[2 * row + 1] = static_cast<std::uint8_t>(~kHourglass[row] & 0xFF);
    }
    // If the cursor cannot be defined, the arrow stands in for it, so a plot does not depend on
    // the hourglass.
    g_plottingCursor = GW_cursor_Define(kPlottingCursor, 16, 16, 7, 7, xorPlane, andPlane) == GW_OK
                           ? kPlottingCursor
                           : GW_CURSOR_ARROW;
    return g_plottingCursor;
}

void DWF_plot_QuickKey(std::int16_t on) {
    std::int32_t status = 0;
    if (on && !g_quickPlaced) {
        std::int32_t slot = 0;
        UIT_fkey_Define(kQuickKeyBar, kQuickKeySlot, kQuickKeyCode, DWF_plot_QuickKeyPressed, status, slot);
        g_quickPlaced = status == FKEY_PLACED;
        if (!g_quickPlaced) kvdtrdv_status_printf("Plot options: function key %d is in use; no key plots at once\n",
                                                  static_cast<int>(kQuickKeySlot));
    } else if (!on && g_quickPlaced) {
        // The bar and slot are packed into one number with the slot in the low part; bar 2 and
        // slot 5 would give 517.
        UIT_fkey_Remove(kQuickKeyBar * 256 + kQuickKeySlot, status);
        g_quickPlaced = false;
    }
}

std::int16_t DWF_plot_QuickKeyPlaced() { return g_quickPlaced ? 1 : 0; }

std::string DWF_plot_QuickText() {
    // The first flag wins when both are set, and with neither set the view is named.
    const char* what = PLOTOPTIONS.plotFlags[0]   ? "the whole screen"
                       : PLOTOPTIONS.plotFlags[1] ? "the drawing area"
                                                  : "the view";
    return "Plotting " + std::string(what) + " on " + DWF_plot_PickedDescription();
}

std::int32_t DWF_plot_QuickKeyPressed(std::int32_t, std::int16_t* eventWord) {
    if (eventWord) *eventWord = 0;
    if (DWF_plot_PickedDevice().empty()) {
        kvdtrdv_status_printf("Plot: no plot device is chosen\n");
        return 0;
    }
    // The question stays open until one of its buttons answers it; a press
    // while it is open shows it again.
    SES_area_SetCallback(DWF_plot_QuickAnswer);
    const std::string text = DWF_plot_QuickText() + ".\n" + kQuickQuestion;
    if (SES_area_ShowMode(text.c_str(), kQuickAreaMode) != 0) {
        SES_area_SetCallback(nullptr);
        kvdtrdv_status_printf("Plot: the plot cannot be asked for\n");
    }
    return 0;
}

std::int32_t DWF_plot_QuickAnswer(RawEvent*, std::int16_t* result, std::int32_t code) {
    if (result) *result = 0;
    // The question is closed whatever the answer was; only kQuickYesKey goes on to plot.
    SES_area_Close(0);
    if (code != kQuickYesKey) return 0;
    // The device is read again: the list plot may have chosen another one
    // while the question was open.
    const std::string device = DWF_plot_PickedDevice();
    if (device.empty()) {
        kvdtrdv_status_printf("Plot: no plot device is chosen\n");
        return 0;
    }
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_cur_GetEntry(entry);
    // The text is passed on only when its option is on; otherwise the plot gets an empty one.
    const std::string text = PLOTOPTIONS.optionA ? PLOTOPTIONS.textA : "";
    // The plotting cursor while the plot runs, then the drawing cursor of
    // the input the key was pressed in.
    GW_cursor_Set(DWF_plot_PlottingCursor());
    const std::int32_t r = DWF_services().plotInteractive(device, PLOTOPTIONS.copies, text, entry, PLOTOPTIONS.plotFlags);
    SES_dlg_SetCursor(1);
    if (r != 0) kvdtrdv_status_printf("Plot: the plot could not be started\n");
    return 0;
}

void DWF_plot_ResetOptions() {
    // The form is closed and the key removed while their state is still known. Clearing
    // PLOTOPTFORM first would make the close return early and leave the window and handler behind.
    DWF_plot_CloseOptionsForm(0);
    DWF_plot_QuickKey(0);
    // The area is closed only if it holds this file's question, so another user's callback is left
    // alone.
    if (SES_area_Callback() == DWF_plot_QuickAnswer) SES_area_Close(0);
    // Zero makes the next plot define the cursor afresh.
    g_plottingCursor = 0;
    PLOTOPTFORM = PlotOptionsFormState{};
    PLOTOPTIONS = ListPlotOptions{};
}

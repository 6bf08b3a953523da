// files/plotprev.cpp — the preview form of a list plot.
#include "files/plotprev.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "defaults/status.h"
#include "files/plot.h"
#include "platform/gwl.h"
#include "session/msg.h"
#include "store/drawing.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"

PreviewFormState PREVIEWFORM;

namespace {

constexpr std::uint16_t kNoData = 0x800, kKey = 0x400, kCommand = 0x200;
// The form's prompt: pick a sheet, no data plots the whole list.
constexpr std::int16_t kMsgPreview = 82;

Panel* panel() { return PREVIEWFORM.panel.get(); }

// Items 4 and 5 keep their texts when the form is drawn again.
void showStatus(const char* text) {
    PREVIEWFORM.status = text;
    UIT_panel_SetItemText(panel(), pprev::kStatus, text);
}
void showLocation(const std::string& text) {
    PREVIEWFORM.location = text;
    UIT_panel_SetItemText(panel(), pprev::kLocation, text.c_str());
}

std::string field(const std::uint8_t* t, int n) {
    std::string out(reinterpret_cast<const char*>(t), strnlen(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The sheets as the list shows them: their number and where they are.
void sheetRows(const std::vector<FilesPlotDrawing>& list) {
    PREVIEWFORM.rows.clear();
    for (const FilesPlotDrawing& d : list) {
        if (d.member) continue;
        char row[96];
        std::snprintf(row, sizeof row, "%3zu %s", PREVIEWFORM.rows.size() + 1,
                      field(d.entry + kEntryIdentifierOffset, kEntryIdentifierChars).c_str());
        PREVIEWFORM.rows.emplace_back(row);
    }
}

}  // namespace

std::string DWF_plot_LocationText(const std::uint8_t* e) {
    if (!e) return "";
    std::string out;
    if (e[kEntryDriveOffset]) {
        out += static_cast<char>(std::toupper(e[kEntryDriveOffset]));
        out += ':';
    }
    std::string dir = field(e + kEntryDirectoryOffset, kEntryDirectoryChars);
    for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out += dir + " " + field(e + kEntryDirFileOffset, kEntryDirFileChars) + " " +
           field(e + kEntryIdentifierOffset, kEntryIdentifierChars);
    return out;
}

std::vector<FilesPlotDrawing> DWF_plot_SheetDrawings(const std::vector<FilesPlotDrawing>& list, std::int32_t sheet) {
    std::vector<FilesPlotDrawing> out;
    std::int32_t main = -1;
    for (const FilesPlotDrawing& d : list) {
        if (!d.member) ++main;
        if (main == sheet && (out.empty() ? !d.member : d.member)) out.push_back(d);
        else if (main > sheet) break;
    }
    return out;
}

std::int32_t DWF_plot_PreviewFormInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (PREVIEWFORM.form < 0 || UIT_obj_Find(PREVIEWFORM.form, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    UIT_panel_Free(PREVIEWFORM.panel);
    UIT_desc_CreatePanel(kPreviewForm, PREVIEWFORM.panel, 0, GW_WINDOW_BASE + PREVIEWFORM.form, PREVIEWFORM.form);
    for (std::size_t i = 0; i < PREVIEWFORM.rows.size(); ++i)
        UIT_panel_AddChoice(panel(), pprev::kSheets, 0, static_cast<std::int32_t>(i), PREVIEWFORM.rows[i].c_str());
    UIT_panel_SetItemText(panel(), pprev::kDevice, PREVIEWFORM.request.description.c_str());
    showLocation(PREVIEWFORM.location);
    showStatus(PREVIEWFORM.status.c_str());
    return 0;
}

std::int32_t DWF_plot_PreviewFormEvent(RawEvent* raw, std::int16_t* classWord) {
    if (classWord) *classWord = 0;
    if (!panel() || !raw) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel(), item);
    if (r < 0) return r;
    if (r != 1 || item == nullptr) return 0;
    switch (item->key) {
    case pprev::kClose:
    case pprev::kStatus:
    case pprev::kCancel:
    case pprev::kEnd:
    case pprev::kSheets:
    case pprev::kSetup:
    case pprev::kPlotSheet:
    case pprev::kPlotList:
        PREVIEWFORM.clicked = item->key;
        if (classWord) *classWord = EV_NODATA;
        return 0;
    default: return 0;
    }
}

std::int16_t DWF_plot_Preview(std::int32_t sheet) {
    const std::vector<FilesPlotDrawing> drawings = DWF_plot_SheetDrawings(PLOTLIST.drawings, sheet);
    if (drawings.empty()) return 1;
    showStatus(kPreviewBusy);
    PREVIEWFORM.previewed = true;
    const bool shown = DWF_services().previewDrawings(PREVIEWFORM.request.device, drawings) == 0;
    showStatus(shown ? kPreviewDone : kPreviewNone);
    return shown ? 0 : 1;
}

void DWF_plot_PreviewSetupClosed() {
    PREVIEWFORM.setupOpen = false;
    if (PREVIEWFORM.form < 0) {
        // This form closed first: the set-up form has just put back a
        // handler that has no form any more.
        UIT_services().removeHandler(DWF_plot_PreviewFormEvent);
        return;
    }
    // The device's file may have been saved with another description: the
    // request and item 3 take the one the file now gives.
    std::vector<FilesDevice> devices;
    if (DWF_services().listDevices(devices) == 0)
        for (const FilesDevice& d : devices)
            if (d.path == PREVIEWFORM.request.device) PREVIEWFORM.request.description = d.description;
    UIT_panel_SetItemText(panel(), pprev::kDevice, PREVIEWFORM.request.description.c_str());
    showStatus(kPreviewSetupDone);
    UIT_obj_Redraw(PREVIEWFORM.form);
}

void DWF_plot_ClosePreviewForm() {
    if (PREVIEWFORM.form < 0) return;
    UIT_panel_EndEdit(panel());
    UIT_services().removeHandler(DWF_plot_PreviewFormEvent);
    // A sheet's preview goes with the form (no drawings: nothing shown).
    if (PREVIEWFORM.previewed) DWF_services().previewDrawings(PREVIEWFORM.request.device, {});
    PREVIEWFORM.previewed = false;
    // The panel goes while its window is there (freeing it selects it).
    UIT_panel_Free(PREVIEWFORM.panel);
    UIT_obj_Destroy(PREVIEWFORM.form);
    PREVIEWFORM.form = -1;
    PREVIEWFORM.clicked = -1;
    PREVIEWFORM.sheet = -1;
}

std::int16_t DWF_plot_PreviewForm(const PreviewRequest& request, const std::vector<FilesPlotDrawing>& list) {
    DWF_plot_ClosePreviewForm();
    PREVIEWFORM.request = request;
    PREVIEWFORM.sheet = -1;
    PREVIEWFORM.clicked = -1;
    PREVIEWFORM.location.clear();
    PREVIEWFORM.status = kPreviewChoose;
    sheetRows(list);
    std::int32_t id = UIT_desc_CreateForm(kPreviewForm, OBJ_DRAWING_AREA, DWF_plot_PreviewFormInit, nullptr,
                                          DWF_plot_PreviewFormEvent);
    if (id < 0)
        id = UIT_desc_CreateForm(kPreviewForm, OBJ_ROOT, DWF_plot_PreviewFormInit, nullptr, DWF_plot_PreviewFormEvent);
    if (id < 0) return -1;
    PREVIEWFORM.form = id;
    UIT_obj_Redraw(id);
    std::int16_t result = 0;
    for (;;) {
        SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
        SES_msg_Show(kMsgPreview);
        const CommandEvent e = DWF_cmd_WaitInput(kNoData | kKey | kCommand);
        if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) {
            result = 512;
            break;
        }
        if (e.cls == EV_FKEY && e.group == pmsg::kMenuCancel && e.key == 1) break;
        if (e.cls != EV_NODATA) continue;
        const std::int32_t clicked = PREVIEWFORM.clicked;
        PREVIEWFORM.clicked = -1;
        // While the set-up form is open over it the form waits for it to
        // close: no data there is not the plot of the whole list.
        if (PREVIEWFORM.setupOpen) continue;
        if (clicked == -1 || clicked == pprev::kPlotList) {
            // The whole list, as no data plots it in the list itself.
            DWF_plot_Finish();
            result = 1;
            break;
        }
        if (clicked == pprev::kClose || clicked == pprev::kStatus || clicked == pprev::kCancel ||
            clicked == pprev::kEnd)
            break;
        if (clicked == pprev::kSheets) {
            std::int32_t value = -1;
            if (UIT_panel_GetChoice(panel(), pprev::kSheets, nullptr, 0, &value) < 0) continue;
            const std::vector<FilesPlotDrawing> sheet = DWF_plot_SheetDrawings(list, value);
            if (sheet.empty()) continue;
            PREVIEWFORM.sheet = value;
            showLocation(DWF_plot_LocationText(sheet.front().entry));
            DWF_plot_Preview(value);
        } else if (clicked == pprev::kSetup) {
            // The set-up form takes this form's input while it is open and
            // hands it back when it closes (DWF_plot_PreviewSetupClosed).
            if (DWF_services().openDeviceForm(PREVIEWFORM.request.device, 1, DWF_plot_PreviewFormEvent,
                                              DWF_plot_PreviewSetupClosed) != 0)
                showStatus(kPreviewNoSetup);
            else
                PREVIEWFORM.setupOpen = true;
        } else if (clicked == pprev::kPlotSheet) {
            // A copy of the sheet's drawings: the list stays as it is.
            const std::vector<FilesPlotDrawing> sheet = DWF_plot_SheetDrawings(list, PREVIEWFORM.sheet);
            if (sheet.empty()) {
                showStatus(kPreviewChoose);
                continue;
            }
            showStatus(kPreviewPlotting);
            const PreviewRequest& r = PREVIEWFORM.request;
            const bool plotted =
                DWF_services().plotDrawings(r.device, std::max(1, r.copies), r.jobText, sheet) == 0;
            showStatus(plotted ? kPreviewPlotted : kPreviewNotPlotted);
        }
    }
    SES_msg_Erase(pmsg::kMenuCancel);
    DWF_plot_ClosePreviewForm();
    return result;
}

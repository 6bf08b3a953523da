// files/plotprev.h — the preview form of a list plot: the sheets of the
// plot list (one choice per main row), the device and where the chosen
// drawing is stored; a chosen sheet is previewed, plotted alone with its
// further members, or the whole list is plotted from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/event.h"
#include "files/services.h"

struct Panel;
struct InterfaceObject;

inline constexpr const char* kPreviewForm = "kvplotpv";

// Items of the form by key: 0 close, 1 the sheets, 3 the device, 4 where
// the chosen drawing is, 5 what the form is doing, 6 and 7 close as 0 does,
// 8 the device's set-up, 9 plot the chosen sheet, 10 plot the whole list.
namespace pprev {
inline constexpr std::int32_t kClose = 0, kSheets = 1, kDevice = 3, kLocation = 4, kStatus = 5, kCancel = 6,
                              kEnd = 7, kSetup = 8, kPlotSheet = 9, kPlotList = 10;
}

// The texts of item 5.
inline constexpr const char* kPreviewChoose = "Choose a sheet to preview it.";
inline constexpr const char* kPreviewBusy = "Previewing the sheet...";
inline constexpr const char* kPreviewDone = "The preview is shown.";
inline constexpr const char* kPreviewNone = "No preview can be shown of this sheet.";
inline constexpr const char* kPreviewPlotted = "The sheet was plotted.";
inline constexpr const char* kPreviewNotPlotted = "The sheet could not be plotted.";
inline constexpr const char* kPreviewNoSetup = "The device's set-up form cannot be opened.";
inline constexpr const char* kPreviewPlotting = "Plotting the sheet...";
inline constexpr const char* kPreviewSetupDone = "The device's set-up is closed.";

// What the form plots with: the device's definition file and description,
// the copies and the job text (option A's).
struct PreviewRequest {
    std::string device, description, jobText;
    std::int32_t copies = 1;
};

struct PreviewFormState {
    std::int32_t form = -1;          // -1 while no form is open
    std::unique_ptr<Panel> panel;
    PreviewRequest request;
    std::int32_t sheet = -1;         // the chosen main row (from 0); -1 none
    std::int32_t clicked = -1;       // the item a click asked for; -1 none
    std::vector<std::string> rows;   // the sheets' texts
    bool previewed = false;          // a preview was asked for (taken away at the close)
    bool setupOpen = false;          // the device's set-up form is open over the form
    std::string location, status;    // what items 4 and 5 show
};
extern PreviewFormState PREVIEWFORM;

// The form over the plot list (plot key of the collecting loop): items are
// handled as they are clicked (reported as no data); no data without a click
// plots the whole list, the end key (8/1) closes. 0 closed (the list is
// kept), 1 the list was plotted (or its plot failed: message 53) and is
// empty, 512 after a command selection, -1 the form cannot be made (nothing
// done).
std::int16_t DWF_plot_PreviewForm(const PreviewRequest& request, const std::vector<FilesPlotDrawing>& list);
std::int32_t DWF_plot_PreviewFormInit(InterfaceObject* record);
// The form's listener: a click on an item of the panel (a sheet picked in
// its list, a button) is kept and reported as no data; other events of the
// panel are taken without a class; -1 for events that are not the panel's.
std::int32_t DWF_plot_PreviewFormEvent(RawEvent* raw, std::int16_t* classWord);
// Previews sheet n (from 0) of the plot list: its drawings copied, the busy
// text, the plotting subsystem's preview, the done text. 0 shown, 1 not.
std::int16_t DWF_plot_Preview(std::int32_t sheet);
void DWF_plot_ClosePreviewForm();
// The set-up form (item 8) has closed: the request takes the device's
// description as its file now gives it, items 3 and 5 show it again.
void DWF_plot_PreviewSetupClosed();
// The drawings of main row n (from 0): its own node and the further members
// after it; empty when there is no such row.
std::vector<FilesPlotDrawing> DWF_plot_SheetDrawings(const std::vector<FilesPlotDrawing>& list, std::int32_t sheet);
// Where a drawing is stored: "<drive>:<directory> <directory file> <identifier>".
std::string DWF_plot_LocationText(const std::uint8_t* entry);

// session/aux.h — the auxiliary windows: the overview window (window
// 51001), a scaled window beside the graphics window in which the curve
// command shows a curve's curvature graph, and the temporary graphics window
// (51002 unless the caller names another) that the annotation and inquiry
// commands open while graphic input is suspended.
#pragma once

#include <cstdint>

#include "toolkit/list.h"

inline constexpr std::int32_t kOverviewWindowId = 51001;
inline constexpr std::int32_t kTempWindowId = 51002;

struct OverviewWindowState {
    std::int16_t open = 0;     // 1 while it is shown
    std::int16_t opened = 0;   // how often it was opened (a count for tests)
    std::int16_t created = 0;  // its window was made
};
extern OverviewWindowState OVERVIEWWINDOW;

struct TempWindowState {
    std::int32_t id = -1;         // the open temporary window, -1 none
    std::int32_t keptRoot = -1;   // the segment root while it is open, -1 none
};
extern TempWindowState TEMPWINDOW;

// Destroys the auxiliary windows and resets their state (tests).
void SES_aux_Reset();

// Creates or shows the overview window: 0, or the object store's error.
std::int32_t SES_aux_OpenOverview();
// Detaches every model key from the overview window and hides it: 0.
std::int32_t SES_aux_CloseOverview();
// The overview pane's callbacks: its single menu entry (index 0; others -1),
// the entry chosen (with 0 it builds the curve data in a new top container),
// and the close row (hides the window).
std::int32_t SES_aux_OverviewEntry(std::int32_t index, const char*& text, ListRowAttributes& attributes,
                                   std::int32_t listId);
std::int32_t SES_aux_OverviewDraw(std::int32_t flag, std::int16_t* classWord = nullptr, std::int32_t listId = 0);
std::int32_t SES_aux_OverviewHide(std::int32_t ignored = 0, std::int16_t* classWord = nullptr,
                                  std::int32_t client = 0);

// Opens the temporary window: id -1 takes 51002; the id used goes to idOut.
// 0, or -1 when one is open already.
std::int32_t SES_aux_OpenTempWindow(std::int32_t id, std::int32_t& idOut);
// Closes it: 0, or -1 when none is open.
std::int32_t SES_aux_CloseTempWindow();

// session/aux.h — the overview window (window 51001), in which the curve
// command shows a curve's curvature graph. The window itself is not built
// yet: opening records it as open and shows nothing, so the graph is built
// in its temporary model and not drawn.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kOverviewWindowId = 51001;

struct OverviewWindowState {
    std::int16_t open = 0;  // 1 between SES_aux_OpenOverview and SES_aux_CloseOverview
    std::int16_t opened = 0;  // how often it was opened (a count for tests)
};
extern OverviewWindowState OVERVIEWWINDOW;
void SES_aux_Reset();

// Opens the overview window (or shows it again): 0, or the toolkit's error.
std::int32_t SES_aux_OpenOverview();
// Closes the overview window when it is open.
void SES_aux_CloseOverview();

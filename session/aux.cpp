#include "session/aux.h"

OverviewWindowState OVERVIEWWINDOW;

void SES_aux_Reset() { OVERVIEWWINDOW = {}; }

std::int32_t SES_aux_OpenOverview() {
    OVERVIEWWINDOW.open = 1;
    ++OVERVIEWWINDOW.opened;
    return 0;
}

void SES_aux_CloseOverview() { OVERVIEWWINDOW.open = 0; }

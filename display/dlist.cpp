#include "display/dlist.h"

#include "common/le.h"
#include "session/dlist.h"
#include "session/msg.h"

DisplayListBlock DISPLIST;

int DSP_dlist_GetMode() { return DISPLIST.mode; }

void DSP_dlist_Init() { DISPLIST = DisplayListBlock{}; }

void DSP_dlist_GetEntry(int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state) {
    number = -1;
    row = 0;
    state = 0;
    if (i < 0 || i >= kDisplayListRows) return;
    const std::uint8_t* e = DISPLIST.entries[i];
    number = le::s16(e);
    row = le::u16(e + 2);
    state = le::s16(e + 4);
}

void DSP_dlist_ShowState(std::int16_t attribute) {
    const bool plotted = DISPLIST.plotted != 0;
    const std::int16_t n = DLISTWIN.open ? (plotted ? kDlistStateListPlotted : kDlistStateListNotPlotted)
                                         : (plotted ? kDlistStatePlotted : kDlistStateNotPlotted);
    SES_msg_ShowOnLine(n, attribute);
    SES_msg_SetHighlight(n, attribute);
}

#include "display/dlist.h"

DisplayListBlock DISPLIST;

int DSP_dlist_GetMode() { return DISPLIST.mode; }

void DSP_dlist_Init() { DISPLIST = DisplayListBlock{}; }

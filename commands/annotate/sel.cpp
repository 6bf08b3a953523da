#include "commands/annotate/sel.h"

void ANN_sel_HighlightGroup(std::int16_t) {}
void ANN_sel_ShowOrRefresh(std::int16_t) {}

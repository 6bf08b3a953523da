// commands/annotate/sel.h — the selection operations of key group 8 that
// other commands' display menus use: highlighting the elements of a group
// and showing or refreshing them. Not built yet: both do nothing.
#pragma once

#include <cstdint>

// Highlights the elements whose attribute byte is attribute.
void ANN_sel_HighlightGroup(std::int16_t attribute);
// Shows (mode 1) or refreshes the highlighted group.
void ANN_sel_ShowOrRefresh(std::int16_t mode);

// commands/annotate/sel.h — the selection operations of key group 8 that
// other commands' display menus use: only the elements of one composite
// group left on the screen, or the group of the composite-curve command
// shown, or the whole container drawn again.
#pragma once

#include <cstdint>

// Erases the current container and draws again only the detail instances
// (2001) and the composites 2002 of subtypes 0, 1, 4, 5 and 6 on the 2000s
// chain whose attribute word 3 is number.
void ANN_sel_HighlightGroup(std::int16_t number);
// op 1: ANN_sel_HighlightGroup with the current composite number of the
// composite elements command (ANN_services().compositeGroup: the group its
// attribute menu sets for new composites); op 2: the current container
// erased and drawn again on all chains, the scan reset; other ops nothing.
void ANN_sel_ShowOrRefresh(std::int16_t op);

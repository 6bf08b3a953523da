// commands/annotate/ilist.cpp — the item list's least behaviour.
#include "commands/annotate/ilist.h"

std::int16_t ANN_ilist_GetFlag() { return 0; }

std::int32_t ANN_ilist_ReadHeader(ItemListBlock&) { return 1; }

void ANN_ilist_RowText(std::int32_t, const ItemNamePage&) {}

void ANN_ilist_RunPanel() {}

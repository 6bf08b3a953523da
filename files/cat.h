// files/cat.h — the catalogue dialogues of the drawing-file command (the
// selection list, the directory lists, the catalogue list and maintenance
// commands, the store and description dialogues). Not built yet: declared
// with the least the command needs.
#pragma once

#include <cstdint>

#include "files/head.h"

// The catalogue maintenance command in a mode: lists show nothing, so no
// drawing is chosen or loaded (status 0, loaded 0).
std::int16_t DWF_cat_ManageCommand(int mode, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& loaded);
// The catalogue list command in a mode: lists show nothing; the entry is kept.
std::int16_t DWF_cat_ListCommand(int mode, std::uint8_t entry[kDrawingEntryBytes]);

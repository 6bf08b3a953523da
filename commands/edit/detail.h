// commands/edit/detail.h — numbered details, as far as other subsystems read
// them. The table of numbered details is not built yet.
#pragma once

#include <cstdint>

#include "common/types.h"

// The detail number of a group or detail instance (payload word 11) and its
// index in the current model's table of numbered details: index 0 and the
// pair {0, 0} while the table is not built. Returns the number.
std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]);

// The current detail of the detail commands: its container element, its
// number word (0 or less while there is none) and its 8-character name.
struct DetailState {
    ElementHandle container;
    std::int16_t number = 0;
    char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
extern DetailState CURDETAIL;
void EDT_detail_ResetCurrent();

// The start of option 1 of command 12 once per run of the command: the
// placement of the next detail reference becomes the identity (position 0,
// no rotation, scale 1, not mirrored). The detail commands that place
// references are not built yet.
void EDT_detail_ResetPlacement();

// The detail selection of the detail commands, as far as the drawing
// preview reads it: the drive of the drawings offered (the current
// drawing's, EDT_detail_SelectionDrive).
struct DetailSelection {
    char drive = ' ';
};
extern DetailSelection DETAILSEL;
// DETAILSEL.drive, taken from the current drawing's entry.
char EDT_detail_SelectionDrive();

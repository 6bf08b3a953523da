// commands/edit/detail.h — the details command's state and the lookups other
// commands share: the detail an instance shows, and detail mode.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/detail.h"


// The reference drawing of the details command: the drawing details are
// fetched from and sent to.
struct DetailReference {
    char drive = ' ';
    char directory[4] = {' ', ' ', ' ', ' '};
    char field[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    char drawing[20] = {};
    std::uint8_t set = 0;
};

// The details command's state, kept between its runs: the current detail
// (its element and its index in the named-container list, 0 none) and its
// 8-character name, the row to run next, the library flag (the current
// drawing is the detail library drawing), the overview flag (the overview
// accompanies detail mode), the made-from-selection word and the reference
// drawing.
struct DetailState {
    ElementHandle container;
    std::int16_t number = 0;
    char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::int16_t row = 0;
    std::int16_t library = 0;
    std::int16_t overview = 0;
    std::int16_t fromSelection = 0;
    DetailReference reference;
};
extern DetailState DETAILSTATE;
void EDT_detail_ResetCurrent();
// Through a packing of the work model (files/pack): the current detail's
// element number before it (0 none), and after it the detail kept at the
// list slot that now holds that element; when the slot is empty (the detail
// is gone) the last detail of the list, as the details command takes it,
// and none at all when the list is empty.
std::uint16_t EDT_detail_CurrentNumber();
void EDT_detail_KeepAfterPack(std::int16_t slot);

// Detail mode of the details command: the current detail open as the
// model's sub-container, its menu and rows. Returns when the operator
// leaves it: event the last event class (0 when there is no detail), row
// the row of a detail-menu key that the top runs (placing, closing).
void EDT_detail_DetailMenu(std::int16_t& event, std::int16_t& row);

// The placement of the next detail reference (command 12's option 1) starts
// afresh: the rotation of the current container's view, scale 1, angle 0,
// not mirrored, spec words 3 to 7 and the attribute 0, attribute row 1; the
// scale and angle are shown (EDT_detail_ShowStatus 3 and 4).
void EDT_detail_ResetPlacement();

// The detail selection of the detail commands: the container-table row of
// the current detail, its detail number (0..999) and sheet (1..200), the
// first sheet of the current detail file less 1, the browse flag, the drive
// of the detail directory, its directory and qualifier, and the identifier of
// the detail file (blanks while none is known).
struct DetailSelection {
    std::int16_t containerRow = 0;
    std::int16_t spare = 0;
    std::int16_t detailNumber = 0;
    std::int16_t sheetNumber = 1;
    std::int16_t sheetBase = 0;
    std::int16_t browseFlag = 0;
    char drive = ' ';
    char directory[5] = {};
    char qualifier[7] = {};
    char detailId[20] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
extern DetailSelection DETAILSEL;
// The detail-work flag: 1 while detail references are placed and edited
// (option 1 of command 12, outside its browser), else 0.
extern std::int16_t DETAILWORK;
// DETAILSEL and DETAILWORK to their start values.
void EDT_detail_ResetSelection();
// DETAILSEL.drive, taken from the current drawing's entry.
char EDT_detail_SelectionDrive();

// commands/edit/width.h — line widths by value, option 3 of command 6
// (EDT_cmd_F26Panels, commands/edit/cmd.h): lines, arcs, curves, notes and
// type-21 elements get an explicit width registered in the work model's
// standard width table (width code 100); the option keeps a current value,
// edits the table, resets elements to width code 0, selects the elements of
// a width, copies another drawing's table, compares widths and sets the
// width of new elements. The current value and the one compared with are
// the size palette's (SHEETPALETTE.currentSize, secondSize); while the
// width for new elements is chosen, that width is the palette's reference
// (referenceSize, referenceFlag).
#pragma once

#include <cstdint>

struct WidthSet {
    std::int16_t paletteShown = 0;  // 1 while the size palette is shown
    std::int16_t forNewActive = 0;  // 1 while the width-for-new-elements worker runs
    std::int16_t kind = 0;          // unit kind 0..2 of the current value
    std::int16_t newSet = 0;        // 100 while an explicit width is set for new elements
    std::int16_t newKind = 0, newIndex = 0;
    float newValue = 0;
};
extern WidthSet WIDTHSET;
// Set when a recording starts: the first use of the current value clears it.
extern std::int16_t RECWIDTHRESET;
void EDT_width_Reset();

// The current value and the value compared with (the palette's current
// size and its second marked size).
float& EDT_width_Current();
float& EDT_width_CompareValue();
// The size palette's reference pick: while the width-for-new-elements
// worker runs with an explicit width set (the palette's reference mode,
// its reference entry that width), the picked value becomes current and,
// when the table holds it, the width new elements get (page 2 shown): 0.
// Outside that mode, or for a value refused (message 39 or 40, the width
// for new elements as it was): 1.
std::int16_t EDT_width_TakeReference(float value);

// Mode 1 from the located element, 2 a typed value already in the table, 3
// a typed value added when new, 4 the next value of the table: 0, 1
// failure, a negative palette position (mode 3 with the palette shown).
std::int16_t EDT_width_SetCurrent(std::int16_t mode, float value);
// 1-based index of the first entry within the width tolerance, 0 none.
std::int16_t EDT_width_FindInTable(float value);
// 0 removed, 2 not in the table, 3 still used, -1 no work model, 1 no table.
std::int16_t EDT_width_RemoveFromTable(float value);
// The palette after the current value changed: its entries made to follow
// the table; mode 1 draws all entries when the last listed value is not
// the current one, else (and in mode 2) the page that holds the current one.
void EDT_width_RefreshPalette(std::int16_t mode);
// Unit kind 0 -> 1 -> 2 -> 0; page 1 and the kind's menu shown.
void EDT_width_NextKind();
void EDT_width_SyncPalette();
// The menu of the current unit kind (the palette's pair while it is shown).
void EDT_sheet_ShowMenuRow();
// Page 1: the compare value and the current value; page 2: the width for
// new elements.
void EDT_sheet_ShowPage(std::int32_t page);
// Draws only the visible lines, arcs, type-21 elements, notes and curves of
// width code 100 with the current value and unit kind; the rest is
// deferred. ShowOnly erases the whole display first and walks every shown
// model; ShowOnlyInModel walks the current model.
void EDT_width_ShowOnly();
void EDT_width_ShowOnlyInModel();
void EDT_width_RedrawAll();

// The option's workers, each returning the status it ended with (the class
// of the event that ended it; -1 for a refused element; 0 done).
// Apply: the current value given to the picked element (event 1; no data
// takes it back and gives it again, by turns) or to every selected one
// (event 4 with selection set, which the apply clears); line type 8 and
// write-protected models never take it.
std::int16_t EDT_width_Apply(bool& selection, std::int16_t event);
// Picked (or selected) elements of width code 100 back to width code 0;
// no data right after a pick takes it back.
std::int16_t EDT_width_ResetToCode(bool& selection);
// The current value from a pick or typed; no data selects and marks the
// current container's elements of the current value and unit kind (those
// the worker marked before unmarked first).
std::int16_t EDT_width_SelectCurrent();
// The table edited: a typed value replaces the current one in the table
// (and in the container's elements that use it), or becomes current when
// listed; no data removes the current value (the next listed one, else the
// one before it, becomes current).
std::int16_t EDT_width_EditTable();
// Another drawing's table appended (use counts 0) to the work model's,
// refused while an entry of it is used: a typed identifier, or no data for
// the drawing files' question (EDT_width_LoadTableFromAsked), after which
// the option's lines, menus, palette and the display are shown again.
std::int16_t EDT_cmd_F26Page();
// The drawing files' question for a drawing, and its table appended: 0, 1
// when the drawing or its table cannot be read (nothing changed), 6 when
// the question was not answered.
std::int16_t EDT_width_LoadTableFromAsked();
// The width for new elements: no data turns it on (the current value) and
// off; picks and typed values change the current value, and with it, while
// on, the width for new elements.
std::int16_t EDT_width_ForNew();
// The value compared with: picked, typed (0 none; it must be in the table),
// or the current value by no data; the palette marks it.
std::int16_t EDT_width_Compare();

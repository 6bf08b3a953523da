// commands/edit/lstyle.h — patterned line styles and width codes, option 2
// of command 6 (EDT_cmd_F26Fields, commands/edit/cmd.h): lines, arcs,
// curves and type-21 elements get a style 101..118 (or plain, 0) and a
// standard width 0..12, chosen on the line-type palette, by typed names or
// from an element; the pattern's start point is set; the pair for new
// elements is chosen.
//
// Styles come in six palette groups (the line-type table of
// commands/edit/ltype.h): group 1 codes 101..106, 2 110..114, 3 107..109,
// 4 115..116, 5 117..118, 6 plain (code 0). The palette's shared state
// (SHEETPALETTE) holds the current pair's place: its group (selectedType),
// each group's entry (currentPattern) and the width row (step, width code
// + 1).
#pragma once

#include <cstdint>

#include "common/types.h"

struct StylePalette {
    std::int16_t shown = 0;          // 1 while the palette is shown
    std::int16_t forNewActive = 0;   // 1 while the styles-for-new-elements worker runs
    std::int16_t playbackShown = 0;  // the palette would have been shown in a prompt-less playback
    std::int16_t valid = 0;          // a current pair was placed on the palette
    std::int16_t newGroup = 6, newValid = 0, newEntry = 1, newWidthRow = 1;  // the new elements' pair
    std::int16_t styleCode = 0;      // current style: 0 or 101..118
    std::int16_t widthCode = 0;      // current width 0..12; 100 while widths by value were used last
    std::int16_t newStyleCode = 0;   // style for new elements: 0 none, -1 plain, 101..118
    std::int16_t newWidthCode = 0;   // width code for new elements 0..12
    std::int16_t newPending = 0;     // the worker applies each palette choice to new elements
    std::int16_t keptWidthCode = 0;  // widthCode while the option does not run
};
extern StylePalette STYLEPAL;
void EDT_lstyle_Reset();

// The width for new elements beside the store's size code and value: its
// unit kind and table index (code 100).
struct NewWidth {
    std::int16_t kind = 0;
    std::int16_t index = 0;
};
extern NewWidth NEWWIDTH;

// The group (1..6) and entry of a style code; codes outside the groups give
// group 6, entry 1. The code of a group and entry: -1 outside.
void EDT_lstyle_GroupOf(std::int16_t code, std::int16_t& group, std::int16_t& entry);
std::int16_t EDT_lstyle_CodeOf(std::int16_t group, std::int16_t entry);

// Kind 1 places the current pair on the palette and shows it (message 6);
// kind 2 takes the palette's place as the current pair (message 6); kind 3
// shows the pair for new elements (message 8) or that there is none (7).
// 0, or 1 for another kind or a pair that does not convert.
std::int16_t EDT_sheet_FieldHandler(std::int32_t kind);
// 1: the current pair onto the palette; 2: the new elements' pair into the
// new fields. 0 or 1.
std::int16_t EDT_sheet_ValidateField(std::int16_t kind);
// The palette's group, entry and row as the current style and width code: 0 or 1.
std::int16_t EDT_sheet_ValidatePage();
// The current pair becomes the pair of new elements: 0 or 1.
std::int16_t EDT_sheet_ApplyFieldPair();
// The style new elements take: 0, -1 and 101..118 as they are, 201..218
// less 100; 1 for any other code.
std::int16_t EDT_lstyle_SetNewStyleCode(std::int16_t code);
// The width new elements take: a code other than 100 is stored (kind,
// index and value 0): 0. Code 100: a value of 0 gives 1; a value not in the
// work model's standard width table, or no readable table, gives 2;
// otherwise code, kind, 1-based index and value are stored: 0.
std::int16_t EDT_sheet_CheckValue(std::int16_t code, std::int16_t kind, float value);

// The typed style and width names: 0 with kind (1 both, 2 the style, 3 the
// width) set on the palette; -1 with the kind of the message to show (1
// when the text itself is malformed).
std::int16_t EDT_lstyle_ParseTyped(std::int16_t& kind);
// The first style of groups 1..6 (entries in order) whose 4-character name
// is name (upper case, blank-filled): true with its group and entry. The
// first width row 1..13 whose 2-character name is name: true with the row.
bool EDT_lstyle_FindStyleName(const char name[4], std::int16_t& group, std::int16_t& entry);
bool EDT_lstyle_FindWidthName(const char name[2], std::int16_t& row);

// The option's workers, each returning the status it ended with (the class
// of the event that ended it; -1 for a refused element; 0 done).
// Apply: the current pair given to the picked element (event 1; no data
// takes it back and gives it again, by turns) or to every selected line,
// arc, curve and type-21 element (event 4 with selection set, which the
// apply clears).
std::int16_t EDT_lstyle_Apply(bool& selection, std::int16_t event);
// The current pair taken from a picked element.
std::int16_t EDT_lstyle_TakeFromElement();
// The pair for new elements: no data turns it on (the current pair) and
// off; picks and typed names change the current pair, and with it, while
// on, the new elements' pair.
std::int16_t EDT_lstyle_ForNew();
// Where the dash pattern of a picked patterned line or arc (or of the
// selected ones) starts: a keyed point, typed x, y, a point element or the
// crossing with a picked element.
std::int16_t EDT_lstyle_PatternStart(bool& selection);
// The pattern offset that makes the dash pattern of a patterned line or
// arc start at (x, y); the style becomes 201..218. 0, or 1 refused.
std::int16_t EDT_lstyle_SetPatternStartAt(const ElementHandle& h, float x, float y);
// Draws only the visible lines, arcs, curves and type-21 elements of the
// current pair (the style or its offset form); the rest is deferred.
// ShowOnly erases the whole display first and walks every shown model;
// ShowOnlyInModel walks the current model.
void EDT_lstyle_ShowOnly();
void EDT_lstyle_ShowOnlyInModel();
void EDT_lstyle_RedrawAll();
// Shows or hides the palette by STYLEPAL.shown (never while playing back
// without prompts).
void EDT_lstyle_SyncPalette();
// Fills the palette's starting places where they are 0.
void EDT_lstyle_InitPalette();
// Puts every word of STYLEPAL and the palette's places that is outside its
// table (after a restore from a state file) to its start value.
void EDT_lstyle_CheckWords();

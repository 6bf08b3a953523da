// toolkit/pal.h — the line-type samples of the line-type palette: a dashed
// line across an entry's box (-1..1 both ways), drawn from the dash and gap
// lengths of a line type's pattern, symmetric about the entry's centre.
#pragma once

#include <cstdint>
#include <vector>

// One line type of the sheet set-up command's table (read only here).
struct LineTypeRecord {
    const float* lengths = nullptr;  // pattern k owns lengths (k - 1) x perPattern .. + perPattern - 1
    std::int16_t perPattern = 0;     // lengths per pattern (at most 4 are used)
    std::int16_t patterns = 0;       // patterns of the type
    const char (*names)[5] = nullptr; // each pattern's 4-character name, zero-ended
};

// The sample's extent and height in the entry's box, and the scale of the
// pattern lengths in it.
inline constexpr float kSampleHalfWidth = 0.75f;
inline constexpr float kSampleY = -0.35f;
inline constexpr float kSampleScale = 1.0f / 40.0f;
// A type-1 dash or a type-2 short dash longer than these (scaled) shows no
// pattern: one dash would fill the sample.
inline constexpr float kSampleLimit1 = 1.5f;
inline constexpr float kSampleLimit2 = 0.5f;

// Draws the sample of line type 1..6 and pattern 1..n into the current
// window: the ground line in one colour, the pattern's dashes over it in the
// other (types 1 and 2: interface colour 1 ground, the drawing colour's
// dashes; types 3..6 the other way round). A pattern the type does not have
// draws the ground line only; a type outside 1..6 draws nothing.
void UIT_pal_DrawLineType(std::int16_t type, std::int16_t pattern);

// --- Option palettes ---------------------------------------------------------------------
// Three floating windows (each an object with a new id under the root, in a
// pane with title and resizing, hidden when made) that commands keep beside
// the drawing: 1 the names of the numbered-item command's item list, ten a
// page; 2 the sheet set-up command's six line types with their current
// patterns and a field of 13 numbered steps; 3 the work model's standard
// sizes, ten a page. Each builds its panel (paging and toggle buttons) from
// its description and draws its entries as segments of its window; a
// listener takes the events while it is shown.

struct Panel;
struct RawEvent;

inline constexpr int kPaletteRows = 10;
inline constexpr int kItemNameChars = 8;
inline constexpr int kItemLineChars = 82;
// A name equal to this ends its page.
inline constexpr char kEmptyItemName[kItemNameChars + 1] = "        ";
inline constexpr int kLineTypes = 6;
inline constexpr int kNumberedSteps = 13;
inline constexpr int kPatternNameChars = 4;
// Segment keys of the palettes' entries: kPaletteTag | palette << 20 | page << 4 | row.
inline constexpr std::int32_t kPaletteTag = 0x0A000000;
inline constexpr std::int32_t kPaletteTabRow = 15;
// Keys of the palettes' panel items (descriptions kvpal1, kvpal2, kvpal3):
// items 0..3 of the palette.
inline constexpr std::int32_t kPaletteItemKey = 10;

// One block of the item-list file: ten lines and the length of each.
struct ItemListBlock {
    char lines[kPaletteRows][kItemLineChars] = {};
    std::int16_t lengths[kPaletteRows] = {};
};
struct ItemNamePage {
    std::int32_t number = 0;
    std::int32_t tab = 0;  // the tab's segment
    char names[kPaletteRows][kItemNameChars + 1] = {};
};
struct ItemNamePalette {
    std::int32_t id = -1;
    std::int16_t pending = 0;     // hiding shows the command's prompt again
    std::vector<ItemNamePage> pages;
    std::int32_t currentPage = 0;  // number of the page shown, 0 none
    std::int32_t selected = 0;     // the selected name's segment
    // The current name, shared with the numbered-item command.
    char name[kItemNameChars + 1] = {};
    std::int32_t namePage = 0;
    std::int16_t nameIndex = 0;  // 1..10 on its page
};
extern ItemNamePalette ITEMPALETTE;

// What the palettes read and write of the sheet set-up command; the command
// owns it (toolkit/services.h hands it over).
struct SheetPaletteState {
    std::int16_t currentPattern[kLineTypes] = {1, 1, 1, 1, 1, 1};
    std::int16_t selectedType = 1;  // 1..6
    std::int16_t step = 1;          // 1..13
    // The two numbers each step shows (entries 1..13 used).
    std::int16_t stepNumbers[2][kNumberedSteps + 1] = {};
    float currentSize = 0;
    float referenceSize = 0;
    float secondSize = 0;
    std::int16_t referenceFlag = 0;
    std::int16_t mode = 0;   // 100: sizes are picked as the reference
    float tolerance = 0;     // a picked size matches a standard size this close
};

struct LineTypePalette {
    std::int32_t id = -1;
    std::int16_t pending = 0;
    // The six entries and, seventh, the numbered field: segment, type, pattern.
    std::int32_t segments[kLineTypes + 1] = {};
    std::int16_t types[kLineTypes + 1] = {};
    std::int16_t patterns[kLineTypes + 1] = {};
    std::int32_t selected = 0;   // the selected entry's segment
    std::int32_t lit = 0;        // the entry under the pointer
    std::int16_t shownStep = 0;  // the step the field shows
};
extern LineTypePalette LINETYPEPALETTE;

struct SizePalette {
    std::int32_t id = -1;
    std::int16_t pending = 0;
    std::vector<float> values;     // the entries in the order shown
    std::int32_t pageCount = 0;
    std::int32_t currentPage = 0;  // 0 none
    std::int32_t row = 0;          // entries on the last page, 0..9 (0: full or none)
    std::int16_t sort = 0;
    std::int32_t marks[2] = {};    // the reference and the second marked entries' segments
    std::int32_t selected = 0;
    std::int32_t lit = 0;
};
extern SizePalette SIZEPALETTE;

// Create: 0 also when it exists (palette 3 then refreshes); -6 no free id or,
// for palette 1, an inconsistent item-list file; the object store's error.
std::int32_t UIT_pal_CreateOptions1();
std::int32_t UIT_pal_CreateOptions2();
std::int32_t UIT_pal_CreateOptions3();
// Show: visible and listening. Hide: hidden, not listening; with the pending
// flag set the command's prompt is shown again, and the flag cleared.
std::int32_t UIT_pal_ShowOptions1();
std::int32_t UIT_pal_ShowOptions2();
std::int32_t UIT_pal_ShowOptions3();
std::int32_t UIT_pal_HideOptions1();
std::int32_t UIT_pal_HideOptions2();
std::int32_t UIT_pal_HideOptions3();
std::int32_t UIT_pal_DestroyOptions1();
std::int32_t UIT_pal_DestroyOptions2();
// The listeners: 0 consumed, -1 not the palette's.
std::int32_t UIT_pal_Options1Input(RawEvent* raw, std::int16_t* eventWord);
std::int32_t UIT_pal_Options2Input(RawEvent* raw, std::int16_t* eventWord);
std::int32_t UIT_pal_Options3Input(RawEvent* raw, std::int16_t* eventWord);

// Palette 1: the page numbered ITEMPALETTE.currentPage shown (its tab lit)
// and handed to the command's list when that is open; 0 when there is none.
std::int32_t UIT_pal_SelectPage();
// Palette 2: the selected type's entry redrawn with its current pattern and
// marked; the numbered field redrawn when its step changed.
std::int32_t UIT_pal_DrawValue();
std::int32_t UIT_pal_DrawLabel();
// Palette 3.
std::int32_t UIT_pal_Refresh();
std::int32_t UIT_pal_DrawEntries();
// The page that holds the current size, marked: its number, 0 when none.
std::int32_t UIT_pal_FindValuePage();
std::int32_t UIT_pal_AppendEntry();
std::int32_t UIT_pal_RemoveLastEntry();
std::int32_t UIT_pal_ClearMark();
std::int32_t UIT_pal_FreeEntries();

// The panel of palette 1..3; null while none is built.
Panel* UIT_pal_Panel(int palette);

void UIT_pal_Reset();

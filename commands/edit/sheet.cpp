// commands/edit/sheet.cpp — the test that keeps elements made before a recording out of
// whole-model scans, and the appearance settings saved and restored.
#include "commands/edit/sheet.h"

#include <algorithm>
#include <bit>

#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/width.h"
#include "display/colour.h"
#include "session/pick.h"
#include "session/spnl.h"
#include "store/rec.h"

// Tells whether an element predates the running recording, and copies the appearance settings to
// and from flat arrays of words. The exclusion test has two forms over the CREATED table: this one
// walks the table at each call, while an ExclusionScan reads it once when constructed and does not
// see elements recorded later. EDT_sheet_SaveWords and EDT_sheet_RestoreWords must use the same
// index for the same setting, because a word's position is its only label.
std::int16_t EDT_sheet_IsExcluded(std::uint16_t number) {
    if (InputMode == 0) return 0;
    // The count is clamped to the table's capacity, so a count out of range cannot carry the loop
    // past the rows.
    const int count = std::clamp<int>(CREATED.count, 0, kCreatedCapacity);
    for (int i = 0; i < count; ++i)
        if (CREATED.rows[i].number == number) return 0;
    return 1;
}

namespace {
constexpr std::int16_t kLastColour = 120;
}  // namespace

ExclusionScan::ExclusionScan() : active_(InputMode != 0) {
    if (!active_) return;
    // One flag for each value of a 16-bit element number, so a number indexes the set without a
    // range test.
    made_.assign(65536, false);
    const int count = std::clamp<int>(CREATED.count, 0, kCreatedCapacity);
    for (int i = 0; i < count; ++i) made_[CREATED.rows[i].number] = true;
}

void EDT_sheet_SaveWords(AppearanceWords& out) {
    out = AppearanceWords{};
    out.colour[0] = COLOURWORDS.current;
    out.colour[1] = COLOURWORDS.panelShown;
    out.colour[2] = COLOURWORDS.mode;
    out.colour[3] = COLOURWORDS.commandState;
    out.colour[4] = COLOUROVERRIDE.mode;
    out.colour[5] = COLOUROVERRIDE.colour;

    const SheetPaletteState& s = SHEETPALETTE;
    out.palette[0] = STYLEPAL.shown;
    out.palette[1] = STYLEPAL.styleCode;
    out.palette[2] = STYLEPAL.widthCode;
    out.palette[3] = s.step;
    out.palette[4] = s.selectedType;
    // Groups count from 1 and the pattern table from 0: group 3 is read from entry 2, and a group
    // out of range is saved as 0.
    out.palette[5] = s.selectedType >= 1 && s.selectedType <= kLineTypes ? s.currentPattern[s.selectedType - 1] : 0;
    out.palette[6] = STYLEPAL.newStyleCode;
    out.palette[7] = STYLEPAL.newWidthCode;

    out.pages[0] = WIDTHSET.paletteShown;
    out.pages[1] = WIDTHSET.kind;
    out.pages[2] = WIDTHSET.newSet;
    out.pages[3] = WIDTHSET.newKind;
    out.pages[4] = WIDTHSET.newIndex;
    // The bits are copied unconverted, so the width comes back exactly.
    out.values[0] = std::bit_cast<std::int32_t>(EDT_width_Current());
    out.values[1] = std::bit_cast<std::int32_t>(WIDTHSET.newValue);
}

void EDT_sheet_RestoreWords(const AppearanceWords& in) {
    auto inRange = [](std::int16_t v, int low, int high) { return v >= low && v <= high; };
    COLOURWORDS.current = inRange(in.colour[0], 1, kLastColour) ? in.colour[0] : ColourWords{}.current;
    COLOURWORDS.panelShown = inRange(in.colour[1], 0, 1) ? in.colour[1] : ColourWords{}.panelShown;
    COLOURWORDS.mode = inRange(in.colour[2], 0, 5) ? in.colour[2] : ColourWords{}.mode;
    COLOURWORDS.commandState = inRange(in.colour[3], 0, 2) ? in.colour[3] : ColourWords{}.commandState;
    // The colour for new elements, and the panel's mark of it.
    if (in.colour[4] == 1 && inRange(in.colour[5], 1, kLastColour)) {
        COLOUROVERRIDE.mode = 1;
        COLOUROVERRIDE.colour = in.colour[5];
    } else {
        COLOUROVERRIDE.mode = 0;
        // With the override off, colour 0 is accepted too, which the branch above refuses.
        COLOUROVERRIDE.colour = inRange(in.colour[5], 0, kLastColour) ? in.colour[5] : 0;
    }
    COLOURWORDS.altSwitch = COLOUROVERRIDE.mode;
    // The panel's mark is one below the colour: 5 gives 4, and 0 gives -1.
    COLOURWORDS.altColour = static_cast<std::int16_t>(COLOUROVERRIDE.colour - 1);

    SheetPaletteState& s = SHEETPALETTE;
    STYLEPAL.shown = in.palette[0];
    STYLEPAL.styleCode = in.palette[1];
    STYLEPAL.widthCode = in.palette[2];
    s.step = in.palette[3];
    s.selectedType = in.palette[4];
    // The group is restored first because it picks the entry to write; a group out of range leaves
    // the patterns as they are.
    if (s.selectedType >= 1 && s.selectedType <= kLineTypes) s.currentPattern[s.selectedType - 1] = in.palette[5];
    STYLEPAL.newStyleCode = in.palette[6];
    STYLEPAL.newWidthCode = in.palette[7];
    // The style option's own width code while widths by value were used
    // last is the palette's width row.
    STYLEPAL.keptWidthCode = STYLEPAL.widthCode == 100 ? static_cast<std::int16_t>(s.step - 1) : STYLEPAL.widthCode;

    WIDTHSET.paletteShown = in.pages[0];
    WIDTHSET.kind = in.pages[1];
    WIDTHSET.newSet = in.pages[2];
    WIDTHSET.newKind = in.pages[3];
    WIDTHSET.newIndex = in.pages[4];
    EDT_width_Current() = std::bit_cast<float>(in.values[0]);
    WIDTHSET.newValue = std::bit_cast<float>(in.values[1]);
}

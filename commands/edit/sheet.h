// commands/edit/sheet.h — what the appearance command shares with the rest
// of the program: the test that keeps elements made before a recording out
// of whole-model scans while the command recorder records or plays back,
// and what the colour panel asks of it (the status of the colour settings,
// the display of the current colour's elements).
#pragma once

#include <cstdint>
#include <vector>

// 1 when the command recorder records or plays back (InputMode not 0) and
// the element number is not one of the elements made since it started (the
// created-elements table), else 0.
std::int16_t EDT_sheet_IsExcluded(std::uint16_t number);

// The same test for a whole-model scan: the table is read once into a set
// of element numbers, so that each element costs one look-up.
class ExclusionScan {
public:
    ExclusionScan();
    bool Excluded(std::uint16_t number) const { return active_ && !made_[number]; }

private:
    bool active_ = false;
    std::vector<bool> made_;
};

// Shows the current colour (message 14) when one is set, then the colour
// for new elements (message 16) or that there is none (message 15).
void EDT_sheet_ShowStatus();
// Erases the whole display and draws only the visible elements of the
// current colour; every other element is deferred.
void EDT_sheet_RedrawAll();

// The appearance command's words in the session state file, in the order
// they are written there:
// - colour: the current colour, the colour panel's flag, the colour mode
//   (the word the colour panel shares with the colour option), the display
//   state, then the colour for new elements: on (1) or off, its colour;
// - palette: the style palette's shown flag, the current style and width
//   codes, the palette's width row and group, that group's entry, the style
//   and width codes for new elements;
// - pages: the width palette's shown flag, the unit kind of the current
//   width, the width for new elements (100 while set), its unit kind and
//   table index; values: the bits of the current width and of the width for
//   new elements (32-bit reals).
struct AppearanceWords {
    std::int16_t colour[6] = {};
    std::int16_t palette[8] = {};
    std::int16_t pages[5] = {};
    std::int32_t values[2] = {};
};
void EDT_sheet_SaveWords(AppearanceWords& out);
// Puts the words back. A colour word outside its range takes its start
// value at once (the colour panel reads them outside the command); the
// palette and page words are checked when their option starts.
void EDT_sheet_RestoreWords(const AppearanceWords& in);

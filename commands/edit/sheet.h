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

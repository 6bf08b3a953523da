// commands/edit/detail_ref.h — option 1 of command 12: sheets of detail files
// placed into the current drawing as detail references (2002/0), each with
// a detail label (3018/5) when its detail holds an anchor; the checks of the
// detail drive, the status line of the option and the label refresh that
// brings labels back in line with their details' anchors.
#pragma once

#include <cstdint>

#include "common/types.h"

// The option's status messages: part 0 all, 1 the detail file's identifier,
// 2 the sheet, 3 the scale, 4 the angle; the drive is shown with every part.
void EDT_detail_ShowStatus(std::int16_t part);

// The drive of the current drawing's entry can be searched: status 0, else 3000.
void EDT_comp_CheckDriveQuiet(Status& status);
// The drive letter drive[0] (upper- or lower-case; drive[1] its terminator)
// put into the current drawing's entry for the quiet check, the entry given
// back after it: status 0, else 3000 (also for anything but a letter).
void EDT_comp_CheckDetailDrive(const char drive[2], Status& status);

// A typed sheet number: 1.0 to 200.0, truncated; false for other values
// (nothing changed).
bool EDT_detail_SheetOfReal(double value, std::int16_t& sheet);

// A typed drive letter: the first character of text (n characters) when it
// is a letter the drive table maps to a directory that can be searched; it
// is upper-cased into DETAILSEL.drive and 0 returned. Otherwise 88 and
// DETAILSEL is unchanged.
std::int16_t EDT_detail_TakeDriveLetter(const char* text, int n);

// True when the drive of the current drawing has too little room to read
// detail files: less than the current model's size plus 100,000 bytes free,
// or a drive that cannot be measured.
bool EDT_detail_LowSpace();

// DETAILSEL's sheet in the work model: found loaded there, else (unless
// noTransfer) transferred from its detail file; row = its container-table
// row, and the identifier and first sheet rebuilt. Status 0; 2 not loaded
// and not to be transferred; 9 the sheet cannot be had; the transfer's
// status (90 the detail file cannot be loaded, 100 no room).
Status EDT_detail_LoadSheet(bool noTransfer, std::int16_t& row);

// Places a reference to DETAILSEL's detail and sheet at position at (drawing
// coordinates) with COMPSTATE's rotation, scale, mirror flag and attribute:
// the sheet is taken as loaded in the work model or transferred from its
// detail file first; with an anchor in the detail the reference comes with
// its label (placed = the label, else the reference). Status 0; 9 the sheet
// cannot be had; 90 the detail file cannot be loaded; 100 no room; 1 a
// placement that is no number.
Status EDT_detail_PlaceReference(const float at[2], ElementHandle& placed);
// Takes back a reference just placed, or a label with its reference and
// notes (unlinked from the label, erased and deleted one by one); placed
// becomes empty.
void EDT_detail_TakeBackReference(ElementHandle& placed);

// The label refresh: every detail reference whose detail has an anchor gets
// a label, and every label's notes are rebuilt on its anchor's text fields.
// status in: -9999 deletion mode (obsolete labels and surplus notes are
// deleted), anything else normal mode. Out: 1 when the store refused a label
// or note, -9999 when obsolete labels or surplus notes were found, otherwise
// as it came in.
void EDT_comp_RebuildMembers(Status& status);

// Reads placed element h (the element of the locator event) into COMPSTATE
// for editing: kind 9 for a write-protected model or an element that is no
// placed element, else EDT_comp_KindOf's kind. The element becomes
// COMPSTATE.picked; kinds 0 to 3 give their attribute words 0 to 7 to spec;
// kinds 0 to 2 their 6 placement dwords (kinds 0 and 1 also the table row of
// payload word 11, and the placement scale as the scale field; kind 2 scale
// 1); a reference's row becomes the current detail. A label (kind 4) does so
// through its reference (member 0). Kinds 0 to 2 and 4 set the angle to the
// placement's rotation relative to the current container's direction.
void EDT_detail_ReadPicked(const ElementHandle& h, std::int16_t& kind);

// Writes COMPSTATE back into the picked element: attribute words 0 to 7;
// kinds 0 and 1 the placement and table row (the definition's use count or
// the row's count taken off and put back around the write), kind 2 the
// position, direction and mirror flag (its length kept), kind 3 attributes
// only; then the element is unmarked and drawn again. Kind 9 does nothing.
// mode: 1 attributes, scale or a reset placement, 2 and 5 rotation, 3
// mirror, 4 flip, 6 the reference only (the same write for these kinds).
void EDT_detail_ApplyPlacement(std::int16_t mode);

// Writes COMPSTATE's attributes, placement and row into the picked label's
// reference (member 0, its row's count taken off and put back) and moves the
// label's notes from the reference's old placement to the new one: modes 1,
// 2 and 5 move them, 4 (the mirror flag changed) mirrors each note about the
// placement's axis, 3 (the direction also turned half round) mirrors each
// about the line through the placement point square to its direction, the
// notes kept readable; 0 and 6 rewrite the reference only. Modes outside
// 0..6 change nothing; nor does a protected model or a label that names no
// reference.
void EDT_detail_ApplyLabelPlacement(std::int16_t mode);

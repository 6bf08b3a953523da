// commands/edit/detail_change.h — editing placed details in option 1 of command 12:
// the change menu's loop on a picked instance, reference, marker or detail
// label (scale, rotation, mirror, flip, the label's texts), the text editor
// of detail labels, the copy of a detail onto placed references and labels,
// and the option's passes of its change and copy modes.
#pragma once

#include <cstdint>

#include "common/types.h"

// The change menu (line message 5, key group 5) and its rows.
inline constexpr std::int16_t kEditMenu = 5;
inline constexpr std::int16_t kEditRowPick = 0, kEditRowScale = 1, kEditRowRotation = 2, kEditRowMirror = 3,
                              kEditRowFlip = 4, kEditRowText = 5;

// The change loop on COMPSTATE.picked, as EDT_detail_ReadPicked read it.
// Instances, references and labels first take the current attribute
// (COMPSTATE.attribute into spec word 3, written at once); other kinds only
// get the row highlighted. Then, row by row: 0 waits for the next pick; 1
// asks for a scale above 0 (no data applies the kept scale); 2 asks for the
// direction (a picked element, a typed angle, no data the last angle); 3
// mirrors (direction turned half round, mirror flag changed); 4 flips (the
// mirror flag alone); 5 edits a label's texts. While the option changes
// placed elements (COMPSTATE.mode 2) a pick reads the new element (instances
// and references go on with the scale, labels with their texts) and no data
// or a typed value goes on; otherwise the loop ends after one action. A key
// of the change menu goes on with its row; another key or a command ends
// with event its class. At the end the element is unmarked, row is 0 and
// the menu's highlight is removed.
void EDT_detail_EditPicked(std::int16_t& row, std::int16_t& event);

// The texts of the picked detail label (COMPSTATE.picked), note by note:
// each note is offered with its text (the anchor field's own text in place
// of the placeholder) and the field's length; a typed text, cut to that
// length (empty or a single blank: the placeholder), is written into the
// note; no data goes to the next note (after the last back to the first); a
// pick of one of the label's notes goes to it. A note whose field has no
// length is deleted on a confirming no data. A label left without notes is
// deleted and its reference becomes the picked element (event 0). A key or
// a command ends the editor with event its class.
void EDT_detail_EditLabelText(std::int16_t& event);

// Copies the detail of sourceRow (a container-table row; sourceLabel 1 when
// the source is a labelled detail, whose anchor is COMPSTATE.anchorCopy)
// onto target, a detail reference or label read by EDT_detail_ReadPicked:
// - a reference from a reference: it now shows the source's sheet;
// - a reference from a label: a new reference with the target's placement
//   and the source row is stored with its label, the old one deleted;
// - a label from a reference: the label and its notes go, its reference
//   stays and shows the source's sheet;
// - a label from a label: its reference shows the source's sheet and its
//   notes are laid on the source anchor's fields, keeping their own texts
//   (cut or padded to each field's length; placeholder notes stay
//   placeholders); missing fields get placeholder notes, surplus notes go.
// COMPSTATE.picked is the element that now stands for the target. Status 0;
// 1 a target or source that cannot be used (nothing changed); a store
// status (100 no room) when a new reference or note could not be stored.
void EDT_detail_CopyToTarget(const ElementHandle& target, std::int16_t sourceLabel, std::int16_t sourceRow,
                             Status& status);

// What one run of option 1 keeps for its change and copy modes.
struct PlacedEditRun {
    std::int16_t phase = 1;        // 1 nothing picked yet, 2 an element picked (a source chosen), 3 copied
    bool lowSpace = false;         // too little room to read detail files
    bool driveFailed = false;      // the detail directory was not found
    std::int16_t sourceRow = 0;    // the copy's source: container-table row,
    std::int16_t sourceType = 0;   // element type (2002 or 3018)
    std::int16_t sourceLabel = 0;  // and 1 when the detail has an anchor
};

// One pass of the change mode (option 1 mode 2): a picked placed element is
// read and edited (EDT_detail_EditPicked), no data resets the placement of
// the element picked last. Returns the class of an event left to the
// option (a key, a command), else 0.
std::int16_t EDT_detail_ChangePass(PlacedEditRun& run);
// One pass of the copy mode (option 1 mode 3): first the source (a picked
// reference or label, or a typed sheet), then each picked reference or
// label gets its detail; no data after a copy resets the placement of the
// element copied onto. Returns the class of an event left to the option,
// else 0.
std::int16_t EDT_detail_CopyPass(PlacedEditRun& run);

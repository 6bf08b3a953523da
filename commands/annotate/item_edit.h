// commands/annotate/item_edit.h — editing the parts of the current item
// number (row 3 of the numbered-items command's mode menus): selecting a
// part by an element or by stepping, adding and removing elements,
// deleting a part (a second no-data input cancels), changing a reference
// number or tag text, and for column parts moving the value to another
// note, changing the column kind and entering the value.
#pragma once

#include <cstdint>

#include "common/types.h"

// The first part of the current item number becomes current (marked, its
// message and menu shown): 0, or 1 when the item number has no part.
std::int16_t ANN_item_FirstPart();
// event 1 (a located element) selects the part that owns it; event 4 steps
// to the next part of the same kind.
void ANN_item_SelectPart(std::int16_t event);
// The edit loops: column mode (tagMode 0) and tag mode (1).
void ANN_item_EditParts(std::int16_t tagMode, std::int16_t& event);
// The options of the edit loop; each returns the event that ended it.
void ANN_item_AddRemoveElements(std::int16_t& event);
void ANN_item_DeletePart(std::int16_t& event);
void ANN_item_ChangeReference(std::int16_t& event);
void ANN_item_ChangeTag(std::int16_t& event);
void ANN_item_MoveValueNote(std::int16_t& event);
void ANN_item_ChangeColumnKind(std::int16_t& event);
void ANN_item_EnterValue(std::int16_t& event);

// What the numbered-items command shares with the editing: the item number
// stepped by a menu row (0 when it changed), a typed item number taken (0),
// and the reset after a store failure (the event that ended its wait).
std::int16_t ANN_item_StepNumber(std::int16_t row);
std::int16_t ANN_item_ShowPosition();
void ANN_item_ResetPrompt(std::int16_t& event);
// Releases a part made in part (its owners, protect flags, value member
// and members) and deletes it.
void ANN_item_DiscardPart(const ElementHandle& p);

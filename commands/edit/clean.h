// commands/edit/clean.h — command 20, clean-up of the work model: hiding and
// deleting picked or selected elements, deleting loose points, showing,
// hiding and deleting dimensions, the three-step clean-up sequence, and the
// model check with compaction. Messages of section 20.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::int16_t kCleanSection = 20;

// The option menu (line message 1), cleared lines 2 and 3; row = 3 and
// hasSelection = 1 when the selection list holds an element.
void EDT_clean_InitMenu(std::int16_t& hasSelection, std::int16_t& row);
// Row 1: marks a picked element (a composite or annotation with its
// members), or takes the mark of a marked one away; no data to the first
// question ends the marking, any other answer than a pick after a mark ends
// the row. Begin and End draw the current container of every shown model of
// the display list (or of the current model) again with its marks.
void EDT_clean_MarkPicked(std::int16_t& event);
void EDT_clean_BeginMarking();
void EDT_clean_EndMarking();
// Row 2: hides picked elements (or, with a selection, takes the selection's
// highlight away on no data).
void EDT_clean_HidePicked(std::int16_t& hasSelection, std::int16_t& event);
// Row 3: deletes picked elements, or the selection after a second no-data
// question (no data to that keeps the elements).
void EDT_clean_DeletePicked(std::int16_t& hasSelection, std::int16_t& event);
// Picks and deletes one element after another; no data after a pick shows the
// element again (and ends when there is a selection).
void EDT_clean_PickAndDelete(std::int16_t hasSelection, std::int16_t& event);
// Row 5: on no data deletes the shown, modifiable points (type 1, subtype 0)
// of the selection, or else of the current container (those of line style 7
// stay). The count deleted.
int EDT_clean_DeletePoints(std::int16_t& hasSelection, std::int16_t& event);
int EDT_clean_DeleteSelectedPoints(std::int16_t& hasSelection);
int EDT_clean_DeleteModelPoints();
// Dimensions (types of class 3) of the current model: mode 1 shows the hidden
// ones, 2 hides the shown ones, 3 (current container) and 4 (all containers)
// delete the shown, modifiable ones whose value is not negative.
void EDT_clean_Dimensions(int mode);
// The same on every shown model of the display list (the current model
// alone without a list or inside an open sub-container).
void EDT_clean_DimensionsInShownModels(int mode);
// Deletes the shown, modifiable annotations: lines of style 8, composites
// (2002) of subtypes 0, 1, 3..8, notes that belong to no dimension,
// dimensions and label composites (3018). Mode 1 the current container, 2
// every container.
void EDT_clean_DeleteAnnotations(int mode);
// DeleteAnnotations on every shown model of the display list that is not
// write-protected (the current model alone without a list or inside an open
// sub-container).
void EDT_clean_ForEachShownModel(int mode);
// Row 8: dimensions, annotations of the current container, then of every
// container, each step on a no-data answer.
void EDT_clean_Sequence(std::int16_t& event);
// Frees the image memory blocks the store records for raster element h
// (once it is deleted): other elements' blocks stay. err 1 when none was
// recorded for it.
void EDT_raster_FreeImageBlock(const ElementHandle& h, std::int16_t& err);

// The command top; status 1 at the end.
void EDT_cmd_F20CleanUp(std::int16_t& status);
void EDT_cmd_RunF20(std::int16_t& status, std::int32_t);

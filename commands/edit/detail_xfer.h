// commands/edit/detail_xfer.h — details between drawings: a detail of one
// model copied, with the details its instances show, into another as new
// details.
#pragma once

#include <cstdint>

#include "common/types.h"

// Results of EDT_detail_MergeModel besides 0 and the event classes.
inline constexpr std::int16_t kMergeFailed = 7;
inline constexpr std::int16_t kMergeTooDeep = 8;
// A tree nesting this deep or deeper is not copied.
inline constexpr std::int16_t kMergeDepthLimit = 7;

// Mode 1 copies the tree of container h of the selected (source) model
// (h a detail open as its sub-container when is_sub is 1, else a drawing
// container) into the work model: every container of the tree becomes a
// new detail there, with its name and its use count in the tree, its
// instances showing the new details; the new details come first among the
// list entries they take, and the first of them becomes the current
// detail. containers and last_index are the work model's room figures
// (MS_elem_GetRootContainer); event 0 when copied, 8 for a tree nesting 7
// or deeper, 7 when the room or the store gave out (the copies made are
// taken back; also, with message 62, when the source's container table
// holds more than 100 rows). Mode 2, the copy into a drawing the operator opens, is not
// built: event 7. The drive, directory, field and identifier of the
// source drawing are taken for the record only.
void EDT_detail_MergeModel(int mode, std::int16_t& is_sub, ElementHandle& h, char drive, const char* directory,
                           const char* field, const char* id, std::int16_t& containers, std::int16_t& last_index,
                           std::int16_t& event);

// The drawing details are fetched from: a drawing entry (drive at +6,
// directory at +8, directory file at +13, identifier at +20), filled on
// first use from the current drawing's entry and the reference drawing of
// DETAILSTATE.
extern std::uint8_t FETCHDRAWING[50];
void EDT_detail_ResetFetch();
// The model number the fetched drawing is loaded into while it is read.
inline constexpr std::uint16_t kFetchModelNumber = 5002;

// Row 3 of the details command: the operator names a drawing (a typed
// identifier, or no data for the drawing files' prompt), which is loaded,
// then a detail of it (a typed number or name; 0 takes its first
// container), which is copied into the work model as new details
// (EDT_detail_MergeModel). The list of the drawing's details and the drive
// menu are not built. event: the class that ended it (5 a key of the
// command menu, 6 a command selection), 0 after a copy or a failure.
void EDT_detail_FetchFromDrawing(std::int16_t& event);

// commands/edit/detail_xfer.h — details between drawings: a detail of one
// model copied, with the details its instances show, into another as new
// details.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "toolkit/list.h"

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
// holds more than 100 rows). Mode 2 copies the tree of the work model's h
// into the drawing the operator then opens through the drawing-file
// command (EDT_services().drawingFileCommand), which becomes the work
// drawing: 0 when copied, also when the operator opened none; 7 with
// message 59 when there is nothing to send, 62 too many containers or too
// deep a tree, 60 no room to record them; a drawing without room for them
// says so (55 and 56 with the room needed, or 58) and the operator opens
// another; 6 when input ends there. The drive, directory, field and
// identifier of the source drawing are taken for the record only.
void EDT_detail_MergeModel(int mode, std::int16_t& is_sub, ElementHandle& h, char drive, const char* directory,
                           const char* field, const char* id, std::int16_t& containers, std::int16_t& last_index,
                           std::int16_t& event);

// The transfer flag (1 while details are fetched or sent; other commands
// read it) and the word a merge sets when details were copied.
struct DetailTransfer {
    std::int16_t running = 0;
    std::int16_t mergeDone = 0;
};
extern DetailTransfer DETAILXFER;
// DETAILXFER, the snapshot and the fetch list back at their start.
void EDT_xfer_Reset();

// The container-table snapshot of the current model: the {detail, sheet}
// of its table's rows 1 to 100 kept for the element transfer, which gives
// each copied detail reference the target's row of the same detail and
// sheet (the store's DETAILRELINK). Returns the table's row count; nothing
// is recorded (and 0 returned) when the model has no rows.
std::int16_t EDT_xfer_SnapshotContainerTable();

// Rows 7 of the command menu and 11 of the detail menu: the current
// container (or the open detail) with the details it shows copied into a
// drawing the operator opens (EDT_detail_MergeModel mode 2), with the
// transfer flag set and the snapshot of the container table taken. event as
// the merge's.
void EDT_detail_SendToDrawing(std::int16_t& event);

// The list of the loaded drawing's details (the model selected): up to 999
// rows of its named-container list, shown in a list window; the row count
// (0: no list). SelectFromList returns the next row the operator chose
// (1-based; the first call runs the choice: picks on rows toggle them, the
// list's keys page it, no data ends), 0 when none is left. CloseList
// releases the list and closes its window.
std::int16_t EDT_fetch_BuildList();
std::int16_t EDT_fetch_SelectFromList();
void EDT_fetch_CloseList();
// The list's callbacks: a row's text ("number  name"), and the row under
// the locator taken for the next pick.
std::int32_t EDT_fetch_RowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t id);
std::int32_t EDT_fetch_PointRow(std::int32_t row, std::int16_t* classWord, std::int32_t id);
inline constexpr int kFetchListRows = 999;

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
// container) or, after no data, those chosen from the list of its details,
// each copied into the work model as new details (EDT_detail_MergeModel).
// Menu 3 runs the catalogue list (row 2) or takes a typed drive letter
// (other rows). event: the class that ended it (5 a key of the
// command menu, 6 a command selection), 0 after a copy or a failure.
void EDT_detail_FetchFromDrawing(std::int16_t& event);

// hostx/exp.h — export of one drawing into one member of the transfer file.
// The drawing is written as numbered levels: the named containers of the
// model root's list as levels -1, -2, ..., the containers of the directory
// as levels 0, 1, ... from the first-level container; the member is laid
// out in the record buffer as file header, member header, level table,
// records, two zero words and the closing-record image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"

#include "hostx/ctl.h"

inline constexpr std::int16_t kHxLayoutStatus = 1014;
inline constexpr const char* kHxMemberPrefix = "KVX.";

// The sheet frame of a drawing, remembered for the sheet record; size 0
// when the drawing has none.
struct SheetValues {
    float corner[2] = {}, size = 0, angle = 0, lengths[2] = {}, textHeight = 0;
    char format[20] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::int16_t formatNumber = 0, subNumber = 0;
};
// Fixed keys and values of the drawing-level records: the colour record and
// the style table are drawing data (kind 9, told apart by their codes 5 and
// 3), the item table is the name list of the group lists (kind 7 class 4,
// code 0 and number 0), as the import reads them.
inline constexpr std::int16_t kHxColourRecordKind = 9;
inline constexpr std::int16_t kHxStyleTableKind = 9;
inline constexpr std::int16_t kHxItemTableKind = 7;
inline constexpr std::int16_t kHxItemTableClass = 4;
inline constexpr std::uint32_t kHxNoPlacementWord = 0;  // a negative level without placement point
inline constexpr char kHxNoFormat[9] = "NONE    ";     // the format name of format number 0
inline constexpr float kHxMinTextHeight = 0.01f;
inline constexpr float kHxDefaultTextHeight = 3.5f;

struct ExportRun {
    std::string memberName;  // 20 characters, PC code
    std::int32_t capacity = 0;
    bool written = false;            // a drawing was written
    std::uint8_t closing[108] = {};  // the closing record kept for the close
    SheetValues sheet;               // of the drawing being written
};
extern ExportRun HXRUN;

// Once per run: the test open (never truncating), the capacity and the
// member name. error -1 after message 29 when the file cannot be opened.
void HX_exp_Prepare(int& error);
// Makes the drawing of the entry the current one: in run modes 2 and 3 the
// current drawing as it stands, in the batch run the stored drawing opened
// from its directory. kind: 2 reserved for an owner, 1 state 3, else 0.
// status 0, or 1014 after the message of the failure.
void HX_exp_OpenDrawing(const HxListEntry& entry, std::int16_t& kind, std::int16_t& status);
// The sheet frame of the current drawing's header (as the import writes it)
// into HXRUN.sheet; size 0 when the header has none.
void HX_exp_RememberSheet();
// One record of 11 words for each entry of the current model's stored
// display list (at most 200). status 0, the buffer-full status, or 1 when
// an entry cannot be read.
void HX_exp_WriteDisplayListRecords(std::int16_t& status);
void HX_exp_WriteDrawing(int& first, int last, const HxListEntry& entry, int& error, std::int16_t& status);
// PC text to host code padded with host blanks to width bytes.
void HX_exp_TextField(const char* text, std::size_t length, std::uint8_t* out, std::size_t width);
// The level table and member header for P non-negative and N negative
// levels; status 1014 after message 1022 when P + N is above 89.
// levels holds the P words {matrix record, view record} of levels 0..P-1,
// negative the N words of levels -N..-1 (deepest first).
void HX_exp_WriteMemberLayout(const std::vector<std::uint32_t>& levels, const std::vector<std::uint32_t>& negative,
                              const HxListEntry& entry, std::int16_t kind, std::int32_t& base, std::int32_t& last,
                              std::int16_t& status);
// The drawing-level records; each returns the buffer-full status when its
// record does not fit, and writes nothing when the model lacks its element.
void HX_exp_WriteContainerRecords(const ElementHandle& container, bool hasPlacement, std::int16_t& status);
void HX_exp_WriteSheetRecord(std::int16_t& status);
void HX_exp_WriteColourRecord(std::int16_t& status);
// variant 1 sizes, any other note sizes; status 1 without a size table.
void HX_exp_WriteSizeTable(int variant, std::int16_t& status);
void HX_exp_WriteStyleTable(std::int16_t& status);
void HX_exp_WriteItemTable(std::int16_t& status);
void HX_exp_WriteGridRecord(std::int16_t& status);
// The member list of element level (attribute byte 5) 1..120 as entry
// index: status 1 and nothing written when no element has that level.
void HX_exp_WriteMemberList(int level, int index, std::int32_t& position, std::int16_t& status);
// Fills the reference slots of the numbered items written from item first on.
void HX_exp_CompleteItemRecords(std::size_t first);
void HX_exp_WriteReleaseRecord(std::int16_t& status);
// 1 when the close failed.
int HX_exp_FinishFile(int first);

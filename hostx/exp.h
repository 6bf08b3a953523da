// hostx/exp.h — export of one drawing into one member of the transfer file.
// The drawing is written as level 0 (its current container); the member is
// laid out in the record buffer as file header, member header, level table,
// records, two zero words and the closing-record image.
#pragma once

#include <cstdint>
#include <string>

#include "hostx/ctl.h"

inline constexpr std::int16_t kHxLayoutStatus = 1014;
inline constexpr const char* kHxMemberPrefix = "KVX.";

struct ExportRun {
    std::string memberName;  // 20 characters, PC code
    std::int32_t capacity = 0;
    bool written = false;            // a drawing was written
    std::uint8_t closing[108] = {};  // the closing record kept for the close
};
extern ExportRun HXRUN;

// Once per run: the test open (never truncating), the capacity and the
// member name. error -1 after message 29 when the file cannot be opened.
void HX_exp_Prepare(int& error);
void HX_exp_WriteDrawing(int& first, int last, const HxListEntry& entry, int& error, std::int16_t& status);
// PC text to host code padded with host blanks to width bytes.
void HX_exp_TextField(const char* text, std::size_t length, std::uint8_t* out, std::size_t width);
// The level table and member header for P non-negative and N negative
// levels; status 1014 after message 1022 when P + N is above 89.
void HX_exp_WriteMemberLayout(int P, int N, const HxListEntry& entry, std::int16_t kind, std::int32_t& base,
                              std::int32_t& last, std::int16_t& status);
void HX_exp_WriteReleaseRecord(std::int16_t& status);
// 1 when the close failed.
int HX_exp_FinishFile(int first);

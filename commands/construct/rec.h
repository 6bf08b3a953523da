// commands/construct/rec.h — the record lines of the command recording: the
// recorder's record buffer, its key macros and flags (RECORDLINES), and the
// writers that add a record keyword and the record's own fields to the
// columns the recorder filled.
//
// A record line: columns 1-32 the recorder's (sequence and numbers),
// 33-48 the record keyword (kRecordKeywords), the record's fields from
// column 49, then the terminator kRecordTerminator.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

inline constexpr int kRecordHeadChars = 48;
inline constexpr int kRecordBufferChars = 62;
inline constexpr int kRecordKeywordChars = 16;
inline constexpr int kRecordKeywordCount = 7;
// Keywords by index: commands, key macros, no data, locators asked again or
// on new elements, typed texts and pause marks, positions, the end.
inline constexpr const char* kRecordKeywords[kRecordKeywordCount] = {
    "COMMAND", "KEYMACRO", "NODATA", "LOCATE", "TEXT", "POSITION", "END"};
inline constexpr const char* kRecordTerminator = "\r\n";
inline constexpr int kRecordTerminatorChars = 2;
// A typed text longer than a piece goes on in further lines, each piece
// but the last ending in the continuation mark.
inline constexpr int kRecordTextPiece = 300;
inline constexpr const char* kRecordContinuation = "&";
inline constexpr int kRecordContinuationChars = 1;
// The field of a pause mark.
inline constexpr const char* kRecordPauseField = "PAUSE";

inline constexpr int kKeyMacroCount = 4;
inline constexpr int kKeyMacroTextChars = 101;
// Flag bits, counted from the most significant bit of the flag word: bit 4
// the key macros must be written, bit 8 key records are written.
inline constexpr std::uint16_t kRecordFlagMacrosDue = 0x1000;
inline constexpr std::uint16_t kRecordFlagKeyRecords = 0x0100;

struct KeyMacro {
    std::int16_t key = 0;
    std::int16_t length = 0;
    char text[kKeyMacroTextChars] = {};
};

struct RecordLineBlock {
    std::int32_t handle = -1;               // the recording file, -1 when none is open
    std::int16_t state = 0;                 // the recorder's state word (-2: a step playback records)
    std::uint16_t flags = 0;
    char buffer[kRecordBufferChars] = {};   // the record line, columns 1..62
    std::string text;                       // the typed text, ending in its end mark (not written)
    KeyMacro macros[kKeyMacroCount];
};
extern RecordLineBlock RECORDLINES;
void CON_rec_Reset();

// The record keyword of a kind and code (padded by the writer to
// kRecordKeywordChars); null for records that take none.
const char* CON_rec_Keyword(std::int16_t kind, std::int16_t code);
// Writes one record line for a record kind and code (key: the function key
// of a kind-3 record); status of the last write, or as it was when nothing
// is written for the kind.
void CON_rec_WriteRecordLine(std::int16_t kind, std::int16_t code, std::int16_t key, Status& status);
// Writes the key-macro lines when the table is due, then clears the flag.
void CON_rec_WriteKeyMacros();

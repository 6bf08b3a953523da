// hostx/unit.h — numbered units 0..50 for record-oriented output: files
// attached to unit numbers, records written through a format text of edit
// descriptors and a C-style call. Units 5, 6 and 7 are standard input,
// output and error; 50 is the internal unit. A unit that is not open
// refuses every transfer with error 31 and writes nothing.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int kUnitCount = 51;
inline constexpr int kUnitInternal = 50;

namespace unitflag {
inline constexpr std::uint32_t endOfFile = 1, direct = 2, unformatted = 4, blankZero = 8, internal = 0x10,
                               carriage = 0x20;
}

struct IoUnit {
    std::FILE* stream = nullptr;
    bool owned = false;  // the stream is closed with the unit
    bool open = false;
    std::string name;
    std::uint8_t kind = 0;
    std::uint8_t error = 0;
    std::int32_t recordLength = 0;
    std::uint32_t flags = 0;
    std::string format;      // the format text
    std::size_t formatAt = 0;
    std::string record;      // the record being built
};
extern std::array<IoUnit, kUnitCount> UNITTABLE;

void HX_unit_Init();
// Stores the name and takes the form keyword ("FORMATTED", "UNFORMATTED")
// and access keyword ("SEQUENTIAL", "DIRECT"; direct access without a form
// is unformatted) into the unit's flags and record length (the given length
// for direct access, else 256 formatted or 1 unformatted). 1, or -1 with
// error 6 (form), 7 (direct access without a positive length) or 8
// (access). HX_unit_Open attaches before it opens the file.
int HX_unit_Attach(int unit, const char* name, const char* form, const char* access, std::int32_t recordLength);
// Closes every unit and forgets the standard ones (for tests).
void HX_unit_Reset();
// status "OLD", "NEW", "SCRATCH", "UNKNOWN" (or empty); form "FORMATTED" or
// "UNFORMATTED"; access "SEQUENTIAL" or "DIRECT" (either case). 1, or -1 with
// the unit's error set.
int HX_unit_Open(int unit, const char* name, const char* status, const char* form, const char* access,
                 std::int32_t recordLength);
// status "KEEP" or "DELETE" (empty: delete only a scratch unit). 1 or -1.
int HX_unit_Close(int unit, const char* status);
void HX_unit_CloseAll();
// The format text must begin with '('.
int HX_unit_SetFormat(int unit, const char* format);
// One record from the unit's format text and a C format of %d, %i, %s, %c,
// %f and %g conversions. Returns the number of values converted.
int HX_unit_Printf(int unit, const char* cformat, ...);
// 1, or -1 with error 51.
int HX_unit_WriteRecord(int unit);
// "NULL" reads blanks in numbers as nothing, "ZERO" as zeros: 1, or -1
// (error 9 for another keyword).
int HX_unit_SetBlank(int unit, const char* keyword);
// Sequential formatted output from a cleared record: 1, or -1 (error 31 when
// the unit is not open). BeginWriteDirect positions at record (from 1) of a
// direct-access unit: error 35 for another unit, 43 when positioning fails.
int HX_unit_BeginWrite(int unit, const char* format);
int HX_unit_BeginWriteDirect(int unit, std::int32_t record, const char* format);
// The next line, at most the record length, into the unit's record: 1, or
// -1 at the end of the file (flag 1) or on a read error (error 61).
int HX_unit_ReadRecord(int unit);
// Sets the format and reads the next record. BeginReadDirect reads record
// (from 1) of a direct-access unit whole: error 35, 42 for the list-directed
// format "*", 43, or 61 for a short record.
int HX_unit_BeginRead(int unit, const char* format);
int HX_unit_BeginReadDirect(int unit, std::int32_t record, const char* format);
bool HX_unit_IsNamed(int unit);
// Copies the name: its length + 1, or 0 (out empty) for a unit without one.
int HX_unit_GetName(int unit, std::string& out);
enum class UnitQuery { access, blank, form, direct, sequential, formatted, unformatted };
// "DIRECT"/"SEQUENTIAL", "ZERO"/"NULL", "UNFORMATTED"/"FORMATTED", and
// "YES"/"NO" for the last four, from the unit's flags.
void HX_unit_Inquire(int unit, UnitQuery query, std::string& out);
bool HX_unit_IsValid(int unit);
bool HX_unit_InRange(int unit);
int HX_unit_FindByName(const char* name);

// A data edit descriptor of a format text: repeat count, letter (A, I, F,
// E, G, D or L), width (at most 20 but for A) and decimal count (-1 none).
struct UnitEdit {
    int repeat = 0;
    char letter = 0;
    int width = 0;
    int decimals = -1;
};
// Reads [repeat] letter [width [. decimals]] at position at of format and
// moves at past it. false for a letter of no data edit descriptor, a count
// past 1000, or D, E, F or G without a decimal count.
bool HX_unit_ParseEdit(const std::string& format, std::size_t& at, UnitEdit& edit);
// Advances through the unit's format text to its next data edit descriptor,
// applying what lies on the way to the record: quoted texts, nX blanks and
// '/' (the record is written). false at the end of the format (a ')'), with
// fault set when the format text cannot be read.
bool HX_unit_NextEdit(int unit, UnitEdit& edit, bool& fault);

// "kvdraft host exchange: TEXT" on standard error; Fatal then ends the
// process with exit code 1, FatalAppend after "a format text this unit
// cannot read: ".
void HX_unit_Warn(const char* text);
[[noreturn]] void HX_unit_Fatal(const char* text);
[[noreturn]] void HX_unit_FatalAppend(const char* text);

// A table of format texts by key, ended by key 0.
struct UnitFormat {
    int key;
    const char* text;
};
// The format text of key; a key not in the table ends the process
// (HX_unit_Fatal).
const char* HX_unit_FindFormat(int key, const UnitFormat* table);

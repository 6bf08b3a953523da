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
bool HX_unit_IsValid(int unit);
bool HX_unit_InRange(int unit);
int HX_unit_FindByName(const char* name);

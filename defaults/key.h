// defaults/key.h — the keys of the defaults file: which field each key names,
// how a value text is stored into it, how a value text is checked, and how the
// writer puts the field into the file.
//
// Keys are recognised in upper case and compared whole. The table's order is
// the order of the written file: the [kv_defaults] keys from UPI to
// BOX_DISPLAY, then the two keys of [hoops].
#pragma once

#include <cstddef>
#include <string>

#include "defaults/record.h"

extern "C" {
// Mode 0: 0 when key is known (value and record unused, record may be null).
// Mode 1: stores value (at most 255 characters) into the key's field: 0.
// An unknown key gives -1 in both modes and touches nothing.
int kvdtrdv_parse_key(int mode, const char* key, const char* value, DefaultsRecord* record);

// 0 when value is acceptable for key; -1 otherwise, with message (512 bytes)
// holding "<key>: value <value> must be <rule>" or "field <key> not supported".
// The record is read only for DIM_LENGTH_PRECISION, whose limit depends on
// dim_length_format (null: the decimal limit).
int kvdtrdv_check_value(const char* key, const char* value, char* message,
                        const DefaultsRecord* record);
}

// Stores a value read from the file: a quoted value (quoted) keeps its
// blanks, an unquoted one ends at its first blank; control characters are
// taken as blanks (the writer writes them so). Where the key takes a
// number, the value must be one number whole (no sign alone, no exponent
// without digits, nothing after it: a value cut short or mistyped). 0
// stored; 1 the field cannot take the value and keeps what it held; -1
// unknown key or no record. Mode 1 of kvdtrdv_parse_key stores as unquoted
// and takes a text that does not begin with a number as 0.
int kvdtrdv_key_Store(const char* key, const char* value, bool quoted, DefaultsRecord* record);

// The decimal conversion every rule uses: leading blanks, a sign, digits with an
// optional fraction and exponent; 0 when the text does not begin with a number.
// Hexadecimal, "inf" and "nan" are not numbers here.
double kvdtrdv_key_Decimal(const char* text);

// The written keys, in file order.
std::size_t kvdtrdv_key_Count();
const char* kvdtrdv_key_Name(std::size_t index);   // upper case
bool kvdtrdv_key_InHoops(std::size_t index);       // belongs to the [hoops] section

// The value part of the key's written line; false when the line is left out
// (an empty character_set_list, no drawing-id entry in use). A text that would
// not read back as written (empty, or holding a separator) is put between
// double quotes.
bool kvdtrdv_key_Format(std::size_t index, const DefaultsRecord& record, std::string& value);

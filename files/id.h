// files/id.h — drawing identifiers (DrawingId): 20 upper-case characters made
// of the fixed-width fields that the defaults' drawing_id_fields list names,
// composed from typed field texts separated by commas; patterns in which '?'
// matches any character.
#pragma once

#include <cstdint>

inline constexpr int kIdChars = 20;
inline constexpr int kPatternTextChars = 26;
// The identifier no drawing may have: 20 blanks (the blank start entry).
inline constexpr char kReservedId[kIdChars + 1] = "                    ";

// Composes on top of prev (20 characters): on success (0) text receives the
// 20 characters and a terminator; -131 leaves it unchanged. text must hold
// at least 21 bytes.
std::int16_t DWF_id_Compose(const char* prev, char* text);
// Composes a pattern (20 characters and a terminator): 0 or -132.
std::int16_t DWF_id_ComposePattern(const char* text, char pattern[kIdChars + 1]);
// The identifier's field texts at full width, separated by commas.
void DWF_id_SplitFields(const char* identifier, char* text, int capacity);
void DWF_id_StripCommas(const char* text, char* out, int capacity);
// Every field but the set field becomes '?'.
void DWF_id_SetFieldPattern(char pattern[kIdChars]);
// The default pattern text: "*" for the first field, ",*" for each further one.
void DWF_id_WildFieldsText(char* text, int capacity);

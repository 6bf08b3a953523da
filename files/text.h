// files/text.h — small text tests of the drawing files.
#pragma once

#include <cstdint>

// 0 when every character (converted from the program's page to page 0)
// is allowed in an identifier; 1 when one is not. -130 is not produced: the
// converted copy lives on the stack.
std::int16_t DWF_text_CheckCharacters(const char* text);
// 1 when a character other than a blank occurs among the first length
// characters before the terminator, else 0. HasBlank: 0 when a blank occurs.
std::int16_t DWF_text_HasNonBlank(const char* text, std::int32_t length);
std::int16_t DWF_text_HasBlank(const char* text, std::int32_t length);
// number := the decimal value after the tag "#p" in text, else 0.
inline constexpr char kPartTag[3] = "#p";
void DWF_text_TagNumber(const char* text, std::int32_t& number);
// Ends the text at the first "00" followed by a blank or its end: 0 cut, 1 not.
std::int16_t DWF_text_CutAtDoubleZero(char* text);
// The characters of a bare name in the operator's words, for messages.
inline constexpr const char* kBareNameRule = "ASCII letters, digits and marks other than / \\ :";
// True when the text (its first n characters, up to a terminator) is a bare
// file or directory name: not empty, not dots only, and of printable ASCII
// without '/', '\' or ':' (a blank ends a name in a path). Names from files
// and typed locators must be bare, so that no path leaves its drawing
// directory; a byte outside ASCII would take another form on disk than in
// the folder list, whose names are compared byte for byte.
bool DWF_text_IsBareName(const char* text, int n);

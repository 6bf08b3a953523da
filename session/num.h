// session/num.h — typed numbers: the values of the current text event
// (INPEVT), taken off the front of its text one by one, and the list readers
// that commands call. Status words as in session/expr.h. While the command
// recorder records or plays back (InputMode not 0), values are read by the
// recorder's value reader, which keeps the recorder's named values up to date.
#pragma once

#include <cstddef>
#include <cstdint>

// The text typed back when a 16-bit text cannot be read as numbers, and when
// an angle's parts have signs that do not go together.
inline constexpr const char* kNumDefaultText = "0";
// Name and value separators of the recorder's value texts.
inline constexpr char kNumNameSeparator = '=';
inline constexpr char kNumValueSeparator = ',';
// Angles whose degrees lie beyond this read as 0; others are reduced modulo 360.
inline constexpr double kAngleLimit = 360000.0;
// The program's angle unit: radians per degree.
inline constexpr double kAngleFactor = 3.14159265358979323846 / 180.0;

// The text typed back in place of a value the drawing cannot hold.
inline constexpr const char* kNumRangeText = "*** value out of range";
// The common message that names a typed text that is no value (its first
// characters, at most kNumShownChars), on message line 1.
inline constexpr std::int16_t kMsgNotAValue = 291;
inline constexpr std::size_t kNumShownChars = 30;

// The next value. A value that is not finite, a quotient by zero or beyond
// the drawing's range (kDrawingRange) is refused like any bad value: status
// -2, the text kNumRangeText typed again for the operator to correct, value 0.
void SES_num_NextValue(float& value, std::int16_t& status);
// Up to n values: empty fields count as zeros, the end right after an empty
// field counts one more zero, a text with no value counts one zero. end is 1
// when a value came back with status -2.
void SES_num_ReadReals(std::int16_t n, std::int16_t& count, float* values, std::int16_t& end);
// As SES_num_ReadReals with integers: truncated towards zero and held within
// -32768..32767; the first status that is not 0 stops (end 1 for -2 first).
void SES_num_ReadIntegers(std::int16_t n, std::int16_t& count, std::int16_t* values, std::int16_t& end);
// Degrees, minutes and seconds (-0,30 is half a degree negative): angle in
// the program's angle unit, degrees, and the three whole parts.
void SES_num_ReadAngle(float& angle, float& degrees, std::int16_t parts[3], std::int16_t& end);

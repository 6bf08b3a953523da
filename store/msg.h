// store/msg.h — shorthands that show a numbered message of the current
// section with parameters: each copies at most 10 parameters into the
// message parameter block and shows the message with the matching kind.
// A count above 10 is cut to 10, a negative one taken as 0.
#pragma once

#include <cstdint>

// 32-bit reals (kind 2), given as 4-byte units.
void MS_msg_ShowMessageDwords(std::int16_t n, std::int16_t count, const float* values);
// 32-bit integers (kind 5).
void MS_msg_ShowMessageValues(std::int16_t n, std::int16_t count, const std::int32_t* values);
// 16-bit integers (kind 1).
void MS_msg_ShowMessageWords(std::int16_t n, std::int16_t count, const std::int16_t* values);
// 20-character fields, 21 bytes apart in fields (kinds 3 and 13).
void MS_msg_ShowMessageStrings(std::int16_t n, std::int16_t count, const char* fields);
void MS_msg_ShowMessageStrings13(std::int16_t n, std::int16_t count, const char* fields);
// One zero-ended text (kind 9, count 1); a longer text than the block holds is cut.
void MS_msg_ShowMessageText(std::int16_t n, const char* text);
// Message n + 100 of the current section.
void MS_msg_ShowMessagePlus100(std::int16_t n);

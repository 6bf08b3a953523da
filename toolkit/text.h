// toolkit/text.h — typed-text entry: any part of the program enters a text
// as if the operator had typed it. Plain text goes to the typed-text buffer
// and the prompt line; text with markup or 16-bit text starts the typed-text
// session and the text-input panel.
#pragma once

#include <cstdint>

inline constexpr int kTypedTextChars = 256;

// The typed-text buffer: what was last entered as typed on the prompt line.
struct TypedText {
    char text[kTypedTextChars + 1] = {};  // code page 2
    std::int32_t count = 0;
};
extern TypedText TYPEDTEXT;

// The layer setting of the high-character option: on when its first
// character (upper-cased) is kHighCharactersOn; off when it is missing.
inline constexpr const char* kHighCharactersSetting = "high_characters";
inline constexpr char kHighCharactersOn = 'Y';

// Nothing for length < 1; otherwise UIT_text_TypeMode with mode 0.
void UIT_text_Type(std::int32_t length, const char* text);
// Enters at most 256 characters as typed input: mode 0 and 2 single-byte
// (code page 0), mode 1 16-bit codes (2 bytes each, low byte first).
void UIT_text_TypeMode(std::int32_t length, const void* text, std::int32_t mode);
// 1 when the character must go through the typed-text session.
std::int16_t UIT_text_NeedsLayout(std::uint8_t c);

// 0 when the two texts have the same length and are equal with A-Z taken as
// a-z (two empty texts are equal), -1 otherwise (also for a null text).
std::int32_t UIT_text_EqualNoCase(const char* a, const char* b);

// Empties the buffer and forgets the high-character option (tests).
void UIT_text_Reset();

// store/text.h — character fields in the program's fixed-length, blank-padded,
// 1-based style, and the small text formatters of file headers and messages.
// Columns are not checked beyond what each routine states: callers pass
// columns inside their fields.
#pragma once

#include <cstdint>

// State of the text helpers shared with the note code.
struct TextHelperState {
    std::int16_t doubleByte = 0;  // 1 while the text in hand is in 16-bit form
};
extern TextHelperState TEXTSTATE;
void MS_text_Reset();

// dst(s1:e1) = src(s2:e2): filled in order, blank-padded when the source is
// shorter, cut when it is longer; the two fields may overlap.
void MS_text_AssignField(char* dst, int s1, int e1, const char* src, int s2, int e2);
// Copies min(n, dstlen) bytes and blank-fills up to dstlen; nothing when that
// minimum is 0 or less.
void MS_text_CopyPadded(char* dst, int dstlen, const char* src, int n);
// 1 when the n characters from column ia of a equal those from column ib of b.
std::int16_t MS_text_SameChars(const char* a, int ia, const char* b, int ib, int n);
// 1-based position of c in the zero-ended string, 0 when absent.
std::int16_t MS_text_FindChar(const char* str, const char& c);
// 1-based position of c within columns from..to, stopping at a zero byte; 0 when absent.
std::int16_t MS_text_FindCharInRange(const char* field, int from, int to, const char& c);
// 0-based position of the first ')' among the 80 columns of text (which must
// hold 80 bytes); 80 when there is none.
std::int16_t MS_text_FindCloseParen(const char* text);
// 0-based position of the last ')' of a zero-ended string, else its length.
std::int16_t MS_text_LastCloseParen(const char* str);
// A run of width columns in lo..hi: mode 1 left, 2 centred (not before lo),
// 3 right; other modes give 0 and 0.
void MS_text_AlignInField(int lo, int hi, int mode, int width, std::int16_t& start, std::int16_t& end);
// The real in the program's short exponent form ("1.500E+3") into buffer,
// which must hold kFormatRealSize bytes; values below 1 in magnitude (negative
// exponent) give the fixed text "0.0".
inline constexpr int kFormatRealSize = 16;
void MS_text_FormatReal(double value, char* buffer);
// Value of the leading hexadecimal digits of str, in 16 bits.
std::uint16_t MS_text_ParseHex(const char* str);
// Converts n characters in place between the word form (a 16-bit word per
// character, character in the low byte, little-endian; 2n bytes) and the byte
// form. To bytes: words 254 become 255, then, unless a high byte is non-zero,
// each word becomes its low byte. To words: each byte becomes a word, then
// words 255 become 254.
void MS_text_ConvertDoubleByte(int toBytes, std::uint8_t* text, const std::int16_t& n);

// The 12-character stamp YYMMDDhhmmss of the local time (month 00 = January;
// mode 1: characters 2-5 hold the day of the year, 001.., and a blank). No terminator.
void MS_text_FormatDateStamp(char* buf, int mode);
// The stamp of a given local time (the worker of MS_text_FormatDateStamp).
struct tm;
void MS_text_FormatDateStampAt(char* buf, int mode, const struct tm& local);
// Hundreds, tens and units digits of n for 0..999; '?' three times for a
// negative n. Larger n keep their last three digits.
void MS_text_FormatNumber3(int n, char& c1, char& c2, char& c3);
// Parses a three-character field: mode 1 left-aligned (digits then blanks),
// mode 2 right-aligned (blanks then digits), three blanks = 0. status 1 and
// value for an accepted form, else status 2.
void MS_text_ParseField3(std::int16_t& value, const char* field, int mode, std::int16_t& status);
// When the first 6 characters of text are the version tag "KVDRW1" the 4
// characters after them go to out1; for "KVHST1" to out2; else nothing.
void MS_text_MatchVersionTag(const char* text, char* out1, char* out2);

// --- Quoted names of the command recorder's entries --------------------------------
// The quote of mode 3 of MS_text_FindQuoted (the text configuration may
// change it); the other modes quote with '"'.
extern char QuoteCharacter;
inline constexpr char kDefaultQuoteCharacter = '\'';

// Scans columns start..len of str (1-based) for a quoted word: open = the
// column of its opening quote, close = that of its closing one (0 when there
// is none). Mode 3 returns there. Modes 1, 2 and 4 compare the word with its
// quotes (at most 6 columns; a longer word ends the scan) with the names of
// the recorder's entries (RECORDER.entries), from the last one down: mode 1
// the entries whose flag is 0, index = the entry (1-based) and col = the last
// non-blank column of its first text; mode 2 the flagged entries of the
// current sequence number (their sequence word, RecorderEntry::value), whose
// flag it clears; mode 4 as 2 without clearing. index = col = 0 when no
// entry matches.
void MS_text_FindQuoted(int mode, int len, int start, const char* str, std::int16_t& index, std::int16_t& col,
                        std::int16_t& open, std::int16_t& close);

// 1 when the name of entry i (1-based) begins with a double quote.
std::int16_t MS_text_IsQuotedField(int i);

// The substitution rows of a recording are the recorder's entries whose flag
// is set, their sequence word the line they apply to.
inline constexpr char kSubstitutionSeparator = '=';
inline constexpr char kSubstitutionDelimiter = ',';
inline constexpr int kComposedTextMax = 512;

// Applies the row of the current sequence number (RECORDER.sequence) to a
// recorded text of len bytes (text holds at least kComposedTextMax + 1):
// with a quoted row name and a quoted part in the text, the text becomes the
// name's 6 characters, the separator, the row's first text, the quote and its
// second text (68 characters); otherwise each delimited field that holds a
// '"' gets the separator and the row's first text (trailing blanks cut)
// appended. A result over kComposedTextMax leaves the text as it was. The
// text is NUL-terminated at its new len.
void MS_text_ComposeFields(std::int16_t& len, char* text);

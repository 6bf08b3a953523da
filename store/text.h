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

// --- Value texts and the named-value table ------------------------------------------
// Character classes of value texts: the 1-based position in kValueClasses.
// 1 the end mark (outside parentheses), 2 '+', 3 '-' (also a negative mark),
// 4 '*', 5 '/', 6 '(', 7 ')', 8 '^' power, 9 '!' exponent (x times 10 to the
// y), 10..19 the digits, 20 '.', 21 '_' (ends a whole part), 22 '\'' unit
// (left + right / 12). Characters outside the string have class 0.
inline constexpr const char* kValueClasses = ",+-*/()^!0123456789._'";
inline constexpr double kValueOverflow = 1e30;   // results not below this become 0
inline constexpr double kValueSmallest = 1e-30;  // results not above this become 0
inline constexpr int kValueOperands = 20;
inline constexpr std::int16_t kValueStatusNoPower = 7 << 11;  // a power or exponent failed
// The 13 function names (indexes 1..13 of MS_math_EvalFunction).
inline constexpr const char* kValueFunctionNames[13] = {"SIN", "COS", "TAN", "ATAN", "ABS", "MAX", "MIN",
                                                        "MID", "ASIN", "ACOS", "SQRT", "LOG", "EXP"};

// Evaluates the first len characters of text into value; len becomes the
// position of an end mark met outside parentheses. Entry limit: named values
// are looked up only among entries up to it while playing back (0 = all).
// Returns 0, or kValueStatusNoPower.
std::int16_t MS_text_ParseValue(const char* text, std::int16_t& len, float& value, std::int16_t limit);
// One operand of n characters: an optional '-', digits, '.', decimals; with
// mode 1 a class-21 separator ends a whole part (returned in whole). Any
// character of class 0, 8, 9 or 22 makes the operand a named value, looked up
// (mode 2) and added to the number read so far. Digits stop being taken
// before the value or the decimal scale would pass the overflow limit.
void MS_text_ParseNumber(const char* classes, const char* text, std::int16_t n, double& value, double& whole,
                         std::int16_t mode, std::int16_t entry);
// The index 1..13 of a function name of 3 or 4 characters (blanks ignored,
// upper-cased first); 0 when it is none. Returns the index as well.
std::int16_t MS_text_MatchFunctionName(const char* text, std::int16_t n, std::int16_t& index);
// The recorder's named values (RECORDER.entries). Mode 1 defines the name
// found in columns from..to (up to '='): an existing name becomes the
// current entry, a new one is added with the text after '=' as its value
// text (a full table is compacted first; still full: a status line, nothing
// added, index 0). Mode 2 looks the name of columns from..to up from the
// last entry backwards among the unmarked ones (up to entry limit while
// playing back, when limit > 0): value and index (0 when not found). Mode 3
// stores value and the text of columns from..to as the current entry's
// value and value text and clears its mark; a comma ending the text is
// stored as ')'.
void MS_text_NamedValueTable(std::int16_t mode, const char* text, std::int16_t from, std::int16_t to,
                             float& value, std::int16_t& index, std::int16_t limit);
// Checks and upper-cases a 6-character name: status 0 valid, else the class
// of its first character (a name begins with a letter).
void MS_text_NormalizeName(char* name6, std::int16_t& status);
// out = the first n characters of text, '=' and the value text of the entry
// named by them that belongs to the current recording sequence (trailing
// blanks cut); status 1 when there is none. out holds n + 32 bytes.
void MS_text_AppendNamedValue(const char* text, std::int16_t n, char* out, std::int16_t& outlen,
                              std::int16_t& status);
// value into a 12-character field (no terminator): fixed with 5 - e decimals
// (e = log10|value| truncated, 2 for 0; at most 9 and 9 - e, at least 0), or
// for e >= 6 or e <= -4 a mantissa of 1..10 in columns 1-10 (7 decimals, 6
// for a negative value) and the exponent "E+n" at the end of the field.
// len: the used length (up to the closing ')', at most 12).
void MS_text_FormatSignificant(double value, std::int16_t& len, char* field);
// value into width characters with decimals decimals, rounded half away
// from zero, right-aligned, ')' last; '*' characters and ')' when it does not fit.
void MS_text_FormatFixed(double value, int width, int decimals, char* field);
// n right-aligned in 5 characters; "?????" for a negative n, "*****" above 99999.
void MS_text_FormatInt5(std::int32_t n, char* out5);
// The decimal digits of the field (others skipped); -1 above 32767.
void MS_text_ParseInt(const char* field, int len, std::int16_t& value);
// The 1-based position of the last non-blank of the first len characters, 0 if none.
std::int16_t MS_text_LastNonBlank(int len, const char* field);
// Upper-cases len characters (1..80): len 0, else -1 and nothing changed.
void MS_text_UpperField(char* field, std::int16_t& len);

// --- Identifier fields ---------------------------------------------------------------
// Statuses of the splitters.
inline constexpr std::int16_t kIdBoth = 0, kIdFirstOnly = -8, kIdSecondOnly = -9, kIdRefused = -1;

// Drops the blanks around the comma-separated words of text (len <= 12);
// commas = the commas counted; the text is written back blank-padded to 12
// characters, with a zero byte at its new length (len) when that is below 12:
// nothing is written past the 12 characters.
// 1 (refused) when two words follow each other without a comma, else 0.
std::int16_t MS_text_SqueezeCommaField(char* text, std::int16_t& len, std::int16_t& commas);
// "ab,cdef" into the 10-character identifier (4 + 6 characters); field holds
// the typed text (len 1..11 characters) on entry and the identifier after;
// second and len the lengths of the two parts. A second part "KV" and four
// digits is reserved. Only the identifier's 10 characters are written.
void MS_text_SplitShortIdentifier(char* field, std::int16_t& second, std::int16_t& len, std::int16_t& status);
// "part,rev1" into the 20-character identifier (16 + 4 characters); n 1..21.
void MS_text_SplitLongIdentifier(char* field, std::int16_t n, std::int16_t& status);
// The word of len characters at the start of text, upper-cased, written back
// blank-padded into its first 6 characters; refused (-1) when longer than 6,
// shorter than len, or holding control characters, commas or codes 128 and
// above. Only those 6 characters are written.
void MS_text_TakeWord(char* text, std::int16_t& len, std::int16_t& status);

// Writes x with decimals (0..5) digits after the point, left-aligned and
// blank-padded, into field[0..width-1]; len = the characters written. A
// number too long for the width or beyond kDecimalLimit fills the field with
// '*' and gives len = width + 1.
void MS_text_FormatDecimal(double x, std::int16_t decimals, std::int16_t width, char* field, std::int16_t& len);

// Counts the '/' of the first len characters of text; the part between the
// count-th '/' and the next one (or the end) goes, blank-padded, into columns
// 31-60 of the status line (STATUSLINE). Returns the number of '/' seen.
std::int16_t MS_text_SlashField(const char* text, std::int16_t count, std::int16_t len);

// display/font.h — the stroke-font key files, as far as the text-input panel
// reads them: which codes of a font carry a given 16-character key, and the
// code family the file declares. One key file is open at a time.
//
// A key file is a text file under "<installation root>/fonts/". Its first
// line is the header "KEYFILE <family>" (the family up to 8 characters, kept
// blank-padded); every further line is "<code> <key>": the code in
// hexadecimal (up to four digits) and the key (up to 16 characters, the rest
// of the line, compared blank-padded). Blank lines and lines starting with
// '#' are skipped; a line that does not parse is skipped too.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kFontKeyChars = 16;
inline constexpr int kFontFamilyChars = 8;
inline constexpr const char* kFontDirectory = "fonts";

// Opens the key file of that name (a bare file name under the fonts
// directory; names with '/', '\' or ".." are refused) and reads its header:
// 1 when opened, 0 otherwise (the previous file stays closed).
std::int16_t DSP_font_OpenKeyFile(const char* name);
// The next code (from entry state on; state 0 starts) whose key equals the
// 16 characters of key; state moves past it. -1 when there is none.
std::int32_t DSP_font_LookupKey(const char* key, std::int32_t& state);
// The code family of the open key file, 8 characters blank-padded ("" when
// none is open).
std::string DSP_font_Family();
// Closes the open key file (tests).
void DSP_font_Reset();

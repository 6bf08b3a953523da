// files/txt.h — note texts between the work-station form of a drawing image
// (-100) and the host form (-102): control sequences, escapes and
// double-byte characters are written differently in the two, and the
// characters above 126 pass through the code table.
//
// A byte text holds one byte a character (note subtypes 0, 3, 4); a word
// text one 16-bit unit a character (every other subtype). Units of the
// work-station form are little-endian and hold a single-byte character in
// their high byte (subtype 12: in their low byte); units of the host form
// are big-endian and hold it as their value. Both readers take a unit whose
// low byte is 0 as the character in its high byte. A text holds at most 256
// characters; trailing blanks are not carried; every reader stops at the end
// of its text.
#pragma once

#include <cstdint>

struct NeutralEntryRecord;

// The most characters of a note text, and the most bytes of a text buffer.
inline constexpr int kNoteChars = 256;
inline constexpr int kNoteTextBytes = 2 * kNoteChars;

// Converts one note text of `bytes` bytes from version `from` (-100 or
// -102) into target (room for kNoteTextBytes): from -100 towards the host
// form, from -102 towards the work-station form. May change the note's
// subtype in the entry record. Any other version writes nothing.
void DWF_txt_ConvertNoteText(int from, NeutralEntryRecord& entry, int bytes, const std::uint8_t* source,
                             int& targetBytes, std::uint8_t* target);
// The host form of a work-station text.
void DWF_txt_ToHost(NeutralEntryRecord& entry, int bytes, const std::uint8_t* source, int& targetBytes,
                    std::uint8_t* target);
// The work-station form of a text read in the form of version `from`.
void DWF_txt_ToLocal(int from, NeutralEntryRecord& entry, int bytes, const std::uint8_t* source, int& targetBytes,
                     std::uint8_t* target);

// The entry of the character table file for code, or the code itself when
// the file cannot be opened or ends before it. The file is read on first
// use; a failed open is not retried.
std::uint16_t DWF_txt_MapCodeFromFile(std::uint16_t code);
// The code-table mapping in place: direction 0 towards the host form (a
// byte equal to the entry of some host code k becomes the smallest such k;
// an entry of 0 maps nothing), direction 1 towards the work-station form
// (a byte from 127 to 254 whose entry is not 0 becomes its entry).
void DWF_txt_MapBytes(int direction, std::uint8_t* text, int bytes);
// The same for the units of a word text (host form with direction 0 going
// out, work-station form with direction 1), bytes a multiple of 2; then
// direction 0 makes a last blank unit 0x4140 and pads an odd unit count with
// one unit 0x4140, direction 1 makes a last 0x4140 a blank and pads an odd
// count with a blank. bytes may grow by 2: the buffer needs room for it.
void DWF_txt_MapWords(int direction, std::uint8_t* text, int& bytes);
// The code table's entry for host code k (0..254): its work-station code,
// 0 when it has none.
std::uint8_t DWF_txt_CodeTableEntry(int hostCode);

// The option word read by the host code conversion: when it is not 0, a
// character of the conversion's second class becomes a blank.
void DWF_txt_SetBlankOption(std::int16_t value);
std::int16_t DWF_txt_BlankOption();

// Tests: forgets the character table file read so far.
void DWF_txt_Reset();

// store/msg.h — shorthands that show a numbered message of the current
// section with parameters: each copies at most 10 parameters into the
// message parameter block and shows the message with the matching kind.
// A count above 10 is cut to 10, a negative one taken as 0.
#pragma once

#include <cstdint>

#include "common/types.h"

// 32-bit reals (kind 2), given as 4-byte units.
void MS_msg_ShowMessageDwords(std::int16_t n, std::int16_t count, const float* values);
// Reals written as short decimal texts (kind 3: at most six significant
// digits, "0.25", "1500", "1e+06"; a value within 5e-7 of zero as "0"), for
// readouts a person reads at a glance, such as the view's scale.
void MS_msg_ShowMessageReals(std::int16_t n, std::int16_t count, const double* values);
// The text such a readout shows for value (at most 20 characters).
void MS_msg_FormatReadout(double value, char out[21]);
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

// --- The recorder's status line and status fields (shown in the message area) ------

// 12: the message area shows the current sequence number (5 characters) and
// the event read last (MS_io_LastRecordedEvent), wrapped every 80 characters;
// 13: the message area is cleared. Other modes, while a playback with a
// record count runs: the count and the sequence number are shown (InputMode
// -1 meanwhile), a step flag that is on (RECORDER.step 1) is cleared when the
// sequence number is 1 or mode is 1, and InputMode becomes -5. The step
// playback states -1 and -2 are kept: they hold the recording to go back to.
void MS_msg_UpdateStatusLine(std::int16_t mode);

// One field of the status area: 1, 3, 4, 6, 7 a fixed text; 2 the recorder's
// sequence number in 5 characters (only when it changed since it was last
// shown); 5 clears it. Other indexes do nothing.
void MS_msg_ShowStatusField(std::int16_t index);
// Forgets the counter last shown by field 2 (tests).
void MS_msg_ResetStatusFields();

// --- Element types -----------------------------------------------------------------
// Shows the message that names h's type (ElementTypeMessages); nothing for
// types without one.
void MS_msg_ShowElementType(const ElementHandle& h);
// The number of that message, 0 for none.
std::int16_t MS_msg_ElementTypeMessage(const ElementHandle& h);
// As MS_msg_ShowMessageValues.
void MS_msg_ShowMessageValues2(std::int16_t n, std::int16_t count, const std::int32_t* values);

// The status line: 286 characters that the status area shows (columns 31-60
// hold a part of a slashed text, MS_text_SlashField).
inline constexpr int kStatusLineChars = 286;
struct StatusLine {
    char text[kStatusLineChars] = {};
};
extern StatusLine STATUSLINE;
void MS_msg_ResetStatusLine();

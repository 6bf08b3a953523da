// session/macro.h — the command recorder: InputMode, recording the session's
// commands and their inputs into a recording file of text lines, pausing and
// resuming, and playing a recording back (fully, or asking the operator for
// the texts marked with '?').
//
// Recording file (text, LF line ends):
//   line 1  29 characters of title and LF                  (30 bytes)
//   line 2  date and time of the start, blank-padded, LF   (30 bytes)
//   line 3  "NNNNN entries", the number of event lines, LF (rewritten at the end)
//   then one line per recorded event:
//     sequence number (5 digits), 7 blanks, kind, code, value 1, value 2
//     (5 columns each, right-aligned), in columns 33-48 the record's keyword
//     (commands/construct/rec.h; none for substitution blocks), and for a
//     typed text from column 49 the text: single-byte texts as they are,
//     bytes below 0x20, 0x7F and '\' written \xHH; two-byte texts as two
//     hexadecimal digits per byte. Recordings of the earlier layout (no
//     keyword; a blank and the text from column 33) are read as well
//   the end event (kind 9999, code = number of entries), then one byte 0x1A.
// A line holds at most kRecordLineBytes bytes (the longest text escaped),
// written and read with the same bound.
//
// Kinds and codes: 2/13 typed text (value 1 its length, value 2 the two-byte
// flag); 3/0 function key (group, number); 3/1 a locator asked again; 3/n
// a locator on an element created during the recording (position code n,
// key, occurrence; session/pick.h); 4/28 a pick (the device point); 4/32 no
// data; 4/521 a pause mark; 4/n a command selection (function number);
// 8888 a block of substitution rows (value 1 the number of rows, each on its
// own line: sequence number (5 digits), name (6), first and second text (30
// each); they become flagged entries and change the texts of their lines,
// store/io.h); 9999 the end.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "store/rec.h"

struct RawEvent;

// InputMode, RECORDER and the sizes of a line: store/rec.h.

// Keys the recorder reacts to (key strings of the layer).
inline constexpr const char* kRecorderPauseMarkKey = "f10";  // recorded as 4/521
inline constexpr const char* kRecorderAskKey = "kpeq";      // the next event is asked again
inline constexpr const char* kRecorderStepEndKey = "f11";   // ends a step playback
inline constexpr const char* kRecorderResumeKey = "f12";    // resumes after a pause mark
inline constexpr const char* kRecorderEndKey = "kpdv";      // ends playback or recording
// A typed text carrying this character names an entry of the recording.
inline constexpr char kRecorderEntryMarker = '@';

// Creates (truncates) the recording file named by a system path, owner-only
// and without following a symbolic link, for operation 1. Status 0, else
// minus the system error number minus 1000, 2 a bad path.
void SES_macro_CreateFile(const std::string& name, Status& status);
// Starts a recording into the file named by a system path (created as
// SES_macro_CreateFile does) that the step playback started next (operation
// -6) records into: each event the operator lets through is written there,
// and when the step playback ends the recording goes on. Status as
// SES_macro_CreateFile.
void SES_macro_RecordSteps(const std::string& name, Status& status);
// Names the recording file that SES_macro_LoadIndex opens for playback.
void SES_macro_SetFile(const std::string& name, Status& status);

// The recorder's state changes: 1 start recording; 2, 5, 12 pause; 3, 4 stop
// recording; 9 resume; 10 end playback or cancel; negative: start playback
// (-6 a step playback, else the new InputMode).
void SES_macro_Control(std::int16_t operation);
// While recording: classifies the consumed event and writes it; a locator
// that cannot be recorded clears the event word (input goes on).
void SES_macro_RecordRawEvent(const RawEvent* raw, std::int16_t& eventWord);
// Writes one line; nothing unless recording (or a step playback records)
// and a recording file is open. text: the typed text, or null. Status 0,
// else the write status (100 short write, 6 bad handle, 5 access denied,
// otherwise minus the system error number minus 1000).
void SES_macro_RecordEvent(std::int16_t kind, std::int16_t code, std::int16_t value1,
                           std::int16_t value2, const std::uint8_t* text, std::int32_t length,
                           Status& status);
// While InputMode is below 0: the next recorded input. Sets the event word
// (5 function key, 4 no data, 6 command, 1 locator on a resolved element),
// or returns code 3 (a text to read as a replayed string event, from RAWEVT)
// or 2 (a pick at the recorded point) with count 0; code 99 and count -1
// for nothing.
void SES_macro_PlaybackEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                             std::int16_t& eventWord);
// The next recorded event of the playback, handling its end (the recording
// is closed, InputMode 0) and deferred operations. more = 0 at the end.
// A typed text is left in RAWEVT and INPEVT.
void SES_input_PollQueuedEvent(std::int16_t& kind, std::int16_t& code, std::int16_t& value1,
                               std::int16_t& value2, std::int16_t& operation, std::int16_t& more);
// Opens the recording file named by SES_macro_SetFile and reads its header;
// the record count comes from the third line. A recording saved from the
// inquiry list mode is read too: its first line (description and name in
// 1-48, a 12-digit stamp in 49-60) and, when the next line holds 8888 in
// columns 2-6, that marker index with the number of rows in 7-11 and the
// rows, come before the date line. Status as SES_file_OpenExisting, or 1 a
// header that is not a recording's.
void SES_macro_LoadIndex(Status& status);
// Skips the rest of a recording being played back or paused (the end of a
// replayed journal), InputMode and the indicators 0.
void SES_macro_SkipPlayback();

// A typed text lost its leading '?': the next recorded event is asked again
// on playback.
void SES_macro_NoteAsk();
std::int32_t SES_macro_AskPending();

void SES_macro_Reset();

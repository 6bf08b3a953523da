// store/io.h — the single-file channel through which drawing files are read and
// written: one open file at a time, status words instead of errors.
// Status: 0 success; -1 the system call failed; 100 a write transferred fewer
// bytes than asked; 100 + n a read returned only n bytes (100 = end of file).
// A handle of 0 means no file is open; a failed open leaves -1.
#pragma once

#include <cstdint>

#include "common/types.h"

void MS_io_SetHandle(std::int32_t fd);
std::int32_t MS_io_GetHandle();

// Opens the file named by the first len characters of name (a system path,
// '\' or '/', optional drive letter) read-write, else read-only. The caller's
// field is not changed. Status -1 when both fail. A file already open through
// the channel is not closed.
void MS_io_Open(const char* name, std::int16_t len, Status& status);

// Creates (or empties) the file with owner read and write permission and opens
// it with MS_io_Open. Files have no hidden attribute here; the name is the
// only mark such files carry.
void MS_io_CreateHidden(const char* name, std::int16_t len, Status& status);

// Closes the open file: status 0 and handle 0; -1 and the handle kept when the
// close fails. With no file open: status 0, nothing closed. The first two
// arguments are not used.
void MS_io_Close(const char* name, std::int16_t len, Status& status);

void MS_io_Write(const void* buf, std::int16_t n, Status& status);
void MS_io_Read(void* buf, std::int16_t n, Status& status);

// whence 0 from the start, 1 from the current position, 2 from the end;
// pos = the new position, or -1 with status -1 on failure or another whence.
void MS_io_Seek(std::int16_t whence, std::int32_t offset, std::int32_t& pos, Status& status);

// Bytes moved by the last read or write.
std::int16_t MS_io_LastCount();

// Forgets the handle without closing it (tests).
void MS_io_Reset();

// --- Recorded events -------------------------------------------------------------------
// The command recorder's playback reads its recording file (the layout of
// session/macro.h) through the command-stream handle, RECORDER.fileHandle.

// The event read last by MS_io_ReadMarkedRecords; text holds a typed text
// (kind 2, code 13) as recorded, a leading '?' included, substitution applied.
struct RecordedEvent {
    std::int16_t kind = 0, code = 0, value1 = 0, value2 = 0;
    std::uint8_t text[514] = {};  // two-byte texts of 512 bytes and a '?'
    std::int32_t length = 0;
    bool twoByte = false;
};
const RecordedEvent& MS_io_LastRecordedEvent();

// Reads the next recorded event. A block of substitution rows (kind 8888,
// value 1 rows) is read into the recorder's entries, each flagged as used
// with its sequence number, and the next line is read. The line's sequence
// number becomes RECORDER.sequence. A typed text is placed into the input
// event and its text copy (MS_services().inputEvent, inputTextCopy),
// single-byte texts after MS_text_ComposeFields. end: 0 an event of
// kind 0..5 is returned; 1 the end of the recording (end of the file, the
// end byte or the end line 9999, whose kind and code are returned); 2 a line
// that does not follow the layout or a kind outside 0..5. Nothing happens
// when no recording file is open.
void MS_io_ReadMarkedRecords(std::int16_t& kind, std::int16_t& code, std::int16_t& value1,
                             std::int16_t& value2, std::int16_t& end);

// The kind, code and first value of the next recorded event (substitution
// blocks passed over), without reading it: the playback goes on from where it
// was. false with no recording file open, at its end or at a damaged line.
bool MS_io_PeekRecordedEvent(std::int16_t& kind, std::int16_t& code, std::int16_t& value1);

// Places a recorded text into the input event (at most 256 characters, a
// blank appended) and its text copy.
void MS_io_PlaceEventText(const std::uint8_t* text, std::int32_t n, bool twoByte);

// session/jrnl.h — the input journal: every event the session consumes is
// written to a binary file, so that a session that did not end can be rebuilt
// at the next start by replaying it.
//
// File: a plain sequence of records without header; one type byte, then its
// payload, little-endian:
//   1 locator  x f32, y f32 (device position), sub-kind i32, button value i32
//   2 select   the same 16 bytes
//   3 text     u16 length n, n bytes (typed text; also the drawing text of the
//              session start)
//   4 key      u16 length n, n bytes (the key string)
//   5 command  u16 function number
//   10 fkey    u16 key group, u16 key number
// Types 6 to 9 never occur.
//
// Place: the journal lives in the per-user work directory (files/path.h:
// $KVDRAFT_WORKDIR, else $XDG_STATE_HOME/kvdraft/work, created 0700). The
// journal and its copy file are created 0600 without following symbolic
// links; there is no fallback to a shared directory.
//
// Session use (the session start and end call these):
//   SES_jrnl_Create     a new journal; recording on         (session save)
//   SES_jrnl_Exists     an earlier session left a journal   (start code)
//   SES_jrnl_OpenReplay replay the journal from its start   (recovery)
//   SES_jrnl_Sync       every record so far on disk         (each cycle)
//   SES_jrnl_Close, SES_jrnl_Remove                         (session end)
// At the end of a replayed journal recording goes on in the same file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "common/types.h"

struct RawEvent;

inline constexpr int kJournalRecordBytes = 520;  // longest record: type, length, 512 bytes

// Journal record types.
inline constexpr std::uint8_t JRNL_LOCATOR = 1;
inline constexpr std::uint8_t JRNL_SELECT = 2;
inline constexpr std::uint8_t JRNL_TEXT = 3;
inline constexpr std::uint8_t JRNL_KEY = 4;
inline constexpr std::uint8_t JRNL_COMMAND = 5;
inline constexpr std::uint8_t JRNL_FKEY = 10;

// A key whose event is also written at once as a locator mark {x, y, 1, 0}.
inline constexpr const char* kJournalMarkKey = "kp5";

// Base names of the journal (and the one taken when it cannot be created).
inline constexpr const char* kJournalName = "kvjrnl.dat";
inline constexpr const char* kJournalFallbackName = "kvjrnl2.dat";
// The journal copy file when the layer names one of at most three characters.
inline constexpr const char* kJournalCopyName = "kvjrnlcp.txt";
// Left beside the journal by a session that ended, where earlier versions
// kept a configured work directory's files after the end: a journal with it
// is started afresh, one without it is a session that did not end, and is
// recovered. A session end now removes its work files and this mark.
inline constexpr const char* kJournalEndedName = "kvjrnl.end";

// The journal's state, one global block owned by this module.
struct JournalState {
    // What the journal was given since the reset (read by the input tests).
    std::int32_t records = 0;        // SES_jrnl_Record calls
    std::int32_t withRaw = 0;        // of those, with a raw event
    std::int16_t lastEventWord = 0;  // the event word of the last call
    std::int16_t lastRawKind = 0;    // the raw kind of the last call with a raw event
    std::int32_t pending = 0;        // 1 while a record waits to be written
    std::int32_t written = 0;        // records written to the file
    // The pending record.
    std::int32_t held = 0;           // 1: dropped when a command or function key follows
    std::int32_t pendingLength = 0;  // bytes in record
    std::uint8_t record[kJournalRecordBytes] = {};
    // The file.
    int fd = -1;                     // the journal, -1 when closed
    std::string path;                // its native path
    std::int16_t recording = 0;      // 1 while input is journaled
    std::int32_t lost = 0;           // records that could not be written
    std::int32_t warned = 0;         // the loss was reported on the status window
    // The journal copy file.
    int copyFd = -1;
    std::int32_t copyTried = 0;      // opened at most once
};
extern JournalState JOURNAL;

// Prepares the pending record from the raw event (or none) and the event
// word; does nothing more than count while the recording flag is 0.
void SES_jrnl_Record(const RawEvent* raw, const std::int16_t& eventWord);
// Writes the pending record, when there is one, and clears the pending flag.
// A record that cannot be written is lost; the first loss since the journal
// was opened is reported on the status window.
void SES_jrnl_WritePending();
// During a replay (SES_sess_Replaying), reads one record and turns it into
// input: the record's data goes into RAWEVT (and to the layer), code is the
// type byte and count says how the input loop reads it (0 a replayed raw
// event of that class, -1 nothing to read, -2 a bad record). Function keys
// set the event word to 5 and commands to 6. At the end of the file the
// replay flag is cleared, recording goes on, a command recording that was
// being played back is skipped to its end, and the status window says into
// which drawing the session was recovered.
void SES_jrnl_ReadEvent(std::int16_t& count, std::int16_t& code, std::int32_t& value,
                        std::int16_t& eventWord);
// While recording: a type-3 record with the text (at most 512 bytes), at once.
void SES_jrnl_RecordText(const char* text, std::int32_t length);
// A secret typed into a form (a password): the pending text record, when
// there is one, keeps its place but loses its bytes (a replay types nothing).
void SES_jrnl_ForgetPendingText();
// While recording: a type-10 record with the two words, at once.
void SES_jrnl_RecordMark(std::int16_t word1, std::int16_t word2);
// Clears the pending flag, the pending record and the call counters.
void SES_jrnl_ResetState();

// --- The file -------------------------------------------------------------------

// Creates (truncates) the journal owner-only, without following a symbolic
// link; on failure under its name the fallback name is taken. Sets the
// recording flag and clears the pending record, and takes away the mark of
// an ended session (only once the new journal is there). 0; 5 no usable work
// directory; else minus the system error number minus 1000.
void SES_jrnl_Create(Status& status);
// 1 when a journal exists in the work directory (left by a session that did
// not end, or kept by one that did).
std::int32_t SES_jrnl_Exists();
// 1 when the session that wrote the journal ended (its end left the mark).
std::int32_t SES_jrnl_Ended();
// Takes the mark away (the session end removes its work files and the mark).
void SES_jrnl_RemoveEndedMark();
// Opens the existing journal for reading and writing from its start, sets
// the replay flag and clears the recording flag. Status 0; 2 no journal.
void SES_jrnl_OpenReplay(Status& status);
// Writes the pending record and puts every record on disk.
void SES_jrnl_Sync();
// Writes the pending record and closes the journal and its copy file.
void SES_jrnl_Close();
// Deletes the journal (closed first) and the mark of an ended session.
void SES_jrnl_Remove();
// Opens the journal copy file once when the layer names one: a name longer
// than three characters as it stands, else kJournalCopyName in the work
// directory; appended to, created owner-only.
void SES_jrnl_OpenCopy();
std::int16_t SES_jrnl_IsRecording();
void SES_jrnl_SetRecording(std::int16_t on);

// Tests: closes the files and empties the block (the replay flag is left).
void SES_jrnl_Reset();
// Tests: when the setting KVDRAFT_TEST_KILL_KEY names a key, a key event of
// that name makes the journal write every record before it and the process
// kill itself with SIGKILL, as a crash at that point would (the kill-and-
// recover tests pick their point in the event script this way).
// Tests: the clock the copy file's stamps are taken from (null: the system's).
void SES_jrnl_SetClock(std::time_t (*now)());

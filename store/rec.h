// store/rec.h — the command recorder's state: InputMode, RECORDER and the
// line layout of a recording file. The recorder (session/macro.cpp) runs
// them; the store reads and changes them too: its value reader keeps the
// recorder's named values (store/text.h), its event reader reads the marked
// records of a recording (store/io.h), the status fields show the sequence
// number, and MS_file_CloseWorkFile closes the command-stream file.
#pragma once

#include <cstdint>
#include <string>

// InputMode: 0 normal input, 1 recording, 2, 5, 12 paused, 3 playback waits
// for an answer, -1 playback asking every text, -2 asking the '?' texts,
// -3 playback, -4 and -5 playback without messages, -8 and -9 one empty
// function-key event first.
inline std::int16_t InputMode = 0;

// A line of a recording file (session/macro.h gives the whole layout).
inline constexpr int kRecordTextChars = 256;   // single-byte text kept
inline constexpr int kRecordTextBytes = 512;   // two-byte text kept
inline constexpr int kRecordLinePrefix = 32;   // sequence, blanks, four numbers
inline constexpr int kRecordKeywordColumns = 16;  // columns 33-48
// The prefix, the keyword, a '?' (two bytes in a two-byte text), every text
// byte escaped to four characters, the line feed.
inline constexpr int kRecordLineBytes = kRecordLinePrefix + kRecordKeywordColumns + 2 + 4 * kRecordTextBytes + 1;

inline constexpr int kRecorderEntries = 50;

// A named point of a recording (a typed text carrying the entry marker), or
// a named value of the recorder's value reader ("NAME=text").
struct RecorderEntry {
    std::int16_t flag = 0;      // the mark: 0 = kept when a step playback ends
    char name[10] = {};         // up to 6 characters used, upper-cased letters
    char text1[30] = {};        // the value text
    char text2[30] = {};
    std::int32_t value = 0;     // the sequence word
    std::int16_t value2 = 0;
    float real = 0;             // the named value
    char text3[30] = {};        // a further text
};

struct RecorderState {
    std::int16_t fileHandle = 0;       // open command-stream file (a descriptor), 0 = none
    std::int16_t savedHandle = 0;      // its copy, saved when a recording starts
    std::string path;                  // native path of the recording file
    std::int16_t modeBeforePause = 0;  // InputMode before a pause
    std::int16_t step = 0;             // 0 off, 1 on, -1 and -2 step playback
    std::int16_t deferred = 0;         // operation 9 or 10 noted while InputMode is 3
    std::uint16_t indicator = 0;       // kIndicatorRecording | kIndicatorPlayback
    std::int16_t sequence = 0;         // sequence number of the last line written or read
    std::int16_t active = 0;           // a recording is active
    std::int16_t askRecorded = 0;      // a '?' text was recorded
    std::int16_t askPending = 0;       // the next recorded event is asked again on playback
    std::int16_t pauseNoted = 0;       // a recorded pause mark (code 521) was met
    std::int16_t recordCount = 0;      // lines announced by the header of a played file
    std::int16_t entryCount = 0;
    std::int16_t currentEntry = 0;     // 1-based entry the value reader defined last, 0 none
    RecorderEntry entries[kRecorderEntries];
    std::int32_t writeFailures = 0;    // lines that could not be written
};
inline RecorderState RECORDER;

inline constexpr std::uint16_t kIndicatorRecording = 1u << 8;
inline constexpr std::uint16_t kIndicatorPlayback = 1u << 10;

inline void SES_rec_Reset() { RECORDER = {}; }

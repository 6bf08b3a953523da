// loop/sess.h — the main loop, the session start and end, and the
// session state file. The run flags (SES_sess_Replaying, SES_sess_Silent) are
// session/sess.h.
//
// The main loop starts a session once, then runs command steps: before each
// step it commits the elements the last step added, resets the chain scan,
// shows the common message chosen by the current input event and puts the
// journal on disk. A step that reports the end of the session ends it; the
// loop then waits for the next command selection. When the graphics and
// window layer has no more input (an event script ran out), a session still
// running is ended and the loop returns: the program then ends with exit
// code 0.
//
// Session state file: "kvstate.dat" (fallback "kvstate2.dat") in the work
// directory beside the journal, created owner-only; 92 bytes, little-endian:
//   0  34 x i16 settings words (order in SessionState::words)
//  68  2 x i32 values of the sheet pages and work counters
//  76  4 x f32 the view of the current screen-menu button: centre x, y,
//      scale, rotation
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kStateName = "kvstate.dat";
inline constexpr const char* kStateFallbackName = "kvstate2.dat";
inline constexpr int kStateWords = 34;
inline constexpr int kStateBytes = 92;

// Indices into SessionState::words.
inline constexpr int STW_ROOT = 0;           // 3 words of the model-root display state
inline constexpr int STW_LINE_OPTIONS = 3;   // 3 line-construction option words
inline constexpr int STW_FURTHER = 6;        // 3 further saved option words
inline constexpr int STW_COLOUR = 9;         // 2 colour-panel words, the shared word, 1 more
inline constexpr int STW_UNWRITTEN = 13;     // never written (0 in the file), skipped on reading
inline constexpr int STW_COLOUR2 = 14;       // 2 more colour-panel words
inline constexpr int STW_PALETTE = 16;       // 5 palette and sheet-field words, the selected word, 2 more
inline constexpr int STW_SHEET_PAGES = 24;   // 5 sheet-page words
inline constexpr int STW_COUNTERS = 29;      // 4 work-counter words (the first clamped to >= 0)
inline constexpr int STW_SHEET_SETUP = 33;

// The session's globals, one block owned by this module.
struct SessionState {
    std::int16_t loopFlag = 0;    // cleared at loop entry
    std::int16_t cycleFlag = 0;   // cleared before every cycle
    std::int16_t stepStatus = 0;  // status of the current step
    std::int16_t running = 0;     // 1 between a session start and its end
    std::int16_t starting = 0;    // 1 inside SES_sess_Start
    std::int16_t startCode = 0;   // the start code handed to the drawing selection
    std::int16_t mode = 0;        // the mode the drawing-file command ran in at start
    std::string statePath;        // the session state file, as created or found
    // The saved settings that no module owns keep their values
    // here; words that have an owner are taken from it (CONOPTIONS; the
    // colour, palette and sheet-page words and the two values from the
    // appearance command, commands/edit/sheet.h).
    std::int16_t words[kStateWords] = {};
    std::int32_t values[2] = {};
    float view[4] = {0, 0, 1, 0};
    // The mirror words of the sheet pages that a restore fills.
    std::int16_t mirrorCounter = 0;     // the first work-counter word
    std::int16_t mirrorHundred = 0;     // the second, when it is 100
    std::int16_t mirrorOther = 0;       // the second otherwise
    std::int32_t mirrorValues[2] = {};
};
extern SessionState SESSION;

// Never returns while input comes; returns when the layer has no more input.
// A session still running then is closed without removing its journal and
// state file: nobody ended it, and the next start recovers its work.
void SES_sess_RunMainLoop();
// 0 to go on, 1 when the session must end at once; status 1 when the session
// is ready for command steps.
std::int16_t SES_sess_Start(std::int16_t& status);
// Ends the session and removes its work files (journal, state file); the
// process goes on. Does nothing when none runs.
void SES_sess_End();
// Writes the session state file and starts a new journal (nothing while the
// journal is replayed).
void SES_sess_SaveState();
// Reads the session state file back; 0, or 1 when it is missing or short.
std::int16_t SES_sess_RestoreState();
// The 92 bytes of the state file for the current settings, and back.
void SES_sess_PackState(std::uint8_t out[kStateBytes]);
void SES_sess_UnpackState(const std::uint8_t in[kStateBytes]);
// 1 while SES_sess_Start runs.
std::int16_t SES_sess_Starting();

// Tests: the block back to its start values, the replay flag cleared.
void SES_sess_Reset();

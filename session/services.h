// session/services.h — what the session's services ask of the program around
// them: the command table of the main loop, the screen dump of the raster
// files, the work directory of the drawing files, the construction
// commands' recording lines and option words, the plotting's trace file and
// interactive plot, the current drawing's entry and the access check of the
// drawing files, and the paste dialog of the raster images. Set once at start-up
// (apps/kvdraft/wire.cpp); each entry has a default that does nothing
// harmful, so the session's services run without the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/types.h"
#include "platform/uidlg.h"

// The drawing entry of the drawing files: 50 bytes, its identifier of 20
// characters at offset 20.
inline constexpr int kSessionEntryBytes = 50;
inline constexpr int kSessionEntryIdOffset = 20;
inline constexpr int kSessionEntryIdChars = 20;

struct PrintRequest;

struct SessionServices {
    // Makes the command of a function number current, as a command selection
    // does (the journal's replay and the recorder's play-back select by
    // number): 0, or -1 when no command has that number.
    std::int32_t (*selectCommand)(std::int32_t function, std::int16_t* eventWord);
    // The dump key: writes the window image as the request text asks.
    // Returns 0.
    std::int32_t (*dumpRequest)(const char* request);
    // The path of a work file (the journal and its copy) in the per-user work
    // directory: length -1 and an empty path when there is no usable one.
    void (*workFilePath)(const char* baseName, std::string& path, std::int16_t& length);
    // Writes count bytes of buffer to the recording file's handle: status 0
    // all written, 100 the medium is full, 6 a bad handle, 5 access denied,
    // otherwise -1000 minus the system error number.
    void (*writeChecked)(const std::int32_t& handle, const void* buffer, const std::int32_t& count,
                         Status& status);
    // The record keyword of a recording line's kind and code, null when the
    // record takes none.
    const char* (*recordKeyword)(std::int16_t kind, std::int16_t code);
    // The construction commands' option words back to their start values
    // (the defaults were applied).
    void (*resetConstructOptions)();
    // The construction grid's spacing follows the drafting settings.
    void (*setConstructGridSpacing)(float spacing);
    // The plotting's trace-file service: mode 1 opens a new trace file (0, or
    // non-zero when it cannot be made), mode 2 closes and removes it.
    std::int32_t (*traceOpen)(std::int32_t mode);
    // The trace file while one is open, else null.
    std::FILE* (*traceFile)();
    // The current drawing's entry.
    void (*currentEntry)(std::uint8_t entry[kSessionEntryBytes]);
    // Whether a path (a system path) can be accessed in mode 0 (it exists), 2
    // (written) or 4 (read): 0, or a negative code.
    std::int32_t (*checkAccess)(const char* path, std::int32_t mode);
    // Plots the current drawing (its entry) on the current output device, once
    // per copy, with the options {mode, option A, option B}: 0, or the
    // set-up's error code.
    std::int32_t (*startPlot)(const PrintRequest& request, const std::uint8_t entry[kSessionEntryBytes],
                              const std::int32_t options[3]);
    // The paste dialog's procedure (null: there is none yet).
    UiDialogProc pasteDialog;
    // The start sizes of command 12's rectangles, length markers and circles
    // (drawing units) follow the drafting settings.
    void (*setCompositeSizes)(float rectWidth, float rectHeight, float markerLength, float circleRadius);
    // The colour panel asks the sheet commands to show their status again
    // after the current colour changed, and to redraw the work model (null:
    // nothing to do).
    void (*sheetShowStatus)() = nullptr;
    void (*sheetRedrawAll)() = nullptr;
    // The overview window's entry asks the curve command to build its curve
    // data into the current (new) container (null: nothing is built).
    void (*overviewBuild)() = nullptr;
    // Ends the session, as the end-of-session question's first button asks
    // (null: nothing ends).
    void (*endSession)() = nullptr;
    // Opens the plot set-up form (name or null, mode) from the defaults form
    // (null: there is none).
    std::int32_t (*plotForm)(const char* name, std::int32_t mode) = nullptr;
    // A recording or playback starts: the appearance command's menus go back
    // to their start values (null: nothing to reset).
    void (*recorderStarted)() = nullptr;
};

SessionServices& SES_services();

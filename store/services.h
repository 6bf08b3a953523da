// store/services.h — what the store asks of the program around it: messages and
// the status area, the operator's input, the recorder's table of created
// elements, redraws and the display list, the view of the graphics window, the
// drawing files' current entry and directory, the plot trace and a few words of
// other subsystems. The program sets the table once at start-up
// (apps/kvdraft/wire.cpp); each entry has a default that does nothing harmful
// (nothing drawn, message dropped, no input, no display list, status 1), so the
// store and its tests need no program. A test that needs a service sets its own
// entry and puts the table back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/event.h"
#include "common/types.h"
#include "store/drawing.h"

// What typedText writes at most.
inline constexpr int kTypedTextLimit = 512;

struct StoreServices {
    // --- Messages and the status area ------------------------------------------
    void (*showMessage)(std::int16_t n);         // message n on its line
    void (*clearMessageLine)(std::int16_t line);  // message line 1..4 emptied
    // Field message n with count parameters of the kind, taken from the
    // message parameter block.
    void (*showFieldMessage)(const std::int16_t& n, std::int16_t count, std::int16_t kind);
    std::span<std::uint8_t> (*messageParameters)();  // the message parameter block
    std::int32_t (*showStatusArea)(const char* text);  // the recorder's status area

    // --- Operator input ------------------------------------------------------------
    InputEvent& (*inputEvent)();               // the input event commands read
    std::span<std::uint8_t> (*inputTextCopy)();  // the copy of its text the value readers read
    // Waits for an event of a class the mask accepts; eventWord its class, or
    // SES_EVENT_ENDED when input has ended.
    void (*waitInput)(std::uint16_t mask, std::int16_t& eventWord);
    // Up to n typed values of the current text event; end 1 when none came back.
    void (*readReals)(std::int16_t n, std::int16_t& count, float* values, std::int16_t& end);
    // The current event's text: length in characters, at most kTypedTextLimit
    // bytes (16-bit codes set TEXTSTATE.doubleByte).
    void (*typedText)(std::int16_t& length, std::uint8_t* text);
    bool (*replaying)();  // the journal of an interrupted session is being replayed

    // --- The recorder's created elements --------------------------------------------
    // Enters {number, key} in the created-elements table: 0, or 1 when it is full.
    std::int16_t (*addCreatedElement)(std::uint16_t number, std::int16_t key);
    void (*forgetCreatedElement)(std::uint16_t number);  // a number freed for reuse
    std::int16_t (*createdCapacity)();  // rows of the created-elements table
    std::int32_t (*createdDropped)();   // pairs a full table refused since it was emptied

    // --- Drawing and the display list ----------------------------------------------
    std::int16_t (*drawElement)(int kind, int op, const ElementHandle& h, std::int16_t& drawn);
    int (*highlightTree)(const ElementHandle& h, int on);  // 1 when a highlight changed
    void (*showHide)(int op, const ElementHandle& h);
    bool (*deferred)(const ElementHandle& h);  // h waits in the deferred-drawing list
    int (*displayListMode)();                  // 0 none, 1 work and list models, 2 per row
    std::int16_t (*displayListModelRow)();     // the list model's row, 0 none
    std::int16_t (*displayListActiveRow)();    // the active entry's model row, 0 none
    int (*displayListRows)();                  // entries of the display list
    void (*displayListEntry)(int i, std::int16_t& number, std::uint16_t& row, std::int16_t& state);
    std::int16_t (*displayListShown)(int i);   // entry i's shown word
    std::span<std::byte> (*displayListState)();  // the display list's block (a nested session saves it)
    // The colour override new elements follow: mode 0 off, 1 new elements take colour.
    void (*colourOverride)(std::int16_t& mode, std::int16_t& colour, std::int16_t& deviceColours);
    void (*endColourOverride)();  // a new work model: new elements keep their colours
    std::int16_t (*loadDrawingColours)();
    // The box {xmin, ymin, xmax, ymax} of the elements of the current container
    // of the model in row modelRow; empty (min above max) when there are none.
    void (*containerExtents)(std::int16_t modelRow, float box[4]);
    void (*setViewCentre)(const float point[2]);
    void (*setViewScale)(double scale);
    void (*showContainer)();
    void (*showScale)();
    void (*clearDisplay)();  // the whole display cleared, nothing drawn
    // The zoom, field and centre of the current window: 0, or -1 when there is
    // no window to ask.
    std::int32_t (*windowView)(double& zoom, double field[2], double centre[2]);
    void (*forgetLocatorEvent)();

    // --- The drawing files --------------------------------------------------------------
    void (*currentEntry)(std::uint8_t entry[kDrawingEntryBytes]);
    std::int16_t (*setCurrentEntry)(const std::uint8_t entry[kDrawingEntryBytes]);
    void (*headerEntry)(std::uint8_t entry[kDrawingEntryBytes]);  // the entry of the current header
    std::uint8_t* (*drawingState)();  // the current drawing's state block (kDrawingStateBytes)
    void (*drawingPath)(const std::uint8_t entry[kDrawingEntryBytes], std::string& path);
    DirectoryLocator (*locatorOf)(const std::uint8_t entry[kDrawingEntryBytes]);
    std::int16_t (*lockDirectory)(const DirectoryLocator& where, std::int16_t& handle, int testWritable);
    std::int16_t (*unlockDirectory)(const DirectoryLocator& where, std::int16_t& handle);
    std::int16_t (*allocDirectoryTable)(std::int16_t& table, std::int32_t entries);
    std::int16_t (*readDirectoryFile)(const DirectoryLocator& where, std::int16_t table, std::int32_t& count);
    std::int16_t (*directoryEntry)(std::int16_t table, std::int32_t i, std::uint8_t entry[kDrawingEntryBytes]);
    std::int16_t (*freeDirectoryTable)(std::int16_t table);
    // Loads a stored drawing into the model the request names: 0 loaded, 1 not
    // found, 2 loaded but reserved, 20 a directory error.
    void (*openAuxDrawing)(const AuxDrawingRequest& request, Status& status);

    // --- Other subsystems ------------------------------------------------------------------
    int (*openTrace)(int mode);            // the plot trace
    std::int16_t (*hostReleaseLevel)();    // the host release level of an exchange run
    void (*bracketText)(std::int16_t mode, const ElementHandle& note);  // a dimension note's text
};

StoreServices& MS_services();

// The table with every entry at its default (tests start from it).
StoreServices MS_services_Defaults();

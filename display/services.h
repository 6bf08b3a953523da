// display/services.h — what the element display asks of the program around
// it: the session's input, messages, typed values, menu bar, display-list
// window and run mode; the drawing files' entries and loads for the display
// list; the current detail of the detail commands; and the plot output that
// takes the display's primitives while a plot runs (DisplayTarget 1). Set once
// at start-up; each entry has a default that does nothing harmful (no input:
// every wait ends; messages dropped; no drawing found or loaded; nothing
// plotted), so the display runs without the program.
#pragma once

#include <cstdint>
#include <string>

#include "common/event.h"
#include "common/types.h"

// The drawing entry that the drawing-file services pass: the drawing files'
// 50-byte record of one drawing, as far as the display list reads it. The
// program checks these against the drawing files' own layout where it sets
// the services.
namespace dspentry {
inline constexpr int bytes = 50;
inline constexpr int stateOffset = 2;        // u16: 2 reserved for an owner
inline constexpr int identifierOffset = 20;  // the drawing identifier, then a terminator
inline constexpr int identifierChars = 20;
}  // namespace dspentry

// The most bytes the typed-text service writes (a terminator not counted).
inline constexpr int kDspTypedTextBytes = 512;

struct DisplayServices {
    // --- the session's input ---
    // Registers a listener that is offered every raw event.
    std::int32_t (*addListener)(InputHandler handler);
    // Waits for an event of a class the mask accepts and converts it into the
    // input event; the event word ends SES_EVENT_ENDED when input has ended.
    void (*wait)(std::uint16_t mask, std::int16_t& eventWord);
    // The session's input event, as the last wait left it.
    InputEvent& (*inputEvent)();
    // The last function key (group and number).
    void (*lastKey)(std::int16_t& group, std::int16_t& number);
    // Up to n integers from the event's text, their count, and end 1 when a
    // value did not read cleanly.
    void (*readIntegers)(std::int16_t n, std::int16_t& count, std::int16_t* values, std::int16_t& end);
    // The event's text (length in characters; at most kDspTypedTextBytes written).
    void (*typedText)(std::int16_t& length, std::uint8_t* text);

    // --- messages, the menu bar, the display-list window, the run mode ---
    void (*showMessage)(std::int16_t n);
    void (*clearLine)(std::int16_t line);
    void (*showOnLine)(std::int16_t n, std::int16_t piece);
    void (*setHighlight)(std::int16_t n, std::int16_t piece);
    // Refreshes row n of the prompt choice list (0: all of it).
    std::int32_t (*refreshPromptList)(const std::int16_t& n);
    // Enables or disables a menu-bar action.
    void (*enableAction)(std::int32_t code, std::int32_t on);
    // 1 while the display-list window is open.
    std::int16_t (*listWindowOpen)();
    // The row chosen in the display-list window since the last call (taken
    // by the call), -1 none.
    std::int32_t (*takeListChoice)();
    // The prompt choice list: 0 opens or reopens it, 1 closes it.
    std::int32_t (*showInputPrompt)(std::int16_t mode);
    // The run mode: 0 interactive session, 1 defaults editor, 2 named session.
    std::uint8_t (*runMode)();

    // --- the drawing files (entries of dspentry::bytes) ---
    // The current drawing entry.
    void (*getCurrentEntry)(std::uint8_t* entry);
    std::int16_t (*setCurrentEntry)(const std::uint8_t* entry);
    // The check before a listed drawing is loaded: 10 not found, 14 and 58
    // unreadable, 18 a drawing with an owner; other codes go on to the load.
    int (*checkListedDrawing)(std::uint8_t* entry);
    // The O mark of an entry: a drawing with an owner that was accepted.
    bool (*entryHasOMark)(const std::uint8_t* entry);
    // Loads the entry's drawing into a new model of the number: 0 with row
    // set, 10 not found, negative hard errors.
    int (*loadListedDrawing)(std::uint16_t number, std::uint8_t* entry, std::uint16_t& row);
    // The current drawing's header as an entry.
    void (*getHeaderEntry)(std::uint8_t* entry);
    // The owner text of a stored drawing (8 characters, no terminator): 0 read.
    std::int16_t (*readOwner)(const std::uint8_t* entry, char* text);
    // A name of at most 8 characters as the 8-character owner text: 0 packed.
    std::int16_t (*packName)(const char* name, char* out);
    // The catalogue prompt: 0 when a drawing was chosen into entry.
    std::int16_t (*askDrawing)(std::int16_t mode, std::uint8_t* entry);
    std::int16_t (*getPromptMode)();
    void (*setPromptMode)(std::int16_t mode);

    // --- the detail commands ---
    // The current detail: its container element and its number (0 or less
    // while there is none).
    void (*currentDetail)(ElementHandle& container, std::int16_t& number);

    // --- plot output ---
    // A property of the plot device by code; 0, or -1 for no value.
    int (*plotQuery)(int code, void* value);
    // Sets count palette entries of the plot device from first on.
    int (*plotSetColours)(int first, const char* palette, int count, const float fractions[][3]);
    // Non-zero when the device renders the width as a line mode of its own.
    int (*plotLineWidthMode)(int width);
    // A line into the plot's call record.
    void (*plotRecord)(std::string line);
    // The overlay colour of the overlay being plotted; 0 when none is set.
    std::int32_t (*plotDrawCodePen)();
    // Non-zero to stop the plot.
    std::int32_t (*plotPollAbort)();
    // Primitives: count x (x, y, z); an arc record of 12 floats: centre x and
    // y, radius, start and end angle, the arc's start, middle and end points
    // (x, y each) and a word passed on.
    int (*plotPolyline)(std::int32_t context, int count, const float* points);
    int (*plotFillPolygon)(std::int32_t context, int count, const float* points);
    int (*plotArc)(std::int32_t context, const float* arc, int flag);
    // The faces of a face list filled: count x (x, y, z) points, the list's
    // words (a count, then point indices; later counts negative for holes).
    int (*plotFillFaces)(std::int32_t context, int count, const float* points, int words, const std::int32_t* faces);
    // A band of a raster image: its lower-left and upper-right corners
    // (drawing coordinates), columns and rows of one palette entry a pixel,
    // row 0 on top; format {0 every pixel / 1 only pixels of value, value}.
    int (*plotRasterImage)(std::int32_t context, const float* lowerLeft, const float* upperRight, int columns,
                           int rows, const int* format, const std::uint8_t* pixels);
    // The line and fill attributes of the element being plotted, and the
    // present ones.
    void (*plotSetLineAttribute)(int pen, float width);
    void (*plotSetFillPen)(int pen);
    int (*plotLinePen)();
    float (*plotLineWidth)();

    // --- the text of notes ---
    // The plot's drawing scale factor for text (1 when none is kept).
    double (*plotScaleFactor)();
    // The plot device's text-size check of a note height in the drawing
    // unit: 0 with the device's height in out, -1 when the device has none.
    int (*plotTextExtent)(float height, float unit, float& out);
    // The plot's fixed line width: 0 with it, -1 when it is 0.
    int (*plotFixedLineWidth)(float& width);
    // The drawing's text-scale word (the 16-bit word at byte 134 of the
    // drawing file header): 0 when text keeps the drawing's scale.
    std::uint16_t (*textScaleWord)();
    // Shows message n of the current section with count 16-bit parameters.
    void (*showMessageWords)(std::int16_t n, std::int16_t count, const std::int16_t* words);
};

DisplayServices& DSP_services();

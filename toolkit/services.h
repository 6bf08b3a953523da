// toolkit/services.h — what the interface toolkit asks of the program around
// it: the session's input registry, journal, typed text, help, text
// configuration and run mode, and the element display's colours, busy window,
// markup codes and font key files. Set once at start-up; each entry has a
// default that does nothing harmful (no handler registered, nothing recorded,
// no colour, font or help found), so the toolkit runs without the program.
#pragma once

#include <cstdint>
#include <string>

#include "common/event.h"

struct TextConfigEntry;  // common/textcfg.h
struct TextConfig;
struct ElementHandle;    // common/types.h
struct LineTypeRecord;   // toolkit/pal.h
struct PreviewPlotter;   // toolkit/view.h
struct ItemListBlock;    // toolkit/pal.h
struct ItemNamePage;
struct SheetPaletteState;

// The session's four message lines as the screen areas save and restore
// them: the field texts (100 characters and a terminator each), the four
// 24-byte state rows, the three state words (where lines 1..3 end in the
// prompt area) and the per-line number, length and attribute words. Null
// members: the program keeps no lines.
struct MessageLinesView {
    char (*text)[101] = nullptr;
    std::int32_t (*rows)[6] = nullptr;
    float* words = nullptr;
    std::int16_t* number = nullptr;
    std::int16_t* length = nullptr;
    std::int16_t* attribute = nullptr;
};

struct ToolkitServices {
    // --- the session's input ---
    // Registers an input handler of a kind (2 pushes a modal one).
    std::int32_t (*addHandler)(std::int32_t kind, std::int32_t reserved, InputHandler handler);
    // Registers a listener that is offered every raw event.
    std::int32_t (*addListener)(InputHandler handler);
    // The session's raw event record: the last event read, and where an echo
    // loop leaves its final position.
    void (*getRawEvent)(RawEvent*& raw);
    // Typed text into the prompt area's echo.
    std::int32_t (*echoTyped)(std::int32_t echo, std::int32_t length, const char* text);
    // The mouse-button count of the start-up input settings, 0 when not given.
    std::int32_t (*mouseButtons)();
    // A raw event into the session journal.
    void (*recordEvent)(const RawEvent* raw, const std::int16_t& eventWord);
    // Removes a handler wherever it is registered (2 when nowhere).
    std::int32_t (*removeHandler)(InputHandler handler);
    // Exclusive input: given to an id with a release callback (called with the
    // id when ownership ends), released, and the owner's id (-1 none).
    std::int32_t (*setOwner)(std::int32_t id, OwnerRelease release);
    std::int32_t (*releaseOwner)();
    std::int32_t (*owner)();
    // Suspends (0) or resumes (1) graphic input.
    void (*enableDevices)(std::int32_t on);

    // --- the typed-text echo (one for the whole system) ---
    // End it (0, saving its state) or restart the saved one (1).
    std::int32_t (*endTextEcho)(std::int32_t restart);
    // Restores the saved target and state and clears the buffer.
    std::int32_t (*startTextEcho)();
    // Moves the echo into an edit field (window or field handle, text object,
    // value), saving a running echo first.
    std::int32_t (*setEchoTarget)(std::int32_t field, std::int32_t textObject, std::int32_t value);
    // The field the echo shows in now (0 none).
    std::int32_t (*echoField)();
    // Clears the 512-byte typed-text buffer and stores the plain-echo flag.
    std::int32_t (*clearEchoBuffer)(std::int32_t plain);
    // Copies the buffer and a terminator into a buffer of at least 513 bytes;
    // length + 1.
    std::int32_t (*copyEchoBuffer)(char* destination);
    // 1 when the echo is active and changed since it started.
    std::int32_t (*echoChanged)();
    // The typed-text-pending flag, the echo's state (text receives at most
    // 512 bytes and a terminator; -1 while no echo is active), setting it,
    // showing it again, and ending the echo and session with the text emptied.
    std::int32_t (*getTextPending)();
    void (*setTextPending)(std::int32_t v);
    std::int32_t (*getEchoState)(std::int32_t& cursor, std::int32_t& value, std::int32_t& length, char* text);
    std::int32_t (*setEchoText)(std::int32_t cursor, std::int32_t value, std::int32_t length, const char* text);
    std::int32_t (*echoReset)();
    void (*resetTypedText)();

    // --- the session's typed text, help, text configuration and run mode ---
    // Hands typed text (single- or double-byte) to the typed-text session.
    void (*textSession)(std::int32_t length, const void* text, std::int32_t doubleByte, std::int32_t op);
    // 1 while a typed-text session runs.
    std::int32_t (*textSessionActive)();
    // Help: mode 14 asks whether the further help file exists, 15 opens it.
    std::int32_t (*showHelp)(std::int32_t mode);
    // The text configuration's font numbered n, or of a 16-character key; null when none.
    TextConfigEntry* (*findFontNumber)(std::int32_t n);
    TextConfigEntry* (*findFontKey)(const char* key);
    // The whole text configuration (the fonts the text-input panel lists).
    const TextConfig& (*textConfig)();
    // The run mode: 0 interactive session, 1 defaults editor, 2 named session.
    std::uint8_t (*runMode)();
    // The main window's layout extents (left, bottom, right, top in the
    // screen's -1..1), from the shell's layout description: 0, or non-zero
    // when there are none.
    std::int32_t (*layoutExtents)(float extents[4]);

    // --- the element display ---
    // The pen of interface colour c (0..15); -1 outside.
    std::int32_t (*interfacePen)(int c, std::int32_t& pen);
    // Makes a colour number the current colour of a graphics context; -1 outside.
    std::int16_t (*setColour)(std::int32_t gc, int colour);
    // The palette entry of a colour number in the current colour map; -1 outside.
    std::int32_t (*penOf)(int colour);
    // 1 while the screen's colour map is loaded (its palette entries are the
    // layer's pens), else 0.
    std::int32_t (*colourMapLoaded)();
    // The palette entry nearest to the colour r, g, b (0..255 each), added to
    // the colour map when it has room and none is near enough; -1 without one.
    std::int32_t (*findOrAddColour)(int r, int g, int b);
    // The colour number of the colour table's background colour.
    std::int16_t (*backgroundColour)();
    // Redraws the busy window.
    void (*refreshBusy)(std::int32_t on);
    // 1 for a markup code of the text display.
    std::int16_t (*isMarkup)(std::int32_t code);
    // The stroke-font key files: open one by name (1 opened), the next code of
    // a key (-1 when none), the code family of the open file (kKeyFileFamilyChars,
    // blank-padded; "" when none is open), closing it.
    std::int16_t (*openKeyFile)(const char* name);
    std::int32_t (*lookupKey)(const char* key, std::int32_t& state);
    std::string (*keyFileFamily)();
    void (*closeKeyFile)();

    // --- the screen areas: message lines, keys, help ---
    MessageLinesView (*messageLines)();
    // Draws the field texts of the message lines again.
    void (*redrawMessageLines)();
    // The key code of a word of a key press on the prompt area: a prompt
    // piece's segment gives its pick code (message * 256 + piece), a plain
    // code (below 2^28) itself, any other segment -1.
    std::int32_t (*promptKeyCode)(std::int32_t word);
    // The label of key code c (the label file's record c); null when none.
    const char* (*keyLabel)(std::int32_t code);
    // The standard keys' functions: the internal commands (key 1), the
    // typed-text entry (key 4); the key-call flag around a key's callback.
    std::int32_t (*internalCommand)(std::int32_t code, std::int16_t* eventWord);
    void (*toggleTypedText)();
    void (*setKeyCall)(std::int32_t on);
    // Help with a value (modes of the session's help: 1 the current context,
    // 12 push a context, 13 pop it).
    std::int32_t (*help)(std::int32_t mode, std::int32_t value);

    // --- the element display under pointer highlighting ---
    // Highlights (1) or plain-draws (0) an element with its tree; 1 when changed.
    std::int32_t (*highlightTree)(const ElementHandle& h, int on);
    // The pick-position marker: mode 0 removes it, 1 draws it at the point.
    void (*showPickCursor)(std::int32_t mode, std::int32_t& picture, const float point[2]);
    // 1 when a picked element lies in the current container of a shown model
    // (the pick of a view window keeps only those); the default keeps all.
    std::int16_t (*inViewContainer)(const ElementHandle& h);

    // --- the screen menus and the interface objects ---
    // Attaches the shown overlays' models to the current screen menu's
    // windows and refreshes them; the default only refreshes the shown
    // windows of the drawing area.
    void (*refreshToolkitWindows)();
    // What get of attribute 21 reports in place of the zoom while drawing
    // goes to the plot device: true and the value when the plot overrides
    // it (its fixed line width times its scale factor), false otherwise
    // (the default: never).
    bool (*plotZoom)(float& value);

    // --- the element display under pick resolution ---
    // The pick weight of an element by its attribute record (255 the
    // highest); the default weighs every element alike.
    std::int32_t (*pickWeight)(const std::int16_t* attributes);
    // The display's pick test of an element at a device point of the
    // selected window: 1 hit, 0 missed, -1 when the type has no test of its
    // own (the layer's selection stands); the default has none.
    std::int32_t (*pickTest)(const ElementHandle& h, float x, float y);
    // The point the display kept for the last grid pick (its lattice point).
    void (*gridPoint)(float point[2]);
    // Appends a picked element with its type word pair (type, subtype << 16)
    // to the session's list of picked items.
    void (*addPickedItem)(const ElementHandle& h, std::uint32_t typeWords);
    // What the display's segments are, for the walk down a kept pick path:
    // the element a segment pictures (false when none), its 8-character
    // name ("" when it has none) and its modelling matrix (4 x 4, row-major,
    // false when it has none).
    bool (*segmentElement)(std::int32_t key, ElementHandle& h);
    void (*segmentName)(std::int32_t key, char name[9]);
    bool (*segmentMatrix)(std::int32_t key, float matrix[16]);

    // --- the session's serial ports (the function-key box) ---
    // Opens the named serial port ("COM1".."COM9"): a handle, or -1.
    std::int32_t (*openSerial)(const char* name);
    std::int32_t (*readPort)(std::int32_t handle, void* buffer, std::int32_t count);
    std::int32_t (*writePortOnce)(std::int32_t handle, const void* bytes, std::int32_t count);
    void (*closePort)(std::int32_t handle);

    // --- the drawing units form ---
    // The five display switches the form edits, 0..4: three of the drafting
    // settings, the display list's own-colours and colour-by-overlay
    // switches; null when the program keeps none.
    std::int16_t* (*unitsSwitch)(int index);
    // The drawing unit of the drafting settings.
    void (*setDrawingUnit)(float unit);
    // Applies the settings record again (kind 2: after the units changed).
    void (*applySettings)(std::int32_t kind);
    // Shows the view's scale, and redraws the whole display.
    void (*showScale)();
    void (*redrawAll)();

    // --- model view windows ---
    // The element display into the selected window (kind 0 the whole
    // display, 1 the current container, 5 one element; op 0 draw, 1 erase).
    void (*drawElement)(int kind, int op, const ElementHandle& h);
    // The box (x0, y0, x1, y1) of the current container's elements walked
    // with the model value as key: 0, or -1 when there is nothing to fit.
    std::int32_t (*containerExtents)(std::int16_t modelValue, float box[4]);

    // --- the overview and the plot frame preview ---
    // The element display's redraw-on-request switch (off while the overview
    // is shown).
    void (*setRedrawOnRequest)(std::int32_t on);
    // The plotter catalogue's entry by name (and number): 0, or -1 when none.
    std::int32_t (*findPlotter)(const char* name, std::int16_t number, PreviewPlotter& plotter);
    // The drafting settings' drawing unit (drawing units per inch).
    float (*drawingUnit)();

    // --- the line-type samples ---
    // The sheet set-up command's record of line type 1..6: 0, or -1 when
    // there is none.
    std::int32_t (*lineType)(int type, LineTypeRecord& record);

    // --- the option palettes ---
    // The numbered-item command: its item-list flag (1 while its list is
    // open), the next block of its item-list file (0 a block, 2 the file is
    // inconsistent, another value at the end), the page handed to its list,
    // its item-list panel.
    std::int16_t (*itemListFlag)();
    std::int32_t (*readItemListBlock)(ItemListBlock& block);
    void (*itemListPage)(std::int32_t pageNumber, const ItemNamePage& page);
    void (*runItemListPanel)();
    // The session: message n on its line (piece), the pick cursor's mode and
    // the input cursor.
    void (*showMessageOnLine)(std::int16_t n, std::int16_t piece);
    void (*setCursorMode)();
    void (*setInputCursor)();
    // The sheet set-up command: its palette state (null when it keeps none),
    // its field handler (field 2: the line type and step), its menu row, a
    // page of its panel, the check of a size value.
    SheetPaletteState* (*sheetState)();
    void (*sheetFieldHandler)(std::int32_t field, std::int32_t value);
    void (*sheetShowMenuRow)();
    void (*sheetShowPage)(std::int32_t page);
    void (*sheetCheckValue)(std::int32_t kind, float value, float size);

    // --- the selection forms ---
    // The session's wait for an event of the class (the event word it ends
    // with: the class, or SES_EVENT_ENDED when input has ended).
    void (*waitForClass)(std::int16_t cls, std::int16_t& eventWord);
    // 1 when the last release was a double click.
    std::int32_t (*doubleClick)();
};

ToolkitServices& UIT_services();

// The length of a key file's code family (checked against the display's fonts
// where the program sets the services).
inline constexpr int kKeyFileFamilyChars = 8;

// The session's raw event record (never null).
inline RawEvent& UIT_rawEvent() {
    RawEvent* raw = nullptr;
    UIT_services().getRawEvent(raw);
    return *raw;
}

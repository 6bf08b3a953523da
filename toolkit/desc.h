// toolkit/desc.h — interface description files: the text files that describe
// forms, panels, button grids, menus and styles. One tokenizer with one open
// file image for the whole toolkit, a list of named values, the file search,
// the form header (UIT_desc_CreateForm) and the panel language
// (UIT_desc_ReadPanel, UIT_desc_CreatePanel).
//
// File syntax. A file is a sequence of statements: a keyword, then a fixed
// number of arguments. A word starts with a letter, digit, '-', '.' or '/' and
// ends at '=', ';', ',', a blank or a tab; a quoted text runs to its closing
// quote (\" and \\ stand for " and \). A line end between tokens is skipped,
// but one directly after a word belongs to the word, so statements end with a
// semicolon, or stand in a line that begins with '#' (that line's end counts
// as a semicolon). /* ... */ is a comment. Keywords and names are compared
// upper-cased; texts keep their spelling. The end of the file ends the last
// token as a semicolon would.
//
// Search (place 0 interface descriptions, place 1 platform files): the name
// completed with ".uid" in the directory, then the name itself in the
// directory, then the name as given. The directory of place 0 is the one the
// graphics layer names as interface directory, else "uid" in the platform
// directory of the installation (sysWIN\uid); place 1 is the platform
// directory itself (sysWIN).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/event.h"
#include "toolkit/obj.h"

struct Panel;

// Longest token kept; a longer word or text is cut there and reported once per
// token in the status window.
inline constexpr int kDescTokenChars = 255;

// State word of UIT_desc_NextToken: requests on entry...
inline constexpr std::int32_t DESC_OPEN = -1;     // open the named file
inline constexpr std::int32_t DESC_RELEASE = -2;  // release the file image
inline constexpr std::int32_t DESC_RESTART = -3;  // read again from the start
inline constexpr std::int32_t DESC_READ = 0;      // read the next token
// ...and results.
inline constexpr std::int32_t DESC_EQUALS = 1;    // token ended by '='
inline constexpr std::int32_t DESC_END = 2;       // by ';', a '#' line end or the end of the data
inline constexpr std::int32_t DESC_NEXT = 3;      // by ',', a blank or a tab; or a lone ','
inline constexpr std::int32_t DESC_FAILED = 4;    // open: not found, unreadable or no memory
inline constexpr std::int32_t DESC_OPENED = 5;    // open: the whole file is in memory
inline constexpr std::int32_t DESC_EXHAUSTED = -999;  // no token left

// Search places of UIT_desc_OpenFile.
inline constexpr std::int32_t DESC_PLACE_INTERFACE = 0;
inline constexpr std::int32_t DESC_PLACE_PLATFORM = 1;

// The completion of a bare name and the fixed subdirectory of the platform
// directory that holds the shipped interface descriptions.
inline constexpr const char* kDescExtension = ".uid";
inline constexpr const char* kDescSubdirectory = "uid";

// The tokenizer. With DESC_OPEN the file is read whole (up to its first zero
// byte) and state becomes DESC_OPENED or DESC_FAILED; any earlier image is
// released first. With DESC_READ (or any value that is not a request) the
// next token is delivered upper-cased (a..z only) and as written, with its
// length and, for a word, the value of the number it starts with (0 when it
// starts with none). Returns the new state.
std::int32_t UIT_desc_NextToken(const char* file, std::string& upper, std::string& written,
                                std::int32_t& length, std::int32_t& state, double& number);

// One token, for readers.
struct DescToken {
    std::string upper;
    std::string written;
    std::int32_t length = 0;
    std::int32_t state = DESC_READ;
    double number = 0;
};
// Reads the next token into t (emptied when none is left); returns t.state.
std::int32_t UIT_desc_Read(DescToken& t);

// Opens a description file for the tokenizer (see Search above); with asGiven
// set only the name itself is tried. 0 when opened, -1 otherwise.
std::int32_t UIT_desc_OpenFile(std::int32_t place, const char* name, std::int32_t asGiven);
// Releases the image and frees the definitions: the end of every reader.
void UIT_desc_CloseFile();
// The name of the open file ("" when none) and the line of the read position,
// for diagnostics.
const std::string& UIT_desc_FileName();
std::int32_t UIT_desc_Line();

// --- Named values --------------------------------------------------------------
// Appends a definition (name compared in full, as given); an existing one of
// the same name is kept and found first. -1 when memory runs out.
std::int32_t UIT_desc_Define(const char* name, std::int32_t value, const char* text);
// The value of the first definition named word, else number truncated towards
// zero (limited to the int32 range).
std::int32_t UIT_desc_Value(const char* word, double number);
std::int32_t UIT_desc_Value(const DescToken& t);  // by the upper-cased token
// The text of the first definition named word, else fallback.
const char* UIT_desc_TextOf(const char* word, const char* fallback);
void UIT_desc_FreeDefinitions();
// The command table's named rows (handed over by the session's command layer)
// with their command codes, then the fixed names below.
std::int32_t UIT_desc_DefineBuiltins();

// One named command for UIT_desc_DefineBuiltins.
struct DescCommandName {
    const char* name;
    std::int32_t code;
};
// The session's command layer hands its named rows over once; rows must stay
// valid. Null or count 0 forgets them.
void UIT_desc_SetCommandNames(const DescCommandName* rows, std::int32_t count);
// The rows handed over (null when none) and their count.
std::int32_t UIT_desc_CommandNames(const DescCommandName*& rows);

// The fixed built-in names, in groups: entry and menu kinds 0..7, off/on,
// title alignments 0..3, mark directions 0..3, no/yes, greyed/active and the
// numeric field's arrow switch. Writers of menu and table files write kinds
// by these names.
inline constexpr const char* kDescKindNames[8] = {"INTERNAL", "LIBRARY", "RECORDING", "PROGRAM",
                                                  "SUBMENU",  "SEPARATOR", "POPUP", "RIGHTMENU"};
inline constexpr const char* kDescStateNames[2] = {"OFF", "ON"};
inline constexpr const char* kDescAlignNames[4] = {"TITLE_LEFT", "TITLE_CENTRE", "TITLE_RIGHT",
                                                   "TITLE_NONE"};
inline constexpr const char* kDescDirectionNames[4] = {"MARK_LEFT", "MARK_RIGHT", "MARK_UP",
                                                       "MARK_DOWN"};
inline constexpr const char* kDescAnswerNames[2] = {"NO", "YES"};
inline constexpr const char* kDescActiveNames[2] = {"GREYED", "ACTIVE"};
inline constexpr const char* kDescArrowNames[2] = {"ARROWS", "NO_ARROWS"};

// --- Forms and panels ------------------------------------------------------------
// A form's close callback; its argument is not read.
using DescCloseFn = std::int32_t (*)(std::int32_t word);

std::int32_t UIT_desc_SelectFormVariant(std::int32_t value);
// Reads the form header and creates the form window under parent (0 the root,
// 1 the drawing area). Its id, or -1: file not found, parent -1, header
// incomplete (no rectangle), no free id, creation failed.
// A modal form (mode statement "M...") pushes handler on the modal stack, any
// other adds it as a listener.
std::int32_t UIT_desc_CreateForm(const char* name, std::int32_t parent, ObjRecordFn draw,
                                 DescCloseFn close, InputHandler handler);
// The close callback given to the form with that id (null when none); the
// form's close button runs it.
DescCloseFn UIT_desc_FormCloseFn(std::int32_t id);

// Reads the panel statements of variant into panel. 0, or -1 when the file is
// found nowhere (or panel is null).
std::int32_t UIT_desc_ReadPanel(const char* name, Panel* panel, std::int32_t variant);
// Selects the window, makes a new panel (null in panel when it cannot), gives
// it the window's panel-area handle, reads it and records form id and window.
// 0, or -1 (panel stays null when it could not be made).
std::int32_t UIT_desc_CreatePanel(const char* name, std::unique_ptr<Panel>& panel, std::int32_t variant,
                                  std::int32_t window, std::int32_t formId);

// Description units (0..100 across a panel or the screen) into the -1..1
// space of the toolkit: v * 0.01 * 2 - 1.
float UIT_desc_ToUnit(float v);

// The description option word (picture labels, see toolkit/widg.h).
std::int32_t UIT_desc_SetOption(std::int32_t value);
std::int32_t UIT_desc_Option();

// Releases the image, frees definitions and command names, clears variant and
// option (tests).
void UIT_desc_Reset();

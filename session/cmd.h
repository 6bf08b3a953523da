// session/cmd.h — the state of the session's command layer: the current
// command, the pending library command, the mode toggle that lets the
// display-control command run in the middle of another command, and the
// routine of a record without one of its own. The command table and the command
// step of the main loop, which name every command's routine, are
// loop/cmd.h.
//
// Fixed codes: 18 the drawing-file command (the only command whose status can
// end a session), 22 the mode toggle, 23 a dropped file opens as a drawing,
// 24 the no-data entry. Code 0 and function number 0 name the default record,
// the drawing-file command.
#pragma once

#include <cstdint>

inline constexpr std::int32_t CMD_DRAWING_FILE = 18;
inline constexpr std::int32_t CMD_MODE_TOGGLE = 22;
inline constexpr std::int32_t CMD_OPEN_DROPPED = 23;  // a dropped file opens as a drawing
inline constexpr std::int32_t CMD_NO_DATA = 24;

// The command numbers of the internal commands: each is the command's code in
// the table, its function number and the section of its messages. The view
// elements (code kViewElementsCode, function 22), the raster images
// (kRasterCommand) and the catalogue (kCatalogueCommand) are named by their
// own folders.
inline constexpr std::int32_t CMD_POINTS = 1;              // points and lines
inline constexpr std::int32_t CMD_LINES = 2;
inline constexpr std::int32_t CMD_CIRCLES = 4;             // circles, arcs and conic curves
inline constexpr std::int32_t CMD_CURVES = 5;
inline constexpr std::int32_t CMD_APPEARANCE = 6;          // line types, styles, widths, colours, fills
inline constexpr std::int32_t CMD_CUT = 7;                 // cut at intersections, change extents
inline constexpr std::int32_t CMD_CORNERS = 8;
inline constexpr std::int32_t CMD_OFFSET_CONTOURS = 9;
inline constexpr std::int32_t CMD_ANNOTATION_EDITING = 10;
inline constexpr std::int32_t CMD_PROPERTIES = 11;         // property records (type 3008)
inline constexpr std::int32_t CMD_MARKERS_AND_LABELS = 12; // composites: details placed, labels, markers
inline constexpr std::int32_t CMD_DETAILS = 13;
inline constexpr std::int32_t CMD_DIMENSIONS = 15;
inline constexpr std::int32_t CMD_GEOMETRY = 16;           // the geometry inquiry
inline constexpr std::int32_t CMD_NOTE_TEXTS = 17;
inline constexpr std::int32_t CMD_CLEAN_UP = 20;
inline constexpr std::int32_t CMD_VIEWS = 21;              // the orthographic views of a part
inline constexpr std::int32_t CMD_DISPLAY_LIST = 25;
inline constexpr std::int32_t CMD_NUMBERED_ITEMS = 27;
inline constexpr std::int32_t CMD_SELECT_BY_PROPERTY = 30;
inline constexpr std::int32_t kDisplayControlFunction = 29;  // reported while the toggle is on
inline constexpr std::int32_t kActionFunction = -1;
inline constexpr std::int32_t kModeToggleHelp = 22000;

// The common message of a command or action the table cannot run.
inline constexpr std::int16_t kMsgNotAvailable = 364;

// Routines of the table: a command gets its status word and a mode (2 for
// the drawing-file command, 0 for the others); an action gets its code.
using CommandRoutine = void (*)(std::int16_t& status, std::int32_t mode);
using ActionRoutine = std::int32_t (*)(std::int32_t code);

// One record of the command table: a command record (a function number >= 0,
// whose routine gets the status word) or an action record (function number
// -1, whose routine gets the code).
struct CommandRecord {
    std::int32_t valid = 0;     // non-zero for a record; 0 ends the table
    std::int32_t code = 0;      // command code
    std::int32_t help = 0;      // help context, 0 none
    std::int32_t function = 0;  // CommandNumber of the command's messages, -1 an action
    CommandRoutine command = nullptr;
    ActionRoutine action = nullptr;
};

struct CommandState {
    std::int32_t code = 0;            // current command code
    std::int32_t function = 0;        // function number of the current command
    std::int32_t pendingKind = 0;     // 0 run the current command, 1 the pending library command
    char pendingText[257] = {};       // copy of the last menu entry's text
    std::int32_t savedKind = 0;       // pending kind and code when the last menu entry was taken
    std::int32_t savedCode = 0;
    const CommandRecord* record = nullptr;  // the record that runs (or ran) last
    std::int32_t rememberedCode = 0;  // the command current when the toggle was turned on
    std::int32_t helpBefore = 0;      // help context before the toggle was turned on
    std::int32_t help = 0;            // the help context last pushed by this layer
    std::uint8_t modeToggle = 0;      // on while the display-control command runs inside another
    std::uint8_t toggleAllowed = 0;   // the mode toggle may be used
    std::uint8_t active = 0;          // the command layer takes input
    std::uint8_t interactive = 0;     // interactive input is enabled
    std::uint8_t dispatching = 0;     // set while code 22 is being dispatched
};
extern CommandState CMDSTATE;

// The current command's function number, 29 while the mode toggle is on.
void SES_cmd_GetCurrent(std::int32_t& number);

void SES_cmd_AllowModeToggle(std::int32_t on);
// Off also hides the movable button panel.
void SES_cmd_SetActiveFlag(std::int32_t on);
void SES_cmd_IsInteractive(std::int32_t& flag);
// The mode-toggle byte, which a wait watches for a change.
std::int32_t SES_cmd_GetModeToggle();

// The routine of a record without one of its own (the mode toggle's, which the
// command step dispatches itself): shows message 364 of the common section and
// waits for the operator's next command selection, so that the main loop does
// not run it again at once. Status 0.
void SES_cmd_NotAvailable(std::int16_t& status, std::int32_t mode);
// The same message for an action; returns 0.
std::int32_t SES_cmd_ActionNotAvailable(std::int32_t code);

void SES_cmd_Reset();

// LIBRUNNING: 1 while a routine of a function library loaded by name runs in
// the scratch models (the library command sets it before the call and
// clears it after). While it is set the display control shows the container
// it works in, offers only the modes the display slots enable when their
// restriction is on, and keeps the window area in the current display slot.
// SES_cmd_Reset clears it.
extern std::int16_t LIBRUNNING;
// Runs fn in the scratch models (MS_model_RunInScratchModels) with
// LIBRUNNING set; the word before the call comes back after it.
void SES_cmd_RunLibraryRoutine(void (*fn)());

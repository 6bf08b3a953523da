// files/cmd.h — the drawing-file command (command 18) and the choice of the
// first drawing at start-up: state machines over one state word, each state
// a row of a fixed table (menus, highlighted rows, the messages of lines 2
// and 3, the input mask); after each input the state's handler acts and sets
// the next state. -1 ends a machine.
#pragma once

#include <cstdint>
#include <string>

#include "files/head.h"
#include "files/path.h"

inline constexpr std::int16_t kDrawingFileSection = 18;

// Start codes of DWF_cmd_StartupDrawing.
inline constexpr std::int16_t DWF_START_PLAIN = 0;
inline constexpr std::int16_t DWF_START_INTERRUPTED = 1;  // both work files found
inline constexpr std::int16_t DWF_START_NAMED = 109;      // the options name a drawing
inline constexpr std::int16_t DWF_START_CONFIGURED = 110; // work directory configured, files found

// The start-up machine. Code 1 (an interrupted session) gives status 2 (recover)
// unless the options suppress it; codes 0 and 110 ask for a drawing directory
// (typed "d:dir,folder"), 109 takes it from the options. The
// session's own empty work drawing counts as made, so the drawing-file
// command that follows can be ended at once.
void DWF_cmd_StartupDrawing(std::int16_t& status, std::int16_t startCode);

// The drawing-file command from the entry state (2, 3 or 88): status 2 when
// the operator ended it, 1 when it ended in state 71 with no data, else the
// last handler's status. Ends too when input ends.
void DWF_cmd_DrawingFileCommand(std::int16_t& status, std::int32_t mode);

// Stores the current drawing under its entry, as the command's Store does:
// 0, or the store's status (the drawing then stays unstored). Shows nothing.
std::int16_t DWF_cmd_StoreCurrent();

// The command mode word: 1 after a drawing was loaded or created.
std::int32_t DWF_cmd_GetState();
void DWF_cmd_SetState(std::int32_t state);
std::int16_t DWF_cmd_GetPromptMode();
void DWF_cmd_SetPromptMode(std::int16_t mode);

// Reads a typed locator ("[d:]dir[,name]", 2..13 characters) into where:
// 0; -132 its form; 3 a bad directory; 4 a bad name. where changes only on 0.
std::int16_t DWF_cmd_ParseLocator(const char* text, DirectoryLocator& where);
// The message that says what is wrong with a typed locator, by the status of
// DWF_cmd_ParseLocator: the directory, the directory file or the form, each
// with the limit it breaks.
std::int16_t DWF_cmd_MessageForLocator(std::int16_t status);
inline constexpr std::int16_t kMsgLocatorDirectory = 66, kMsgLocatorDirFile = 67, kMsgLocatorForm = 68;
// The message of a status code (section 18; 0 none, 4 any code not listed).
std::int16_t DWF_cmd_MessageForStatus(std::int16_t status);
// Clears line 2 and shows first (when not 0), message 87 with the entry's
// locator and identifier, then second (when not 0).
void DWF_cmd_ShowDrawingStatus(std::int16_t first, std::int16_t second, const std::uint8_t entry[kDrawingEntryBytes]);
// The current entry takes the locator's directory and directory-file name.
void DWF_cmd_SetHeaderLocator(const DirectoryLocator& where);

// Messages of section 18 this command shows besides the status map.
inline constexpr std::int16_t kMsgDrawingLine = 87;
inline constexpr std::int16_t kMsgOpened = 16, kMsgStored = 17, kMsgStarted = 18;

// Start codes and modes given since the reset, last first (tests).
std::int16_t DWF_cmd_LastStartCode();
std::int32_t DWF_cmd_LastMode();
void DWF_cmd_Reset();

// An input of the command's machines: its class (EV_*, or SES_EVENT_ENDED
// when input ended), the typed text without its trailing blanks, a function
// key's group and number.
struct CommandEvent {
    std::int32_t cls = 0;
    std::string text;
    std::int16_t group = 0, key = 0;
};
// Waits for an input of the mask's classes (0x4000 locator, 0x1000 typed
// text, 0x800 no data, 0x400 function key, 0x200 command selection).
CommandEvent DWF_cmd_WaitInput(std::uint16_t mask);
// The prompts of a state of the command's table for the entry (its menus,
// lines 2 and 3), and its input mask; the display record is the command's.
void DWF_cmd_ShowStatePrompts(std::int16_t state, const std::uint8_t entry[kDrawingEntryBytes]);
std::uint16_t DWF_cmd_StateMask(std::int16_t state);
// Forgets the shown menus and line 2, so that the next prompts show afresh.
void DWF_cmd_ClearDisplayRecord();

// The identifier prompt: the drawings of the entry's directory (modes 0, 1,
// 2, 5; mode 5 keeps the prompt-mode word), of a host transfer file (3: the
// members of hostFile, each with the current drawing's drive, directory and
// folder) or
// of the table just handed to the list (4) shown in the catalogue list; the
// operator pages, types a page number or, with the pattern key, a pattern,
// and picks a row. 0 with the picked drawing in entry; 55 cancelled; a
// failing directory check (not 22) or listing status at once. entry changes
// only on 0.
std::int16_t DWF_cmd_AskDrawing(std::int16_t mode, std::uint8_t entry[kDrawingEntryBytes], const char* hostFile);
std::int16_t DWF_cmd_AskDrawing(std::int16_t mode, std::uint8_t entry[kDrawingEntryBytes]);
// The status of a cancelled choice.
inline constexpr std::int16_t kAskCancelledStatus = 55;
// Forgets the prompt's pattern text (tests).
void DWF_cmd_ResetPattern();

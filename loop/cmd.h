// loop/cmd.h — the command table of the session and the command step
// of the main loop: the table names the entry routine of every command
// (commands/, files/) and of the shell actions; running and selecting a
// command by code or function number, the running of a pending library
// command and the dispatch of the mode toggle. The command layer's state
// (CMDSTATE) and the record layout are session/cmd.h.
//
// The table holds command records (a function number >= 0, whose routine
// gets the status word) and action records (function number -1, whose routine
// gets the code). Code 0 and function number 0 name the default record, the
// drawing-file command. A record without a routine of its own names
// SES_cmd_NotAvailable.
#pragma once

#include <cstdint>

#include "session/cmd.h"

// The table, ended by a record whose valid word is 0.
const CommandRecord* SES_cmd_Table();
// The name of the record of code (menu entries and buttons may name a command
// by it), null when the table has no such record.
const char* SES_cmd_NameOf(std::int32_t code);
// Hands the names of all records, in table order, to the description layer,
// which reads them as their codes and lists them in the customisation
// sub-form's command list.
void SES_cmd_HandNames();
// The record of a code (0: the default record), null when none.
const CommandRecord* SES_cmd_FindCode(std::int32_t code);
// The record of a function number (0: the default record), null when none.
const CommandRecord* SES_cmd_FindFunction(std::int32_t function);

// Runs or selects the command of code: 0, or -1 when the code is not in the
// table. run 0 only makes a command current (selected = 1, event word 6);
// run 1 also runs its routine. eventWord and selected may be null.
std::int32_t SES_cmd_Run(std::int32_t code, std::int32_t run, std::int16_t& status,
                         std::int32_t* selected, std::int16_t* eventWord);
// Makes the command of that function number current: 0, or -1.
std::int32_t SES_cmd_Select(std::int32_t function, std::int16_t* eventWord);
// Takes back the pending kind and current command saved when the last menu
// entry was taken.
void SES_cmd_RestoreSaved();
// One command step of the main loop; status 1 when the drawing-file command
// ended the session, else 0. Returns 0.
std::int32_t SES_cmd_Step(std::int16_t& status);
// Runs the library command named by the pending text.
void SES_cmd_RunPendingLibrary();
// The mode toggle (reserved is not read).
void SES_cmd_Dispatch(std::int32_t reserved, std::int16_t* eventWord);

void SES_cmd_EnableInteractive();

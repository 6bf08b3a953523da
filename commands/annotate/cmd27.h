// commands/annotate/cmd27.h — command 27, numbered items: the drive and
// directory the item list refers to, the item list's file options, and the
// walk over the item numbers 1 to 60 of the item table that attaches
// reference, tag and column parts (and groups of yes/no parts) to the
// current item number.
#pragma once

#include <cstdint>

// Runs the command until an event other than a menu choice ends it; status
// 1 at the end.
void ANN_cmd_F27ItemNumbers(std::int16_t& status);
// The command table's entry: the listeners the command's input needs, then
// the command.
void ANN_cmd_RunF27(std::int16_t& status, std::int32_t mode);
// The item list's directory name (1..4 characters, a directory that exists
// on the item list's drive) and drive letter (A..Z, a ready drive); event
// is the one that ended the question.
void ANN_item_AskListName(std::int16_t& event);
void ANN_item_AskListOption(std::int16_t& event);
// The walk over the item numbers: 1 when it cannot start (no item table,
// message 9; another container, message 10), else 0 with the event that
// ended it.
std::int16_t ANN_item_WalkNumbers(std::int16_t& event);
// Column mode (tagMode 0) and tag mode (1) of the walk.
void ANN_item_PartMode(std::int16_t tagMode, std::int16_t& event);
// The options that add parts to the current item number; each returns the
// event that ended it.
void ANN_item_NewReferencePart(std::int16_t& event);
void ANN_item_NewTagPart(std::int16_t& event);
void ANN_item_NewColumnPart(std::int16_t& event);
void ANN_item_NewYesNoGroup(std::int16_t& event);
// A wait during which the dispatcher's mode toggle is refused.
void ANN_input_WaitQuiet(std::uint16_t mask, std::int16_t& event);

// commands/annotate/cmd10.h — command 10, annotation editing: the option
// menu that hands each choice to its option (mirroring, the selection
// transforms, the fence selection and the record options) and the
// selection state the options share.
#pragma once

#include <cstdint>

// Runs command 10 until a command selection other than command 11 ends it;
// status 1 at the end.
void ANN_cmd_F10EditAnnotation(std::int16_t& status);
// The command table's entry: the listeners the command's input needs, then
// the command.
void ANN_cmd_RunF10(std::int16_t& status, std::int32_t mode);

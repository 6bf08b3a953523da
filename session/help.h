// session/help.h — the help files, as far as the text-input panel asks for
// them. Help files are not shipped yet: mode 14 (does further help file 3
// exist?) answers 0, mode 15 (open it) does nothing.
#pragma once

#include <cstdint>

std::int32_t SES_help_Show(std::int32_t mode);

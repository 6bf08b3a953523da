#include "session/help.h"

std::int32_t SES_help_Show(std::int32_t) { return 0; }

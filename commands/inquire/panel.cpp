#include "commands/inquire/panel.h"

#include "session/cmd.h"

void INQ_panel_Open() { SES_cmd_ActionNotAvailable(107); }

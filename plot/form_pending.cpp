// The plot set-up form is not built yet: opening it says so on the message
// lines, as every command not built does.
#include "plot/form.h"

#include "session/cmd.h"

void PLT_form_Open(const char*, std::int32_t) { SES_cmd_ActionNotAvailable(0); }

#include "files/cmd.h"

#include "defaults/status.h"
#include "session/input.h"
#include "session/sess.h"
#include "session/start.h"

namespace {
std::int16_t g_lastStartCode = -1;
std::int32_t g_lastMode = -1;
std::int32_t g_open = 0;
}  // namespace

void DWF_cmd_StartupDrawing(std::int16_t& status, std::int16_t startCode) {
    g_lastStartCode = startCode;
    status = 0;
    if (startCode == DWF_START_INTERRUPTED && !STARTOPT.recoverySuppressed) {
        kvdtrdv_status_printf("The last session did not end: it is recovered from its journal.\n");
        status = 2;
    }
}

void DWF_cmd_DrawingFileCommand(std::int16_t& status, std::int32_t mode) {
    g_lastMode = mode;
    g_open = 0;
    status = 0;
    // Run as a command, it has no menu yet: it waits for the next command
    // selection, so that the main loop does not run it again at once.
    if (!SES_sess_Starting()) {
        std::int16_t eventWord = 0;
        SES_input_Wait(SES_input_ClassBit(EV_COMMAND), eventWord);
    }
}

std::int32_t DWF_cmd_GetState() { return g_open; }

std::int16_t DWF_cmd_LastStartCode() { return g_lastStartCode; }
std::int32_t DWF_cmd_LastMode() { return g_lastMode; }

void DWF_cmd_Reset() {
    g_lastStartCode = -1;
    g_lastMode = -1;
    g_open = 0;
}

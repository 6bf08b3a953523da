#include "commands/edit/fill.h"

#include "commands/edit/curveio.h"
#include "session/cmd.h"
#include "session/msg.h"

void EDT_fill_Command(std::int16_t& status) {
    SES_msg_Show(kMsgNotAvailable);
    status = edtcurve::Wait(edtcurve::kMask5_6);
}

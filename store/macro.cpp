// store/macro.cpp — the element store's hook into the command recorder.
#include "store/macro.h"

#include "defaults/status.h"
#include "session/pick.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/rec.h"

void MS_macro_RecordStoredElement(std::uint16_t number) {
    if (InputMode == 0 || ExchangeMode != 0 || number == 0) return;
    if (SES_pick_AddCreated(number, RECORDER.sequence) == 0) return;
    MS_msg_ShowStatusField(3);
    if (CREATED.dropped != 1) return;
    kvdtrdv_status_printf("Recording: %d elements were created; later ones cannot be pointed at "
                          "in a playback\n",
                          kCreatedCapacity);
}

// store/macro.cpp — the element store's hook into the command recorder.
#include "store/macro.h"

#include "defaults/status.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/services.h"

void MS_macro_RecordStoredElement(std::uint16_t number) {
    if (InputMode == 0 || ExchangeMode != 0 || number == 0) return;
    const StoreServices& recorder = MS_services();
    if (recorder.addCreatedElement(number, RECORDER.sequence) == 0) return;
    MS_msg_ShowStatusField(3);
    if (recorder.createdDropped() != 1) return;
    kvdtrdv_status_printf("Recording: %d elements were created; later ones cannot be pointed at "
                          "in a playback\n",
                          static_cast<int>(recorder.createdCapacity()));
}

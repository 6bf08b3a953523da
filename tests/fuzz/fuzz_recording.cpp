// tests/fuzz/fuzz_recording.cpp — command recordings: the header read and the
// whole recording played back event by event.
#include <cstddef>
#include <cstdint>
#include <string>

#include "defaults/record.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/pick.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    static const bool once = (kvdtrdv_builtin_defaults(&DEFAULTS), true);
    (void)once;
    GW_layer_Reset();
    SES_input_Reset();
    SES_macro_Reset();
    SES_pick_Reset();
    const std::string path = kvfuzz::WriteFile("recording.mac", data, size);
    if (path.empty()) return 0;
    Status status = 9;
    SES_macro_SetFile(path, status);
    if (status != 0) return 0;
    SES_macro_LoadIndex(status);
    SES_macro_Reset();
    SES_macro_SetFile(path, status);
    SES_macro_Control(-3);
    // Each event takes at least one line: the playback ends within size + 2 polls.
    for (std::size_t i = 0; i <= size + 2 && InputMode < 0; ++i) {
        std::int16_t kind = 0, code = 0, value1 = 0, value2 = 0, operation = 0, more = 0;
        SES_input_PollQueuedEvent(kind, code, value1, value2, operation, more);
        if (more == 0) break;
    }
    SES_macro_Reset();
    SES_pick_Reset();
    SES_input_Reset();
    GW_layer_Reset();
    return 0;
}

// tests/fuzz/fuzz_messages.cpp — the message catalogue: the input is the common
// field file and the common line file; every record it holds is read and
// shown on the message lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gwl.h"
#include "session/msg.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    GW_layer_Reset();
    GW_query_PutSetting("VELDMSG", kvfuzz::Scratch().str());
    SES_msg_Reset();
    SES_msg_SetExitHook(nullptr);
    if (kvfuzz::WriteFile(SES_msg_FileName(MSG_FIELD, 0), data, size).empty()) return 0;
    if (kvfuzz::WriteFile(SES_msg_FileName(MSG_LINE, 0), data, size).empty()) return 0;
    const int records = static_cast<int>(std::min<std::size_t>(size / kMessageRecordBytes + 2, 64));
    char text[kMessageTextBytes];
    for (int k = 1; k <= records; ++k) {
        const std::int16_t n = static_cast<std::int16_t>(100 + k);
        std::int16_t a = 0, b = 0, c = 0, length = 0, status = 0;
        SES_msg_ReadFieldMessage(n, a, b, c, length, text, status);
        SES_msg_ReadLineMessage(n, a, length, text, status);
        SES_msg_Show(n);
        SES_msg_ShowOnLine(n, 1);
        SES_msg_SetHighlight(n, 2);
    }
    SES_msg_Reset();
    GW_layer_Reset();
    return 0;
}

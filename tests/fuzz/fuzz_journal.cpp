// tests/fuzz/fuzz_journal.cpp — the input journal of a session that did not
// end, replayed record by record.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gwl.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "session/sess.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    static const std::string work = [] {
        std::string dir = kvfuzz::Scratch().file("work");
        ::mkdir(dir.c_str(), 0700);
        ::setenv("KVDRAFT_WORKDIR", dir.c_str(), 1);
        return dir;
    }();
    GW_layer_Reset();
    SES_input_Reset();
    SES_jrnl_Reset();
    SES_sess_Replaying = 0;
    if (kvfuzz::WriteFile(std::string("work/") + kJournalName, data, size).empty()) return 0;
    Status status = 9;
    SES_jrnl_OpenReplay(status);
    // Every record read takes at least its type byte: the replay ends within size + 1 reads.
    for (std::size_t i = 0; i <= size + 1 && SES_sess_Replaying; ++i) {
        std::int16_t count = 0, code = 0, eventWord = 0;
        std::int32_t value = 0;
        SES_jrnl_ReadEvent(count, code, value, eventWord);
        if (count == -2) break;
    }
    SES_jrnl_Reset();
    SES_sess_Replaying = 0;
    SES_input_Reset();
    GW_layer_Reset();
    return 0;
}

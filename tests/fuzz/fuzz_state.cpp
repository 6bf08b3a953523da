// tests/fuzz/fuzz_state.cpp — the session state file: read back from the work
// directory, and its 92 bytes unpacked and packed again. Packing what was
// unpacked from a packed image gives that image again.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "loop/sess.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    static const bool work = [] {
        std::string dir = kvfuzz::Scratch().file("work");
        ::mkdir(dir.c_str(), 0700);
        ::setenv("KVDRAFT_WORKDIR", dir.c_str(), 1);
        return true;
    }();
    (void)work;
    SES_sess_Reset();
    if (kvfuzz::WriteFile(std::string("work/") + kStateName, data, size).empty()) return 0;
    SES_sess_RestoreState();

    std::uint8_t in[kStateBytes] = {};
    if (size > 0) std::memcpy(in, data, std::min<std::size_t>(size, kStateBytes));
    SES_sess_UnpackState(in);
    std::uint8_t packed[kStateBytes];
    SES_sess_PackState(packed);
    SES_sess_UnpackState(packed);
    std::uint8_t again[kStateBytes];
    SES_sess_PackState(again);
    if (std::memcmp(packed, again, kStateBytes) != 0) kvfuzz::Fail("session state file");
    SES_sess_Reset();
    return 0;
}

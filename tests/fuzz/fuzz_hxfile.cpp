// tests/fuzz/fuzz_hxfile.cpp — the transfer-file reader on any bytes: the
// member listing and reading every member body; never a crash, a hang, a
// leak or a read past the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostx/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TransferReader r;
    r.data.assign(data, data + size);
    std::vector<HxMember> list;
    HX_file_ListImage(r, "????????????????????", 100, list);
    TransferReader m;
    m.data.assign(data, data + size);
    std::uint8_t header[kHxMemberHeaderBytes];
    std::vector<std::uint8_t> body;
    std::int16_t status = 0;
    bool first = true;
    // Every member read moves on by at least its header, so this ends.
    while (HX_file_ReadNextMember(m, first, header, body, status) == 0) first = false;
    return 0;
}

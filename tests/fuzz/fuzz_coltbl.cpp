// The colour-table reader on arbitrary file contents: the bytes become a file
// that the display service reads as its colour table, asking for the table
// the file names and for table 2.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dispsvc/coltbl.h"
#include "platform/kv410u02.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz_coltbl.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    SharedBlocks& b = KV_u02_Blocks();
    std::memset(b.KVFILE.colourTable, 0, sizeof b.KVFILE.colourTable);
    std::memcpy(b.KVFILE.colourTable, name, std::strlen(name));
    CLM_mltcl_GetKVCOLORTBL(-1, 0);
    CLM_mltcl_GetKVCOLORTBL(2, 0);
    ::unlink(name);
    return 0;
}

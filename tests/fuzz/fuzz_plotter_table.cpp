// The plotter table reader on arbitrary file contents: the bytes become the
// plotter table file, looked up by a row name and by row number.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "ofi/cmd.h"
#include "platform/kv410u02.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz_plotter_table.XXXXXX";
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
    std::snprintf(b.KVFILE.plotterTable, sizeof b.KVFILE.plotterTable, "%s", name);
    char row[20];
    std::memcpy(row, "A3-FRAME            ", 20);
    std::int32_t number = 2;
    double a1, a2, a3, a4;
    OFI_ofi_ReadPlotterTable(oficmd::kByName, row, &number, &a1, &a2, &a3, &a4);
    number = 2;
    OFI_ofi_ReadPlotterTable(oficmd::kByNumber, row, &number, &a1, &a2, &a3, &a4);
    ::unlink(name);
    return 0;
}

// The raster data reader on arbitrary file contents: the header fields are
// read and the data copied into a raster data record of a plot file that is
// then abandoned.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "ofi/ofi.h"
#include "platform/kv410u02.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char name[] = "/tmp/fuzz_raster_data.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::int32_t w, h, v;
    OFI_ofi_GetRasterData(name, &w, &h, &v);
    KV_u02_Blocks().MDFIL.error = 0;
    const std::string plot = std::string(name) + ".ofi";
    if (OFI_ofi_InitialOfiFile(plot.c_str()) == 0) {
        OFI_ofi_DrawRasterData(name);
        OFI_ofi_DiscardOfiFile();
    }
    KV_u02_Blocks().MDFIL.error = 0;
    ::unlink(name);
    return 0;
}

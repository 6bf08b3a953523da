// tests/fuzz/fuzz_gif.cpp — the GIF reader on any bytes: probe, read, every
// row, release; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "raster/gif.h"
#include "tests/fuzz/fuzz_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzraster::run(data, size, RAS_gif_Probe,
                    RasterDriver{RAS_gif_Read, RAS_buf_RowBytes, RAS_buf_GetRow, RAS_buf_Release});
    return 0;
}

// tests/fuzz/fuzz_sun.cpp — the Sun raster reader on any bytes: probe, read, every
// row, release; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "raster/sun.h"
#include "tests/fuzz/fuzz_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzraster::run(data, size, RAS_sun_Probe,
                    RasterDriver{RAS_sun_Read, RAS_buf_LineBytes, RAS_buf_GetLine, RAS_buf_Release});
    return 0;
}

// tests/fuzz/fuzz_tiff.cpp — the TIFF reader on any bytes: probe, read, every
// row, release; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "raster/tiff.h"
#include "tests/fuzz/fuzz_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzraster::run(data, size, RAS_tiff_Probe,
                    RasterDriver{RAS_tiff_Read, RAS_tiff_RowBytes, RAS_tiff_GetRow, RAS_tiff_Release});
    return 0;
}

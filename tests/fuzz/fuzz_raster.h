// tests/fuzz/fuzz_raster.h — what every raster reader's fuzz target does with
// one input: the bytes become an anonymous in-memory file, which is probed,
// read (described, then with pixels), taken row by row and released, as the
// placement of a dropped file does.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "raster/drv.h"

namespace fuzzraster {

// Images larger than this are refused by the readers before they allocate.
inline void limitPixels() {
    static const bool once = [] {
        ::setenv("KVDRAFT_RASTER_MAX_MB", "4", 1);
        return true;
    }();
    (void)once;
}

inline void run(const std::uint8_t* data, std::size_t size,
                std::int32_t (*probe)(const char*, RasterDriver&), const RasterDriver& direct) {
    limitPixels();
    const int fd = ::memfd_create("fuzz-image", MFD_CLOEXEC);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    RasterDriver probed;
    const bool accepted = probe(name.c_str(), probed) == 0;
    // The reader is driven whether or not its probe accepts the bytes.
    const RasterDriver* drivers[2] = {&direct, accepted ? &probed : nullptr};
    for (const RasterDriver* one : drivers) {
        if (!one || !one->read) continue;
        const RasterDriver& drv = *one;
        for (std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}}) {
            ImageDescriptor d;
            if (drv.read(name.c_str(), flag, d) == 0 && flag) {
                const std::int32_t n = drv.rowBytes(d);
                if (n > 0 && n <= (1 << 24)) {
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
                    for (std::int32_t r = 0; r <= d.height && r < 4096; ++r) drv.getRow(d, row.data(), r);
                }
            }
            drv.release(d);
        }
    }
    ::close(fd);
}

}  // namespace fuzzraster

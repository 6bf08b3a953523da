// tests/raster/raster_fixture.h — reading an image file the way placement
// does (probe, read, every row, release), and the reference corpus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/raster/writers.h"
#include "raster/drv.h"
#include "tests/support/temp_dir.h"

inline std::string corpusFile(const std::string& name) { return std::string(KV_TEST_DATA) + "/raster/" + name; }

struct ReadResult {
    std::int32_t result = -99;
    ImageDescriptor d;               // pixels released
    RasterDriver drv;
    std::vector<rastertest::Bytes> rows;  // every row getRow delivered
};

inline ReadResult readImage(const std::string& path, std::uint8_t readPixels = 1) {
    ReadResult r;
    RAS_drv_Probe(path.c_str(), r.drv);
    r.result = r.drv.read(path.c_str(), readPixels, r.d);
    if (r.result == 0 && readPixels) {
        const std::int32_t n = r.drv.rowBytes(r.d);
        for (std::int32_t y = 0; y < r.d.height && n > 0; ++y) {
            rastertest::Bytes row(static_cast<std::size_t>(n), 0xEE);
            if (r.drv.getRow(r.d, row.data(), y) < 0) row.clear();
            r.rows.push_back(row);
        }
    }
    r.drv.release(r.d);
    return r;
}

// The pixels of an image as rows of indices.
inline std::vector<rastertest::Bytes> rowsOf(const rastertest::Image& im) {
    std::vector<rastertest::Bytes> rows;
    for (int y = 0; y < im.height; ++y)
        rows.emplace_back(im.pixels.begin() + static_cast<std::ptrdiff_t>(y) * im.width,
                          im.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * im.width);
    return rows;
}

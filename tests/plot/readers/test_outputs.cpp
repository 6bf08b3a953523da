// The bytes of every shipped device's plot of the demo's drawing do not change
// with work on the plot's speed: each output's SHA-256 digest and size equal
// those of tests/data/plot/demo-outputs.txt, made from the outputs before the
// buffered output and the raster spans. The drawing is the one the demo
// stores (data/scripts/demo.evs), kept as it was stored in
// tests/data/plot/demo-drawing/, so that the demo may grow without moving
// this test. (A change that means to change a plot's bytes writes the list
// again: KV_PLOT_OUTPUTS_WRITE=<file> when running this test.)
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plot/readers/run.h"
#include "tests/support/temp_dir.h"

using namespace plotrun;

namespace {

// "digest size name" per line, from sha256sum and the file's size.
std::string describe(const fs::path& file, const std::string& name) {
    const Result r = shell(file.parent_path().string(), "sha256sum " + quoted(file.string()));
    std::istringstream in(r.out);
    std::string digest;
    in >> digest;
    return digest + " " + std::to_string(fs::file_size(file)) + " " + name;
}

TEST(PlotOutputs, EveryShippedDevicesBytesOfTheDemoDrawingAreAsBefore) {
    ASSERT_TRUE(have("sha256sum"));
    TempDir dir("kvoutputs");
    const fs::path base = dir.path();
    // The demo's drawing directory: D:DEMO,PARTS with BRACKET,A.
    for (const char* d : {"d/demo", "jobs", "log", "pages", "home"}) fs::create_directories(base / d);
    for (const auto& e : fs::directory_iterator(KV_TEST_DATA "/plot/demo-drawing"))
        if (e.path().extension() != ".md") fs::copy_file(e.path(), base / "d" / "demo" / e.path().filename());

    std::vector<std::string> lines;
    std::vector<std::string> devices;
    for (const auto& e : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "data" / "plot"))
        if (e.path().extension() == ".dev") devices.push_back(e.path().filename().string());
    std::sort(devices.begin(), devices.end());
    for (const std::string& device : devices) {
        if (device == "default0.dev" || device == "default1.dev" || device == "listplot.dev") continue;
        SCOPED_TRACE(device);
        const fs::path run = base / fs::path(device).stem();
        fs::create_directories(run);
        fs::remove_all(base / "pages");
        fs::create_directories(base / "pages");
        const std::string text = slurp(fs::path(KV_SOURCE_DIR) / "data" / "plot" / device);
        const bool fitted = text.find("SCALE = A") != std::string::npos;
        std::ofstream(run / "list.plt") << "#p" << device << "\n#dThe demo drawing\n" << (fitted ? "" : "#tps  0.008\n")
                                        << "D DEMO PARTS  BRACKET         A    n\n";
        const Result r = plotList(base, run, "list.plt");
        ASSERT_EQ(r.status, 0) << r.out;
        std::vector<fs::path> outputs;
        for (const fs::path& where : {run, base / "pages"})
            for (const auto& e : fs::directory_iterator(where))
                if (e.path().filename() != "list.plt") outputs.push_back(e.path());
        ASSERT_EQ(outputs.size(), 1u);
        lines.push_back(describe(outputs[0], fs::path(device).stem().string() + outputs[0].extension().string()));
    }
    std::string got;
    for (const std::string& l : lines) got += l + "\n";
    if (const char* write = std::getenv("KV_PLOT_OUTPUTS_WRITE")) {
        std::ofstream(write) << "# SHA-256, size and name of each shipped device's plot of the demo's drawing\n" << got;
        GTEST_SKIP() << "wrote " << write;
    }
    std::string want;
    std::istringstream list(slurp(KV_TEST_DATA "/plot/demo-outputs.txt"));
    for (std::string l; std::getline(list, l);)
        if (!l.empty() && l[0] != '#') want += l + "\n";
    EXPECT_EQ(got, want);
}

// The program is not linked against Cairo, libtiff or libjpeg: each is loaded
// when first called. A CGM plot (a vector file) maps none of them nor what
// they depend on; a TIFF plot loads libtiff (and what libtiff itself needs)
// for its file, but not Cairo; its bytes are held by the test above.
TEST(PlotOutputs, OnlyAPlotThatWritesAnImageLoadsAnImageLibrary) {
    TempDir dir("kvlibs");
    const fs::path base = dir.path();
    for (const char* d : {"d/demo", "jobs", "log", "pages", "home"}) fs::create_directories(base / d);
    for (const auto& e : fs::directory_iterator(KV_TEST_DATA "/plot/demo-drawing"))
        if (e.path().extension() != ".md") fs::copy_file(e.path(), base / "d" / "demo" / e.path().filename());
    struct Case {
        const char* device;
        const char* output;
        std::vector<std::string> loaded, notLoaded;
    };
    const Case cases[] = {
        {"cgm.dev", "kvplot0.cgm", {}, {"libcairo.so", "libtiff.so", "libjpeg.so", "libpixman", "libpng"}},
        {"tiff.dev", "kvplot0.tif", {"libtiff.so"}, {"libcairo.so", "libpixman", "libpng"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const fs::path run = base / fs::path(c.device).stem();
        fs::create_directories(run);
        std::ofstream(run / "list.plt") << "#p" << c.device << "\nD DEMO PARTS  BRACKET         A    n\n";
        // The loader's own account of the libraries it maps (all of them, also
        // those loaded while running), in files named after the trace and a
        // process number.
        const fs::path trace = run / "loader";
        const Result r = plotList(base, run, "list.plt", "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + quoted(trace.string()) + " ");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_GT(fs::file_size(run / c.output), 0u);
        std::string mapped;
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().filename().string().rfind("loader", 0) == 0) mapped += slurp(e.path());
        ASSERT_NE(mapped.find("libc.so"), std::string::npos) << mapped;
        for (const std::string& l : c.loaded) EXPECT_NE(mapped.find(l), std::string::npos) << l;
        for (const std::string& l : c.notLoaded) EXPECT_EQ(mapped.find(l), std::string::npos) << l;
    }
}

}  // namespace

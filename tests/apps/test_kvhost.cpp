// The plot host run as a user runs it: `kvhost plot DRAWING FILE` writes a
// plot file whose records are all framed, ending with the end record, and the
// control-file line beside it; bad command lines and unwritable names fail.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cairo.h>

#include "tests/support/temp_dir.h"

namespace {

struct HostRun {
    int status;
    std::string out;
};

HostRun run(const std::string& args) {
    const std::string cmd = std::string(KVHOST_PATH) + " " + args + " 2>&1";
    HostRun r{-1, ""};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

std::vector<std::uint8_t> bytes(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Record codes "class code" by the framing; "?" where a record is misframed.
// With sizes, each code is followed by its payload's byte count.
std::vector<std::string> records(const std::vector<std::uint8_t>& b, bool sizes = false) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < b.size()) {
        if (b.size() - at < 4 || b[at] != 0x1B) return out.push_back("?"), out;
        std::size_t payload = at + 4, n = 2u * b[at + 3];
        if (b[at + 3] == 255) {
            if (b.size() - at < 8) return out.push_back("?"), out;
            payload = at + 8;
            n = 2u * (b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | std::size_t(b[at + 7]) << 24);
        } else if (b[at + 3] == 0 && b[at + 1] == '$' && b[at + 2] == 'D') {
            n = 8;
        }
        if (payload + n > b.size()) return out.push_back("?"), out;
        out.push_back(std::string{char(b[at + 1]), char(b[at + 2])} + (sizes ? " " + std::to_string(n) : ""));
        at = payload + n;
    }
    return out;
}

}  // namespace

TEST(KvhostPlot, WritesAFramedPlotFileAndItsControlLine) {
    TempDir dir("kvhost");
    const std::string f = dir.file("demo.ofi");
    const HostRun r = run("plot demo " + f);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("wrote " + f), std::string::npos) << r.out;
    const auto recs = records(bytes(f));
    ASSERT_GE(recs.size(), 5u);
    for (const std::string& c : recs) EXPECT_NE(c, "?");
    EXPECT_EQ(recs.front(), "@V");
    EXPECT_EQ(recs.back(), "@E");
    int drawn = 0, circles = 0, notes = 0;
    for (const std::string& c : recs) {
        drawn += c == "$D" || c == "$A";
        circles += c == "$A";
        notes += c == "$S";
    }
    // Two lines and the circle, and the note's strokes inside its bound.
    EXPECT_EQ(circles, 1);
    EXPECT_GT(drawn, 3);
    EXPECT_EQ(notes, 2);
    const auto ctl = bytes(dir.file("kvplot.ctl"));
    EXPECT_EQ(std::string(ctl.begin(), ctl.end()), f + "/  1/001\n");
}

TEST(KvhostPlot, PlotsTheDrawingTheDemoStored) {
    TempDir dir("kvhost");
    const std::string drawings = dir.file("drawings"), work = dir.file("work");
    const std::string env = "HOME=" + dir.file("home") + " KVDRAFT_WORKDIR=" + work +
                            " KVDRAFT_SETTINGS=/nonexistent/kvdraft-settings KVDRAFT_STATUS_LOG=" +
                            dir.file("status.log") + " TVENV=" KV_SOURCE_DIR "/data KVDRIVE_D=" + drawings;
    const std::string demo = "mkdir -p " + drawings + " " + work + " && cd " + work + " && env " + env + " " +
                             KVDRAFT_PATH " --layer headless --events " KV_SOURCE_DIR "/data/scripts/demo.evs >/dev/null 2>&1";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    std::string stored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(drawings)) {
        const std::string n = e.path().filename().string();
        if (e.is_regular_file() && !n.empty() && std::isdigit(static_cast<unsigned char>(n[0]))) stored = e.path().string();
    }
    ASSERT_FALSE(stored.empty()) << "the demo stored no drawing";
    const std::string f = dir.file("stored.ofi");
    const HostRun r = run("plot " + stored + " " + f);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto recs = records(bytes(f));
    ASSERT_GE(recs.size(), 2u);
    for (const std::string& c : recs) EXPECT_NE(c, "?");
    EXPECT_EQ(recs.front(), "@V");
    EXPECT_EQ(recs.back(), "@E");
    // The whole drawing is plotted: its circles and its arc as circle
    // records, its ellipse and its curve through four points as polylines of
    // many points, its polyline of three positions as one of three points (4
    // bytes a point).
    int circles = 0, many = 0, three = 0;
    for (const std::string& rec : records(bytes(f), true)) {
        if (rec.rfind("$A ", 0) == 0) ++circles;
        if (rec.rfind("$D ", 0) == 0) {
            const int n = std::stoi(rec.substr(3)) / 4;
            many += n > 20;
            three += n == 3;
        }
    }
    EXPECT_GE(circles, 4);
    EXPECT_GE(many, 2);
    EXPECT_EQ(three, 1);
    // Curves: the ellipse, the curve through four points, the conic arc and
    // the three isometric circles.
    EXPECT_NE(r.out.find("curves 6, polylines 1"), std::string::npos) << r.out;
    // A file that is no drawing is refused.
    const HostRun bad = run("plot " + f + " " + dir.file("x.ofi"));
    EXPECT_EQ(bad.status, 1) << bad.out;
}

TEST(KvhostPlot, BadCommandLinesAndUnwritablePlacesFail) {
    TempDir dir("kvhost");
    for (const char* args : {"", "plot", "plot demo", "draw demo", "paint demo x.ofi", "plot ABCDEFGHIJKLMNOPQRSTU x.ofi"}) {
        const HostRun r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find("usage"), std::string::npos) << args;
    }
    const HostRun r = run("plot demo " + dir.file("missing/demo.ofi"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("does not exist"), std::string::npos) << r.out;
}

// The host's demo drawing drawn into a picture (`kvhost draw`): compared with
// the committed page, pixel by pixel; at most one pixel in 200 may differ (the
// rounding of a stroke's end by a unit).
TEST(KvHost, DrawWritesThePictureOfThePage) {
    TempDir dir("kvhostdraw");
    const std::string png = dir.file("page.png");
    const HostRun r = run("draw DEMO " + png);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("notes 1"), std::string::npos) << r.out;
    cairo_surface_t* got = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_t* want = cairo_image_surface_create_from_png(KV_TEST_DATA "/dispsvc/page.png");
    ASSERT_EQ(cairo_surface_status(got), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(got), h = cairo_image_surface_get_height(got);
    ASSERT_EQ(w, cairo_image_surface_get_width(want));
    ASSERT_EQ(h, cairo_image_surface_get_height(want));
    long differ = 0, ink = 0;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got));
        const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want));
        for (int x = 0; x < w; ++x) {
            differ += (a[x] & 0xffffff) != (b[x] & 0xffffff);
            ink += (b[x] & 0xffffff) != 0xffffff;
        }
    }
    EXPECT_GT(ink, 1000);   // the page holds lines, the circle and the note
    EXPECT_LE(differ, static_cast<long>(w) * h / 200);
    cairo_surface_destroy(got);
    cairo_surface_destroy(want);
    EXPECT_NE(run("draw").status, 0);
}

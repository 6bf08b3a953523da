// tests/data/clip/make_clip.cpp — writes the clipboard files of the tests,
// the fuzz seeds and the demo from the published layouts
// (tests/data/clip/clip_writers.h):
//   make_clip_data TESTDIR DEMODIR
// TESTDIR gets sound metafiles and bitmaps of every kind the paste reads and
// a damaged metafile for each check; DEMODIR the demo's picture demo.wmf.
// Not run by the build: its output is committed. Rerun it after changing a
// writer.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/data/clip/clip_writers.h"

using namespace cliptest;

namespace {

bool write(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) std::fprintf(stderr, "make_clip_data: %s cannot be written\n", path.c_str());
    return static_cast<bool>(out);
}

std::vector<std::uint32_t> greys(int n) {
    std::vector<std::uint32_t> t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<std::uint32_t>(i * 255 / (n - 1)) * 0x010101u);
    return t;
}

std::vector<std::vector<int>> ramp(int width, int height, int levels) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < height; ++y) {
        std::vector<int> r;
        for (int x = 0; x < width; ++x) r.push_back((x + y) % levels);
        rows.push_back(r);
    }
    return rows;
}

Wmf lines() {
    Wmf w;
    w.extent(1000, 1000).pen(0, 0x0000FF).moveTo(0, 0);
    for (int i = 1; i < 200; ++i) w.lineTo(i * 5, i % 2 ? 100 : 0);
    w.polyline({0, 500, 500, 900, 1000, 500});
    return w;
}

Wmf shapes() {
    Wmf w;
    w.extent(2000, 1000)
        .pen(0, 0x000000)
        .brush(0, 0x00FF00)
        .polygon({100, 100, 400, 100, 250, 400})
        .record(0x0538, {2, 3, 4, 500, 100, 700, 100, 600, 300, 800, 100, 900, 100, 900, 200, 800, 200})
        .rectangle(1000, 100, 1200, 300)
        .record(0x061C, {20, 20, 300, 1500, 100, 1300})
        .brush(1, 0)
        .ellipse(100, 500, 500, 900)
        .arc(0x0817, 600, 500, 1000, 900, 1000, 700, 800, 500)
        .arc(0x0830, 1100, 500, 1500, 900, 1500, 700, 1300, 500)
        .arc(0x081A, 1600, 500, 2000, 900, 2000, 700, 1800, 500)
        .textColour(0xFF0000)
        .textOut(100, 980, "Pasted text")
        .record(0x0A32, {950, 1200, 5, 0, 0x6e45, 0x6874, 0x0041});
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_clip_data TESTDIR DEMODIR\n");
        return 2;
    }
    const std::string dir = argv[1], demo = argv[2];
    bool ok = true;
    const Bytes dib1 = Dib(37, 9, 1, {0x000000, 0xFFFFFF}, ramp(37, 9, 2));
    const Bytes dib4 = Dib(11, -5, 4, greys(16), ramp(11, 5, 16));
    const Bytes dib8 = Dib(13, 7, 8, greys(256), ramp(13, 7, 256), 0);
    ok &= write(dir + "/bitmap1.bmp", BmpFile(dib1));
    ok &= write(dir + "/bitmap4.bmp", BmpFile(dib4));
    ok &= write(dir + "/bitmap8.bmp", BmpFile(dib8));
    ok &= write(dir + "/bitmap8.dib", dib8);
    ok &= write(dir + "/lines.wmf", lines().bytes());
    ok &= write(dir + "/shapes.wmf", shapes().bytes(true));
    ok &= write(dir + "/blit.wmf", Wmf().extent(100, 100).blit(dib8).polyline({0, 0, 100, 100}).bytes());
    // One damaged metafile for each check the paste makes.
    ok &= write(dir + "/damaged-count.wmf", Wmf().extent(100, 100).record(0x0325, {50, 1, 1}).bytes());
    ok &= write(dir + "/damaged-polypolygon.wmf", Wmf().record(0x0538, {2, 3, 400, 0, 0}).bytes());
    ok &= write(dir + "/damaged-text.wmf", Wmf().record(0x0521, {40, 0x4141, 0, 0}).bytes());
    ok &= write(dir + "/damaged-size.wmf", Wmf().rawRecord(9000, 0x0325, {1, 0, 0}).bytes());
    ok &= write(dir + "/damaged-end.wmf", Wmf().extent(10, 10).bytes(false, false));
    ok &= write(dir + "/damaged-blit.wmf", Wmf().blit(Bytes(dib8.begin(), dib8.begin() + 30)).bytes());

    // The demo's picture (a hollow brush: fills off, a rectangle is outlined in
    // the brush colour): a white frame, a red wheel of spokes, a yellow
    // triangle and a white caption, on a window of 1000 x 1000.
    Wmf d;
    d.extent(1000, 1000).pen(0, 0xFFFFFF).brush(1, 0xFFFFFF).rectangle(0, 0, 1000, 1000);
    d.pen(0, 0x0000C0).ellipse(200, 150, 800, 750);
    for (int k = 0; k < 12; ++k) {
        static const int dx[12] = {300, 260, 150, 0, -150, -260, -300, -260, -150, 0, 150, 260};
        static const int dy[12] = {0, 150, 260, 300, 260, 150, 0, -150, -260, -300, -260, -150};
        d.moveTo(500, 450).lineTo(500 + dx[k], 450 + dy[k]);
    }
    d.pen(0, 0x00C0C0).brush(0, 0x00C0C0).polygon({420, 850, 580, 850, 500, 780});
    d.textColour(0xFFFFFF).textOut(60, 960, "Pasted metafile");
    ok &= write(demo + "/demo.wmf", d.bytes(true));
    return ok ? 0 : 1;
}

// apps/KV410C02/host/kvhost.cpp — a host of the display service library that
// plays the product's side of a plot: `kvhost plot DRAWING FILE` loads
// lib/KV410C02.so by path, builds the drawing in the program's store, carries
// it into the outside store, registers it under the identifier DRAWING,
// fills one schedule entry and one plotter's output parameters, runs the plot
// schedule through the library and says what came of it. Exit 0 when the
// file was written, else 1.
//
// DRAWING is a stored drawing file (a path, as kvdraft stores drawings on its
// drives), which is read into the work model and plotted under its file name;
// any other DRAWING is an identifier for the host's own demo drawing: two
// lines, a circle and two points on a grid, in millimetres.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/KV410C02/host/host.h"
#include "apps/kvdraft/wire.h"
#include "common/types.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/fs.h"
#include "platform/kv410c01.h"
#include "platform/kv410drm.h"
#include "platform/uidsp.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: kvhost plot DRAWING FILE\n       kvhost draw DRAWING FILE.png\n");
    return 1;
}

std::string libraryPath() {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path exe = n > 0 ? std::filesystem::path(std::string(self, static_cast<std::size_t>(n)))
                                            : std::filesystem::path("kvhost");
    return (exe.parent_path().parent_path() / "lib" / "KV410C02.so").string();
}

template <typename F>
F entry(void* lib, const char* name) {
    void* p = ::dlsym(lib, name);
    F f = nullptr;
    if (p) std::memcpy(&f, &p, sizeof f);
    return f;
}

// The demo's drawing in the program's store.
bool buildDrawing() {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return false;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    bool ok = true;
    auto store = [&](std::int16_t type, std::int16_t colour, std::vector<float> reals, std::vector<std::uint32_t> words = {}) {
        std::vector<std::uint32_t> d = std::move(words);
        for (float r : reals) d.push_back(std::bit_cast<std::uint32_t>(r));
        std::int16_t spec[8] = {type, 0, 1, 0, 0, colour, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        ok = ok && st == 0;
    };
    store(2, 3, {0, 1, 20, 10, 90});     // y = 20 from x = 10 to 90
    store(2, 3, {1, 0, 30, -60, -5});    // x = 30 from y = 60 to 5
    store(3, 4, {50, 37.5f, 10, 0, 6.2831853f});
    store(1, 5, {55, 30});
    store(1, 5, {45, 30});
    // A note: style 0 and angle 0, position, width, style 12/13, gap, line
    // gap, height, then the characters.
    std::vector<std::uint32_t> note = {0, 0, std::bit_cast<std::uint32_t>(12.0f), std::bit_cast<std::uint32_t>(62.0f),
                                       std::bit_cast<std::uint32_t>(3.0f), 0, std::bit_cast<std::uint32_t>(1.0f),
                                       std::bit_cast<std::uint32_t>(2.5f), std::bit_cast<std::uint32_t>(5.0f)};
    std::string text = "KVHOST DEMO$Notes 1:1";
    text.resize((text.size() + 3) / 4 * 4, ' ');
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t w = 0;
        std::memcpy(&w, text.data() + i, 4);
        note.push_back(w);
    }
    store(1000, 2, {}, note);
    // Two area fills: a square hatched at 45 degrees and a solid triangle.
    {
        const float square[10] = {62, 42, 88, 42, 88, 58, 62, 58, 62, 42};
        const float triangle[8] = {64, 62, 80, 62, 72, 72, 64, 62};
        ElementHandle h;
        Status err = 0;
        MS_hatch_AddBoundaryLoop(1, 5, 1, square, h, err);
        ok = ok && err == 0;
        MS_hatch_AddBoundaryLoop(1, 4, 17, triangle, h, err);
        ok = ok && err == 0;
    }
    const std::vector<std::uint32_t> grid = {1u | (8u << 16), 0, std::bit_cast<std::uint32_t>(0.0f),
                                             std::bit_cast<std::uint32_t>(0.0f), 0, 0};
    store(2004, 0, {10, 10, 0}, grid);
    return ok;
}

// A stored drawing file read into the work model: 0, or the reader's result.
int loadDrawing(const std::string& path) {
    MS_model_ResetTable();
    MS_tol_Reset();
    const int fd = DWF_fs_OpenNative(path.c_str(), 0);
    if (fd < 0) return -1;
    std::uint16_t row = 0;
    const int r = DWF_file_ReadDrawing(fd, kWorkModelNumber, 1, row, 0);
    ::close(fd);
    if (r == 0) MS_model_Select(row);
    return r;
}

// A stored drawing is plotted whole: the plot area is its box and a tenth
// more, at a scale that keeps the larger side within 500 plot millimetres
// (the plot file's coordinates reach about 30,000 plot steps of 0.02 mm).
void fitPlot(const double box[4], double plot[11]) {
    if (!(box[0] <= box[2] && box[1] <= box[3])) return;
    const double w = std::max(1.0, (box[2] - box[0]) * 1.1), h = std::max(1.0, (box[3] - box[1]) * 1.1);
    plot[0] = (box[0] + box[2]) / 2;
    plot[1] = (box[1] + box[3]) / 2;
    plot[2] = std::min(1.0, 500.0 / std::max(w, h));
    plot[5] = h;
    plot[6] = w;
}

std::string words(int r) {
    if (r == 0) return "the plot file was written";
    if (r == 1) return "the traversal could not be set up, or the schedule is damaged; nothing was written";
    if (r >= 10 && r <= 23) return "the drawing could not be opened or read (" + std::to_string(r) + ")";
    if (r >= 31 && r <= 44) return "an overplot drawing could not be opened (" + std::to_string(r) + ")";
    if (r >= 51 && r <= 64) return "the format drawing could not be opened (" + std::to_string(r) + ")";
    if (r == 71) return "the plot file could not be opened";
    if (r == 72) return "a record could not be written";
    if (r == 80) return "the control-file line could not be written";
    if (r == 90) return "the run completed but an overlay drawing was missing";
    if (r == 99) return "the number of copies lies outside 0..999";
    if (r == 3) return "the plot file's folder does not exist";
    if (r == 5) return "the plot file may not be written";
    return "the plot file could not be written (error " + std::to_string(r) + ")";
}

}  // namespace

// The drawing's page drawn into a picture: one window over the box of what
// was carried (a tenth more), about 1200 pixels across, written by the
// library's clipboard output through a file canvas.
int draw(void* lib, const HostCarryCounts& counts, const std::string& file) {
    auto setWindow = entry<int (*)(int, int, int, const double*)>(lib, "SSR_mlsr_SetWindowInfo");
    auto viewport = entry<int (*)(int)>(lib, "SSR_sval_ViewportWindow");
    auto clip = entry<int (*)(const double*, const double*, int, int, const char*)>(lib, "SSR_mlsr_WriteClipboard");
    auto toDevice = entry<double* (*)(double*)>(lib, "SSR_misc_ConvertPapDev");
    auto colours = entry<int (*)(int)>(lib, "CLM_mltcl_GetModelColor");
    auto rgb = entry<int (*)(int, const std::int32_t*)>(lib, "SSR_lsr_SetRGBValue");
    auto background = entry<int (*)(const std::int32_t*)>(lib, "CLM_mltcl_SetBackGround");
    auto patterns = entry<int (*)(int)>(lib, "SSR_scnt_ShowPattern");
    if (patterns) patterns(1);
    if (!setWindow || !viewport || !clip || !toDevice || !colours || !rgb || !background) {
        std::fprintf(stderr, "kvhost: the library lacks the window entry points\n");
        return 1;
    }
    const double* box = counts.box;
    double lo[2] = {box[0], box[1]}, hi[2] = {box[2], box[3]};
    if (!(lo[0] <= hi[0] && lo[1] <= hi[1])) {
        lo[0] = 0; lo[1] = 0; hi[0] = 100; hi[1] = 75;
    }
    const double mx = std::max(1.0, (hi[0] - lo[0]) * 0.05), my = std::max(1.0, (hi[1] - lo[1]) * 0.05);
    lo[0] -= mx; lo[1] -= my; hi[0] += mx; hi[1] += my;
    const int window = 501, area = 11;
    double parms[4] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, 0.0, 1.0};
    auto install = [&](int w, int h) {
        UI_dsp_SetArea(area, w, h);
        KV_c01_SetWindow(0, window, area, w, h, parms);
        KV_c01_SetModelInfo(1, window);
        setWindow(1, 1, window, parms);
        viewport(1);
    };
    // Every carried element is shown in the window (its display bit set).
    for (int n = 1; n < 1000000; ++n) {
        const std::int32_t h[2] = {1, n};
        if (C_mgqry_ptrchk(h) != 0) break;
        KV_u01_SetDisplayBit(1, n, 1, 1);
    }
    install(1200, 900);
    double a[2] = {lo[0], lo[1]}, b[2] = {hi[0], hi[1]};
    toDevice(a);
    toDevice(b);
    const double across = std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1]));
    if (across > 0) parms[3] *= across / 1200.0;
    install(1200, 1200);
    colours(1);
    // The host's colours: a white sheet, model colours from a short list of
    // the device's own, black for the default colour.
    static const std::int32_t list[8][3] = {{0, 0, 0},     {255, 0, 0},   {0, 145, 0},  {0, 0, 255},
                                            {219, 0, 171}, {0, 145, 171}, {145, 74, 0}, {110, 110, 84}};
    for (int c = 0; c < 120; ++c) rgb(c, list[c % 8]);
    const std::int32_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, blue[3] = {0, 0, 255};
    rgb(120, black);
    rgb(121, blue);
    rgb(124, white);
    background(white);
    if (clip(lo, hi, 4, 0, file.c_str()) != 0 || !std::filesystem::exists(file)) {
        std::fprintf(stderr, "kvhost: %s could not be written\n", file.c_str());
        return 1;
    }
    std::printf("kvhost: drew lines %d, circles %d, curves %d, polylines %d, points %d, notes %d, fills %d, images %d into %s\n",
                counts.lines, counts.circles, counts.curves, counts.polylines, counts.points, counts.notes, counts.fills,
                counts.images, file.c_str());
    return 0;
}

int main(int argc, char** argv) {
    KVD_wire_Services();
    if (argc != 4 || (std::strcmp(argv[1], "plot") != 0 && std::strcmp(argv[1], "draw") != 0)) return usage();
    const bool drawing = std::strcmp(argv[1], "draw") == 0;
    const std::string id = argv[2], file = argv[3];
    if (id.empty() || file.empty()) return usage();

    const std::string path = libraryPath();
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "kvhost: cannot load %s: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    auto make = entry<int (*)()>(lib, "OFI_ofi_MakeOfiFile");
    auto lsrInit = entry<int (*)()>(lib, "SSR_lsr_SystemInitialize");
    auto sysInit = entry<int (*)(int)>(lib, "SSR_sinit_SystemInitialize");
    if (!make || !lsrInit || !sysInit) {
        std::fprintf(stderr, "kvhost: %s lacks the plot entry points\n", path.c_str());
        return 1;
    }

    // The drawing, carried over and registered.
    std::string name = id;
    std::error_code ec;
    const bool stored = std::filesystem::is_regular_file(id, ec);
    if (stored) {
        const int r = loadDrawing(id);
        if (r != 0) {
            std::fprintf(stderr, "kvhost: %s is not a drawing that can be read (%d)\n", id.c_str(), r);
            return 1;
        }
        name = std::filesystem::path(id).filename().string().substr(0, 20);
    } else if (id.size() > 20) {
        return usage();
    } else if (!buildDrawing()) {
        std::fprintf(stderr, "kvhost: the drawing could not be built\n");
        return 1;
    }
    KV_u01_SetRecording(false);
    HostCarryCounts counts;
    if (KVH_host_CarryModel(1, &counts) != 0) return 1;
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    KvDrawing d;
    d.id = key;
    d.model = 1;
    double plot[11] = {50, 37.5, 1, 0, 1, 75, 100, 0, 0, 0, 0};   // centre, scale 1, 100 x 75 mm
    if (stored) fitPlot(counts.box, plot);
    std::memcpy(d.plot, plot, sizeof plot);
    KV_drm_Register(d);
    C_mltmi_miactv(1);
    if (drawing) {
        lsrInit();
        sysInit(0);
        return draw(lib, counts, file);
    }

    // One plotter and one schedule entry.
    SharedBlocks& b = KV_u02_Blocks();
    std::memcpy(&b.OUTPARM, "PLT1", 4);
    b.OUTPARM.word4 = 1;                  // scale switch 0
    b.OUTPARM.mm8 = 5.0;                  // dash length, mm
    b.OUTPARM.mm48 = 0.5;                 // fill spacing, mm
    b.OUTPARM.fontType = 1;
    b.OUTPARM.clipType = 'S';
    b.OUTPARM.operationMode = 'A';
    for (int i = 0; i < 15; ++i) b.OUTPARM.pens[i] = 0x0100 + i + 1;
    for (int i = 0; i < 8; ++i) b.OUTPARM.speeds[i] = b.OUTPARM.pressures[i] = static_cast<std::uint8_t>(10 + i);
    std::memcpy(b.KVHC.plotter[0], "PEN8", 5);
    ScheduleEntry& e = b.SCHEDULE.entry[0];
    b.SCHEDULE.count = 1;
    b.SCHEDULE.order[0] = 1;
    std::snprintf(e.drawing, sizeof e.drawing, "%-20s", key.c_str());
    if (file.size() >= sizeof e.fileName) {
        std::fprintf(stderr, "kvhost: the file name is longer than %zu characters\n", sizeof e.fileName - 1);
        return 1;
    }
    std::snprintf(e.fileName, sizeof e.fileName, "%s", file.c_str());
    std::memcpy(e.group, "DEMO", 5);
    std::memcpy(e.user, "KVUSER", 7);
    e.drive = 'C';
    e.copies = 1;
    e.paper = '4';
    // The control file lies beside the plot file unless a setting names one.
    const std::string control = (std::filesystem::absolute(file).parent_path() / "kvplot.ctl").string();
    ::setenv("KV410F02_CTLFILE", control.c_str(), 0);

    lsrInit();
    sysInit(0);
    const int r = make();
    std::printf("kvhost: plot of %s (lines %d, circles %d, curves %d, polylines %d, points %d): %s\n", key.c_str(),
                counts.lines, counts.circles, counts.curves, counts.polylines, counts.points, words(r).c_str());
    if (r == 0) std::printf("kvhost: wrote %s; control file %s\n", file.c_str(), std::getenv("KV410F02_CTLFILE"));
    return r == 0 ? 0 : 1;
}

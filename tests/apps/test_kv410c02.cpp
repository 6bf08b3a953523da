// The display service library under a test host: loaded by path, its exports
// checked against its map, a drawing of the program's store carried into the
// outside store and redrawn into two windows through the entry points.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/KV410C02/host/host.h"
#include "common/types.h"
#include "defaults/record.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

// The handle is opened once, on the first call, and kept for the whole run; a failed load is kept
// too, as null. Since it is not closed here, whatever one test sets inside the library is still
// set in the next. RTLD_LOCAL keeps the library's names out of the global scope, so the tests
// reach them through this handle.
void* library() {
    static void* h = ::dlopen(KV410C02_PATH, RTLD_NOW | RTLD_LOCAL);
    return h;
}

// The address is copied bytewise because C++ does not guarantee a cast from an object pointer to a
// function pointer. A missing name gives null. F must match the export's real signature, since
// neither the compiler nor dlsym can check it.
template <typename F>
F fn(const char* name) {
    void* p = ::dlsym(library(), name);
    F f = nullptr;
    if (p) std::memcpy(&f, &p, sizeof f);
    return f;
}

// Comments are cut out first, so that a name inside one is not taken for an export. The names are
// then the identifiers directly followed by a semicolon between the two labels, which must both be
// present in this order; the 7 is the length of "global:".
std::vector<std::string> mapNames() {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/apps/KV410C02/KV410C02.map");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = std::regex_replace(all.str(), std::regex(R"(/\*[^*]*\*/)"), "");
    const std::size_t g = text.find("global:"), l = text.find("local:");
    std::vector<std::string> names;
    const std::regex name(R"(([A-Za-z_][A-Za-z0-9_]*);)");
    const std::string globals = text.substr(g + 7, l - g - 7);
    for (std::sregex_iterator it(globals.begin(), globals.end(), name), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

// A work model of the program's store holding lines, a circle, points and a grid.
void buildDrawing() {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.mainframe_compat = 0;
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row), 0);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    // The integer words go in front and the reals follow as their raw 32-bit patterns, so the
    // length passed on counts dwords. In spec, slot 0 is the type and slot 5 the colour.
    auto store = [](std::int16_t type, std::int16_t colour, std::vector<float> reals, std::vector<std::uint32_t> words = {}) {
        std::vector<std::uint32_t> d = std::move(words);
        for (float r : reals) d.push_back(std::bit_cast<std::uint32_t>(r));
        std::int16_t spec[8] = {type, 0, 1, 0, 0, colour, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        // ASSERT leaves only the lambda here, so the elements after a failed one are still stored.
        ASSERT_EQ(st, 0) << type;
    };
    // The first three reals are a, b, c of a x + b y = c, the last two the ends measured along (b,
    // -a). For 0, 1, 20 that direction is +x, so 10 to 90 are x values; for 1, 0, 30 it is -y, so
    // -60 and -5 mean y = 60 and y = 5.
    store(2, 3, {0, 1, 20, 10, 90});     // y = 20 from x = 10 to 90
    store(2, 3, {1, 0, 30, -60, -5});    // x = 30 from y = 60 to 5
    store(3, 4, {50, 37.5f, 10, 0, 6.2831853f});
    store(1, 5, {55, 30});
    store(1, 5, {45, 30});
    // Grid: A = 1, first y spacing at dword 8 (one x spacing), origin 0, 0,
    // spacings 10 and 10, end mark.
    std::vector<std::uint32_t> grid = {1u | (8u << 16), 0, std::bit_cast<std::uint32_t>(0.0f),
                                       std::bit_cast<std::uint32_t>(0.0f), 0, 0};
    // The six words of grid come first, so the reals land on dwords 7 to 9, counted from 1: x
    // spacing 10, y spacing 10, end mark 0. That is why the upper half of the first word holds 8.
    store(2004, 0, {10, 10, 0}, grid);
}

struct Window { int area; std::vector<std::string> lines; };

// The log lines of each canvas, by drawing area.
std::map<int, std::vector<std::string>> canvases() {
    // An area of -1 means that no canvas is open, and log lines met then are dropped. An area
    // opened twice collects the lines of both passes in order, and one opened without drawing gets
    // no entry.
    std::map<int, std::vector<std::string>> out;
    int area = -1;
    for (const std::string& l : UI_dsp_Log()) {
        if (l.rfind("open_canvas ", 0) == 0) area = std::stoi(l.substr(12));
        else if (l.rfind("close_canvas ", 0) == 0) area = -1;
        else if (area >= 0) out[area].push_back(l);
    }
    return out;
}

// Segments of a canvas as "x1 y1 x2 y2" with the colour last set.
std::vector<std::string> segmentsOf(const std::vector<std::string>& lines) {
    // A segments line holds a count and then four integers per segment. After "color 224", the
    // line "segments 1 40 220 360 220" becomes "224: 40 220 360 220". Segments before any colour
    // line are marked "?".
    std::vector<std::string> out;
    std::string colour = "?";
    for (const std::string& l : lines) {
        if (l.rfind("color ", 0) == 0) colour = l.substr(6);
        if (l.rfind("segments ", 0) != 0) continue;
        std::istringstream in(l.substr(9));
        int n = 0;
        in >> n;
        for (int i = 0; i < n; ++i) {
            int v[4];
            in >> v[0] >> v[1] >> v[2] >> v[3];
            out.push_back(colour + ": " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                          std::to_string(v[2]) + " " + std::to_string(v[3]));
        }
    }
    return out;
}

// The names the library file defines in its dynamic symbol table (global and
// weak symbols with a section), read from the ELF file itself.
std::vector<std::string> definedDynamicSymbols(const char* path) {
    // The file is read as 64-bit ELF in the host's byte order. Reading the table directly shows
    // what this library itself defines, while dlsym would also find names in its dependencies.
    std::ifstream in(path, std::ios::binary);
    const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    if (f.size() < sizeof(Elf64_Ehdr)) return out;
    Elf64_Ehdr eh;
    std::memcpy(&eh, f.data(), sizeof eh);
    auto section = [&](int i) {
        Elf64_Shdr sh;
        // Headers are copied out because the bytes in the string need not be aligned for the
        // struct.
        std::memcpy(&sh, f.data() + eh.e_shoff + static_cast<std::size_t>(i) * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (int i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the section index of the string table that its name
        // offsets refer to.
        const Elf64_Shdr strtab = section(static_cast<int>(sh.sh_link));
        for (std::size_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, f.data() + off, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // An undefined section index marks an import, not an export.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            const std::string name(f.data() + strtab.sh_offset + sym.st_name);
            if (!name.empty() && name != "KV410C02") out.push_back(name);
        }
    }
    // Sorted, because the caller compares whole vectors and the table's own order carries no
    // meaning. Duplicates stay and would break the match.
    std::sort(out.begin(), out.end());
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A library that cannot be loaded skips each test of this fixture, so the bodies can rely on a
// valid handle.
class Kv410c02Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!library()) GTEST_SKIP() << "cannot load " << KV410C02_PATH << ": " << ::dlerror();
    }
};

}  // namespace

TEST_F(Kv410c02Test, ExportsExactlyItsMap) {
    auto names = mapNames();
    ASSERT_GT(names.size(), 200u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(definedDynamicSymbols(KV410C02_PATH), names);
    for (const std::string& n : names) EXPECT_NE(::dlsym(library(), n.c_str()), nullptr) << n;
    // Internal operations, parsers, drawers and the stand-ins stay inside.
    for (const char* n : {"SSR_ssr_DispatchElement", "_Z23SSR_ssr_DispatchElementPKiPii", "_Z16SSR_ssr_DrawLinePd",
                          "_Z25CLM_mltcl_ParseColorTableiPci", "_Z24SSR_misc_ClipSegmentPKdPdS1_",
                          "_Z17SSR_pick_TraversePi", "_Z18SSR_scnt_DimExtrad", "C_mgqry_rtrvhd", "KV410U01_Instance",
                          "UI_uidsp_SetColor", "_Z16OFI_ofi_DrawLineiPKd", "DISPCTX"})
        EXPECT_EQ(::dlsym(library(), n), nullptr) << n;
}

TEST_F(Kv410c02Test, ColourBlocksAtTheirOffsets) {
    auto* mltcl = static_cast<std::uint8_t*>(::dlsym(library(), "MLTCL"));
    auto* kvcoltbl = static_cast<std::uint8_t*>(::dlsym(library(), "KVCOLTBL"));
    ASSERT_NE(mltcl, nullptr);
    ASSERT_NE(kvcoltbl, nullptr);
    // Offsets are in bytes from the start of the block, so the checks pin the memory layout itself
    // and not a struct declaration.
    auto word = [](const std::uint8_t* b, int at) {
        std::int32_t v;
        std::memcpy(&v, b + at, 4);
        return v;
    };
    fn<int (*)(int)>("CLM_mltcl_SetViewMax")(7);
    fn<int (*)(int)>("CLM_mltcl_SetClassColorMode")(1);
    fn<int (*)(int, int)>("CLM_mltcl_SetClassColor")(3, 99);
    fn<int (*)(int)>("CLM_mltcl_SetOverlayColorMode")(1);
    fn<int (*)(int, int, int)>("CLM_mltcl_SetPriority")(4, 2, 3);
    const std::int32_t rgb[3] = {36, 74, 171};
    fn<int (*)(const std::int32_t*)>("CLM_mltcl_SetNonActParts")(rgb);
    EXPECT_EQ(word(mltcl, 8), 7);
    EXPECT_EQ(word(mltcl, 4012), 1);
    // Class colours are 4-byte words from 4016, so class 3 sits at 4016 + 3 * 4 = 4028, the last
    // word before the overlay mode at 4032.
    EXPECT_EQ(word(mltcl, 4016 + 12), 99);
    EXPECT_EQ(word(mltcl, 4032), 1);
    EXPECT_EQ(word(mltcl, 4036), 4);
    EXPECT_EQ(word(mltcl, 4044), 3);
    // Colours are triples of 12 bytes from 4048; this one is at index 128, byte 5584, with its
    // third component 8 bytes further on.
    EXPECT_EQ(word(mltcl, 4048 + 128 * 12), 36);
    EXPECT_EQ(word(mltcl, 4048 + 128 * 12 + 8), 171);

    const std::string file = std::string(KV_TEST_DATA) + "/dispsvc_colours.tbl";
    // The field is zeroed first because the copy below brings no terminator; the path must be
    // shorter than the field.
    std::memset(KV_u02_Blocks().KVFILE.colourTable, 0, sizeof KV_u02_Blocks().KVFILE.colourTable);
    std::memcpy(KV_u02_Blocks().KVFILE.colourTable, file.data(), file.size());
    ASSERT_EQ(fn<int (*)(int, int)>("CLM_mltcl_GetKVCOLORTBL")(2, 0), 0);
    EXPECT_EQ(word(kvcoltbl, 0), 2);
    EXPECT_EQ(word(kvcoltbl, 8), 3);
    // One entry packs two characters and a 16-bit number into four bytes: "AB" at 12 and 5 at 14.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kvcoltbl + 12), 2), "AB");
    std::int16_t c;
    std::memcpy(&c, kvcoltbl + 14, 2);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(word(kvcoltbl, 4016), 4);
    EXPECT_EQ(word(kvcoltbl, 4032), 33);
    EXPECT_EQ(word(kvcoltbl, 4832), 4);
    EXPECT_EQ(word(kvcoltbl, 4844), 1);
    EXPECT_EQ(word(kvcoltbl, 4848), 7);
    EXPECT_EQ(word(kvcoltbl, 4860), 5);
    EXPECT_EQ(word(kvcoltbl, 4868), -2);
    EXPECT_EQ(word(kvcoltbl, 4880), 145);
    // Index 119 is the last triple: its third word is at 4880 + 1428 + 8 = 6316, directly before
    // the block checked at 6320.
    EXPECT_EQ(word(kvcoltbl, 4880 + 119 * 12 + 8), 255);
    EXPECT_EQ(word(kvcoltbl, 6320 + 4), 255);   // ECOL green
}

TEST_F(Kv410c02Test, ADrawingIsCarriedOverAndRedrawnIntoTheWindows) {
    buildDrawing();
    // The outside store is emptied before the carry, so the counts and the redraw concern this
    // drawing alone.
    KV_u01_Reset();
    KV_u02_Reset();
    UI_dsp_Reset();
    HostCarryCounts counts;
    ASSERT_EQ(KVH_host_CarryModel(1, &counts), 0);
    EXPECT_EQ(counts.lines, 2);
    EXPECT_EQ(counts.circles, 1);
    EXPECT_EQ(counts.points, 2);
    EXPECT_EQ(counts.grids, 1);

    ASSERT_EQ(fn<int (*)()>("SSR_lsr_SystemInitialize")(), 0);
    auto sysInit = fn<int (*)(int)>("SSR_sinit_SystemInitialize");
    sysInit(0);
    // The first result is left unchecked because the library outlives a test; after that call it
    // is surely initialised, so the second must answer -6.
    EXPECT_EQ(sysInit(0), -6);
    fn<int (*)(int)>("SSR_scnt_PointSize")(1);
    fn<int (*)(int)>("SSR_scnt_GridSize")(1);
    fn<int (*)(double)>("SSR_sval_MMPixel")(4.0);
    auto info = fn<int (*)(int, double, const std::int32_t*, const double*)>("SSR_sval_WindowInfo");
    auto area = fn<int (*)(int, int)>("SSR_sval_WindowArea");
    const std::int32_t r1[4] = {0, 0, 400, 300}, r2[4] = {0, 0, 200, 100};
    // The first two values are the model point at the window's centre, and the last divides the
    // scale of 4. Window 1 thus shows x 0 to 100 and y 0 to 75; window 2, at scale 2, shows x 0 to
    // 100 and y -5 to 45.
    const double w1[4] = {50, 37.5, 0, 1}, w2[4] = {50, 20, 0, 2};
    UI_dsp_SetArea(21, 400, 300);
    UI_dsp_SetArea(22, 200, 100);
    info(1, 25.4, r1, w1);
    area(1, 21);
    info(2, 25.4, r2, w2);
    area(2, 22);
    // Windows 3 and 4 get no drawing area, and exactly two canvases are expected below.
    area(3, -1);
    area(4, -1);
    // The library lives on between tests: no colour modes of an earlier one.
    fn<int (*)(int)>("CLM_mltcl_SetOverlayColorMode")(0);
    fn<int (*)(int)>("CLM_mltcl_SetClassColorMode")(0);
    // The model's colours: background, line and circle colours, stored in the model.
    const std::int32_t background[3] = {0, 0, 84}, red[3] = {255, 0, 0}, green[3] = {0, 255, 0};
    fn<int (*)(const std::int32_t*)>("CLM_mltcl_SetBackGround")(background);
    // Map index 2 serves element colour 3 and index 3 serves colour 4, so the lines come out red
    // and the circle green.
    fn<int (*)(int, const std::int32_t*)>("CLM_mltcl_SetColorMap")(2, red);
    fn<int (*)(int, const std::int32_t*)>("CLM_mltcl_SetColorMap")(3, green);
    ASSERT_EQ(fn<int (*)(int)>("CLM_mltcl_PutModelColor")(1), 0);
    // Cleared after the set-up, so that the log holds this redraw only.
    UI_dsp_ClearLog();

    auto ssr = fn<int (*)(int, int, const std::int32_t*, std::int32_t*)>("SSR_ssr_ssr");
    const std::int32_t none[2] = {0, 0};
    std::int32_t status = 0;
    ssr(1, 0, none, &status);
    EXPECT_EQ(status, 1);
    auto c = canvases();
    ASSERT_EQ(c.size(), 2u);
    for (const auto& [id, lines] : c) {
        SCOPED_TRACE(id);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "color 1");   // background (0, 0, 84): palette entry 1
        EXPECT_EQ(lines[1], id == 21 ? "rectangle 0 0 400 300" : "rectangle 0 0 200 100");
    }
    // Window 1 at 4 device units per model unit, window 2 at 2; colour 3 is red (224).
    const auto s1 = segmentsOf(c[21]), s2 = segmentsOf(c[22]);
    // Device y runs downwards from the top. In window 1, x = 10 gives 200 + (10 - 50) * 4 = 40,
    // and y = 20 gives 150 - (20 - 37.5) * 4 = 220.
    EXPECT_TRUE(has(s1, "224: 40 220 360 220"));
    EXPECT_TRUE(has(s1, "224: 120 60 120 280"));
    EXPECT_TRUE(has(s2, "224: 20 50 180 50"));
    // Here y = 60 would fall at 50 - (60 - 20) * 2 = -30, so the line is clipped to 0 at the top
    // edge; y = 5 gives 80.
    EXPECT_TRUE(has(s2, "224: 60 0 60 80"));
    // Both lines of a window in one batch.
    const auto batch = std::find_if(c[21].begin(), c[21].end(), [](const std::string& l) { return l.rfind("segments 2 ", 0) == 0; });
    EXPECT_NE(batch, c[21].end());
    // The circle is a native arc, in green (28).
    const auto arc = std::find(c[21].begin(), c[21].end(), "arc 200 150 40 0.0000 6.2832");
    ASSERT_NE(arc, c[21].end());
    EXPECT_EQ(*(arc - 1), "color 28");
    // Points and the grid are markers.
    EXPECT_GT(UI_dsp_Counts().markers, 2);

    // Operation 7 draws only what set its display bit.
    KV_u01_SetDisplayBit(1, 2, 1, 0);   // the first line, window 1
    // Without this the first redraw's segments would still be found, and the check for the missing
    // line would fail.
    UI_dsp_ClearLog();
    ssr(7, 0, none, &status);
    c = canvases();
    const auto t1 = segmentsOf(c[21]), t2 = segmentsOf(c[22]);
    EXPECT_FALSE(has(t1, "224: 40 220 360 220"));
    // The other line must still be there; an empty canvas would otherwise satisfy the check above.
    // The bit counts per window, so window 2 keeps both lines.
    EXPECT_TRUE(has(t1, "224: 120 60 120 280"));
    EXPECT_TRUE(has(t2, "224: 20 50 180 50"));
}

TEST_F(Kv410c02Test, CurvesPointListsAndLineEndsAreCarried) {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.upi = 1.0f;
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row), 0);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    auto store = [](std::int16_t type, std::int16_t subtype, std::int16_t start, std::int16_t end, std::vector<float> reals) {
        std::vector<std::uint32_t> d;
        for (float r : reals) d.push_back(std::bit_cast<std::uint32_t>(r));
        std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, start, end};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        ASSERT_EQ(st, 0) << type;
    };
    store(3, 0, 1, 2, {50, 37.5f, 10, 0, 3});                   // an arc with arrowheads at both ends
    // The leading 3 is the number of points, followed by their x, y pairs.
    store(21, 0, 0, 0, {3, 10, 10, 20, 15, 30, 10});            // a point list of 3
    // The curve has 4 leading reals, four groups of 10 and 3 closing ones, 47 in all. The groups
    // start at x = 0, 10, 20 and 30, with y = 5.
    std::vector<float> ellipse = {1, 0, 4, 1};
    for (int k = 0; k < 4; ++k) ellipse.insert(ellipse.end(), {float(10 * k), 5, 1, 1, 1, -0.5f, 1, 0.5f, 1, 1});
    ellipse.insert(ellipse.end(), {0, 5, 0});
    store(15, 1, 0, 0, ellipse);
    store(15, 2, 0, 0, {1, 0, 1, 1, 2, 0});                     // an offset curve: left behind
    KV_u01_Reset();
    HostCarryCounts counts;
    ASSERT_EQ(KVH_host_CarryModel(1, &counts), 0);
    EXPECT_EQ(counts.circles, 1);
    EXPECT_EQ(counts.polylines, 1);
    EXPECT_EQ(counts.curves, 1);
    EXPECT_GE(counts.skipped, 1);
    // The box: the arc's square, the point list and the chain's points.
    EXPECT_EQ(counts.box[0], 0);
    // The box is minimum x, y and then maximum x, y. The minimum 0, 5 comes from the curve's
    // points, the maximum from the arc's full square: 50 + 10 = 60 and 37.5 + 10 = 47.5.
    EXPECT_EQ(counts.box[1], 5);
    EXPECT_EQ(counts.box[2], 60);
    EXPECT_EQ(counts.box[3], 47.5);
    std::map<int, int> types;
    // Elements are numbered from 1 without gaps as far as this loop is concerned: it stops at the
    // first number whose header cannot be fetched.
    for (int n = 1;; ++n) {
        const std::int32_t h[2] = {1, n};
        std::int32_t header[20], len = 0;
        if (C_mgqry_rtrvhd(h, header, &len) != 0) break;
        ++types[header[0]];
        if (header[0] == 3) {
            EXPECT_EQ(header[6], 1);
            EXPECT_EQ(header[7], 2);
        }
        if (header[0] == 21) {
            // The length counts 32-bit words and the carried reals are doubles, so seven values
            // take 14 words.
            std::vector<double> r(static_cast<std::size_t>(len / 2));
            const auto words = KV_u01_Data(1, n);
            std::memcpy(r.data(), words.data(), r.size() * sizeof(double));
            // Exact comparison holds because these small whole numbers survive the step from float
            // to double unchanged.
            EXPECT_EQ(r, (std::vector<double>{3, 10, 10, 20, 15, 30, 10}));
        }
        if (header[0] == 15) {
            EXPECT_EQ(header[1], 1);
            EXPECT_EQ(len, 2 * static_cast<int>(ellipse.size()));
        }
    }
    // These totals prove that the checks inside the loop really ran. Two elements of type 15 were
    // stored, and the single one found shows that the offset curve was not carried.
    EXPECT_EQ(types[3], 1);
    EXPECT_EQ(types[21], 1);
    EXPECT_EQ(types[15], 1);
}

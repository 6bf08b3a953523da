// Plot jobs: a small drawing against its golden file, the sequencing of
// entries and failures, overplots, and the renderer state put back.
#include <algorithm>
#include <filesystem>

#include "dispsvc/lsr.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "ofi/job.h"
#include "ofi/sched.h"
#include "tests/ofi/fixture.h"

namespace {

// An outside model with a view element, owning what is added.
struct Drawing {
    int model, view;
    explicit Drawing(int m) : model(m) {
        KV_u01_AddModel(m);
        const std::int32_t head[20] = {3005, 0, 1};
        view = KV_u01_AddElement(m, head, nullptr, 0);
        KV_u01_SetView(m, view, 1);
    }
    int add(int type, const std::vector<double>& reals, int colour = 0, int style = 0) const {
        std::int32_t head[20] = {};
        head[0] = type;
        head[2] = 1;
        head[3] = style;
        head[5] = colour;
        head[8] = view;
        std::vector<std::int32_t> data;
        for (double r : reals) KV_u01_PutReal(data, r);
        return KV_u01_AddElement(model, head, data.data(), static_cast<int>(data.size()));
    }
};

class OfiJobTest : public OfiTest {
protected:
    void SetUp() override {
        OfiTest::SetUp();
        OFI_ofi_SetSleep([](int) {});
        SSR_lsr_SystemInitialize();
        std::memcpy(&KV_u02_Blocks().OUTPARM, "PRN1", 4);
        std::snprintf(KV_u02_Blocks().KVHC.printer[0], 50, "INK,3");
    }
    void TearDown() override {
        OFI_ofi_SetSleep(nullptr);
        OfiTest::TearDown();
    }
    // Registers drawing `id` of model m: centre (50, 40), scale 1, 100 x 80.
    static void registerDrawing(const std::string& id, int m, char kind = 'D') {
        KvDrawing d;
        d.id = id;
        d.model = m;
        d.kind = kind;
        const double plot[11] = {50, 40, 1, 0, 1, 80, 100, 0, 0, 0, 0};
        std::memcpy(d.plot, plot, sizeof plot);
        KV_drm_Register(d);
    }
    // Schedule entry n (1-based) at position n.
    ScheduleEntry& entry(int n, const std::string& id, const std::string& file, int copies = 5) {
        BlockSCHEDULE& s = KV_u02_Blocks().SCHEDULE;
        s.count = std::max(s.count, n);
        s.order[n - 1] = n;
        ScheduleEntry& e = s.entry[n - 1];
        std::snprintf(e.drawing, sizeof e.drawing, "%-20s", id.c_str());
        std::snprintf(e.fileName, sizeof e.fileName, "%s", file.c_str());
        std::memcpy(e.group, "GRP", 4);
        std::memcpy(e.user, "USER", 5);
        e.drive = 'C';
        e.paper = '4';
        e.copies = copies;
        return e;
    }
    std::string control() const {
        const Bytes b = readFile(dir.file("plot.ctl"));
        return std::string(b.begin(), b.end());
    }
    // The records after the plot-area record that ends the command header,
    // by value: colour "C n", line "D x0 y0 x1 y1 ..." (16-bit words),
    // identifiers "O ID",
    // "F ID", plot areas "R a b c d", the end "E"; others by their code.
    static std::vector<std::string> drawn(const Bytes& b) {
        std::vector<Record> rs;
        if (!walk(b, rs)) return {"<misframed>"};
        std::vector<std::string> out;
        bool body = false;
        for (const Record& r : rs) {
            const std::uint8_t* p = &b[r.payloadAt];
            if (!body) {
                body = r.cls == '!' && r.code == 'R';
                continue;
            }
            std::string t(1, r.code);
            if (r.code == 'C') {
                t += " " + std::to_string(le::s16(p));
            } else if (r.code == 'D' || r.code == 'R') {
                Bytes q(p, p + r.payloadBytes);
                if (r.code == 'D' && b[r.at + 3] == 0) OFI_ofi_ImageMagic(2, static_cast<int>(q.size()), q.data());
                for (std::size_t i = 0; i + 1 < q.size(); i += 2)
                    t += " " + std::to_string(le::u16(&q[i]));
            } else if (r.code == 'O' || r.code == 'F') {
                std::string id(p, p + 20);
                t += " " + id.substr(0, id.find_last_not_of(' ') + 1);
            }
            out.push_back(t);
        }
        return out;
    }
    static std::string codes(const Bytes& b) {
        std::vector<Record> r;
        if (!walk(b, r)) return "<misframed>";
        std::string s;
        for (const Record& x : r) s += std::string(1, x.cls) + x.code + " ";
        return s;
    }
};

}  // namespace

TEST_F(OfiJobTest, ASmallDrawing) {
    const Drawing d(1);
    d.add(2, {0, 1, 20, 10, 90}, 3);        // y = 20 from x = 10 to 90
    d.add(2, {1, 0, 30, -60, -5}, 3, 104);  // x = 30 from y = 60 to 5, dashed
    d.add(3, {50, 40, 10, 0, 6.283185307179586}, 4);
    d.add(1, {55, 30}, 5);
    registerDrawing("SMALL", 1);
    const std::string f = path("small.ofi");
    entry(1, "SMALL", f);
    KV_u02_Blocks().LWLS2.word208 = 7;   // cleared by the run's preamble
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    EXPECT_EQ(KV_u02_Blocks().LWLS2.word208, 0);
    const Bytes b = readFile(f);
    EXPECT_EQ(b, readImages(std::string(KV_TEST_DATA) + "/ofi/job_small.hex").at("file")) << codes(b);
    EXPECT_EQ(control(), f + "/  5/001\n");
    // The entry's message names the drawing (its 20 characters) and is
    // shown; the run's end clears it. The plot file's name is kept.
    EXPECT_EQ(KV_msg_Lines(), (std::vector<std::string>{"set 50 SMALL               ", "show", "clear 50"}));
    EXPECT_EQ(std::string(KV_u02_Blocks().MDFIL.fileName), f);
}

TEST_F(OfiJobTest, AControlLineThatCannotBeWrittenKeepsNoFile) {
    const Drawing d(1);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    registerDrawing("SMALL", 1);
    const std::string f = path("p.ofi");
    entry(1, "SMALL", f, 1000);
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofisched::kCopiesOutOfRange);
    EXPECT_EQ(control(), "");
    EXPECT_FALSE(exists(f));
    // A control file that cannot be written: 80, and the file goes as a failed one.
    KV_u02_Blocks().SCHEDULE.entry[0].copies = 1;
    env.set("KV410F02_CTLFILE", path("no/plot.ctl").c_str());
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofijob::kControlLine);
    EXPECT_FALSE(exists(f));
    // With the control line switched off the file stays and no line is wanted.
    KV_u02_Blocks().OUTPARM.noControlLine = 1;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 0);
    EXPECT_TRUE(exists(f));
}

TEST_F(OfiJobTest, AFailedEntryEndsTheRunAndKeepsWhatWasBefore) {
    const Drawing d(1);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    registerDrawing("SMALL", 1);
    const std::string first = path("1.ofi"), second = path("no/2.ofi"), third = path("3.ofi");
    entry(1, "SMALL", first);
    entry(2, "SMALL", second);
    entry(3, "SMALL", third);
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 3);   // the error word: not found
    EXPECT_TRUE(exists(first));
    EXPECT_FALSE(exists(third));
    EXPECT_EQ(control(), first + "/  5/001\n");
    EXPECT_EQ(error(), 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);   // the first file and the control file

    // A run failing after its file was opened leaves an older file of that name.
    KV_u02_Blocks().SCHEDULE.count = 1;
    { std::ofstream(first) << "older"; }
    KV_sys_FailWrite(2);   // the header goes, the first record of the command header fails
    EXPECT_LT(OFI_ofi_MakeOfiFile(), 0);
    EXPECT_EQ(readFile(first).size(), 5u);
    files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(OfiJobTest, ADrawingThatCannotBeOpenedEndsTheRunBeforeAnyFile) {
    KV_u01_AddModel(9);   // the active model, which the run goes back to
    C_mltmi_miactv(9);
    const Drawing d(1);
    registerDrawing("SMALL", 1);
    KV_drm_Find("SMALL")->openResult = 20;
    entry(1, "SMALL", path("p.ofi"));
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 12);
    EXPECT_FALSE(exists(path("p.ofi")));
    KV_drm_Find("SMALL")->openResult = 99;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 23);
    KV_drm_Find("SMALL")->openResult = 0;
    KV_drm_Find("SMALL")->plotResult = 1;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 23);
    EXPECT_FALSE(exists(path("p.ofi")));
    EXPECT_EQ(KV_drm_Calls().back(), "close 1");
}

TEST_F(OfiJobTest, AnEmptyScheduleRestoresTheRenderer) {
    const double window[4] = {1, 2, 0.5, 3};
    SSR_sval_Window(window);
    SSR_sval_MMPixel(7.0);
    SSR_scnt_ShowWidth(0);
    SSR_scnt_ShowFill(0);
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 0);
    EXPECT_EQ(DISPCTX.vs.window[0], 1);
    EXPECT_EQ(DISPCTX.vs.window[3], 3);
    EXPECT_EQ(DISPCTX.mmPixel, 7.0);
    EXPECT_EQ(SSR_qcnt_ShowWidth(), 0);
    EXPECT_EQ(SSR_qcnt_ShowFill(), 0);
    EXPECT_EQ(KV_msg_Lines(), (std::vector<std::string>{"clear 50"}));
    // Counts beyond their blocks end the run before anything is written.
    KV_u02_Blocks().SCHEDULE.count = 101;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofijob::kNoTraversal);
    KV_u02_Blocks().SCHEDULE.count = 1;
    KV_u02_Blocks().SCHEDULE.order[0] = 0;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofijob::kNoTraversal);
    entry(1, "SMALL", path("p.ofi")).overplots = 51;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofijob::kNoTraversal);
    EXPECT_TRUE(KV_drm_Calls().empty());
}

TEST_F(OfiJobTest, EachOverplotIdentifierPrecedesItsElements) {
    for (int m = 1; m <= 3; ++m) {
        const Drawing d(m);
        d.add(2, {0, 1, 10.0 * m, 10, 90}, m + 1);
        registerDrawing("D" + std::to_string(m), m);
    }
    const std::string f = path("p.ofi");
    ScheduleEntry& e = entry(1, "D1", f);
    e.overplots = 2;
    std::snprintf(e.overplot[0], 21, "%-20s", "D2");
    std::snprintf(e.overplot[1], 21, "%-20s", "D3");
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    // Each drawing in its colour at its own y: device y = 50 (40 - y) + 4000.
    EXPECT_EQ(drawn(readFile(f)), (std::vector<std::string>{"C 2", "D 2500 5500 6500 5500", "O D2", "C 3",
                                                            "D 2500 5000 6500 5000", "O D3", "C 4",
                                                            "D 2500 4500 6500 4500", "E"}));
}

TEST_F(OfiJobTest, FormatDrawingAndOverlays) {
    // The drawing is written as overlays: one found, one missing.
    const Drawing base(1), over(2), format(3);
    over.add(2, {0, 1, 20, 10, 90}, 6);
    format.add(2, {0, 1, 30, 10, 90}, 7);
    registerDrawing("BASE", 1, 'O');
    registerDrawing("OVER", 2);
    registerDrawing("FMT", 3);
    KV_drm_Find("FMT")->user = "FORMAT";
    KvOverlayRecord shown{}, gone{};
    shown.shown = gone.shown = 1;
    std::memcpy(shown.drawing, "OVER                ", 20);
    std::memcpy(gone.drawing, "GONE                ", 20);
    KV_f02_SetOverlays(1, {shown, gone});
    const std::string f = path("p.ofi");
    ScheduleEntry& e = entry(1, "BASE", f);
    e.formatFlag = 1;
    std::snprintf(e.formatDrawing, 21, "%-20s", "FMT");
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), ofijob::kOverlayMissing);
    const Bytes b = readFile(f);
    const std::string c = codes(b);
    // The overlay's line, then the format drawing's identifier, its plot area and its line.
    const std::size_t body = c.find("!R ");
    ASSERT_NE(body, std::string::npos) << c;
    EXPECT_EQ(c.substr(body), "!R $C $D !F !R $C $D @E ") << c;
    const auto d = drawn(b);
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[0], "C 6");
    EXPECT_EQ(d[1], "D 2500 5000 6500 5000");
    EXPECT_EQ(d[2], "F FMT");
    EXPECT_EQ(d[3], "R 59990 59990 60000 60000");
    EXPECT_EQ(d[4], "C 7");
    // The format drawing lies in the corner of the plot area {59990, 59990, 60000, 60000}:
    // offsets 50 x 100 / 2 + 2000 + 58000 - 50 x 100 = 57500 and 58000.
    EXPECT_EQ(d[5], "D 55500 58500 59500 58500");
    // The command header announces the format drawing.
    std::vector<Record> rs;
    ASSERT_TRUE(walk(b, rs));
    const auto a = std::find_if(rs.begin(), rs.end(), [](const Record& r) { return r.cls == '!' && r.code == 'A'; });
    ASSERT_NE(a, rs.end());
    EXPECT_EQ(le::u16(&b[a->payloadAt]), 1);
    EXPECT_EQ(control(), f + "/  5/001\n");
    EXPECT_EQ(KV_u02_Blocks().FMTOVPLT.formatWord, 0);
}

TEST_F(OfiJobTest, AFailedCloseDeletesTheFileAndTheRunGoesOn) {
    const Drawing d(1);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    registerDrawing("SMALL", 1);
    entry(1, "SMALL", path("1.ofi"));
    entry(2, "SMALL", path("2.ofi"));
    KV_sys_FailClose(true);
    EXPECT_NE(OFI_ofi_MakeOfiFile(), 0);
    KV_sys_FailClose(false);
    EXPECT_FALSE(exists(path("1.ofi")));
    EXPECT_FALSE(exists(path("2.ofi")));
    EXPECT_EQ(control(), "");
    EXPECT_EQ(KV_drm_Calls(), (std::vector<std::string>{"open SMALL               ", "close 1",
                                                        "open SMALL               ", "close 1"}));
}

TEST_F(OfiJobTest, AreaListsWriteTheDrawingOncePerArea) {
    BlockOFIBT& a = KV_u02_Blocks().OFIBT;
    auto put32 = [&](std::size_t at, std::int32_t v) { le::put32(a.bytes + at, static_cast<std::uint32_t>(v)); };
    auto putReal = [&](std::size_t at, double v) { std::memcpy(a.bytes + at, &v, sizeof v); };
    put32(BlockOFIBT::kLastList, 0);
    put32(BlockOFIBT::areaCount(0), 2);
    putReal(BlockOFIBT::scale(0), 1.0);
    for (int j = 1; j <= 2; ++j) {
        const std::size_t at = BlockOFIBT::area(0, j);
        put32(at + 4 * 2, 1);                 // height given
        put32(at + 4 * 3, 1);                 // width given
        putReal(at + 24 + 8 * 2, 40.0);       // height
        putReal(at + 24 + 8 * 3, 50.0);       // width
        putReal(at + 24 + 8 * 6, 25.0 + 50.0 * (j - 1));   // position x
        putReal(at + 24 + 8 * 7, 20.0);       // position y
    }
    EXPECT_EQ(C_areaflg(2), 0);
    EXPECT_EQ(C_areaflg(1), 1);   // recomputed: list 0 has areas
    // The plot area becomes the smallest that encloses both areas: 100 x 40.
    double area[11] = {50, 40, 1, 0, 1, 80, 100, 0, 0, 0, 0};
    OFI_ofi_EncloseAreas(area);
    EXPECT_DOUBLE_EQ(area[6], 100.0);
    EXPECT_DOUBLE_EQ(area[5], 40.0);
    EXPECT_EQ(OFI_ofi_SetAreaTransform(0, 2, area), 1);
    EXPECT_DOUBLE_EQ(KV_u02_Blocks().DRMCM.area[6], 50.0);
    EXPECT_EQ(OFI_ofi_SetAreaTransform(0, 3, area), 0);
    EXPECT_EQ(OFI_ofi_SetAreaTransform(1, 1, area), 0);

    const Drawing d(1);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    registerDrawing("SMALL", 1);
    const std::string f = path("p.ofi");
    entry(1, "SMALL", f);
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    const std::string c = codes(readFile(f));
    const std::size_t body = c.find("!R ");
    ASSERT_NE(body, std::string::npos) << c;
    EXPECT_EQ(c.substr(body), "!R $C $D $D @E ") << c;
    // The plot area of the header is the enclosing one: 100 x 40 mm at 50 units a millimetre.
    std::vector<Record> rs;
    const Bytes b = readFile(f);
    ASSERT_TRUE(walk(b, rs));
    const auto r = std::find_if(rs.begin(), rs.end(), [](const Record& x) { return x.cls == '!' && x.code == 'R'; });
    ASSERT_NE(r, rs.end());
    EXPECT_EQ(Bytes(b.begin() + long(r->payloadAt), b.begin() + long(r->payloadAt + 8)),
              (Bytes{0x88, 0x13, 0xD0, 0x07, 0x58, 0x1B, 0xA0, 0x0F}));   // 5000, 2000, 7000, 4000
}

TEST_F(OfiJobTest, AnAreaTransformSetsTheWindowAndTheOrigin) {
    BlockOFIBT& a = KV_u02_Blocks().OFIBT;
    auto put32 = [&](std::size_t at, std::int32_t v) { le::put32(a.bytes + at, static_cast<std::uint32_t>(v)); };
    auto putReal = [&](std::size_t at, double v) { std::memcpy(a.bytes + at, &v, sizeof v); };
    put32(BlockOFIBT::kLastList, 1);
    put32(BlockOFIBT::areaCount(1), 1);
    putReal(BlockOFIBT::scale(0), 1.0);   // the reference scale S
    putReal(BlockOFIBT::scale(1), 2.0);   // the list's scale L
    putReal(BlockOFIBT::kReferenceX, 200.0);
    putReal(BlockOFIBT::kReferenceY, 150.0);
    const std::size_t at = BlockOFIBT::area(1, 1);
    put32(at + 4 * 0, 1);   // x given
    put32(at + 4 * 2, 1);   // height given
    put32(at + 4 * 3, 1);   // width given
    put32(at + 4 * 5, 1);   // scale given
    putReal(at + 24 + 8 * 0, 30.0);
    putReal(at + 24 + 8 * 1, 99.0);   // y, not given
    putReal(at + 24 + 8 * 2, 10.0);
    putReal(at + 24 + 8 * 3, 20.0);
    putReal(at + 24 + 8 * 5, 4.0);
    putReal(at + 24 + 8 * 6, 60.0);   // position
    putReal(at + 24 + 8 * 7, 45.0);
    ASSERT_EQ(C_areaflg(1), 1);
    KV_u02_Blocks().MDFIL.resolution = 0.5;
    // List 0 lies within the lists but has no area.
    {
        const double any[11] = {50, 40, 2, 0.1, 1, 80, 100, 0, 0, 0, 0};
        EXPECT_EQ(OFI_ofi_SetAreaTransform(0, 1, any), 0);
    }
    const double area[11] = {50, 40, 2, 0.1, 1, 80, 100, 0, 0, 0, 0};
    ASSERT_EQ(OFI_ofi_SetAreaTransform(1, 1, area), 1);
    const double* m = KV_u02_Blocks().DRMCM.area;
    EXPECT_DOUBLE_EQ(m[0], 30.0);
    EXPECT_DOUBLE_EQ(m[1], 40.0);
    EXPECT_DOUBLE_EQ(m[2], 4.0);
    EXPECT_DOUBLE_EQ(m[3], 0.1);
    EXPECT_DOUBLE_EQ(m[5], 10.0);
    EXPECT_DOUBLE_EQ(m[6], 20.0);
    EXPECT_DOUBLE_EQ(KV_u02_Blocks().WNDW.scale, 2.0);
    const double mm = 25.4 * 2 / 1 / 0.5;   // 101.6
    EXPECT_DOUBLE_EQ(KV_u02_Blocks().MMDTA.value, mm);
    // x: 101.6 ((200 - 60) 2 - 20 x 4 / 2) / 2 = 12192; y: 101.6 ((150 - 45) 2 - 10 x 4 / 2) / 2 = 9652.
    std::int32_t origin[2] = {};
    OFI_ofi_GetOrigin(origin);
    EXPECT_EQ(origin[0], 12192);
    EXPECT_EQ(origin[1], 9652);

    // The saved state comes back whole.
    double saved[11] = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0};
    OFI_ofi_SaveAreaState(1, saved);
    const std::int32_t other[2] = {5, 6};
    OFI_ofi_SetOrigin(other);
    double back[11] = {};
    OFI_ofi_SaveAreaState(2, back);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(back[i], saved[i]) << i;
    OFI_ofi_GetOrigin(origin);
    EXPECT_EQ(origin[0], 12192);
    EXPECT_EQ(origin[1], 9652);
}

TEST_F(OfiJobTest, PlotWindowByKind) {
    const struct {
        const char* what;
        int kind, taken, marked, formatScale;
        double table[4];   // x0, y0, x1, y1
        double window[4], clip[4], offset[2];
    } cases[] = {
        // d = 2 x 25.4 / 25.4 / 0.02 = 100; offsets d w / 2 + 2000, d h / 2 + 2000.
        {"main", 0, 0, 0, 0, {}, {50, 40, -0.25, 0.5}, {1990, 1990, 12010, 10010}, {7000, 6000}},
        // A marked table row: the centre moves by x1, y0; the sizes are the table's.
        {"marked row", 0, 1, 1, 0, {10, 20, 110, 70}, {160, 60, -0.25, 0.5}, {1990, 1990, 12010, 7010}, {7000, 4500}},
        // Kind 1: scale 1 (d = 50), centre 60000 / d, sizes 59900 / d, offsets d (c - size / 2).
        {"format", 1, 0, 0, 0, {}, {1200, 1200, 0, 1}, {90, 90, 60010, 60010}, {30050, 30050}},
        // Kind 1 with the format scale switch keeps the last scale (2, d = 100).
        {"format scaled", 1, 0, 0, 1, {}, {600, 600, 0, 0.5}, {90, 90, 60010, 60010}, {30050, 30050}},
        // Kind 1 with a table area: its sizes.
        {"format table", 1, 1, 0, 0, {10, 20, 110, 70}, {1200, 1200, 0, 1}, {54990, 57490, 60010, 60010},
         {57500, 58750}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlockMDFIL& f = KV_u02_Blocks().MDFIL;
        f.resolution = 0.02;
        f.areaTaken = c.taken;
        f.rowMarked = c.marked;
        f.formatScale = c.formatScale;
        for (int i = 0; i < 4; ++i) f.area[i] = c.table[i];
        const double a[7] = {50, 40, 2, 0.25, 1, 80, 100};
        std::memcpy(KV_u02_Blocks().DRMCM.area, a, sizeof a);
        OFI_ofi_SetPlotScale(0);   // the last scale used: 2
        EXPECT_EQ(OFI_ofi_SetPlotScale(c.kind), 0);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(DISPCTX.vs.window[i], c.window[i]) << i;
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(DISPCTX.vs.clip[i], c.clip[i]) << i;
        EXPECT_DOUBLE_EQ(f.offsetX, c.offset[0]);
        EXPECT_DOUBLE_EQ(f.offsetY, c.offset[1]);
        EXPECT_DOUBLE_EQ(DISPCTX.mmPixel, 50.0);
        EXPECT_DOUBLE_EQ(DISPCTX.upi, 25.4);
        EXPECT_DOUBLE_EQ(KV_u02_Blocks().UNITS.upi, 25.4);
    }
    // An angle past a full turn is brought back by one turn.
    KV_u02_Blocks().DRMCM.area[3] = -7.0;
    OFI_ofi_SetPlotScale(0);
    EXPECT_NEAR(DISPCTX.vs.window[2], 7.0 - 2 * 3.14159265358979323846, 1e-12);
}

TEST_F(OfiJobTest, SheetRowsOfTheSheetTable) {
    const Drawing d(1);
    // The sheet table: the number of rows, then rows of 17 doubles (format
    // flag, the plot area record, ...) with a 20-byte name at word 24.
    std::vector<std::int32_t> table;
    KV_u01_PutReal(table, 2);
    const char* names[3] = {"ROW-ZERO", "ROW-ONE", "ROW-TWO"};
    for (int r = 0; r < 3; ++r) {
        std::vector<std::int32_t> row;
        KV_u01_PutReal(row, r == 2 ? 1 : 0);
        const double area[11] = {10.0 + r, 20.0 + r, r == 2 ? 0.0 : 2.0, 0.5, r == 2 ? 1e-8 : 3.0, 70, 90, 1, 2, 3, 4};
        for (double v : area) KV_u01_PutReal(row, v);
        char name[20];
        std::memset(name, ' ', 20);
        std::memcpy(name, names[r], std::strlen(names[r]));
        for (int i = 0; i < 5; ++i) row.push_back(static_cast<std::int32_t>(le::u32(reinterpret_cast<std::uint8_t*>(name) + 4 * i)));
        row.resize(34, 0);
        table.insert(table.end(), row.begin(), row.end());
    }
    std::int32_t head[20] = {3300};
    const int n = KV_u01_AddElement(1, head, table.data(), static_cast<int>(table.size()));
    KV_u01_SetModelHeader(1, 3300, n);
    C_mltmi_micrnt(1);
    const struct { int row, used, format; double x, scale, note; const char* name; } cases[] = {
        {2, 2, 1, 12, 1.0, 1.0, "ROW-TWO"},   // scales not above 1e-7 become 1
        {1, 1, 0, 11, 2.0, 3.0, "ROW-ONE"},
        {3, 0, 0, 10, 2.0, 3.0, "ROW-ZERO"},  // beyond the number of rows: row 0
        {-1, 0, 0, 10, 2.0, 3.0, "ROW-ZERO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::int32_t format = -1;
        double area[11] = {};
        char name[20] = {};
        EXPECT_EQ(OFI_ofi_ReadSheetEntry(c.row, &format, area, name), c.used);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(area[0], c.x);
        EXPECT_EQ(area[1], c.x + 10);
        EXPECT_EQ(area[2], c.scale);
        EXPECT_EQ(area[3], 0.5);
        EXPECT_EQ(area[4], c.note);
        EXPECT_EQ(area[5], 70);
        EXPECT_EQ(area[6], 90);
        EXPECT_EQ(area[10], 4);
        std::string got(name, 20);
        EXPECT_EQ(got.substr(0, got.find(' ')), c.name);
    }
    // A table shorter than its count says: row 0 stands in for the missing row.
    const std::vector<std::int32_t> shortTable(table.begin(), table.begin() + 2 + 34 * 2);
    std::vector<std::int32_t> count;
    KV_u01_PutReal(count, 5);
    std::vector<std::int32_t> t2 = shortTable;
    t2[0] = count[0];
    t2[1] = count[1];
    const int m = KV_u01_AddElement(1, head, t2.data(), static_cast<int>(t2.size()));
    KV_u01_SetModelHeader(1, 3300, m);
    double area[11] = {};
    std::int32_t format = -1;
    EXPECT_EQ(OFI_ofi_ReadSheetEntry(4, &format, area, nullptr), 0);
    EXPECT_EQ(area[0], 10);
    EXPECT_EQ(OFI_ofi_ReadSheetEntry(1, &format, area, nullptr), 1);
    EXPECT_EQ(area[0], 11);
    // No sheet table: no row, nothing read.
    KV_u01_AddModel(2);
    C_mltmi_micrnt(2);
    area[0] = -5;
    EXPECT_EQ(OFI_ofi_ReadSheetEntry(1, &format, area, nullptr), 0);
    EXPECT_EQ(area[0], -5);

    // In a run the sheet's format flag announces the format drawing.
    KV_u01_SetModelHeader(1, 3300, n);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    registerDrawing("SHEETS", 1);
    const std::string f = path("s.ofi");
    entry(1, "SHEETS", f).sheetRow = 2;
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    const Bytes b = readFile(f);
    std::vector<Record> rs;
    ASSERT_TRUE(walk(b, rs));
    const auto a = std::find_if(rs.begin(), rs.end(), [](const Record& r) { return r.cls == '!' && r.code == 'A'; });
    ASSERT_NE(a, rs.end());
    EXPECT_EQ(le::u16(&b[a->payloadAt]), 1);
    EXPECT_EQ(drawn(b), (std::vector<std::string>{"C 3", "D 2500 5000 6500 5000", "E"}));
}

TEST_F(OfiJobTest, TheCurrentModelIsPlottedAsItIs) {
    const Drawing shown(4);
    shown.add(2, {0, 1, 30, 10, 90}, 6);
    registerDrawing("SHOWN", 4);
    C_mltmi_miactv(4);
    SharedBlocks& k = KV_u02_Blocks();
    k.SCHCTL.currentModel = 1;
    const std::string f = path("c.ofi");
    ScheduleEntry& e = entry(1, "IGNORED", f);
    e.formatFlag = 1;   // no format drawing in current-model mode without its switch
    std::snprintf(e.formatDrawing, 21, "%-20s", "SHOWN");
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    EXPECT_TRUE(KV_drm_Calls().empty());   // nothing opened, nothing closed
    EXPECT_EQ(drawn(readFile(f)), (std::vector<std::string>{"C 6", "D 2500 4500 6500 4500", "E"}));

    // Shown through overlay attributes: the model of the overlay state is
    // activated for the plot and made current at the end; the traversal is set
    // up and put back.
    k.FKOVY2.word[BlockFKOVY2::kOverlayMode] = 1;
    k.FKOVY2.word[BlockFKOVY2::kOverlayModel] = 4;
    C_mltmi_miactv(9);
    KV_u01_SetRecording(true);
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    KV_u01_SetRecording(false);
    EXPECT_TRUE(KV_drm_Calls().empty());
    std::vector<std::string> calls;
    for (const std::string& c : KV_u01_Calls())
        if (c.rfind("C_mgoper_sttrvs", 0) == 0 || c.rfind("C_mltmi_mistrv", 0) == 0 || c.rfind("C_mltmi_mitrvs 2", 0) == 0 ||
            c.rfind("C_mltmi_mi", 0) == 0)
            calls.push_back(c);
    // The walk of the renderer makes the shown model current (C_mgoper_sttrvs 6 ...).
    const std::vector<std::string> walk = {"C_mgoper_sttrvs 1 2 3 4 5 6 7 0 1", "C_mltmi_mistrv 1",
                                           "C_mltmi_mitrvs 2 0 1", "C_mltmi_miactv 4", "C_mltmi_miactv 4",
                                           "C_mltmi_micrnt 4", "C_mgoper_sttrvs 6 1 2 3 4 5 0 0 1", "C_mltmi_micrnt 4"};
    std::vector<std::string> want = walk;
    want.insert(want.end(), {"C_mltmi_micrnt 4", "C_mltmi_mistrv 2", "C_mgoper_sttrvs 1 2 3 4 5 6 7 0 0"});
    EXPECT_EQ(calls, want);
    // With the colour word of COLR set the current model stays as the walk left it.
    k.COLR.word224 = 1;
    KV_u01_ClearCalls();
    KV_u01_SetRecording(true);
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    KV_u01_SetRecording(false);
    calls.clear();
    for (const std::string& c : KV_u01_Calls())
        if (c.rfind("C_mgoper_sttrvs", 0) == 0 || c.rfind("C_mltmi_mistrv", 0) == 0 || c.rfind("C_mltmi_mitrvs 2", 0) == 0 ||
            c.rfind("C_mltmi_mi", 0) == 0)
            calls.push_back(c);
    want = walk;
    want.insert(want.end(), {"C_mltmi_mistrv 2", "C_mgoper_sttrvs 1 2 3 4 5 6 7 0 0"});
    EXPECT_EQ(calls, want);
}

TEST_F(OfiJobTest, TinyScalesAMissingFormatAndAFailedOverplot) {
    const Drawing d(1), o(2);
    d.add(2, {0, 1, 20, 10, 90}, 3);
    o.add(2, {0, 1, 30, 10, 90}, 4);
    // Plot and note scales not above 1e-7 are taken as 1: the image scales 1 x 1000.
    KvDrawing k;
    k.id = "TINY";
    k.model = 1;
    const double plot[11] = {50, 40, 5e-8, 0, 5e-8, 80, 100, 0, 0, 0, 0};
    std::memcpy(k.plot, plot, sizeof plot);
    KV_drm_Register(k);
    registerDrawing("OVER", 2);
    const std::string f = path("t.ofi");
    ScheduleEntry& e = entry(1, "TINY", f);
    // A format drawing that none of the three paths holds is left out.
    e.formatFlag = 1;
    std::snprintf(e.formatDrawing, 21, "%-20s", "NOWHERE");
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);
    const Bytes b = readFile(f);
    std::vector<Record> rs;
    ASSERT_TRUE(walk(b, rs));
    auto payload32 = [&](char code) {
        for (const Record& r : rs)
            if (r.cls == '!' && r.code == code) return static_cast<std::int64_t>(le::s32(&b[r.payloadAt]));
        return std::int64_t{-1};
    };
    EXPECT_EQ(payload32('Z'), 1000);
    EXPECT_EQ(payload32('0'), 1000);
    EXPECT_EQ(drawn(b), (std::vector<std::string>{"C 3", "D 2500 5000 6500 5000", "E"}));
    EXPECT_EQ(KV_drm_Calls(), (std::vector<std::string>{"open TINY                ", "close 1"}));

    // An overplot whose values cannot be read ends the run with 23 and is closed.
    e.formatFlag = 0;
    e.overplots = 1;
    std::snprintf(e.overplot[0], 21, "%-20s", "OVER");
    KV_drm_Find("OVER")->attributeResult = 1;
    EXPECT_EQ(OFI_ofi_MakeOfiFile(), 23);
    EXPECT_EQ(readFile(f), b);   // the file of the first run stays as it was
    EXPECT_EQ(KV_drm_Calls().back(), "close 2");
}

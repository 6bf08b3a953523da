// Every curve kind plotted by a plot job into a real plot file: the records
// are framed, long point lists go out in polyline records of at most 500
// points that share their joints, and arcs with terminators, conics of every
// sub-type, point lists, splines and symbols all reach the file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/view.h"
#include "ofi/job.h"
#include "ofi/sched.h"
#include "platform/kv410lib.h"
#include "platform/uidsp.h"
#include "tests/ofi/fixture.h"

namespace {

class PlottedKindsTest : public OfiTest {
protected:
    void SetUp() override {
        OfiTest::SetUp();
        UI_dsp_Reset();
        SSR_sval_Reset();
        SSR_scnt_Reset();
        SSR_lsr_Reset();
        SSR_buf_Reset();
        SSR_tess_Reset();
        KV_lib_ResetParts();
        SSR_dispatch_Reset();
        SSR_view_Reset();
        SSR_ssr_Reset();
        CLM_mltcl_Reset();
        OFI_ofi_SetSleep([](int) {});
        SSR_lsr_SystemInitialize();
        std::memcpy(&KV_u02_Blocks().OUTPARM, "PRN1", 4);
        std::snprintf(KV_u02_Blocks().KVHC.printer[0], 50, "INK,3");
        KV_u01_AddModel(1);
        const std::int32_t head[20] = {3005, 0, 1};
        view = KV_u01_AddElement(1, head, nullptr, 0);
        KV_u01_SetView(1, view, 1);
    }
    void TearDown() override {
        OFI_ofi_SetSleep(nullptr);
        OfiTest::TearDown();
    }

    int add(int type, int subtype, const std::vector<double>& reals, const std::vector<std::int32_t>& tail = {},
            int start = 0, int end = 0) {
        std::int32_t head[20] = {};
        head[0] = type;
        head[1] = subtype;
        head[2] = 1;
        head[6] = start;
        head[7] = end;
        head[8] = view;
        std::vector<std::int32_t> data;
        for (const double r : reals) KV_u01_PutReal(data, r);
        data.insert(data.end(), tail.begin(), tail.end());
        return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
    }

    int view = 0;
};

}  // namespace

TEST_F(PlottedKindsTest, EveryCurveKindReachesAFramedPlotFile) {
    // Arcs with terminators, a circle, and lines with arrowheads.
    add(3, 0, {30, 40, 10, 0, 3}, {}, 1, 2);
    add(3, 0, {70, 40, 8, 0, 6.283185307179586}, {}, 17, 3);
    add(2, 0, {0, 1, 10, 10, 90}, {}, 9, 12);
    // Conics: an open chain, a closed chain, an offset of the open chain, a
    // point list and a single segment.
    const std::vector<double> chain = {1, 0, 2, 1, 10, 60, 10, 5, 0, 0, 0, 0, 10, -5, 20, 60, 10, 5, 0, 0, 0, 0, 10, -5,
                                       30, 60, 0};
    const int open = add(15, 0, chain);
    std::vector<double> closed = {1, 0, 4, 1};
    const double sq[5][2] = {{60, 60}, {80, 60}, {80, 75}, {60, 75}, {60, 60}};
    for (int k = 0; k < 4; ++k) {
        const double dx = sq[k + 1][0] - sq[k][0], dy = sq[k + 1][1] - sq[k][1];
        closed.insert(closed.end(), {sq[k][0], sq[k][1], dx, dy, 1, -0.5, 1, 0.5, dx, dy});
    }
    closed.insert(closed.end(), {60, 60, 0});
    add(15, 1, closed);
    add(15, 2, {1, 0, 2, 1, 1.5}, {open});
    add(15, 3, {1, 0, 3, 0.5, 40, 20, 45, 25, 50, 20, 55, 25});
    add(15, 4, {1, 0.1, 1, 0.9, 20, 70, 10, 10, 0, 0, 0, 0, 10, -10, 35, 70, 0});
    // A point list of 600 points.
    std::vector<double> list = {600};
    for (int i = 0; i < 600; ++i) {
        list.push_back(5 + 0.15 * i);
        list.push_back(15 + (i % 3));
    }
    add(21, 0, list);
    // A spline and the symbols.
    const int spline = add(25, 0, {});
    KV_u01_SetSpline(1, spline, KvSplineData{{20, 30, 30, 35, 40, 30}, {8, 8}, {0.05, 0.05}});
    add(2002, 2, {50, 20, 1, 0, 0.5});
    add(2002, 3, {55, 20, 1, 0, 4});
    add(2002, 4, {60, 20, 1, 0, 4}, {0});
    add(2002, 5, {65, 20, 2, 0, 6.283185307179586});
    add(2002, 6, {0, 70, 20, 72, 20, 72, 22, 70, 22});   // the corners from data word 2
    add(2002, 7, {0, 1, 10, 80, 0});

    KvDrawing d;
    d.id = "KINDS";
    d.model = 1;
    const double plot[11] = {50, 40, 1, 0, 1, 80, 100, 0, 0, 0, 0};
    std::memcpy(d.plot, plot, sizeof plot);
    KV_drm_Register(d);
    BlockSCHEDULE& s = KV_u02_Blocks().SCHEDULE;
    s.count = 1;
    s.order[0] = 1;
    ScheduleEntry& e = s.entry[0];
    std::snprintf(e.drawing, sizeof e.drawing, "%-20s", "KINDS");
    const std::string f = path("kinds.ofi");
    std::snprintf(e.fileName, sizeof e.fileName, "%s", f.c_str());
    std::memcpy(e.group, "GRP", 4);
    std::memcpy(e.user, "USER", 5);
    e.drive = 'C';
    e.paper = '4';
    e.copies = 1;
    ASSERT_EQ(OFI_ofi_MakeOfiFile(), 0);

    const Bytes b = readFile(f);
    std::vector<Record> records;
    ASSERT_TRUE(walk(b, records));
    std::map<char, int> drawn;
    for (const Record& r : records)
        if (r.cls == '$') ++drawn[r.code];
    // Circles and arcs: the arc, the circle, the dome's three arcs and the
    // circle symbol.
    EXPECT_EQ(drawn['A'], 6);
    // Polylines: the line and its two arrowheads (5), the arc's arrowheads
    // (4), the filled arrowhead's edges (3), the five conics (5), the point
    // list in two records (2), the spline (1), the dome's base and tangents
    // (3), the cross (2), the triangle (3), the quadrilateral (4), the
    // leader and its arrowhead (3).
    EXPECT_EQ(drawn['D'], 35);
    // The point list: records of at most 500 points, each starting at the
    // point the one before ended on.
    std::vector<const Record*> polylines;
    for (const Record& r : records)
        if (r.cls == '$' && r.code == 'D') polylines.push_back(&r);
    std::size_t longest = 0;
    for (const Record* r : polylines) longest = std::max(longest, r->payloadBytes / 4);
    EXPECT_EQ(longest, 500u);
    for (std::size_t i = 0; i + 1 < polylines.size(); ++i) {
        if (polylines[i]->payloadBytes / 4 != 500) continue;
        const Record& next = *polylines[i + 1];
        ASSERT_EQ(next.payloadBytes / 4, 101u);
        EXPECT_TRUE(std::equal(b.begin() + static_cast<std::ptrdiff_t>(polylines[i]->payloadAt + 1996),
                               b.begin() + static_cast<std::ptrdiff_t>(polylines[i]->payloadAt + 2000),
                               b.begin() + static_cast<std::ptrdiff_t>(next.payloadAt)));
    }
}

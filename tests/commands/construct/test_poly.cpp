// Polyline drawing: the drawing worker on queued events in free and snap
// mode, and the polyline services (snapping, offsets, joining, reversing,
// vertex look-up) on stored polylines, long ones too.
#include "tests/commands/construct/cmd_fixture.h"

#include <numbers>

#include "commands/construct/poly.h"
#include "defaults/record.h"

using namespace contest;

namespace {

class Polyline : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_poly_Reset();
        std::int16_t st = 0;
        SES_msg_SelectSection(3, st);
    }
    static ElementHandle Store(const std::vector<float>& pts) {
        std::vector<float> reals = {static_cast<float>(pts.size() / 2)};
        reals.insert(reals.end(), pts.begin(), pts.end());
        std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> data(reals.size());
        std::memcpy(data.data(), reals.data(), reals.size() * sizeof(float));
        std::uint16_t serial = 0;
        Status st = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    static std::vector<float> Payload(const ElementHandle& h) {
        for (const auto& s : Elements({21}))
            if (s.number == h.number) return s.reals;
        return {};
    }
    static std::int16_t Run(std::int16_t mode, std::int16_t option, const std::vector<std::string>& events) {
        // The top starts at option 1; the option is then chosen on the menu.
        CONPOLY.mode = mode;
        CON_poly_Prepare();
        CONPOLY.option = option;
        Queue(events);
        std::int16_t status = 0;
        CON_poly_DrawWorker(status);
        return status;
    }
};

TEST_F(Polyline, DrawingScripts) {
    struct Case {
        const char* what;
        std::int16_t mode;
        std::vector<std::string> events;
        std::vector<float> payload;  // empty: no polyline
    };
    const Case cases[] = {
        {"free: three positions", 2, {"!pick 0 0", "!pick 1 0", "!pick 1 1", "!cmd"}, {3, 0, 0, 1, 0, 1, 1}},
        {"free: no data takes the last point back", 2, {"!pick 0 0", "!pick 1 0", "!pick 1 1", "!nd", "!cmd"},
         {2, 0, 0, 1, 0}},
        {"free: an offset of the last point by the placement's scale", 2, {"!pick 0 0", "!pick 1 0", "1.5,2", "!cmd"},
         {2, 0, 0, 2.5f, 2}},
        {"free: a typed offset moves the first point", 2, {"!pick 0 0", "3", "!nd", "!pick 5 5", "!cmd"},
         {2, 3, 3, 5, 5}},
        {"ending after the first point leaves nothing", 2, {"!pick 0 0", "!cmd"}, {}},
        {"a second point equal to the first is refused", 2, {"!pick 0 0", "!pick 0 0", "!cmd"}, {}},
        {"snap: steps, then positions on them", 1, {"1,2", "!pick 0.4 0.3", "!pick 2.6 2.9", "!cmd"},
         {2, 0, 0, 3, 2}},
        {"snap: whole offsets count steps", 1, {"1,2", "!pick 0 0", "!pick 1 0", "1,1", "!cmd"}, {2, 0, 0, 2, 2}},
        {"snap: steps not above zero are asked again", 1, {"0,0", "1", "!pick 0.4 0", "!pick 0.6 0", "!cmd"},
         {2, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CONPOLY.savedSteps[0] = CONPOLY.savedSteps[1] = 0;
        EXPECT_EQ(Run(c.mode, 1, c.events), EV_COMMAND);
        const auto polys = Elements({21});
        if (c.payload.empty()) {
            EXPECT_TRUE(polys.empty());
        } else {
            ASSERT_EQ(polys.size(), 1u);
            ASSERT_EQ(polys[0].reals.size(), c.payload.size());
            for (std::size_t i = 0; i < c.payload.size(); ++i) EXPECT_NEAR(polys[0].reals[i], c.payload[i], 1e-5) << i;
            EXPECT_EQ(polys[0].flag, 1) << "its mark is cleared";
            Status st = 0;
            MS_elem_DeleteElement({g_row, polys[0].number}, st);
        }
        EXPECT_TRUE(Elements({1, 2002}).empty()) << "no start or vertex marker is left";
    }
    EXPECT_TRUE(Shown("cannot be used"));
    EXPECT_TRUE(Shown("above zero"));
}

// Picked point elements as the first, the second and a later point: each
// vertex takes both coordinates of its point.
TEST_F(Polyline, PickedPointElementsGiveTheirBothCoordinates) {
    const ElementHandle a = StoreCommitted(1, {2, 5}), b = StoreCommitted(1, {7, 3}), c = StoreCommitted(1, {4, 8});
    EXPECT_EQ(Run(2, 1, {"!loc " + Num(a) + " 2 5", "!loc " + Num(b) + " 7 3", "!loc " + Num(c) + " 4 8", "!cmd"}),
              EV_COMMAND);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    ExpectReals(polys[0].reals, {3, 2, 5, 7, 3, 4, 8}, "the polyline");
}

// A picked line or polyline segment moves the last point to where the last
// segment, as a line, crosses it.
TEST_F(Polyline, APickedLineMovesTheLastPointToTheCrossing) {
    const ElementHandle upright = StoreCommitted(2, LineThrough(2, -5, 2, 5));  // x = 2
    // A polyline (3, -5), (3, 1), (-5, 1): its first segment on x = 3, its last on y = 1.
    const ElementHandle hook = Store({3, -5, 3, 1, -5, 1});
    struct Case {
        const char* what;
        std::string pick;
        std::vector<float> payload;
    };
    const Case cases[] = {
        {"a line", "!loc " + Num(upright) + " 2 1", {2, 0, 0, 2, 0}},
        {"a polyline's first segment", "!loc " + Num(hook) + " 3 0", {2, 0, 0, 3, 0}},
        {"a polyline's last segment, along the last one of the drawing", "!loc " + Num(hook) + " 0 1.1",
         {2, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last segment runs from (0, 0) to (5, 0), or up x = 0 for the third.
        const std::string second = c.payload[3] == 0 ? "!pick 0 5" : "!pick 5 0";
        EXPECT_EQ(Run(2, 1, {"!pick 0 0", second, c.pick, "!cmd"}), EV_COMMAND);
        std::vector<float> got;
        for (const auto& s : Elements({21}))
            if (s.number != hook.number) got = s.reals;
        ExpectReals(got, c.payload, c.what);
        for (const auto& s : Elements({21})) {
            if (s.number == hook.number) continue;
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
    }
}

TEST_F(Polyline, AFunctionKeyOfTheModeMenuResumesAndAnotherOptionEnds) {
    // Free mode, first point, then the mode menu's snap row (steps 1, 1 by
    // default): the next position snaps; option 4 ends the worker.
    const float spacing = DEFAULTS.grid_spacing;
    DEFAULTS.grid_spacing = 1;
    EXPECT_EQ(Run(2, 1, {"!pick 0 0", "!fk 3 1", "!pick 1.2 0.1", "!fk 1 4"}), EV_FKEY);
    DEFAULTS.grid_spacing = spacing;
    EXPECT_EQ(CONPOLY.mode, 1);
    EXPECT_EQ(CONPOLY.option, 4);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].reals, (std::vector<float>{2, 0, 0, 1, 0}));
}

TEST_F(Polyline, SnappingAndOffsets) {
    CONPOLY.mode = 1;
    CONPOLY.steps[0] = 2;
    CONPOLY.steps[1] = 0.5f;
    float p[2] = {2.9f, 0.8f};
    CON_poly_SnapPoint(p);
    EXPECT_FLOAT_EQ(p[0], 2);
    EXPECT_FLOAT_EQ(p[1], 1);
    const float steps[2] = {1, -2};
    CON_poly_OffsetPoint(p, steps);
    EXPECT_FLOAT_EQ(p[0], 4);
    EXPECT_FLOAT_EQ(p[1], 0);
    CONPOLY.mode = 2;
    float q[2] = {2.9f, 0.8f};
    CON_poly_SnapPoint(q);
    EXPECT_FLOAT_EQ(q[0], 2.9f) << "free mode leaves the point";
    const float half[2] = {1.5f, 0};
    CON_poly_OffsetPoint(q, half);
    EXPECT_FLOAT_EQ(q[0], 4.4f);
}

TEST_F(Polyline, JoinReverseAndVertices) {
    const ElementHandle a = Store({0, 0, 1, 0});
    const ElementHandle b = Store({2, 0, 3, 0, 4, 0});
    Status st = 1;
    CON_poly_JoinPoints(1, a, 0, b, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Payload(a), (std::vector<float>{5, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}));
    // Mode 3: the points of b before its dword 3 (its first point) at dword 1 of c.
    const ElementHandle c = Store({9, 9});
    CON_poly_JoinPoints(3, c, 1, b, 3, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Payload(c), (std::vector<float>{2, 2, 0, 9, 9}));
    CON_poly_Reverse(b);
    EXPECT_EQ(Payload(b), (std::vector<float>{3, 4, 0, 3, 0, 2, 0}));
    std::int16_t spec[8] = {2002, 5, 1, 0, 0, 0, 0, 0};
    const float centre[5] = {3.00001f, 0, 0.5f, 0, 6.28f};
    ElementHandle marker;
    ASSERT_EQ(CON_cmd_StoreReals(spec, 5, centre, marker), 0);
    std::int16_t index = 0;
    CON_poly_FindVertex(marker, b, index, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(index, 2);
    CON_poly_FindVertex(marker, c, index, st);
    EXPECT_EQ(st, 1);
}

TEST_F(Polyline, LongPolylinesAndBadCounts) {
    // 500 points: more than a fixed buffer of 801 reals holds.
    std::vector<float> pts;
    for (int i = 0; i < 500; ++i) {
        pts.push_back(static_cast<float>(i));
        pts.push_back(0);
    }
    const ElementHandle h = Store(pts);
    CON_poly_Reverse(h);
    const auto rev = Payload(h);
    ASSERT_EQ(rev.size(), 1001u);
    EXPECT_EQ(rev[1], 499);
    EXPECT_EQ(rev[999], 0);
    // A count word beyond the payload is bounded by it; a NaN count holds none.
    const ElementHandle bad = Store({1, 1, 2, 2});
    const float big = 1000, nan = std::numeric_limits<float>::quiet_NaN();
    MS_elem_WriteData(bad, 1, 0, &big);
    CON_poly_Reverse(bad);
    EXPECT_EQ(Payload(bad), (std::vector<float>{1000, 2, 2, 1, 1}));
    MS_elem_WriteData(bad, 1, 0, &nan);
    Status st = 0;
    CON_poly_JoinPoints(1, h, 0, bad, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Payload(h).size(), 1001u) << "nothing joined";
    // Too many points together are refused and nothing changes.
    std::vector<float> many(2 * (kPolyMaxPoints - 100), 1.0f);
    const ElementHandle m = Store(many);
    CON_poly_JoinPoints(1, m, 0, h, 0, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(Payload(m).size(), many.size() + 1);
}

// Redraws the section of {0,0 1,0 2,0 3,0} between the vertices first and
// second with the point (1.5, 1). The vertex markers are stored one per
// point right after the polyline in a fresh model, so they take the next
// numbers.
std::vector<float> RedrawSection(int first, int second, ElementHandle& p) {
    const auto n = [&](int k) { return std::to_string(p.number + k); };
    const auto at = [&](int k) { return " " + std::to_string(k - 1) + " 0"; };
    CONPOLY.mode = 2;
    CON_poly_Prepare();
    CONPOLY.option = 2;
    CommandTest::QueueTexts({"!loc " + std::to_string(p.number) + " 1 0", "!loc " + n(first) + at(first),
                             "!loc " + n(second) + at(second), "!pick 1.5 1", "!cmd"});
    std::int16_t status = 0;
    CON_poly_DrawWorker(status);
    EXPECT_EQ(status, EV_COMMAND);
    const auto polys = CommandTest::AllOf({21});
    EXPECT_TRUE(CommandTest::AllOf({1, 2002}).empty()) << "no marker is left";
    if (polys.size() != 1) return {};  // the source and the tail are gone
    return polys[0].reals;
}

TEST_F(Polyline, RedrawingASectionBetweenTwoVertices) {
    ElementHandle p = Store({0, 0, 1, 0, 2, 0, 3, 0});
    EXPECT_EQ(RedrawSection(2, 3, p), (std::vector<float>{5, 0, 0, 1, 0, 1.5f, 1, 2, 0, 3, 0}));
}

TEST_F(Polyline, VerticesInReverseOrderReplaceTheSameSection) {
    ElementHandle p = Store({0, 0, 1, 0, 2, 0, 3, 0});
    EXPECT_EQ(RedrawSection(3, 2, p), (std::vector<float>{5, 3, 0, 2, 0, 1.5f, 1, 1, 0, 0, 0}));
}

TEST_F(Polyline, TheSameVertexTwiceIsRefused) {
    const ElementHandle p = Store({0, 0, 1, 0, 2, 0});
    const std::string m = std::to_string(p.number + 2);
    Run(2, 2, {"!loc " + std::to_string(p.number) + " 1 0", "!loc " + m + " 1 0", "!loc " + m + " 1 0", "!cmd"});
    EXPECT_TRUE(Shown("another vertex"));
    EXPECT_EQ(Payload(p), (std::vector<float>{3, 0, 0, 1, 0, 2, 0})) << "nothing changed";
}

TEST_F(Polyline, APolylineOfAnotherModelIsWorkedOnThereUntilTheEnd) {
    ElementHandle other;
    const int row = addModel(7, [&] { other = Store({0, 0, 1, 0}); });
    ASSERT_NE(row, 0);
    ASSERT_EQ(other.model, row);
    CONPOLY.mode = 2;
    CON_poly_Prepare();
    CONPOLY.option = 2;
    Queue({"!locm " + std::to_string(row) + " " + std::to_string(other.number) + " 0 0", "!cmd"});
    std::int16_t status = 0;
    CON_poly_DrawWorker(status);
    EXPECT_EQ(status, EV_COMMAND);
    EXPECT_TRUE(Shown("first vertex")) << "the polyline was taken";
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow) << "the work model is back";
}

// The tail's marker picked while the section is redrawn joins the tail at
// once and the pick state follows: the joined polyline (five points) can
// be picked there and drawn on from its end.
TEST_F(Polyline, TheTailsMarkerJoinsTheSectionAtOnce) {
    const ElementHandle p = Store({0, 0, 1, 0, 2, 0, 3, 0});
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run(2, 2, {"!loc " + Num(p) + " 1 0", "!at 2002 5 1 0", "!at 2002 5 2 0", "!pick 1.5 1",
                         "!at 2002 5 2 0", "!at 21 0 5 0", "!pick 3 0.5", "!pick 4 1", "!cmd"}),
              EV_COMMAND);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].reals, (std::vector<float>{6, 0, 0, 1, 0, 1.5f, 1, 2, 0, 3, 0, 4, 1}));
    EXPECT_TRUE(Elements({1, 2002}).empty());
    ExpectInOrder(FieldLines(from),
                  {"Pick the polyline", "Pick the first vertex", "Pick the second vertex", "Next point",
                   "Pick the polyline", "Pick the first vertex", "Next point"});
}

// The second point in snap mode: a located line is passed over, a picked
// point is taken and a new polyline may start there (message 6); no data
// goes on with this one from the picked point.
TEST_F(Polyline, APickedSecondPointInSnapModeOffersANewPolyline) {
    const ElementHandle line = StoreCommitted(2, LineThrough(-5, 5, 5, 5));
    const ElementHandle pt = StoreCommitted(1, {2, 3});
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run(1, 1, {"1,1", "!pick 0.2 -0.3", "!loc " + Num(line) + " 1 5", "!loc " + Num(pt) + " 2 3", "!nd",
                         "!pick 3.8 3.3", "!cmd"}),
              EV_COMMAND);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].reals, (std::vector<float>{3, 0, 0, 2, 3, 4, 3}));
    ExpectInOrder(FieldLines(from), {"Steps of the grid", "Steps read", "First point: indicate", "Position indicated",
                                     "Second point:", "Line", "Point", "First point of a new polyline",
                                     "Next point:"});
}

// On the model's irregular grid (x steps 1, 2 from the origin: lines at 0,
// 1, 3, 4, 6; y steps 2: lines at 0, 2, 4) the steps are not asked,
// positions go to the nearest node and a whole offset counts grid lines.
TEST_F(Polyline, AnIrregularGridsNodesAndLines) {
    Queue({"!fk 7 4", "!fk 6 2", "0,0", "1,2", "2", "!nd", "!nd", "!fk 9 1", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    CON_poly_Reset();
    std::int16_t st = 0;
    SES_msg_SelectSection(3, st);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run(1, 1, {"!pick 0.2 0.1", "!pick 2.6 0.9", "1,1", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(CONPOLY.gridKind, 1);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    ExpectReals(polys[0].reals, {2, 0, 0, 4, 2}, "nodes (0, 0) and (3, 0), then one line on in both");
    const std::vector<std::string> shown = FieldLines(from);
    ExpectInOrder(shown, {"First point", "Second point", "Next point", "Offset"});
    for (const auto& l : shown) EXPECT_EQ(l.find("Steps of the grid"), std::string::npos);
}

// The display switch during a wait: the other menu is shown and drawing
// goes on. From menu 1 only the command's working polylines are drawn, not
// the line beside them.
TEST_F(Polyline, TheDisplaySwitchDuringAWaitShowsOnlyWorkingPolylines) {
    const ElementHandle working = Store({0, 5, 5, 5});
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 9, 5, 9));
    CONPOLY.menu = 1;
    EXPECT_EQ(Run(2, 1, {"!pick 0 0", "!fk 1 6", "!pick 1 1", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(CONPOLY.menu, 2);
    EXPECT_EQ(MSGLINE.shownNumber[0], 2) << "menu 2 on the first line";
    EXPECT_FALSE(primitivesOf(working).empty());
    EXPECT_TRUE(primitivesOf(line).empty());
    std::vector<float> drawn;
    for (const auto& s : Elements({21}))
        if (s.number != working.number) drawn = s.reals;
    EXPECT_EQ(drawn, (std::vector<float>{2, 0, 0, 1, 1}));
    CON_poly_ToggleDisplay();
    EXPECT_EQ(CONPOLY.menu, 1);
    EXPECT_FALSE(primitivesOf(line).empty()) << "the whole container again";
}

TEST_F(Polyline, TheDisplaySwitchSwapsTheMenus) {
    Store({0, 0, 1, 1});
    CONPOLY.menu = 1;
    CON_poly_ToggleDisplay();
    EXPECT_EQ(CONPOLY.menu, 2);
    CON_poly_ToggleDisplay();
    EXPECT_EQ(CONPOLY.menu, 1);
}

}  // namespace
